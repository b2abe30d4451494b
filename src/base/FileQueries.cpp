// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/FileQueries.h"

#include "base/PathHelpers.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace quillmoor {

namespace {

bool statPath(const QString& path, struct stat& st)
{
    if (path.isEmpty())
        return false;
    const QByteArray native = QFile::encodeName(path);
    return ::stat(native.constData(), &st) == 0;
}

} // namespace

int listFolderEntries(const QString& folder, const std::function<void(const FolderEntry&)>& visit)
{
    const QByteArray native = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    DIR* dir = ::opendir(native.constData());
    if (!dir)
        return errno;
    const int dirFd = ::dirfd(dir);
    // Stateless, and a leading byte-order mark is part of the name: the name must be the file's.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    FolderEntry entry;
    int err = 0;
    for (;;) {
        errno = 0;
        const dirent* listed = ::readdir(dir);
        if (!listed) {
            err = errno;
            break;
        }
        const char* raw = listed->d_name;
        if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0)))
            continue;
        // The type the listing gives spares a look at plain files; folders, links and unknown types
        // are looked at after following links (a folder's device and inode tell a walk where it was).
        const unsigned char type = listed->d_type;
        entry.examined = false;
        entry.isFile = type == DT_REG;
        entry.isFolder = false;
        if (type == DT_DIR || type == DT_LNK || type == DT_UNKNOWN) {
            if (::fstatat(dirFd, raw, &entry.status, 0) != 0)
                continue; // a dangling link, or gone since it was listed
            entry.examined = true;
            entry.isFolder = S_ISDIR(entry.status.st_mode);
            entry.isFile = S_ISREG(entry.status.st_mode);
        }
        entry.raw = raw;
        entry.name = utf8(QByteArrayView(raw));
        entry.utf8 = !utf8.hasError();
        utf8.resetState();
        visit(entry);
    }
    ::closedir(dir);
    return err;
}

bool folderExists(const QString& path)
{
    struct stat st;
    return statPath(path, st) && S_ISDIR(st.st_mode);
}

bool isExistingFile(const QString& path)
{
    struct stat st;
    return statPath(path, st) && S_ISREG(st.st_mode);
}

int getAttributes(const QString& path)
{
    if (path.isEmpty())
        return -1;
    QString bare = path;
    while (bare.size() > 1 && bare.endsWith(QLatin1Char('/')))
        bare.chop(1);
    const QByteArray native = QFile::encodeName(bare);
    struct stat lst;
    if (::lstat(native.constData(), &lst) != 0)
        return -1;
    struct stat st = lst;
    const bool link = S_ISLNK(lst.st_mode);
    if (link && ::stat(native.constData(), &st) != 0)
        st = lst; // a dangling link keeps its own attributes
    int attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= Attribute::Directory;
    else if (S_ISREG(st.st_mode))
        attributes |= Attribute::Archive;
    if (!(st.st_mode & S_IWUSR))
        attributes |= Attribute::ReadOnly;
    const QString name = getFileNamePart(bare);
    if (name.startsWith(QLatin1Char('.')) && name != QLatin1String(".") && name != QLatin1String(".."))
        attributes |= Attribute::Hidden;
    if (link)
        attributes |= Attribute::ReparsePoint;
    return attributes;
}

} // namespace quillmoor
