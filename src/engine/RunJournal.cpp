// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/RunJournal.h"

#include "base/UniqueFd.h"

#include <QFile>
#include <QMutex>
#include <QRegularExpression>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoor {

namespace {

const QString LockName = QStringLiteral("/lock");
const QString FreshLockName = QStringLiteral("/lock-new");
const QString JournalName = QStringLiteral("/journal");
// Longer lines are not ours: a path has at most PATH_MAX bytes, written as hex.
constexpr qint64 MaxJournalLine = 2 * PATH_MAX + 64;

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// The locks this process holds, by run folder; the descriptors close when the process ends (the
// table is never destroyed, so that no lock is let go of while the process is still ending).
QMutex heldMutex;
std::map<QString, UniqueFd>& heldLocks()
{
    static auto* const locks = new std::map<QString, UniqueFd>;
    return *locks;
}

void holdLock(const QString& runFolder, UniqueFd fd)
{
    const QMutexLocker locker(&heldMutex);
    heldLocks()[runFolder] = std::move(fd);
}

QByteArray absolute(const QByteArray& path)
{
    if (path.startsWith('/'))
        return path;
    char here[PATH_MAX];
    if (!::getcwd(here, sizeof here))
        return path;
    return QByteArray(here) + '/' + path;
}

// When the file was made, where the file system keeps it: an inode number freed by the run may be
// given again at once to a new file, which then differs in this. Empty when it is not kept.
QByteArray birthTime(int dirFd, const char* name, int flags)
{
    struct statx stx;
    if (::statx(dirFd, name, flags, STATX_BTIME, &stx) != 0 || !(stx.stx_mask & STATX_BTIME))
        return {};
    return QByteArray::number(qint64(stx.stx_btime.tv_sec)) + '.' + QByteArray::number(stx.stx_btime.tv_nsec);
}

// Opens the parent of a listed path as a place; the name in it is then looked at and removed in
// that same folder whatever happens to the path above it.
UniqueFd openParent(const QByteArray& path, QByteArray& name)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0 || slash == path.size() - 1)
        return {};
    name = path.mid(slash + 1);
    const QByteArray folder = slash == 0 ? QByteArray("/") : path.left(slash);
    return UniqueFd(::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// A file listed by an earlier version: removed only when device, inode and birth time all match
// (a file system that keeps no birth time proves nothing, and the file stays).
void removeFileIfSame(const QByteArray& path, dev_t device, ino_t inode, const QByteArray& born)
{
    if (born.isEmpty() || born == "-")
        return;
    QByteArray name;
    const UniqueFd parent = openParent(path, name);
    if (!parent)
        return;
    const int dirFd = parent.get();
    struct stat st;
    if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_dev == device && st.st_ino == inode &&
        birthTime(dirFd, name.constData(), AT_SYMLINK_NOFOLLOW) == born)
        ::unlinkat(dirFd, name.constData(), 0);
}

// A private folder of a run: removed with what is in it when it is still that folder and ours
// alone, for then nobody else can have put a name in it.
void removeFolderIfSame(const QByteArray& path, dev_t device, ino_t inode)
{
    QByteArray name;
    const UniqueFd parent = openParent(path, name);
    if (!parent)
        return;
    const int dirFd = parent.get();
    const UniqueFd opened(::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const int folder = opened.get();
    struct stat st;
    if (folder >= 0 && ::fstat(folder, &st) == 0 && st.st_dev == device && st.st_ino == inode &&
        st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700) {
        if (DIR* entries = ::fdopendir(::fcntl(folder, F_DUPFD_CLOEXEC, 0))) {
            while (const dirent* entry = ::readdir(entries)) {
                struct stat file;
                if (::fstatat(folder, entry->d_name, &file, AT_SYMLINK_NOFOLLOW) == 0 &&
                    !S_ISDIR(file.st_mode))
                    ::unlinkat(folder, entry->d_name, 0);
            }
            ::closedir(entries);
        }
        ::unlinkat(dirFd, name.constData(), AT_REMOVEDIR);
    }
}

} // namespace

