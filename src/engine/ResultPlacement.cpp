// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ResultPlacement.h"

#include "engine/RunJournal.h"

#include <QFile>
#include <QRandomGenerator>
#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace quillmoor {

namespace {

const char* const PrivateResultName = "result.mp3";

// Answers of a file system that lacks an operation, as opposed to one that refused it.
bool unsupported(int err)
{
    return err == EINVAL || err == ENOSYS || err == ENOTSUP || err == EOPNOTSUPP;
}

constexpr char PrivateFolderPrefix[] = ".quillmoor-";
constexpr int PrivateFolderLetters = 6;

QByteArray privateFolderName()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = PrivateFolderPrefix + QByteArray::number(qint64(::getpid())) + '-';
    for (int i = 0; i < PrivateFolderLetters; ++i)
        name += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
    return name;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

bool isPrivateFolderName(QByteArrayView name)
{
    const QByteArrayView prefix(PrivateFolderPrefix);
    if (!name.startsWith(prefix))
        return false;
    qsizetype at = prefix.size();
    const qsizetype digitsStart = at;
    while (at < name.size() && name[at] >= '0' && name[at] <= '9')
        ++at;
    if (at == digitsStart || at >= name.size() || name[at] != '-')
        return false;
    const QByteArrayView letters = name.sliced(at + 1);
    return letters.size() == PrivateFolderLetters && std::all_of(letters.begin(), letters.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
           });
}

UniqueFd openFolder(const QString& path, int& err)
{
    const QByteArray native = QFile::encodeName(path.isEmpty() ? QStringLiteral(".") : path);
    UniqueFd fd(::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd && errno == EACCES)
        fd.reset(::open(native.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC)); // searchable only
    err = fd ? 0 : errno;
    return fd;
}

