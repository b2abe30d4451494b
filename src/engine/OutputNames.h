// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/UniqueFd.h"
#include "engine/ConversionRequest.h"
#include "engine/Failure.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

namespace quillmoor {

// A file as the kernel knows it, whatever its names.
struct FileKey {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileKey& other) const { return device == other.device && inode == other.inode; }
};
size_t qHash(const FileKey& key, size_t seed = 0);

// The folders between the output folder and a result kept in its folder tree: their names, outermost
// first, and for each the source folder it stands for (whose mode a new one gets).
struct ResultFolders {
    QString outputFolder;
    QStringList names;
    QStringList sources;
    bool isEmpty() const { return names.isEmpty(); }
    QString path() const; // the innermost, as a path
};

// The folders a file's result goes into: none unless the request keeps folders, saves into an output
// folder and the file came from a folder scan; else the scanned folder's own name and the
// sub-folders between it and the file.
ResultFolders resultFoldersFor(const ConversionRequest& request, qsizetype index);

// Opens each folder below the output folder in turn, never through a link that leads out of it;
// with `create`, makes the missing ones (each with its source folder's mode, and always writable by
// this user, who must fill it). Returns 0, or the errno of the first folder that failed: EXDEV for a
// link out of the output folder, ENOTDIR for a file in a folder's place, ENOENT (only without
// `create`) for a folder that is not there yet.
// With `innermost`, the innermost folder is handed over open (the output folder itself when there
// are no folders between), to be used from then on by descriptor.
int makeResultFolders(const ResultFolders& folders, bool create, UniqueFd* innermost = nullptr);

// Why the folders of a result could not be made or reached (see makeResultFolders).
Failure resultFolderFailure(int err, const ResultFolders& folders);

// Where one file's result is to end up, decided for the whole run before any file starts.
struct PlannedOutput {
    QString outputPath;                 // the result's final name; empty when the file is not converted
    bool replacesSource = false;        // the result takes the place of its own original
    bool savedUnderAnotherName = false; // its own name was taken, a numbered one is used
    Failure failure;                    // why the file is not converted
    // Its own name in the output folder, and the number of outputPath ("name (n).mp3"), 0 for none:
    // where placement goes on counting when a name was taken after the planning.
    QString ownName;
    int number = 0;
    // Overwrite: the file that stood at outputPath when the run planned it; only that is replaced.
    std::optional<FileKey> overwrites;
    // The earlier result of this file that outputPath names; replaced only while it is unchanged.
    std::optional<PlacedResult> replacesEarlier;
    // The folders the result goes into, made when the file is converted; empty: the output folder.
    ResultFolders folders;
};

// Whether the file at a placed result's name is still that result, unchanged (from `st`, its lstat).
bool isUnchanged(const PlacedResult& result, const struct stat& st);
bool isUnchanged(const PlacedResult& result);
// A result just placed under `path`, from its open descriptor.
std::optional<PlacedResult> placedResultOf(const QString& path, int fd);

// Decides every file's final name in list order, so that the outcome never depends on which job
// ends first. A result replaces only its own original, and only when the results go beside the
// originals: in an output folder no original of the run is ever replaced, whatever its name there.
// A name taken by another file, or by an earlier result of the same run, gives "name (2).mp3",
// "name (3).mp3", ... (or a skip, or the overwrite of a file that was there before, as the request
// says). A file listed twice (the same file under two names) is converted once. A name that cannot
// be checked fails its file with the reason. Names are compared case-folded in a folder whose file
// system folds case. Setting `cancelled` ends the planning: the files left are stopped. Reads the
// file system; call it off the window's thread.
QList<PlannedOutput> planOutputs(const ConversionRequest& request,
                                 const std::atomic<bool>* cancelled = nullptr);

// "name (n).ext" for n >= 2, in the same folder; the name is shortened to fit `nameMax` bytes (the
// result is longer only when even the bare " (n).ext" does not fit).
QString numberedName(const QString& path, int n, qsizetype nameMax = 255);

// Whether the file system of the folder treats names that differ only in letter case as one.
bool foldsCase(const QString& folder);

// Where the results of each folder given land in the output folder: the output folder itself, and
// with keepFolders, <output folder>/<folder's name> for each. A scan must enter none of them, or it
// would take the run's own results for new music.
QStringList foldersReceivingResults(const QString& outputFolder, const QStringList& givenFolders,
                                    bool keepFolders);
// The first folder given whose results would land in that very folder (its files and its results
// side by side, converted again by every run), or an empty text.
QString folderReceivingItsOwnResults(const QString& outputFolder, const QStringList& givenFolders,
                                     bool keepFolders);

} // namespace quillmoor
