// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace quillmoor {

// A run is known by a lock, never by a process number: each run holds an flock on the file "lock"
// in its private folder for as long as it lives, and the kernel lets go of it however the run ends,
// across process namespaces too. A temporary result has no name while it is written, where the file
// system allows; elsewhere it lives in a private folder of the run, and every such folder is listed
// in the file "journal" in the run folder as it is made. A run whose lock is free is over; what its
// journal lists, and is still the same folder, is its debris.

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

// Lists a private folder made for a temporary result (`name` in the folder `parentFd`, whose path
// is `parentPath`) in the run's journal, by path, device and inode, before anything is put in it.
// False with errno set when it could not be listed.
bool recordPrivateFolder(const QString& runFolder, int parentFd, const QString& parentPath,
                         const QByteArray& name);

// Removes every private folder the run's journal lists that is still the folder it lists (the same
// device and inode, ours alone, mode 0700), with the files in it; nothing else is touched. Files
// listed by earlier versions go only when their identity is proven in full (device, inode and birth
// time). Never throws.
void removeRecordedResults(const QString& runFolder);

// True when the bare file name looks like a temporary result: such files are not offered for
// conversion. A name alone never makes a file removable.
bool isTemporaryResultName(const QString& fileName);

} // namespace quillmoor
