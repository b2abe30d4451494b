// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WindowPlacement.h"

#include <QStringList>
#include <algorithm>

namespace quillmoor::WindowPlacement {

QString toText(const QRect& inside)
{
    return QStringLiteral("%1,%2,%3,%4")
        .arg(inside.x())
        .arg(inside.y())
        .arg(inside.width())
        .arg(inside.height());
}

std::optional<QRect> fromText(const QString& text)
{
    // Exactly four comma-separated fields; each is trimmed, so " 10, 20,800,600" still parses, and
    // any field that is not an integer rejects the whole text.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const QRect inside(values[0], values[1], values[2], values[3]);
    // A stored size of zero or less gives no place at all.
    if (inside.width() <= 0 || inside.height() <= 0)
        return std::nullopt;
    return inside;
}

QRect fitted(const QRect& wanted, const QMargins& frame, const QRect& available)
{
    // Only this space, available minus the frame, may hold the inside.
    const QRect room = available.marginsRemoved(frame);
    // The size is capped to the room but never below 1x1: with a room of 1000x700, a wanted
    // 1200x500 becomes 1000x500.
    QRect inside(wanted.topLeft(), wanted.size().boundedTo(room.size().expandedTo(QSize(1, 1))));
    // Right and bottom first, so that a window larger than the room keeps its top left in sight.
    if (inside.right() > room.right())
        inside.moveRight(room.right());
    if (inside.bottom() > room.bottom())
        inside.moveBottom(room.bottom());
    if (inside.left() < room.left())
        inside.moveLeft(room.left());
    if (inside.top() < room.top())
        inside.moveTop(room.top());
    return inside;
}

QRect centred(const QSize& size, const QMargins& frame, const QRect& available)
{
    const QRect room = available.marginsRemoved(frame);
    QRect inside(QPoint(0, 0), size.boundedTo(room.size().expandedTo(QSize(1, 1))));
    // The size is already capped, so centring places a rectangle that fits, and fitted only moves
    // it in where the room is smaller than 1x1.
    inside.moveCenter(room.center());
    return fitted(inside, frame, available);
}

} // namespace quillmoor::WindowPlacement
