// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/UniqueFd.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <sys/stat.h>

// Creating and placing results without a name that someone else can change in between: a folder is
// opened once and every create, write, place and clean-up happens relative to that descriptor.
namespace quillmoor {

// Opens a folder once for work inside it: readable where allowed (so that its entries can be put on
// the disk), else as a bare place. Returns the descriptor, or an invalid one with `err` set.
UniqueFd openFolder(const QString& path, int& err);

// Whether a folder's name is one that a run gives the private folder of a result being placed:
// what appears inside is some run's unfinished work, never a file of the user's.
bool isPrivateFolderName(QByteArrayView name);

// How a result can take its name when the file system lacks the first choice; the later methods
// serve file systems without hard links or without renames that refuse to replace.
enum class PlaceMethod { Rename, Link, Copy };

// The result of one file while it is written: created in the folder it will be placed in, without
// any name where the file system allows (O_TMPFILE), else as the only file of a private folder of
// ours (mode 0700) made for it in that folder and listed in the run's journal. The encoder writes to
// it through an inherited descriptor, our own readers through /proc/self/fd; nothing opens it by a
// name that another user could swap for a link. Whatever is not placed is gone when the last
// holder lets go.
class TemporaryResult {
public:
    enum class Creation {
        Unnamed,       // O_TMPFILE, or the private folder where the file system has none
        PrivateFolder, // always the private folder
    };
    // Creates it (mode 0600) in `folder`, opened by openFolder(); `folderPath` names the folder in
    // messages. `runFolder` holds the journal that lists a private folder. Null with `err` set when
    // it cannot be created.
    static std::shared_ptr<TemporaryResult> create(UniqueFd folder, const QString& folderPath,
                                                   const QString& runFolder, int& err,
                                                   Creation creation = Creation::Unnamed);
    ~TemporaryResult();
    TemporaryResult(const TemporaryResult&) = delete;
    TemporaryResult& operator=(const TemporaryResult&) = delete;

    int fd() const
    {
        const std::lock_guard lock(m_use);
        return m_file.get();
    }
    // This very file, for readers and writers of this process: /proc/self/fd/N.
    QString path() const;
    // The same file in a child that inherits fd(): /dev/fd/N.
    QString childPath() const;
    int folder() const
    {
        const std::lock_guard lock(m_use);
        return m_folder.get();
    }
    const QString& folderPath() const { return m_folderPath; }
    bool isUnnamed() const
    {
        const std::lock_guard lock(m_use);
        return !m_private.valid();
    }

    // Gives the result `name` in its folder unless something has that name; returns 0, EEXIST when
    // the name is taken, or another errno. `first` is for tests of the later methods.
    int placeAs(const QByteArray& name, PlaceMethod first = PlaceMethod::Rename);
    // Puts the result in the place of `name`, but only of the file that `isPlanned` accepts: the two
    // are exchanged in one step, and when what came out is not that file, exchanged back. Returns
    // 0, ESTALE when it was not the planned file (everything as it was), or another errno. The file
    // replaced is removed.
    int replace(const QByteArray& name, const std::function<bool(const struct stat&)>& isPlanned);
    // Puts the folder's new entry on the disk.
    void syncFolder() const;

private:
    TemporaryResult() = default;
    int makePrivateFolder();
    int nameInPrivateFolder();
    void removePrivateFolder();
    bool isOurs(int dirFd, const char* name) const;
    int copyInto(const QByteArray& name);
    void placed();

    UniqueFd m_folder;
    QString m_folderPath;
    QString m_runFolder;
    UniqueFd m_file;
    struct stat m_identity {};
    UniqueFd m_private;       // the private folder, when the result has a name in it
    QByteArray m_privateName; // its name in m_folder
    bool m_named = false;     // the result is "result.mp3" in the private folder
    bool m_placed = false;
    // A result is made on one worker, written, checked and placed on others, and let go on any of
    // them: each use holds this, so that each sees what the one before it did. Never contended.
    mutable std::recursive_mutex m_use;
};

} // namespace quillmoor
