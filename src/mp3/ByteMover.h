// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace quillmoor {

// Bytes copied at once: a copy holds no more than this, whatever the length it copies.
constexpr qint64 BytesMovedAtOnce = 1 << 20;

// Copies `length` bytes at offset `from` of one open file to offset `to` of another, in pieces.
// Returns 0, or the errno of what failed (EIO when the source ended first).
int copyBytes(int fromFd, qint64 from, int toFd, qint64 to, qint64 length);

// Moves `length` bytes of an open file from `from` to `to`, in pieces, as memmove would: ranges
// that overlap are copied without overwriting a byte before it is read. Returns 0 or the errno.
int moveBytes(int fd, qint64 from, qint64 to, qint64 length);

} // namespace quillmoor
