// SPDX-License-Identifier: GPL-3.0-or-later
#include "mp3/ByteMover.h"

#include "base/RegularFile.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>

namespace quillmoor {

namespace {

// Backwards, from the end, when the bytes move towards the end of the same file.
int copyPieces(int fromFd, qint64 from, int toFd, qint64 to, qint64 length, bool backwards)
{
    if (length <= 0)
        return 0;
    QByteArray buffer(std::min(BytesMovedAtOnce, length), Qt::Uninitialized);
    for (qint64 done = 0; done < length;) {
        const qint64 n = std::min(BytesMovedAtOnce, length - done);
        // Backwards takes pieces from the end: 2.5 MiB in 1 MiB pieces copies offset 1.5 MiB, then
        // 0.5 MiB, then the half piece at 0.
        const qint64 offset = backwards ? length - done - n : done;
        // When errno says nothing, as when the source ended first, EIO is returned.
        if (!readAt(fromFd, buffer.data(), n, from + offset))
            return errno ? errno : EIO;
        if (!writeAt(toFd, buffer.constData(), n, to + offset))
            return errno ? errno : EIO;
        done += n;
    }
    return 0;
}

} // namespace

int copyBytes(int fromFd, qint64 from, int toFd, qint64 to, qint64 length)
{
    return copyPieces(fromFd, from, toFd, to, length, false);
}

int moveBytes(int fd, qint64 from, qint64 to, qint64 length)
{
    if (from == to)
        return 0;
    // A target after the source goes backwards: moving 2 MiB from 0 to 1 MiB forwards would
    // overwrite the second MiB before reading it.
    return copyPieces(fd, from, fd, to, length, to > from);
}

} // namespace quillmoor
