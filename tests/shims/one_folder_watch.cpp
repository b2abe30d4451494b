// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into the program by a test: a system whose limit of inotify watches allows one folder,
// so that every folder after the first is refused with ENOSPC as at the real limit. Watches of
// single files are left to the kernel.
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <dlfcn.h>
#include <sys/inotify.h>

extern "C" int inotify_add_watch(int fd, const char* path, uint32_t mask)
{
    using AddWatch = int (*)(int, const char*, uint32_t);
    static const auto real = reinterpret_cast<AddWatch>(dlsym(RTLD_NEXT, "inotify_add_watch"));
    static std::atomic<int> folders{0};
    if ((mask & IN_ONLYDIR) && folders.fetch_add(1) >= 1) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, path, mask);
}
