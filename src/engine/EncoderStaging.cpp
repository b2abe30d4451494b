#include "engine/EncoderStaging.h"

#include "engine/FileHelpers.h"
#include "engine/QuillmoorError.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoor {

namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// Why the folder must not hold the encoder, in plain words; empty when it is a private folder of
// this user. A missing folder gives an empty answer too when allowMissing is set.
QString folderProblem(const QString& folder, bool allowMissing)
{
    struct stat st;
    if (::lstat(native(folder).constData(), &st) != 0) {
        if (errno == ENOENT && allowMissing)
            return {};
        return QStringLiteral("The folder %1 for the encoder cannot be read: %2")
            .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    }
    QString what;
    if (S_ISLNK(st.st_mode))
        what = QStringLiteral("is a symbolic link");
    else if (!S_ISDIR(st.st_mode))
        what = QStringLiteral("is not a folder");
    else if (st.st_uid != ::geteuid())
        what = QStringLiteral("belongs to another user");
    else if (st.st_mode & (S_IRWXG | S_IRWXO))
        what = QStringLiteral("can be opened by other users");
    if (what.isEmpty())
        return {};
    return QStringLiteral("The folder %1 for the encoder %2, so it is not used. Please remove it and start "
                          "again.")
        .arg(folder, what);
}

} // namespace

QString EncoderToolFolder()
{
    return QDir::tempPath() + QStringLiteral("/quillmoor-") + QString::number(::getuid());
}

QString EncoderToolPath()
{
    return EncoderToolFolder() + QLatin1Char('/') + EncoderToolName;
}

QString EncoderToolSource()
{
    const QString chosen = qEnvironmentVariable("QUILLMOOR_SOX");
    if (!chosen.isEmpty()) {
        if (!IsExistingFile(chosen))
            throw QuillmoorError(
                ErrorNumber::FileNotFound,
                QStringLiteral("The encoder named by QUILLMOOR_SOX (%1) does not exist.").arg(chosen));
        return chosen;
    }
    const QString installed = QStandardPaths::findExecutable(EncoderToolName);
    if (installed.isEmpty())
        throw QuillmoorError(
            ErrorNumber::FileNotFound,
            QStringLiteral("The encoder sox is not installed. Please install the Debian packages "
                           "sox and libsox-fmt-mp3 (sudo apt install sox libsox-fmt-mp3)."));
    return installed;
}

QByteArray ReadEncoderToolBytes()
{
    const QString source = EncoderToolSource();
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        throw QuillmoorError(
            ErrorNumber::PermissionDenied,
            QStringLiteral("The encoder %1 cannot be read: %2").arg(source, file.errorString()));
    QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        throw QuillmoorError(ErrorNumber::FileNotFound,
                             QStringLiteral("The encoder %1 is empty.").arg(source));
    return bytes;
}

void PrepareEncoderToolFolder()
{
    const QString folder = EncoderToolFolder();
    QString problem = folderProblem(folder, true);
    if (problem.isEmpty()) {
        if (::mkdir(native(folder).constData(), 0700) == 0)
            ::chmod(native(folder).constData(), 0700); // whatever the umask took away
        else if (errno != EEXIST)
            throw QuillmoorError::fromErrno(errno, folder);
    }
    problem = folderProblem(folder, false);
    if (!problem.isEmpty())
        throw QuillmoorError(ErrorNumber::PermissionDenied, problem);
}

bool IsEncoderToolStaged(const QByteArray& bytes)
{
    const QString path = EncoderToolPath();
    if (!FileExists(path))
        return false;
    QFile file(path);
    if (file.size() != bytes.size() || !file.open(QIODevice::ReadOnly))
        return false;
    return file.readAll() == bytes;
}

void WriteEncoderTool(const QByteArray& bytes)
{
    const QString target = EncoderToolPath();
    // Written beside the target and renamed over it: a run of another instance may be executing
    // the old file, which cannot be written while it runs but can be replaced.
    const QString part = target + QStringLiteral(".part-") + QString::number(::getpid());
    WriteBytesToFile(bytes, part);
    if (!QFile::setPermissions(part,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) ||
        std::rename(native(part).constData(), native(target).constData()) != 0) {
        const int err = errno;
        QFile::remove(part);
        throw QuillmoorError::fromErrno(err, target);
    }
}

void StageEncoderTools()
{
    const QByteArray bytes = ReadEncoderToolBytes();
    PrepareEncoderToolFolder();
    if (!IsEncoderToolStaged(bytes))
        WriteEncoderTool(bytes);
}

void RemoveEncoderTools(const EventPump& pumpEvents)
{
    const QString folder = EncoderToolFolder();
    // Through a folder that is not ours a delete could reach another user's files.
    if (!folderProblem(folder, false).isEmpty())
        return;
    DeleteFileQuietly(EncoderToolPath(), pumpEvents);
    ::rmdir(native(folder).constData()); // only when empty; another run may still use it
}

} // namespace quillmoor
