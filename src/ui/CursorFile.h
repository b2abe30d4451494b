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
std::optional<QCursor> readCursorFile(const QString& path);

// The same, with a pointer to use instead when the file cannot be read.
QCursor loadCursorFile(const QString& path, QCursor fallback);

} // namespace quillmoor
