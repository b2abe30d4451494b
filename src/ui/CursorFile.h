// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCursor>
#include <QString>
#include <optional>

namespace quillmoor {

// Reads a Windows cursor (.CUR) or icon (.ICO) file as a mouse pointer: the file's first image and,
// for a cursor, the hotspot its directory entry records. An icon records no hotspot; it points with
// its top-left corner, where the program's own drag icon has the tip of its arrow.
// Empty when the file is missing or is not a readable cursor or icon.
// On a screen with more device pixels to the logical one (`devicePixelRatio`), the picture is drawn
// that much larger, so that the pointer keeps its size on the screen; the hotspot stays in logical
// pixels, as QCursor takes it.
std::optional<QCursor> readCursorFile(const QString& path, qreal devicePixelRatio = 1.0);

// The same, with a pointer to use instead when the file cannot be read.
QCursor loadCursorFile(const QString& path, QCursor fallback, qreal devicePixelRatio = 1.0);

} // namespace quillmoor
