// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/Failure.h"
#include "engine/OutputNames.h"
#include "engine/ResultPlacement.h"

#include <QString>
#include <ctime>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

// The file-system steps of one file's conversion: the original's identity, the copy the encoder may
// read, the temporary result and its completion. Each works on the files of its own job alone.
namespace quillmoor {

// What identifies the original as the file that was read: a file saved over it, or one deleted,
// changes at least one of these.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec changed{};
    nlink_t links = 0; // not compared: only told to the user
    bool operator==(const FileIdentity& other) const;
};

FileIdentity identityOf(const struct stat& st);

// A copy of the audio from audioStart on, in the run's private folder; empty when there is none.
QString copyAudioFrom(const QString& source, std::optional<qint64> audioStart, const QString& runFolder);

// Creates the temporary result in the folder it will be placed in, opened once (beneath the output
// folder when the result keeps its folder tree). It is writable by this user only while it is
// written, so that a private original is never readable by others through its result and a
// read-only one can still be converted; a result that replaces its original has the original's
// owner and attributes from the start. The original's mode comes when the result is complete.
// Null, with `failure` set, when it cannot be created.
std::shared_ptr<TemporaryResult> createTemporaryResult(const QString& outputPath, bool replacesSource,
                                                       const QString& source, const QString& runFolder,
                                                       const ResultFolders& folders, Failure& failure);

// Gives the complete result its final mode and puts it on the disk. A file system that keeps no
// modes (FAT through FUSE) is no reason to fail: the result is as good without.
bool completeResult(const TemporaryResult& result, mode_t mode, int& err);

// Copies what is left of `in` to `out` in bounded pieces; returns 0 or the errno that stopped it, and
// counts the bytes copied.
int copyAll(int in, int out, qint64& copied);

// Removes a temporary file of a job (quietly, never following a link).
void removeJobFile(const QString& path);

} // namespace quillmoor
