// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/JobFiles.h"

#include "base/ErrnoText.h"
#include "base/PathHelpers.h"
#include "base/RegularFile.h"
#include "base/UniqueFd.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace quillmoor {

namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// User tags and security labels, where the file system and our rights allow.
void copyExtendedAttributes(const QString& source, int targetFd)
{
    // Attributes are read by the source's path (following links) and written through the open
    // result, one name at a time; any one that cannot be read or set is dropped without failing
    // the copy.
    const QByteArray path = native(source);
    // A first call with no buffer asks only for the length of the name list: 0 means none, -1
    // means unsupported or unreadable, and both end the copy.
    const ssize_t size = ::listxattr(path.constData(), nullptr, 0);
    if (size <= 0)
        return;
    QByteArray names(size, '\0');
    const ssize_t got = ::listxattr(path.constData(), names.data(), size_t(names.size()));
    // The list holds names each ended by a NUL, so splitting leaves an empty piece after the last
    // one; if the list changed between the two calls and the second fails, got is negative and
    // nothing is copied.
    for (const QByteArray& name : names.left(got > 0 ? got : 0).split('\0')) {
        if (name.isEmpty())
            continue;
        // The same two calls for each value: its length first, then the bytes, and only the bytes
        // actually read are written.
        const ssize_t length = ::getxattr(path.constData(), name.constData(), nullptr, 0);
        if (length < 0)
            continue;
        QByteArray value(length, '\0');
        const ssize_t read =
            ::getxattr(path.constData(), name.constData(), value.data(), size_t(value.size()));
        if (read >= 0)
            (void)::fsetxattr(targetFd, name.constData(), value.constData(), size_t(read), 0);
    }
}

} // namespace

bool FileIdentity::operator==(const FileIdentity& other) const
{
    // The change time (ctime) catches a rewrite that keeps the size, since writing to the file or
    // changing its mode updates it; links is not compared.
    return device == other.device && inode == other.inode && size == other.size &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

FileIdentity identityOf(const struct stat& st)
{
    FileIdentity identity;
    identity.device = st.st_dev;
    identity.inode = st.st_ino;
    identity.size = st.st_size;
    identity.changed = st.st_ctim;
    identity.links = st.st_nlink;
    return identity;
}

// Empty on every failure: no audio start, a source that cannot be opened or seeked, or a copy that
// cannot be created or fully written, which is then unlinked.
QString copyAudioFrom(const QString& source, std::optional<qint64> audioStart, const QString& runFolder)
{
    if (!audioStart)
        return {};
    UniqueFd inFd(openRegularFile(source, O_RDONLY));
    if (!inFd)
        return {};
    QFile in;
    if (!in.open(inFd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return {};
    // QFile now closes the descriptor, so the guard lets go of it to avoid a second close.
    inFd.release(); // closed by `in` from here on
    if (!in.seek(*audioStart))
        return {};
    QByteArray path = native(runFolder + QStringLiteral("/input-XXXXXX.mp3"));
    // The suffix length 4 keeps ".mp3" while the six X's are replaced; mkstemps creates the file
    // exclusively, with mode 0600.
    UniqueFd fd(::mkstemps(path.data(), 4));
    if (!fd)
        return {};
    QFile out;
    if (!out.open(fd.get(), QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        // The descriptor is closed before the unlink, since QFile never took it over.
        fd.reset();
        ::unlink(path.constData());
        return {};
    }
    fd.release(); // closed by `out` from here on
    char buffer[1 << 16];
    for (qint64 n; (n = in.read(buffer, sizeof buffer)) > 0;) {
        if (out.write(buffer, n) != n) {
            out.close();
            ::unlink(path.constData());
            return {};
        }
    }
    return QFile::decodeName(path);
}

std::shared_ptr<TemporaryResult> createTemporaryResult(const QString& outputPath, bool replacesSource,
                                                       const QString& source, const QString& runFolder,
                                                       const ResultFolders& folders, Failure& failure)
{
    int err = 0;
    UniqueFd folder;
    QString folderPath = getFolderPart(outputPath);
    // With folders to make, makeResultFolders creates them and hands back the innermost one
    // opened; otherwise the output's existing folder is opened, and err holds the errno either
    // way.
    if (!folders.isEmpty()) {
        if ((err = makeResultFolders(folders, true, &folder)) != 0) {
            failure = resultFolderFailure(err, folders);
            return nullptr;
        }
        folderPath = folders.path();
    } else {
        folder = openFolder(folderPath, err);
    }
    std::shared_ptr<TemporaryResult> result;
    if (folder)
        result = TemporaryResult::create(std::move(folder), folderPath, runFolder, err);
    // A folder that could not be opened also ends here, with err from that open.
    if (!result) {
        failure = failureFromErrno(
            err, folderPath,
            QCoreApplication::translate("FileConversion", "the result cannot be written: ") + errnoText(err));
        return nullptr;
    }
    struct stat st;
    // Only a replacement takes the original's owner and attributes; when the original can no
    // longer be looked at, the result keeps this process's owner.
    if (replacesSource && ::stat(native(source).constData(), &st) == 0) {
        const int fd = result->fd();
        // The chown runs only when owner or group differ from this process's; changing the owner
        // usually needs privilege, so the fallback sets the group alone (uid -1 keeps the owner),
        // which an owner may do for a group it belongs to.
        if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) && ::fchown(fd, st.st_uid, st.st_gid) != 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), st.st_gid); // the group alone, where we may
        copyExtendedAttributes(source, fd);
    }
    return result;
}

// err is written only on failure, so it must be 0 on entry for the return value to mean success.
bool completeResult(const TemporaryResult& result, mode_t mode, int& err)
{
    struct stat st;
    if (::fstat(result.fd(), &st) != 0) {
        err = errno;
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        err = EINVAL;
        return false;
    }
    // A refused mode change (ENOSYS, EOPNOTSUPP, ENOTSUP) or an fsync the file system cannot do
    // (EINVAL, ENOSYS) is tolerated; any other error's errno is kept.
    if ((::fchmod(result.fd(), mode) != 0 && errno != ENOSYS && errno != EOPNOTSUPP && errno != ENOTSUP) ||
        (::fsync(result.fd()) != 0 && errno != EINVAL && errno != ENOSYS))
        err = errno;
    return err == 0;
}

// copied is added to, never reset, so it must start at 0 for a count of this copy alone.
int copyAll(int in, int out, qint64& copied)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // A read of 0 is the end of input and success; a read error returns its errno.
        if (got <= 0)
            return got < 0 ? errno : 0;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer + done, size_t(got - done));
            if (put < 0 && errno != EINTR)
                return errno;
            if (put > 0)
                done += put;
        }
        // Each chunk is counted only after every byte of it was written, retrying short writes and
        // EINTR.
        copied += got;
    }
}

void removeJobFile(const QString& path)
{
    // An empty path is no file, so nothing is done.
    if (path.isEmpty())
        return;
    struct stat st;
    // lstat rather than stat: a link is removed itself, never its target, and a folder is left
    // alone; any failure is silent.
    if (::lstat(native(path).constData(), &st) == 0 && !S_ISDIR(st.st_mode))
        ::unlink(native(path).constData());
}

} // namespace quillmoor
