// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QRect>
#include <QString>
#include <optional>

namespace quillmoor::WindowPlacement {

// A window's place as the settings file keeps it: "left,top,width,height" of its inside.
QString toText(const QRect& inside);
// Empty for a text that is no such place or has no area.
std::optional<QRect> fromText(const QString& text);

// The inside of a window of the wanted inside, whose frame adds `frame`, so that the whole
// window lies in `available`: shrunk where it is larger, then moved in where it sticks out.
QRect fitted(const QRect& wanted, const QMargins& frame, const QRect& available);
// The same for a window of `size`, centred in `available`.
QRect centred(const QSize& size, const QMargins& frame, const QRect& available);

} // namespace quillmoor::WindowPlacement
