// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/EncoderStaging.h"

#include "base/ErrnoText.h"
#include "base/FileQueries.h"
#include "engine/FileHelpers.h"
#include "engine/QuillmoorError.h"
#include "engine/RunJournal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoor {

namespace {

const QString RunFolderPrefix = QStringLiteral("run-");

// Gives paths to the system calls in the file-name encoding that QFile uses.
QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// Why the folder must not hold the encoder, in plain words; empty when it is a private folder of
// this user. A missing folder gives an empty answer too when allowMissing is set.
QString folderProblem(const QString& folder, bool allowMissing)
{
    struct stat st;
    // lstat rather than stat, so a symbolic link at this path is reported itself and not followed.
    if (::lstat(native(folder).constData(), &st) != 0) {
        if (errno == ENOENT && allowMissing)
            return {};
        return QCoreApplication::translate("EncoderStaging",
                                           "The folder %1 for the encoder cannot be read: %2")
            .arg(folder, errnoText(errno));
    }
    QString what;
    // Checked in order and the first reason found is given. A folder of this effective user with
    // mode 0755 fails as openable by others, while 0700 passes.
    if (S_ISLNK(st.st_mode))
        what = QCoreApplication::translate("EncoderStaging", "is a symbolic link");
    else if (!S_ISDIR(st.st_mode))
        what = QCoreApplication::translate("EncoderStaging", "is not a folder");
    else if (st.st_uid != ::geteuid())
        what = QCoreApplication::translate("EncoderStaging", "belongs to another user");
    else if (st.st_mode & (S_IRWXG | S_IRWXO))
        what = QCoreApplication::translate("EncoderStaging", "can be opened by other users");
    if (what.isEmpty())
        return {};
    return QCoreApplication::translate(
               "EncoderStaging",
               "The folder %1 for the encoder %2, so it is not used. Please remove it and start "
               "again.")
        .arg(folder, what);
}

// Why another user could rename things inside the folder or one above it; empty when nobody but
// this user (and root) can.
QString rearrangeableProblem(const QString& temporaryFolder)
{
    // Walks from the folder up to "/", checking each level with stat, so links on the way are
    // followed. A level passes when it belongs to this effective user or to root and is either not
    // writable by group and others or has the sticky bit: a root folder with mode 1777 passes, a
    // user's 0777 folder does not.
    QString path = QDir::cleanPath(QDir(temporaryFolder).absolutePath());
    for (;;) {
        struct stat st;
        if (::stat(native(path).constData(), &st) != 0)
            return QCoreApplication::translate("EncoderStaging", "The temporary folder %1 cannot be read: %2")
                .arg(path, errnoText(errno));
        QString what;
        if (st.st_uid != ::geteuid() && st.st_uid != 0)
            what = QCoreApplication::translate("EncoderStaging", "belongs to another user");
        else if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX))
            what = QCoreApplication::translate(
                "EncoderStaging", "can be changed by other users (it is writable by others and has no "
                                  "sticky bit)");
        if (!what.isEmpty())
            return QCoreApplication::translate(
                       "EncoderStaging",
                       "The temporary folder %1 %2, so another user could replace the encoder "
                       "while it runs. Please set TMPDIR to a folder of your own and start again.")
                .arg(path, what);
        if (path == QLatin1String("/"))
            return {};
        // Moves to the parent folder: "/tmp" gives "/", which ends the loop.
        path = QFileInfo(path).path();
    }
}

// Removes the regular files in the folder (never following a link), then the folder.
void removeFolderWithFiles(const QString& folder)
{
    // Deletes every entry that is not a folder, links included. Because the check uses lstat, a
    // link itself is removed and not what it points to. Subfolders are left in place, and the
    // final rmdir removes only an empty folder, so a folder that still holds a subfolder stays.
    if (DIR* dir = ::opendir(native(folder).constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            const QString path = folder + QLatin1Char('/') + QFile::decodeName(name);
            struct stat st;
            if (::lstat(native(path).constData(), &st) == 0 && !S_ISDIR(st.st_mode))
                deleteFileQuietly(path);
        }
        ::closedir(dir);
    }
    ::rmdir(native(folder).constData());
}

} // namespace

QString encoderToolFolder()
{
    // One folder per user id inside the temporary folder, such as "/tmp/quillmoor-1000" for uid
    // 1000.
    return QDir::tempPath() + QStringLiteral("/quillmoor-") + QString::number(::getuid());
}

QString encoderToolSource()
{
    // QUILLMOOR_SOX, when set and not empty, takes the place of the PATH search, and it must name
    // an existing file.
    QString chosen = qEnvironmentVariable("QUILLMOOR_SOX");
    if (!chosen.isEmpty()) {
        if (!isExistingFile(chosen))
            throw QuillmoorError(
                ErrorNumber::FileNotFound,
                QCoreApplication::translate("EncoderStaging",
                                            "The encoder named by QUILLMOOR_SOX (%1) does not exist.")
                    .arg(chosen));
        return chosen;
    }
    QString installed = QStandardPaths::findExecutable(EncoderToolName);
    if (installed.isEmpty())
        throw QuillmoorError(ErrorNumber::FileNotFound,
                             QCoreApplication::translate(
                                 "EncoderStaging",
                                 "The encoder sox is not installed. Please install the Debian packages "
                                 "sox and libsox-fmt-mp3 (sudo apt install sox libsox-fmt-mp3)."));
    return installed;
}

