// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace quillmoor {

// A run is known by a lock, never by a process number: each run holds an flock on the file "lock"
// in its private folder for as long as it lives, and the kernel lets go of it however the run ends,
// across process namespaces too. Every temporary result the run creates, wherever it is, is listed
// in the file "journal" in that folder, by path, device and inode (and birth time, where the file
// system keeps one), as it is created. A run whose
// lock is free is over; what its journal lists, and is still the same file, is its debris.

// Takes the lock of a freshly made, empty run folder. The lock file appears already locked, so no
// sweep ever sees this run as over; when a sweep claimed the folder first, nothing is taken and the
// answer is false (errno EEXIST): make another folder. Keeps the lock until releaseRunLock().
bool takeRunLock(const QString& runFolder);
// Lets go of this process's lock on the run folder (after the folder is removed). Never throws.
void releaseRunLock(const QString& runFolder);

// What a sweep finds in a run folder.
enum class RunState {
    Live,      // its lock is held: the run goes on, nothing of it is touched
    Abandoned, // its lock is free (or it never got one): the caller now holds the lock
    Unusable,  // the lock cannot be read: left alone
};
// Tries the run's lock without waiting. With Abandoned the caller holds the lock until it calls
// releaseRunLock(runFolder), and removes what removeRecordedResults() finds, then the folder.
RunState claimRunFolder(const QString& runFolder);

// Creates a temporary result from a mkstemps() pattern (the X are filled in, in `path`), listed in
// the run's journal before anything is written to it. Returns the open descriptor, or -1 with errno
// set; a file that could not be listed is removed again.
int createRecordedFile(QByteArray& path, int suffixLength, const QString& runFolder);

// Removes every file the run's journal lists that is still the file it lists (a regular file with
// the same device, inode and birth time); anything else at those paths stays. Never throws.
void removeRecordedResults(const QString& runFolder);

// True when the bare file name looks like a temporary result: such files are not offered for
// conversion. A name alone never makes a file removable.
bool isTemporaryResultName(const QString& fileName);

} // namespace quillmoor
