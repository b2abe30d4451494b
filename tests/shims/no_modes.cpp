// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into the program by a test: a file system that keeps no modes (a FUSE vfat mount) answers
// every change of mode with ENOSYS.
#include <cerrno>
#include <sys/stat.h>

extern "C" int fchmod(int, mode_t)
{
    errno = ENOSYS;
    return -1;
}

extern "C" int fchmodat(int, const char*, mode_t, int)
{
    errno = ENOSYS;
    return -1;
}
