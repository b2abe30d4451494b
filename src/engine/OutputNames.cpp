// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/OutputNames.h"

#include "base/ErrnoText.h"
#include "base/PathHelpers.h"
#include "base/UniqueFd.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/openat2.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quillmoor {

namespace {

// Why a file already in the run is not converted again: the same name given twice, or another name
// of the same file (a hard link, or a symbolic link to it).
Failure sameFileFailure(const QString& source, const QString& first)
{
    if (QDir::cleanPath(source) == QDir::cleanPath(first))
        return {FailureKind::ListedTwice};
    if (QFileInfo(source).isSymLink() || QFileInfo(first).isSymLink())
        return {FailureKind::SameFileLinked, 0, {}, first};
    return {FailureKind::SameFileHardLinked, 0, {}, first};
}

// Bytes in one file name on the file systems in use.
constexpr qsizetype NameMax = 255;

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// The stem shortened until stem + tail fits in one file name, never splitting a surrogate pair.
QString fitName(QString stem, const QString& tail, qsizetype nameMax = NameMax)
{
    while (!stem.isEmpty() && native(stem + tail).size() > nameMax) {
        stem.chop(1);
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1);
    }
    return stem + tail;
}

bool hasExtension(const QString& name)
{
    // A leading dot makes a hidden name, not an extension.
    return name.lastIndexOf(QLatin1Char('.')) >= 1;
}

// What stands at a name: nothing (only ENOENT says so), a file, or an error that leaves it unknown.
struct NameState {
    int error = 0; // 0: checked
    bool taken = false;
    FileKey here;    // what the name itself is (a link is itself)
    FileKey through; // what the name leads to (the same unless it is a link that resolves)
};

NameState stateOf(const QString& path)
{
    NameState state;
    struct stat st;
    const QByteArray name = native(path);
    if (::lstat(name.constData(), &st) != 0) {
        if (errno != ENOENT)
            state.error = errno;
        return state;
    }
    state.taken = true;
    state.here = state.through = FileKey{st.st_dev, st.st_ino};
    if (S_ISLNK(st.st_mode) && ::stat(name.constData(), &st) == 0)
        state.through = FileKey{st.st_dev, st.st_ino};
    return state;
}

std::optional<FileKey> keyOf(const QString& path)
{
    struct stat st;
    if (::stat(native(path).constData(), &st) != 0)
        return std::nullopt;
    return FileKey{st.st_dev, st.st_ino};
}

std::optional<FileKey> linkKeyOf(const QString& path)
{
    struct stat st;
    if (::lstat(native(path).constData(), &st) != 0)
        return std::nullopt;
    return FileKey{st.st_dev, st.st_ino};
}

qsizetype nameMaxOf(const QString& folder)
{
    const long max =
        ::pathconf(native(folder.isEmpty() ? QStringLiteral(".") : folder).constData(), _PC_NAME_MAX);
    return max > 0 ? std::min<qsizetype>(max, NameMax) : NameMax;
}

// Numbers are tried up to this; a folder holding that many copies of one name is no folder to fill.
constexpr int LastNumber = 1000000;

QString joinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    return folder.endsWith(QLatin1Char('/')) ? QString(folder + name)
                                             : QString(folder + QLatin1Char('/') + name);
}