std::shared_ptr<TemporaryResult> TemporaryResult::create(UniqueFd folder, const QString& folderPath,
                                                         const QString& runFolder, int& err,
                                                         Creation creation)
{
    std::shared_ptr<TemporaryResult> result(new TemporaryResult);
    const std::lock_guard lock(result->m_use);
    result->m_folder = std::move(folder);
    result->m_folderPath = folderPath;
    result->m_runFolder = runFolder;
    err = 0;
    if (creation == Creation::Unnamed) {
        result->m_file.reset(::openat(result->m_folder.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
        if (!result->m_file) {
            err = errno;
            // File systems without unnamed files answer so (NFS, vfat, FUSE); other errors stand.
            if (err != EOPNOTSUPP && err != EISDIR && err != EINVAL && err != ENOTSUP)
                return nullptr;
            err = 0;
        }
    }
    if (!result->m_file) {
        if ((err = result->makePrivateFolder()) != 0)
            return nullptr;
        result->m_file.reset(::openat(result->m_private.get(), PrivateResultName,
                                      O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!result->m_file) {
            err = errno;
            return nullptr; // the destructor removes the private folder
        }
        result->m_named = true;
    }
    if (::fstat(result->m_file.get(), &result->m_identity) != 0) {
        err = errno;
        return nullptr;
    }
    return result;
}

TemporaryResult::~TemporaryResult()
{
    const std::lock_guard lock(m_use);
    // An unnamed result vanishes with its descriptor; a named one goes with its private folder.
    if (m_private)
        removePrivateFolder();
}

QString TemporaryResult::path() const
{
    return QStringLiteral("/proc/self/fd/") + QString::number(fd());
}

QString TemporaryResult::childPath() const
{
    return QStringLiteral("/dev/fd/") + QString::number(fd());
}

int TemporaryResult::makePrivateFolder()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = privateFolderName();
        if (::mkdirat(m_folder.get(), name.constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            return errno;
        }
        m_private.reset(
            ::openat(m_folder.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat st;
        // Only a folder that is ours alone keeps others from changing the names in it.
        if (!m_private || ::fstat(m_private.get(), &st) != 0 || st.st_uid != ::geteuid() ||
            (st.st_mode & 077) != 0) {
            const int err = m_private ? EPERM : errno;
            m_private.reset();
            return err;
        }
        m_privateName = name;
        // Listed before anything is written to it, so that a run killed now leaves no debris.
        if (!recordPrivateFolder(m_runFolder, m_folder.get(), m_folderPath, name)) {
            const int err = errno;
            removePrivateFolder();
            return err;
        }
        return 0;
    }
    return EEXIST;
}

bool TemporaryResult::isOurs(int dirFd, const char* name) const
{
    struct stat st;
    return ::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(st, m_identity);
}

// Links the unnamed result into a private folder, where the exchange with another name needs it.
int TemporaryResult::nameInPrivateFolder()
{
    if (m_named)
        return 0;
    if (!m_private)
        if (const int err = makePrivateFolder())
            return err;
    const QByteArray self = QFile::encodeName(path());
    if (::linkat(AT_FDCWD, self.constData(), m_private.get(), PrivateResultName, AT_SYMLINK_FOLLOW) != 0)
        return errno;
    m_named = true;
    return 0;
}

void TemporaryResult::removePrivateFolder()
{
    // Nobody else can add a name to the folder (0700, ours): what is in it is what we left there,
    // except a file that an exchange brought in and that was not to be replaced, which stays.
    if (m_named && isOurs(m_private.get(), PrivateResultName))
        ::unlinkat(m_private.get(), PrivateResultName, 0);
    m_named = false;
    ::unlinkat(m_folder.get(), m_privateName.constData(), AT_REMOVEDIR);
    m_private.reset();
}

int TemporaryResult::copyInto(const QByteArray& name)
{
    UniqueFd out(::openat(m_folder.get(), name.constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, m_identity.st_mode & 07777));
    if (!out)
        return errno;
    struct stat now;
    if (::fstat(m_file.get(), &now) == 0)
        (void)::fchmod(out.get(), now.st_mode & 07777);
    char buffer[1 << 16];
    int err = 0;
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(m_file.get(), buffer, sizeof buffer, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            err = got < 0 ? errno : 0;
            break;
        }
        for (ssize_t done = 0; done < got && err == 0;) {
            const ssize_t put = ::write(out.get(), buffer + done, size_t(got - done));
            if (put > 0)
                done += put;
            else if (errno != EINTR)
                err = errno;
        }
        if (err != 0)
            break;
        offset += got;
    }
    if (err == 0 && ::fsync(out.get()) != 0 && !unsupported(errno))
        err = errno;
    if (err != 0) {
        // The file we just created, by the descriptor's identity: never another that took the name.
        struct stat made;
        if (::fstat(out.get(), &made) == 0) {
            struct stat there;
            if (::fstatat(m_folder.get(), name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
                sameFile(there, made))
                ::unlinkat(m_folder.get(), name.constData(), 0);
        }
    }
    return err;
}

int TemporaryResult::placeAs(const QByteArray& name, PlaceMethod first)
{
    const std::lock_guard lock(m_use);
    if (m_placed)
        return EALREADY;
    int err = 0;
    if (!m_named) {
        // linkat never replaces: EEXIST when the name is taken.
        const QByteArray self = QFile::encodeName(path());
        if (::linkat(AT_FDCWD, self.constData(), m_folder.get(), name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            placed();
            return 0;
        }
        return errno;
    }
    if (first == PlaceMethod::Rename) {
        if (::renameat2(m_private.get(), PrivateResultName, m_folder.get(), name.constData(),
                        RENAME_NOREPLACE) == 0) {
            m_named = false;
            placed();
            return 0;
        }
        if (!unsupported(errno))
            return errno;
        first = PlaceMethod::Link;
    }
    if (first == PlaceMethod::Link) {
        if (::linkat(m_private.get(), PrivateResultName, m_folder.get(), name.constData(), 0) == 0) {
            placed();
            return 0;
        }
        // No hard links here (FAT, some network file systems).
        if (!unsupported(errno) && errno != EPERM && errno != EMLINK)
            return errno;
    }
    err = copyInto(name);
    if (err == 0)
        placed();
    return err;
}

int TemporaryResult::replace(const QByteArray& name, const std::function<bool(const struct stat&)>& isPlanned)
{
    const std::lock_guard lock(m_use);
    if (m_placed)
        return EALREADY;
    if (const int err = nameInPrivateFolder())
        return err;
    struct stat before;
    if (::fstatat(m_folder.get(), name.constData(), &before, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? ESTALE : errno;
    if (!isPlanned(before))
        return ESTALE;
    if (::renameat2(m_private.get(), PrivateResultName, m_folder.get(), name.constData(), RENAME_EXCHANGE) !=
        0) {
        if (!unsupported(errno))
            return errno;
        // No exchange on this file system: the check above is the last word.
        if (::renameat(m_private.get(), PrivateResultName, m_folder.get(), name.constData()) != 0)
            return errno;
        m_named = false;
        placed();
        return 0;
    }
    // The exchange itself changes the file's change time: what came out must be the file that was
    // checked, unchanged in size.
    struct stat out;
    const bool planned = ::fstatat(m_private.get(), PrivateResultName, &out, AT_SYMLINK_NOFOLLOW) == 0 &&
                         sameFile(out, before) && out.st_size == before.st_size;
    if (!planned) {
        // Another file was renamed in at the last moment: it goes back where it was.
        if (::renameat2(m_private.get(), PrivateResultName, m_folder.get(), name.constData(),
                        RENAME_EXCHANGE) != 0)
            return errno; // the stranger stays in the private folder, untouched
        return ESTALE;
    }
    ::unlinkat(m_private.get(), PrivateResultName, 0); // the planned file, replaced on purpose
    m_named = false;
    placed();
    return 0;
}

// A placed result needs its private folder no more.
void TemporaryResult::placed()
{
    m_placed = true;
    if (m_private)
        removePrivateFolder();
}

void TemporaryResult::syncFolder() const
{
    const std::lock_guard lock(m_use);
    (void)::fsync(m_folder.get()); // a folder opened as a bare place cannot be synced: nothing to do
}

} // namespace quillmoor
