// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quillmoor {

// Why a file was not converted. The run decides from the kind alone; the words the user reads come
// from plainReason() where the failure is shown.
enum class FailureKind {
    None,
    NotMp3,
    Damaged,
    DiskFull,
    NoPermission, // writing was refused in the folder `path`
    OutputFolderGone,
    Stopped,
    NameTaken,
    SourceGone,
    SourceChanged,
    ListedTwice,        // the same name given twice
    SameFileLinked,     // another name (a symbolic link) of the file `path`, converted once
    SameFileHardLinked, // another name (a hard link) of the file `path`, converted once
    TooManyFilesOpen,
    NameTooLong,        // too long for the output folder
    FolderLinkLeadsOut, // its folder in the output folder is a link that leads out of it
    FileInFolderPlace,  // a file stands where its folder in the output folder would be
    NoFreeName,         // every numbered name is taken
    NoOutputName,       // the planning gave the file no name
    EncoderNotPrepared,
    SourceUnreadable,
    NotRegularFile, // a folder, a pipe or a device
    Mp3InsideWav,
    FreeFormat,
    EncoderNotStarted,
    EncoderFailed, // the detail holds the encoder's own words
    TagsNotCopied,
    CopyNotChecked,
    StepFailed, // an unexpected failure, shown in the error report too
    Other,      // the detail says it all
};

// Why a file was not converted: the kind, the system's error number where one is known, the
// technical detail (a system or encoder message, may be empty) and the path the words name.
struct Failure {
    Failure(FailureKind why = FailureKind::None, int err = 0, QString technical = {}, QString named = {})
        : kind(why), errorNumber(err), detail(std::move(technical)), path(std::move(named))
    {
    }
    FailureKind kind = FailureKind::None;
    int errorNumber = 0;
    QString detail;
    QString path; // the folder of NoPermission, the first name of SameFileLinked/SameFileHardLinked
    explicit operator bool() const { return kind != FailureKind::None; }
    bool operator==(const Failure& other) const = default;
};

// The plain words for a file not converted: the words of the status column, the end message and
// batch mode, in the language of the moment. Other says its detail; None says nothing.
QString plainReason(const Failure& failure);
QString plainReason(FailureKind kind);

// The failure a system error number makes of writing in `folder`.
Failure failureFromErrno(int err, const QString& folder, const QString& detail);

} // namespace quillmoor
