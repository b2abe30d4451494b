// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/RegularFile.h"

#include "base/UniqueFd.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoor {

int openRegularFile(const QString& path, int flags)
{
    // O_NONBLOCK keeps the open of a named pipe from waiting for a writer; the UniqueFd closes the
    // descriptor on every early return and keeps errno across the close.
    UniqueFd fd(::open(QFile::encodeName(path).constData(), flags | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        return -1;
    struct stat st;
    // The check is made on the open descriptor, so it holds for the file actually opened, whatever
    // the name points to afterwards.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    // The caller owns the descriptor from here.
    return fd.release();
}

int openRegularFileForReading(const QString& path, QFile& file)
{
    UniqueFd fd(openRegularFile(path, O_RDONLY));
    if (!fd)
        return errno;
    // A failed open leaves the descriptor with the UniqueFd, which closes it; QFile gives no
    // errno, hence EIO.
    if (!file.open(fd.get(), QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return EIO;
    // The QFile now closes the descriptor, so the UniqueFd must not close it as well.
    fd.release();
    return 0;
}

bool readAt(int fd, void* data, qint64 n, qint64 offset)
{
    auto* bytes = static_cast<char*>(data);
    for (qint64 done = 0; done < n;) {
        // pread leaves the descriptor's file position unchanged, so each retry carries on from
        // offset + done.
        const ssize_t got = ::pread(fd, bytes + done, size_t(n - done), offset + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // A read of 0 bytes is the end of the file, marked by errno 0 to set it apart from a
            // read error.
            if (got == 0)
                errno = 0;
            return false;
        }
        done += got;
    }
    return true;
}

bool writeAt(int fd, const void* data, qint64 n, qint64 offset)
{
    const auto* bytes = static_cast<const char*>(data);
    for (qint64 done = 0; done < n;) {
        const ssize_t put = ::pwrite(fd, bytes + done, size_t(n - done), offset + done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            // pwrite wrote nothing without an error; that is reported as a full disk.
            if (put == 0)
                errno = ENOSPC;
            return false;
        }
        done += put;
    }
    return true;
}

} // namespace quillmoor
