// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QFile;

namespace quillmoor {

// Opens a user's file without blocking and checks on the opened descriptor that it is a regular
// file, so that a named pipe or device swapped in for it can never hold the caller. Returns the
// descriptor (close-on-exec), or -1 with errno set (EINVAL for anything but a regular file).
int openRegularFile(const QString& path, int flags);
// The same, for reading into `file` (unbuffered; the file owns the descriptor). Returns 0, or the
// errno of what failed (EIO when the descriptor could not be given to the file).
int openRegularFileForReading(const QString& path, QFile& file);
// Reads exactly n bytes at the offset (retrying interrupted and short reads). False with errno set
// on a failure, or with errno 0 when the file ends first.
bool readAt(int fd, void* data, qint64 n, qint64 offset);
// Writes exactly n bytes at the offset. False with errno set on a failure (ENOSPC when nothing
// more could be written).
bool writeAt(int fd, const void* data, qint64 n, qint64 offset);

} // namespace quillmoor