bool takeRunLock(const QString& runFolder)
{
    const QByteArray fresh = native(runFolder + FreshLockName);
    UniqueFd fd(::open(fresh.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd)
        return false;
    // Locked before it takes the name a sweep looks at; the name is taken only if no sweep took the
    // folder first.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 ||
        ::link(fresh.constData(), native(runFolder + LockName).constData()) != 0) {
        const int err = errno;
        fd.reset();
        ::unlink(fresh.constData());
        errno = err;
        return false;
    }
    ::unlink(fresh.constData());
    holdLock(runFolder, std::move(fd));
    return true;
}

void releaseRunLock(const QString& runFolder)
{
    const QMutexLocker locker(&heldMutex);
    heldLocks().erase(runFolder);
}

RunState claimRunFolder(const QString& runFolder)
{
    const QByteArray lock = native(runFolder + LockName);
    for (int attempt = 0; attempt < 2; ++attempt) {
        UniqueFd fd(::open(lock.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
        if (!fd && errno == ENOENT) {
            // No lock: a run that was ended before it took one. Whoever makes the lock file owns
            // the folder; a run that is just being set up then finds it taken and makes another.
            fd.reset(::open(lock.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
            if (!fd && errno == EEXIST)
                continue;
        }
        if (!fd)
            return RunState::Unusable;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            return errno == EWOULDBLOCK ? RunState::Live : RunState::Unusable;
        holdLock(runFolder, std::move(fd));
        return RunState::Abandoned;
    }
    return RunState::Unusable;
}

bool recordPrivateFolder(const QString& runFolder, int parentFd, const QString& parentPath,
                         const QByteArray& name)
{
    if (runFolder.isEmpty()) {
        errno = EINVAL;
        return false;
    }
    struct stat st;
    if (::fstatat(parentFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    const UniqueFd journal(::open(native(runFolder + JournalName).constData(),
                                  O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!journal)
        return false;
    QByteArray parent = absolute(native(parentPath.isEmpty() ? QStringLiteral(".") : parentPath));
    if (!parent.endsWith('/'))
        parent += '/';
    // One line, one write: several jobs of the run append at once.
    const QByteArray line = "folder " + QByteArray::number(quint64(st.st_dev)) + ' ' +
                            QByteArray::number(quint64(st.st_ino)) + ' ' + QByteArray(parent + name).toHex() +
                            '\n';
    return ::write(journal.get(), line.constData(), size_t(line.size())) == ssize_t(line.size());
}

void removeRecordedResults(const QString& runFolder)
{
    if (runFolder.isEmpty())
        return;
    UniqueFd fd(::open(native(runFolder + JournalName).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd)
        return;
    QFile journal;
    if (!journal.open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return;
    fd.release(); // closed by `journal` from here on
    // Read a line at a time: a run of many files has a long journal.
    while (!journal.atEnd()) {
        const QByteArray line = journal.readLine(MaxJournalLine).trimmed();
        const QList<QByteArray> fields = line.split(' ');
        // "folder" device inode path-in-hex, or (earlier versions) device inode birth-time path-in-hex
        const bool folder = fields.size() == 4 && fields[0] == "folder";
        if (fields.size() != 4)
            continue;
        bool deviceOk = false, inodeOk = false;
        const quint64 device = fields[folder ? 1 : 0].toULongLong(&deviceOk);
        const quint64 inode = fields[folder ? 2 : 1].toULongLong(&inodeOk);
        const QByteArray path = QByteArray::fromHex(fields[3]);
        if (!deviceOk || !inodeOk || path.isEmpty())
            continue;
        if (folder)
            removeFolderIfSame(path, dev_t(device), ino_t(inode));
        else
            removeFileIfSame(path, dev_t(device), ino_t(inode), fields[2]);
    }
}

bool isTemporaryResultName(const QString& fileName)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\.(.*\\.)?quillmoor-\\d{1,10}-[A-Za-z0-9]{6}(\\.mp3)?$"),
        QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(fileName).hasMatch();
}

} // namespace quillmoor
