// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/FileHelpers.h"

#include "base/ErrnoText.h"
#include "base/FileQueries.h"
#include "base/PathHelpers.h"
#include "engine/QuillmoorError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoor {

namespace {

bool hasWildcard(const QString& text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

QString withTrailingSeparator(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// A folder that is not there (or is not a folder) holds no files; other listing failures are real.
bool isMissing(int err)
{
    return err == ENOENT || err == ENOTDIR;
}

// The names and types of a folder's entries, for the callers below that want only the files.
template <typename Visit, typename VisitNotUtf8>
int listFolder(const QString& folder, Visit visit, VisitNotUtf8 visitNotUtf8)
{
    return listFolderEntries(folder, [&](const FolderEntry& entry) {
        if (entry.isFolder)
            return;
        if (entry.utf8)
            visit(entry.name, entry.isFile);
        else
            visitNotUtf8(entry.name, entry.isFile);
    });
}

} // namespace

bool fileExists(const QString& path)
{
    const QString name = getFileNamePart(path);
    if (!hasWildcard(name)) {
        if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
            return false;
        const QByteArray native = QFile::encodeName(path);
        struct stat st;
        if (::stat(native.constData(), &st) == 0)
            return S_ISREG(st.st_mode);
        const int err = errno;
        if (isMissing(err))
            return false;
        throw QuillmoorError::fromErrno(err, path);
    }
    const QString folder = getFolderPart(path);
    bool found = false;
    const int err = listFolder(
        folder,
        [&](const QString& entry, bool regular) {
            if (!found && regular && !entry.startsWith(QLatin1Char('.')) && matchesFilePattern(entry, name))
                found = true;
        },
        [](const QString&, bool) {});
    if (err != 0 && !isMissing(err))
        throw QuillmoorError::fromErrno(err, path);
    return found;
}

QStringList getFilesInFolder(const QString& folder, const QString& pattern, QStringList* namesNotUtf8)
{
    const QString base = withTrailingSeparator(folder);
    QStringList names;
    const int err = listFolder(
        base,
        [&](const QString& name, bool regular) {
            if (regular && matchesFilePattern(name, pattern))
                names.append(name);
        },
        [&](const QString& name, bool regular) {
            if (namesNotUtf8 && regular && matchesFilePattern(name, pattern))
                namesNotUtf8->append(name);
        });
    // A missing folder is an empty listing; a folder that cannot be read is the caller's to report.
    if (err != 0 && !isMissing(err))
        throw QuillmoorError::fromErrno(err, folder);
    return names;
}

void deleteFileQuietly(const QString& path)
{
    if (path.isEmpty() || QFile::remove(path))
        return;
    try {
        deleteFileForced(path);
    } catch (...) {
        // Quiet by contract: a file that cannot be deleted stays.
    }
}

void deleteFileForced(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::lstat(native.constData(), &st) != 0)
        throw QuillmoorError::fromErrno(errno, path);
    if (S_ISDIR(st.st_mode))
        throw QuillmoorError(ErrorNumber::PermissionDenied,
                             path + QCoreApplication::translate("FileHelpers", " is a folder"));
    const bool madeWritable = !S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR) &&
                              ::chmod(native.constData(), st.st_mode | S_IWUSR) == 0;
    if (::unlink(native.constData()) != 0) {
        const int err = errno;
        if (madeWritable) // the file stays, so it keeps its mode as well
            ::chmod(native.constData(), st.st_mode & 07777);
        throw QuillmoorError::fromErrno(err, path);
    }
}

void writeBytesToFile(const QByteArray& bytes, const QString& path)
{
    if (path.isEmpty())
        throw QuillmoorError(ErrorNumber::PathNotFound,
                             QCoreApplication::translate("FileHelpers", "No file name given"));
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int err = errno;
        // A missing folder on the way is "path not found" (a file cannot be missing: it is created).
        if (err == ENOENT)
            throw QuillmoorError(ErrorNumber::PathNotFound, path + QStringLiteral(": ") + errnoText(err));
        throw QuillmoorError::fromErrno(err, path);
    }
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    int err = 0;
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            break;
        }
        data += n;
        left -= n;
    }
    struct stat st;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0) {
        // No truncated file is left under the name: a later run must not take it for a whole one.
        // Only a plain file is removed, never a device the path may name.
        if (regular)
            ::unlink(native.constData());
        throw QuillmoorError::fromErrno(err, path);
    }
}

} // namespace quillmoor
