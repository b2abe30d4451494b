// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ChildProcessRunner.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoor {

// QProcess reports a failed start only as text, so the usual causes are found beforehand.
int startProblem(const QString& program)
{
    QString path = program;
    if (!program.contains(QLatin1Char('/'))) {
        path = QStandardPaths::findExecutable(program);
        if (path.isEmpty())
            return ENOENT;
    }
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::stat(native.constData(), &st) != 0)
        return errno;
    if (S_ISDIR(st.st_mode))
        return EACCES;
    if (::access(native.constData(), X_OK) != 0)
        return errno;
    return 0;
}

namespace {

// Descriptors a child's start needs at most: its pipes, the start notification and the process
// descriptor, with room to spare for the worker threads.
constexpr int StartDescriptors = 16;

// Whether the process has fewer free descriptors than a child's start needs.
bool openFilesRunningOut()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return false;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return errno == EMFILE || errno == ENFILE;
    rlim_t open = 0;
    while (::readdir(dir))
        ++open;
    ::closedir(dir);
    open = open > 3 ? open - 3 : 0; // ".", ".." and the listing's own descriptor
    return open + StartDescriptors > limit.rlim_cur;
}

} // namespace

// Out of descriptors, QProcess fails at whatever needed one first, so the limit is checked first.
int errnoOfFailedStart(const QString& program)
{
    if (openFilesRunningOut())
        return EMFILE;
    if (const int err = startProblem(program))
        return err;
    return ENOEXEC;
}

double roundHalfEven(double value)
{
    // The default rounding mode of the floating-point unit is to nearest, ties to even.
    return std::nearbyint(value);
}

} // namespace quillmoor