// The relative path below dirfd, resolved by the kernel without leaving dirfd's tree (links inside it
// are followed). Without openat2 (kernels before 5.6), no link is followed at all.
UniqueFd openBeneath(int rootFd, const QStringList& names, int flags)
{
    const QByteArray path = native(names.join(QLatin1Char('/')));
    struct open_how how {};
    how.flags = quint64(flags | O_DIRECTORY | O_CLOEXEC);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const long fd = ::syscall(SYS_openat2, rootFd, path.constData(), &how, sizeof how);
    if (fd >= 0 || errno != ENOSYS)
        return UniqueFd(int(fd));
    UniqueFd dir(::fcntl(rootFd, F_DUPFD_CLOEXEC, 0));
    for (const QString& name : names) {
        if (!dir)
            return {};
        UniqueFd next(
            ::openat(dir.get(), native(name).constData(), flags | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next) {
            if (errno == ELOOP)
                errno = EXDEV;
            return {};
        }
        dir = std::move(next);
    }
    return dir;
}

// Makes the last folder of `names` beneath the root, with the mode of the source folder it stands for.
// Returns 0 when it is there (made now or by someone else), or the errno.
int makeFolderBeneath(int rootFd, const QStringList& names, const QString& sourceFolder)
{
    const UniqueFd parent = names.size() == 1 ? UniqueFd(::fcntl(rootFd, F_DUPFD_CLOEXEC, 0))
                                              : openBeneath(rootFd, names.mid(0, names.size() - 1), O_PATH);
    if (!parent)
        return errno;
    struct stat st;
    const mode_t mode =
        ::stat(native(sourceFolder).constData(), &st) == 0 ? (st.st_mode & 07777) | S_IRWXU : 0755;
    const QByteArray name = native(names.last());
    if (::mkdirat(parent.get(), name.constData(), mode) == 0) {
        // The mask of the process is not the source folder's: the mode is set as it was.
        const UniqueFd made(
            ::openat(parent.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (made)
            (void)::fchmod(made.get(), mode);
        return 0;
    }
    return errno == EEXIST ? 0 : errno;
}

bool usableName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/'));
}

} // namespace

QString ResultFolders::path() const
{
    return joinPath(outputFolder, names.join(QLatin1Char('/')));
}

ResultFolders resultFoldersFor(const ConversionRequest& request, qsizetype index)
{
    ResultFolders folders;
    if (!request.keepFolders || request.destination != Destination::OutputFolder)
        return folders;
    QString base = normalizeSeparators(request.baseFolders.value(index));
    const QString source = request.files.value(index);
    while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (base.isEmpty())
        return folders;
    const QString prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    if (!source.startsWith(prefix))
        return folders;
    folders.outputFolder = request.outputFolder;
    QString sourceFolder = base;
    const QString own = getFileNamePart(base);
    if (usableName(own)) {
        folders.names.append(own);
        folders.sources.append(sourceFolder);
    }
    const QStringList parts = source.mid(prefix.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        if (!usableName(parts.at(i)))
            return {};
        sourceFolder = joinPath(sourceFolder, parts.at(i));
        folders.names.append(parts.at(i));
        folders.sources.append(sourceFolder);
    }
    return folders;
}

int makeResultFolders(const ResultFolders& folders, bool create, UniqueFd* innermost)
{
    if (folders.isEmpty() && !innermost)
        return 0;
    const UniqueFd root(::open(native(folders.outputFolder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!root)
        return errno;
    if (folders.isEmpty()) {
        innermost->reset(::openat(root.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        return innermost->valid() ? 0 : errno;
    }
    int result = 0;
    for (qsizetype depth = 1; depth <= folders.names.size() && result == 0; ++depth) {
        const QStringList names = folders.names.mid(0, depth);
        UniqueFd fd = openBeneath(root.get(), names, O_PATH);
        if (!fd && errno == ENOENT && create) {
            result = makeFolderBeneath(root.get(), names, folders.sources.value(depth - 1));
            if (result != 0)
                break;
            fd = openBeneath(root.get(), names, O_PATH);
        }
        if (!fd) {
            result = errno == ELOOP ? EXDEV : errno;
        } else if (innermost && depth == folders.names.size()) {
            // The folder that was checked is the one the result is made in: opened again beneath
            // the root for reading (an O_PATH descriptor cannot be synced), never by its path.
            fd.reset();
            fd = openBeneath(root.get(), names, O_RDONLY);
            if (!fd)
                result = errno == ELOOP ? EXDEV : errno;
            else
                *innermost = std::move(fd);
        }
    }
    return result;
}

Failure resultFolderFailure(int err, const ResultFolders& folders)
{
    const QString detail = QStringLiteral("%1: %2").arg(folders.path(), errnoText(err));
    if (err == EXDEV)
        return {FailureKind::FolderLinkLeadsOut, err, detail};
    if (err == ENOTDIR || err == EEXIST)
        return {FailureKind::FileInFolderPlace, err, detail};
    return failureFromErrno(err, folders.outputFolder, detail);
}

size_t qHash(const FileKey& key, size_t seed)
{
    return ::qHash(quint64(key.device), seed) ^ ::qHash(quint64(key.inode), seed);
}

bool foldsCase(const QString& folder)
{
    const QByteArray path = native(folder.isEmpty() ? QStringLiteral(".") : folder);
    struct statfs fs;
    if (::statfs(path.constData(), &fs) == 0) {
        switch (static_cast<unsigned long>(fs.f_type)) {
        case 0x4d44UL:     // FAT, vfat
        case 0x2011BAB0UL: // exFAT
        case 0x517BUL:     // SMB
        case 0xFF534D42UL: // CIFS
        case 0xFE534D42UL: // SMB2
        case 0x7366746eUL: // NTFS (ntfs3)
        case 0x5346544eUL: // NTFS
        case 0x482bUL:     // HFS+
        case 0x4244UL:     // HFS
            return true;
        default:
            break;
        }
    }
    // ext4 and f2fs fold case in folders marked so.
    const UniqueFd fd(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
    if (!fd)
        return false;
    int flags = 0;
    return ::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) != 0;
}

QString numberedName(const QString& path, int n, qsizetype nameMax)
{
    const QString folder = getFolderPart(path);
    const QString name = getFileNamePart(path);
    const bool extension = hasExtension(name);
    const QString stem = extension ? stripExtension(name) : name;
    const QString tail =
        QStringLiteral(" (%1)").arg(n) + (extension ? QLatin1Char('.') + getExtension(name) : QString());
    return folder + fitName(stem, tail, nameMax);
}

bool isUnchanged(const PlacedResult& result, const struct stat& st)
{
    return S_ISREG(st.st_mode) && quint64(st.st_dev) == result.device && quint64(st.st_ino) == result.inode &&
           qint64(st.st_size) == result.size &&
           qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec == result.modifiedNs;
}

bool isUnchanged(const PlacedResult& result)
{
    struct stat st;
    return ::lstat(native(result.path).constData(), &st) == 0 && isUnchanged(result, st);
}

std::optional<PlacedResult> placedResultOf(const QString& path, int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return PlacedResult{path, quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                        qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

QList<PlannedOutput> planOutputs(const ConversionRequest& request, const std::atomic<bool>* cancelled)
{
    auto stopped = [cancelled] {
        return cancelled && cancelled->load(std::memory_order_relaxed);
    };
    QList<PlannedOutput> plans;
    plans.reserve(request.files.size());
    const bool intoFolder = request.destination == Destination::OutputFolder;

    // Originals of the run, by what they are, not how they are spelled: a link to one, a hard link
    // or its own name in the output folder is never replaced by another file's result.
    QSet<FileKey> originals;
    if (intoFolder) {
        for (const QString& source : request.files) {
            if (stopped())
                break;
            for (const std::optional<FileKey>& key : {keyOf(source), linkKeyOf(source)})
                if (key)
                    originals.insert(*key);
        }
    }
    const bool folding = intoFolder && foldsCase(request.outputFolder);
    const qsizetype nameMax = intoFolder ? nameMaxOf(request.outputFolder) : NameMax;
    auto nameKey = [folding](const QString& path) {
        return folding ? path.toCaseFolded() : path;
    };
    auto failWith = [&](PlannedOutput& plan, int err, const QString& path) {
        plan.failure =
            failureFromErrno(err, request.outputFolder,
                             QCoreApplication::translate("FileConversion", "%1 cannot be checked: %2")
                                 .arg(path, errnoText(err)));
        plan.outputPath.clear();
    };

    QSet<QString> claimed;           // final names given to earlier files of this run
    QHash<QString, int> nextFree;    // per own name: the first number not yet known to be taken
    QHash<FileKey, QString> sources; // files already in the run, with the name each came by first
    for (qsizetype index = 0; index < request.files.size(); ++index) {
        const QString& source = request.files.at(index);
        PlannedOutput plan;
        if (stopped()) {
            plan.failure = {FailureKind::Stopped};
            plans.append(plan);
            continue;
        }
        const std::optional<FileKey> key = keyOf(source);
        if (key && sources.contains(*key)) {
            plan.failure = sameFileFailure(source, sources.value(*key));
            plans.append(plan);
            continue;
        }
        if (key)
            sources.insert(*key, source);

        if (!intoFolder) {
            // A link stays a link: the file it points to is converted.
            const QString linked =
                QFileInfo(source).isSymLink() ? QFileInfo(source).canonicalFilePath() : QString();
            plan.outputPath = linked.isEmpty() ? source : linked;
            plan.replacesSource = true;
            claimed.insert(plan.outputPath);
            plans.append(plan);
            continue;
        }

        plan.folders = resultFoldersFor(request, index);
        if (const int err = makeResultFolders(plan.folders, false); err != 0 && err != ENOENT) {
            plan.failure = resultFolderFailure(err, plan.folders);
            plans.append(plan);
            continue;
        }
        const QString own = normalizeSeparators(joinPath(
            plan.folders.isEmpty() ? request.outputFolder : plan.folders.path(), getFileNamePart(source)));
        plan.ownName = own;
        const NameState state = stateOf(own);
        if (state.error) {
            failWith(plan, state.error, own);
            plans.append(plan);
            continue;
        }
        const bool original =
            state.taken && (originals.contains(state.here) || originals.contains(state.through));
        const bool claimedBefore = claimed.contains(nameKey(own));
        const std::optional<PlacedResult> earlier =
            index < request.earlierResults.size() ? request.earlierResults.at(index) : std::nullopt;
        if (earlier && !claimed.contains(nameKey(earlier->path)) &&
            getFolderPart(normalizeSeparators(earlier->path)) == getFolderPart(own) &&
            isUnchanged(*earlier) &&
            !originals.contains(FileKey{dev_t(earlier->device), ino_t(earlier->inode)})) {
            // Converted again into the same folder: its own earlier result makes way for the new one.
            plan.outputPath = normalizeSeparators(earlier->path);
            plan.replacesEarlier = earlier;
            plan.savedUnderAnotherName = plan.outputPath != own;
        } else if (!state.taken && !claimedBefore) {
            plan.outputPath = own;
        } else if (!claimedBefore && request.ifExists == IfExists::Skip) {
            plan.failure = {FailureKind::NameTaken, 0, own};
        } else if (!claimedBefore && !original && request.ifExists == IfExists::Overwrite) {
            // What was there before the run, and not an original of it.
            plan.outputPath = own;
            plan.overwrites = state.here;
        } else {
            int& n = nextFree[nameKey(own)];
            for (n = std::max(n, 2); plan.outputPath.isEmpty() && !plan.failure; ++n) {
                if (n > LastNumber || stopped()) {
                    plan.failure = {stopped() ? FailureKind::Stopped : FailureKind::NoFreeName};
                    break;
                }
                const QString candidate = numberedName(own, n, nameMax);
                if (native(getFileNamePart(candidate)).size() > nameMax) {
                    failWith(plan, ENAMETOOLONG, candidate);
                    break;
                }
                if (claimed.contains(nameKey(candidate)))
                    continue;
                const NameState numbered = stateOf(candidate);
                if (numbered.error) {
                    failWith(plan, numbered.error, candidate);
                    break;
                }
                if (!numbered.taken) {
                    plan.outputPath = candidate;
                    plan.number = n;
                    plan.savedUnderAnotherName = true;
                }
            }
        }
        if (!plan.outputPath.isEmpty())
            claimed.insert(nameKey(plan.outputPath));
        plans.append(plan);
    }
    return plans;
}

QStringList foldersReceivingResults(const QString& outputFolder, const QStringList& givenFolders,
                                    bool keepFolders)
{
    QStringList folders = {outputFolder};
    if (keepFolders)
        for (const QString& folder : givenFolders)
            if (const QString own = getFileNamePart(QDir::cleanPath(folder)); usableName(own))
                folders.append(joinPath(outputFolder, own));
    return folders;
}

QString folderReceivingItsOwnResults(const QString& outputFolder, const QStringList& givenFolders,
                                     bool keepFolders)
{
    const QString output = QFileInfo(outputFolder).canonicalFilePath();
    if (output.isEmpty())
        return {};
    for (const QString& folder : givenFolders) {
        const QString given = QFileInfo(folder).canonicalFilePath();
        if (given.isEmpty())
            continue;
        const QString own = getFileNamePart(given);
        const QString results =
            keepFolders && usableName(own) ? QDir::cleanPath(output + QLatin1Char('/') + own) : output;
        // Spelled through the output folder's real path: a link to the folder given counts too.
        if (QFileInfo(results).canonicalFilePath() == given || results == given)
            return folder;
    }
    return {};
}

} // namespace quillmoor
