#include "engine/FileHelpers.h"

#include "engine/PathHelpers.h"
#include "engine/QuillmoorError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoor {

namespace {

bool statPath(const QString& path, struct stat& st)
{
    if (path.isEmpty())
        return false;
    const QByteArray native = QFile::encodeName(path);
    return ::stat(native.constData(), &st) == 0;
}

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

// Lists the entries of a folder in the system's order; calls visit(name, d_type) for each.
template <typename Visit> void listFolder(const QString& folder, Visit visit)
{
    const QByteArray native = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    DIR* dir = ::opendir(native.constData());
    if (!dir)
        throw QuillmoorError::fromErrno(errno, folder);
    while (dirent* entry = ::readdir(dir)) {
        const char* raw = entry->d_name;
        if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0)))
            continue;
        visit(QFile::decodeName(raw), entry->d_type);
    }
    ::closedir(dir);
}

} // namespace

bool FileExists(const QString& path)
{
    const QString name = GetFileNamePart(path);
    if (!hasWildcard(name)) {
        struct stat st;
        return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && statPath(path, st) &&
               S_ISREG(st.st_mode);
    }
    const QString folder = GetFolderPart(path);
    bool found = false;
    try {
        listFolder(folder, [&](const QString& entry, unsigned char) {
            if (found || entry.startsWith(QLatin1Char('.')) || !MatchesFilePattern(entry, name))
                return;
            found = IsExistingFile(folder + entry);
        });
    } catch (const QuillmoorError& e) {
        // A folder that is not there holds no file; anything else is the caller's to report.
        if (e.number() == ErrorNumber::FileNotFound || e.number() == ErrorNumber::PathNotFound)
            return false;
        throw;
    }
    return found;
}

bool FolderExists(const QString& path)
{
    struct stat st;
    return statPath(path, st) && S_ISDIR(st.st_mode);
}

bool IsExistingFile(const QString& path)
{
    struct stat st;
    return statPath(path, st) && S_ISREG(st.st_mode);
}

QStringList GetFilesInFolder(const QString& folder, const QString& pattern)
{
    const QString base = withTrailingSeparator(folder);
    QStringList names;
    listFolder(base, [&](const QString& name, unsigned char type) {
        if (type == DT_DIR || !MatchesFilePattern(name, pattern))
            return;
        if (IsExistingFile(base + name))
            names.append(name);
    });
    return names;
}

void DeleteFileQuietly(const QString& path, const EventPump& pumpEvents)
{
    pump(pumpEvents);
    if (path.isEmpty() || QFile::remove(path))
        return;
    try {
        DeleteFileForced(path);
    } catch (...) {
        // Quiet by contract: a file that cannot be deleted stays.
    }
}

void DeleteFileForced(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::lstat(native.constData(), &st) != 0)
        throw QuillmoorError::fromErrno(errno, path);
    if (S_ISDIR(st.st_mode))
        throw QuillmoorError(ErrorNumber::PermissionDenied, path + QStringLiteral(" is a folder"));
    if (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR))
        ::chmod(native.constData(), st.st_mode | S_IWUSR);
    if (::unlink(native.constData()) != 0)
        throw QuillmoorError::fromErrno(errno, path);
}

void CopyFileIfPresent(const QString& source, const QString& target)
{
    if (source.trimmed().isEmpty() || target.trimmed().isEmpty())
        return;
    const QString from = NormalizeBackslashes(source);
    QString to = NormalizeBackslashes(target);
    if (hasWildcard(from))
        to = GetFolderPart(to);
    if (IsExistingFile(from) && FolderExists(GetFolderPart(to)))
        CopyFileOverwrite(from, to);
}

void CopyFileOverwrite(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return;
    // A copy in the target's folder, renamed over the target only when complete.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return;
    char buffer[1 << 16];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            out.cancelWriting();
            return;
        }
        if (n == 0)
            break;
        if (out.write(buffer, n) != n) {
            out.cancelWriting();
            return;
        }
    }
    out.commit();
}

void WriteBytesToFile(const QByteArray& bytes, const QString& path)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw QuillmoorError(ErrorNumber::PermissionDenied, path + QStringLiteral(": ") + out.errorString());
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        const QString reason = out.errorString();
        out.close();
        throw QuillmoorError(61, path + QStringLiteral(": ") + reason);
    }
    out.close();
}

int GetAttributes(const QString& path)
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
    const QString name = GetFileNamePart(bare);
    if (name.startsWith(QLatin1Char('.')) && name != QLatin1String(".") && name != QLatin1String(".."))
        attributes |= Attribute::Hidden;
    if (link)
        attributes |= Attribute::ReparsePoint;
    return attributes;
}

} // namespace quillmoor
