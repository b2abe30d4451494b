// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared by the fuzz targets: a private scratch folder for parsers that read files, and a whole
// input handed over as bytes.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace fuzz {

inline QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// One folder per fuzzing process, on tmpfs when there is one, so that each input costs no disk I/O.
inline const QString& scratchFolder()
{
    static QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists()
                                    ? QStringLiteral("/dev/shm/quillmoor-fuzz-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/quillmoor-fuzz-XXXXXX"));
    static const QString path = folder.path();
    return path;
}

// Writes bytes to a file of the scratch folder, replacing what an earlier input left there.
inline QString writeScratch(const QString& name, const QByteArray& bytes)
{
    const QString path = scratchFolder() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        abort();
    return path;
}

} // namespace fuzz
