// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CursorFile.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>

namespace quillmoor {

namespace {

// The file starts with a 6-byte directory header and one 16-byte entry per image.
constexpr qint64 DirectoryHeaderSize = 6;
constexpr qint64 DirectoryEntrySize = 16;
constexpr quint16 IconType = 1;
constexpr quint16 CursorType = 2;

struct FirstEntry {
    quint16 type = 0;
    QPoint hotspot; // a cursor's; (0, 0) for an icon
};

std::optional<FirstEntry> readFirstEntry(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(DirectoryHeaderSize + DirectoryEntrySize);
    if (head.size() < DirectoryHeaderSize + DirectoryEntrySize)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const uchar*>(head.constData());
    const quint16 reserved = qFromLittleEndian<quint16>(bytes);
    const quint16 type = qFromLittleEndian<quint16>(bytes + 2);
    const quint16 count = qFromLittleEndian<quint16>(bytes + 4);
    if (reserved != 0 || (type != IconType && type != CursorType) || count == 0)
        return std::nullopt;
    FirstEntry entry;
    entry.type = type;
    if (type == CursorType) {
        // A cursor entry keeps its hotspot where an icon entry keeps planes and bit count.
        const uchar* first = bytes + DirectoryHeaderSize;
        entry.hotspot = QPoint(qFromLittleEndian<quint16>(first + 4), qFromLittleEndian<quint16>(first + 6));
    }
    return entry;
}

} // namespace

std::optional<QCursor> readCursorFile(const QString& path, qreal devicePixelRatio)
{
    const std::optional<FirstEntry> entry = readFirstEntry(path);
    if (!entry)
        return std::nullopt;
    // Only the icon reader may read it, whatever the name: a picture in another format renamed
    // to .ico is not a pointer.
    QImageReader reader(path, "ico");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // A hotspot outside the picture (a damaged or oddly sized entry) is kept on its edge.
    const QPoint hotspot(qBound(0, entry->hotspot.x(), image.width() - 1),
                         qBound(0, entry->hotspot.y(), image.height() - 1));
    if (!(devicePixelRatio > 1.0))
        return QCursor(QPixmap::fromImage(image), hotspot.x(), hotspot.y());
    // Whole ratios repeat each pixel, keeping the drawing's hard edges; others are smoothed.
    const bool whole = qFuzzyCompare(devicePixelRatio, qRound(devicePixelRatio) * 1.0);
    const QSize shownSize(qRound(image.width() * devicePixelRatio),
                          qRound(image.height() * devicePixelRatio));
    QPixmap shown = QPixmap::fromImage(image.scaled(
        shownSize, Qt::IgnoreAspectRatio, whole ? Qt::FastTransformation : Qt::SmoothTransformation));
    shown.setDevicePixelRatio(devicePixelRatio);
    return QCursor(shown, hotspot.x(), hotspot.y());
}

QCursor loadCursorFile(const QString& path, QCursor fallback, qreal devicePixelRatio)
{
    if (std::optional<QCursor> cursor = readCursorFile(path, devicePixelRatio))
        return *cursor;
    return fallback;
}

} // namespace quillmoor
