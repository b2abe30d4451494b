// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PathLists.h"

#include "base/ErrnoText.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quillmoor {

namespace {

// PATH_MAX, counting the closing NUL.
constexpr qsizetype MaxEntryBytes = 4095;
// Each fill() reads at most this many bytes onto what is left in the buffer.
constexpr qsizetype BlockBytes = 64 * 1024;

QString systemError(int error)
{
    return errnoText(error);
}

} // namespace

// For "-" the reader borrows standard input and m_owned stays empty.
PathListReader::PathListReader(const QString& file, char separator) : m_separator(separator)
{
    if (file == QLatin1String("-")) {
        m_fd = STDIN_FILENO;
        return;
    }
    // open is tried again when a signal interrupts it. Any other failure keeps the errno text in
    // m_error.
    do
        m_owned.reset(::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC));
    while (!m_owned && errno == EINTR);
    if (!m_owned)
        m_error = systemError(errno);
    m_fd = m_owned.get();
}

// Returns true only when new bytes arrived. End of input and a read error both set m_atEnd, so
// every later call returns false at once.
bool PathListReader::fill()
{
    if (m_atEnd || m_fd < 0)
        return false;
    // What was already taken goes, so the buffer holds at most one entry and one block.
    m_buffer.remove(0, m_start);
    m_start = 0;
    const qsizetype had = m_buffer.size();
    // The buffer grows by a full block before the read and is cut back afterwards to the bytes
    // actually read.
    m_buffer.resize(had + BlockBytes);
    ssize_t got;
    do
        got = ::read(m_fd, m_buffer.data() + had, BlockBytes);
    while (got < 0 && errno == EINTR);
    if (got < 0) {
        m_error = systemError(errno);
        got = 0;
    }
    m_buffer.resize(had + got);
    if (got == 0)
        m_atEnd = true;
    return got > 0;
}

std::optional<QByteArray> PathListReader::next()
{
    for (;;) {
        const qsizetype end = m_buffer.indexOf(m_separator, m_start);
        if (end < 0) {
            // With no separator in sight and more than MaxEntryBytes left, the entry cannot be a
            // path. For example, 5000 bytes with no separator are counted once, and m_start jumps
            // to the end so the next fill discards them.
            if (m_buffer.size() - m_start > MaxEntryBytes) {
                // Too long to be a path: its bytes are dropped as they come, up to its end.
                if (!m_skipping)
                    ++m_tooLong;
                m_skipping = true;
                m_start = m_buffer.size();
            }
            if (fill())
                continue;
            // A read error ends the list without returning the partial last entry.
            if (!m_error.isEmpty())
                return std::nullopt;
            // The last entry may lack its separator.
            QByteArray last = m_buffer.mid(m_start);
            m_start = m_buffer.size();
            const bool wasSkipping = m_skipping;
            m_skipping = false;
            // An unterminated tail that was being skipped was already counted, so it is not
            // counted again.
            if (last.isEmpty() || wasSkipping)
                return std::nullopt;
            if (last.size() > MaxEntryBytes) {
                ++m_tooLong;
                return std::nullopt;
            }
            return last;
        }
        QByteArray entry = m_buffer.mid(m_start, end - m_start);
        m_start = end + 1;
        // The separator that closes a skipped entry drops the rest of that entry and returns the
        // reader to normal.
        if (m_skipping) {
            m_skipping = false;
            continue;
        }
        // An over-long entry whose separator arrived in the same buffer is counted here instead.
        if (entry.size() > MaxEntryBytes) {
            ++m_tooLong;
            continue;
        }
        // Separators next to each other give empty entries, and these are passed over.
        if (!entry.isEmpty())
            return entry;
    }
}

std::optional<Shard> parseShard(const QString& text, int maxCount)
{
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return std::nullopt;
    auto number = [](QStringView digits) -> std::optional<int> {
        // Plain ASCII digits only, nine at most, so toInt cannot overflow and signs or spaces are
        // refused. "2/5" gives share 2 of 5, while "0/5", "6/5", "+1/5" and "2/5/1" are refused.
        if (digits.isEmpty() || digits.size() > 9)
            return std::nullopt;
        for (QChar c : digits)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        return digits.toInt();
    };
    const std::optional<int> index = number(QStringView(text).left(slash));
    const std::optional<int> count = number(QStringView(text).mid(slash + 1));
    if (!index || !count || *index < 1 || *count < *index || *count > maxCount)
        return std::nullopt;
    return Shard{*index, *count};
}

quint64 stableHash(QByteArrayView bytes)
{
    quint64 hash = 14695981039346656037ULL;
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ULL;
    }
    return hash;
}

bool shardTakes(const Shard& shard, QStringView relativePath)
{
    if (!shard.isSet())
        return true;
    // The UTF-8 hash modulo count is compared with the zero-based index. For example, a hash of 17
    // with count 5 leaves 2, which falls to share 3.
    return stableHash(relativePath.toUtf8()) % static_cast<quint64>(shard.count) ==
           static_cast<quint64>(shard.index - 1);
}

QString shardKey(const QString& path, const QString& baseFolder, const QString& workingFolder)
{
    // A folder matches only at a whole path component: "/music" turns "/music/a.mp3" into "a.mp3"
    // but does not match "/musicbox/a.mp3". The root folder just loses the leading slash.
    auto below = [&path](const QString& folder) -> std::optional<QString> {
        if (folder.isEmpty())
            return std::nullopt;
        if (folder == QLatin1String("/"))
            return path.mid(1);
        if (path.size() > folder.size() && path.startsWith(folder) &&
            path.at(folder.size()) == QLatin1Char('/'))
            return path.mid(folder.size() + 1);
        return std::nullopt;
    };
    // The scan folder is tried before the working folder, so a file found by a scan is keyed below
    // the scan folder even inside the working folder.
    if (const std::optional<QString> relative = below(baseFolder))
        return *relative;
    if (const std::optional<QString> relative = below(workingFolder))
        return *relative;
    return path;
}

} // namespace quillmoor
