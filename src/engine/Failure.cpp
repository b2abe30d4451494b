// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Failure.h"

#include <QCoreApplication>

#include <cerrno>

namespace quillmoor {

// Gives each kind its translated words in the "FileConversion" context, looked up at call time so
// they follow the language of the moment. Only NoPermission, SameFileLinked and SameFileHardLinked
// fill %1, each from failure.path.
QString plainReason(const Failure& failure)
{
    // There is no default label. A kind with no case here matches nothing and reaches the empty
    // text after the switch.
    switch (failure.kind) {
    case FailureKind::None:
        return {};
    case FailureKind::NotMp3:
        return QCoreApplication::translate("FileConversion", "not an MP3 file");
    case FailureKind::Damaged:
        return QCoreApplication::translate("FileConversion", "damaged or incomplete");
    case FailureKind::DiskFull:
        return QCoreApplication::translate("FileConversion", "the disk is full");
    case FailureKind::NoPermission:
        // The path is the folder as failureFromErrno keeps it, with any trailing slash already
        // chopped.
        return QCoreApplication::translate("FileConversion", "no permission to write in %1")
            .arg(failure.path);
    case FailureKind::OutputFolderGone:
        return QCoreApplication::translate("FileConversion", "the output folder no longer exists");
    case FailureKind::Stopped:
        return QCoreApplication::translate("FileConversion", "stopped before it was converted");
    case FailureKind::NameTaken:
        return QCoreApplication::translate("FileConversion",
                                           "a file of that name is already in the output folder");
    case FailureKind::SourceGone:
        return QCoreApplication::translate("FileConversion", "the file no longer exists");
    case FailureKind::SourceChanged:
        return QCoreApplication::translate("FileConversion", "changed while it was being converted");
    case FailureKind::ListedTwice:
        return QCoreApplication::translate("FileConversion", "listed twice (it is converted once)");
    // The path holds the file's first name, so the words point back to the entry that was
    // converted.
    case FailureKind::SameFileLinked:
        return QCoreApplication::translate("FileConversion", "the same file as %1: converted once")
            .arg(failure.path);
    case FailureKind::SameFileHardLinked:
        return QCoreApplication::translate("FileConversion",
                                           "the same file as %1 (a hard link): converted once")
            .arg(failure.path);
    case FailureKind::TooManyFilesOpen:
        return QCoreApplication::translate("FileConversion", "too many files are open");
    case FailureKind::NameTooLong:
        return QCoreApplication::translate("FileConversion", "its name is too long for the output folder");
    case FailureKind::FolderLinkLeadsOut:
        return QCoreApplication::translate("FileConversion",
                                           "its folder in the output folder is a link that leads out of it");
    case FailureKind::FileInFolderPlace:
        return QCoreApplication::translate("FileConversion",
                                           "a file stands where its folder in the output folder would be");
    case FailureKind::NoFreeName:
        return QCoreApplication::translate("FileConversion",
                                           "no free name is left for it in the output folder");
    case FailureKind::NoOutputName:
        return QCoreApplication::translate("FileConversion", "no output name could be decided");
    case FailureKind::EncoderNotPrepared:
        return QCoreApplication::translate("FileConversion", "the encoder could not be prepared");
    case FailureKind::SourceUnreadable:
        return QCoreApplication::translate("FileConversion", "the file cannot be read");
    case FailureKind::NotRegularFile:
        return QCoreApplication::translate("FileConversion",
                                           "it is not a regular file (a folder, a pipe or a device)");
    case FailureKind::Mp3InsideWav:
        return QCoreApplication::translate("FileConversion", "an MP3 stream inside a WAV file");
    case FailureKind::FreeFormat:
        return QCoreApplication::translate("FileConversion",
                                           "free-format MP3 (no fixed frame size) is not supported");
    case FailureKind::EncoderNotStarted:
        return QCoreApplication::translate("FileConversion", "the encoder could not be started");
    case FailureKind::EncoderFailed:
        return QCoreApplication::translate("FileConversion", "the encoder could not convert it");
    case FailureKind::TagsNotCopied:
        return QCoreApplication::translate("FileConversion", "its tags could not be copied to the result");
    case FailureKind::CopyNotChecked:
        return QCoreApplication::translate("FileConversion", "the copy could not be checked");
    case FailureKind::StepFailed:
        return QCoreApplication::translate("FileConversion", "an error was reported");
    // The detail is returned as it stands. An Other with an empty detail shows nothing, the same
    // as None.
    case FailureKind::Other:
        return failure.detail;
    }
    // Every listed kind returns above. Only a value outside the enumerators, such as an integer
    // cast to FailureKind, arrives here.
    return {};
}

QString plainReason(FailureKind kind)
{
    // This builds a Failure from the kind alone, so detail and path are empty. The %1 kinds then
    // name an empty path, and Other gives empty words.
    return plainReason(Failure{kind});
}

Failure failureFromErrno(int err, const QString& folderPath, const QString& detail)
{
    // This works on a copy, so the caller's folder text is untouched. One trailing slash goes,
    // unless the folder is the root: "/music/out/" becomes "/music/out", "/" stays "/", and "/a//"
    // becomes "/a/".
    QString folder = folderPath;
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    switch (err) {
    // Running out of quota (EDQUOT) is told to the user the same way as a full disk.
    case ENOSPC:
    case EDQUOT:
        return {FailureKind::DiskFull, err, detail};
    // This is the only case that keeps the folder, which plainReason names as the place writing
    // was refused. Read-only file systems count as refused permission too.
    case EACCES:
    case EPERM:
    case EROFS:
        return {FailureKind::NoPermission, err, detail, folder};
    // A missing or non-folder component anywhere in the path is read as the output folder having
    // gone.
    case ENOENT:
    case ENOTDIR:
        return {FailureKind::OutputFolderGone, err, detail};
    case EMFILE:
    case ENFILE:
        return {FailureKind::TooManyFilesOpen, err, detail};
    case ENAMETOOLONG:
        return {FailureKind::NameTooLong, err, detail};
    // Any other number, 0 included, becomes Other. Its shown words are then the detail alone,
    // while errorNumber still holds err.
    default:
        return {FailureKind::Other, err, detail};
    }
}

} // namespace quillmoor
