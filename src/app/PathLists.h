// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/UniqueFd.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

namespace quillmoor {

// Reads a list of paths, one a line or NUL-separated, a block at a time: a list of millions of
// names is never held whole. An entry longer than a path can be is passed over (and counted) without
// being held either. Reads standard input for "-".
class PathListReader {
public:
    PathListReader(const QString& file, char separator);
    PathListReader(const PathListReader&) = delete;
    PathListReader& operator=(const PathListReader&) = delete;

    // Empty when the list could not be opened or read; error() says why.
    bool isOpen() const { return m_fd >= 0; }
    QString error() const { return m_error; }
    // The next entry's bytes, empty entries left out; nothing at the end of the list or on a read
    // failure.
    std::optional<QByteArray> next();
    int entriesTooLong() const { return m_tooLong; }

private:
    bool fill();

    UniqueFd m_owned; // the list's file; standard input is read but not closed
    int m_fd = -1;
    char m_separator;
    QByteArray m_buffer;
    qsizetype m_start = 0;
    bool m_atEnd = false;
    bool m_skipping = false; // inside an entry that is too long
    int m_tooLong = 0;
    QString m_error;
};

// Which share of a library a run takes: share `index` (1 to count) of `count`.
struct Shard {
    int index = 0;
    int count = 0; // 0: no sharding, every file
    bool isSet() const { return count > 0; }
};

// "K/N" with 1 <= K <= N <= maxCount, nothing else.
std::optional<Shard> parseShard(const QString& text, int maxCount);

// FNV-1a, 64 bits: the same number for the same bytes on every machine and in every version.
quint64 stableHash(QByteArrayView bytes);

// Whether the file whose path, relative to the folder or list it was given in, is `relativePath`
// falls to the shard. Every path falls to exactly one share of N.
bool shardTakes(const Shard& shard, QStringView relativePath);

// The path the share is judged on: below the folder it was found in when it was found by a folder
// scan, else relative to the working folder when it lies inside it, else the path itself.
QString shardKey(const QString& path, const QString& baseFolder, const QString& workingFolder);

} // namespace quillmoor