QByteArray readEncoderToolBytes()
{
    const QString source = encoderToolSource();
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        throw QuillmoorError(
            ErrorNumber::PermissionDenied,
            QCoreApplication::translate("EncoderStaging", "The encoder %1 cannot be read: %2")
                .arg(source, file.errorString()));
    QByteArray bytes = file.readAll();
    // An empty read counts as no encoder, since staging zero bytes would leave nothing to run.
    if (bytes.isEmpty())
        throw QuillmoorError(
            ErrorNumber::FileNotFound,
            QCoreApplication::translate("EncoderStaging", "The encoder %1 is empty.").arg(source));
    return bytes;
}

void prepareEncoderToolFolder()
{
    // The temporary folder and every folder above it are checked first. Anyone able to rename
    // entries there could swap the per-user folder after its own checks.
    QString problem = rearrangeableProblem(QDir::tempPath());
    if (!problem.isEmpty())
        throw QuillmoorError(ErrorNumber::PermissionDenied, problem);
    const QString folder = encoderToolFolder();
    problem = folderProblem(folder, true);
    if (problem.isEmpty()) {
        // Creates the per-user folder with mode 0700. EEXIST is accepted, since another run may
        // have made the folder at the same moment.
        if (::mkdir(native(folder).constData(), 0700) == 0)
            ::chmod(native(folder).constData(), 0700); // whatever the umask took away
        else if (errno != EEXIST)
            throw QuillmoorError::fromErrno(errno, folder);
    }
    // Checked again, this time without allowing it to be missing. A folder that already existed,
    // or that appeared between the two checks, must still be a private folder of this user.
    problem = folderProblem(folder, false);
    if (!problem.isEmpty())
        throw QuillmoorError(ErrorNumber::PermissionDenied, problem);
}

void removeAbandonedRunFolders()
{
    const QString folder = encoderToolFolder();
    // No sweep at all when the per-user folder fails its check.
    if (!folderProblem(folder, false).isEmpty())
        return;
    const QStringList runs = QDir(folder).entryList({RunFolderPrefix + QLatin1Char('*')},
                                                    QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& run : runs) {
        const QString path = folder + QLatin1Char('/') + run;
        // Only a run whose lock is free is over; its listed temporary results go, wherever they are.
        if (!folderProblem(path, false).isEmpty() || claimRunFolder(path) != RunState::Abandoned)
            continue;
        // Recorded results go first, then the folder's files. The lock is released only after the
        // folder has been emptied.
        removeRecordedResults(path);
        removeFolderWithFiles(path);
        releaseRunLock(path);
    }
}

QString createRunFolder()
{
    // A sweep may claim a folder in the moment before its lock exists; then another is made.
    for (int attempt = 0;; ++attempt) {
        QByteArray path =
            native(encoderToolFolder() + QLatin1Char('/') + RunFolderPrefix + QStringLiteral("XXXXXX"));
        // mkdtemp replaces the six X's with a unique suffix in place and creates the folder with
        // mode 0700.
        if (!::mkdtemp(path.data()))
            throw QuillmoorError::fromErrno(errno, QFile::decodeName(path));
        QString folder = QFile::decodeName(path);
        if (takeRunLock(folder))
            return folder;
        const int err = errno;
        // Only EEXIST and ENOENT lead to another try, up to five attempts (0 to 4). Any other
        // error, or the fifth failure, removes the lock-new file and the folder before throwing.
        if ((err != EEXIST && err != ENOENT) || attempt == 4) {
            ::unlink(native(folder + QStringLiteral("/lock-new")).constData());
            ::rmdir(path.constData());
            throw QuillmoorError::fromErrno(err, folder);
        }
    }
}

QString writeEncoderTool(const QString& runFolder, const QByteArray& bytes)
{
    QString target = runFolder + QLatin1Char('/') + EncoderToolName;
    writeBytesToFile(bytes, target);
    // Owner read, write and execute only, that is, mode 0700.
    if (!QFile::setPermissions(target,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        // errno is saved before QFile::remove, which may change it.
        const int err = errno;
        QFile::remove(target);
        throw QuillmoorError::fromErrno(err, target);
    }
    return target;
}

void removeRunFolder(const QString& runFolder)
{
    // An empty run folder does nothing.
    if (runFolder.isEmpty())
        return;
    const QString folder = encoderToolFolder();
    // Through a folder that is not ours a delete could reach another user's files.
    if (!folderProblem(folder, false).isEmpty() || !folderProblem(runFolder, false).isEmpty()) {
        // Only the lock is released here; nothing is deleted.
        releaseRunLock(runFolder);
        return;
    }
    removeRecordedResults(runFolder);
    removeFolderWithFiles(runFolder);
    releaseRunLock(runFolder);
    ::rmdir(native(folder).constData()); // only when empty; another run may still use it
}

} // namespace quillmoor
