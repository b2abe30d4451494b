// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/NumberedStep.h"
#include "filelist/EventPump.h"

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace quillmoor {

// Where a scan hands a numbered step that failed unexpectedly: the caller words it and reports it.
using StepFailureSink = std::function<void(const StepFailure&)>;

// Turns a folder tree into file-list rows, breadth first: every file of the chosen folder, then
// those of its sub-folders, then those one level deeper; the files of a folder, and its
// sub-folders, in natural name order ("2 Song" before "10 Song"). Knows nothing of widgets: the window hands
// it an event pump, the place rows go, and where a failure of the walk goes.
//
// Symbolic links to folders are followed, but each real folder (device and inode) is walked at
// most once per scan, so a link back to an ancestor cannot multiply the walk or never end it.
class FolderScanner {
public:
    using RowSink = std::function<void(const QString& path)>;

    // The longest path the system addresses, in bytes of its system form, terminator included.
    // A folder whose path with its trailing separator reaches it is not descended into, and a
    // sub-folder name that reaches it is ignored.
    static constexpr int PathLimit = 4096;

    FolderScanner(EventPump pumpEvents, RowSink addFileRow, StepFailureSink walkFailed);

    // Appends a row for every file of the folder tree that matches the pattern ("*.mp3", "*.*"),
    // except names beginning with "~" and files whose attributes are exactly hidden and archive.
    // Each folder is read once: its files are taken in the same pass as its sub-folders. A folder
    // that cannot be read for lack of rights or because it is gone adds nothing and says nothing.
    // With listingFailed any other failure of the file listing goes there, as the caller's numbered
    // step; without, such a folder adds nothing either.
    void scanFolderTree(const QString& folder, const QString& pattern,
                        const StepFailureSink& listingFailed = {});
    // Scans of this scanner never descend into this folder (the output folder, say, so that a
    // second run does not take the first one's results), wherever it lies below a folder scanned;
    // a folder given to scanFolderTree itself is still scanned.
    void leaveOut(const QStringList& folders);

    // Files the scans of this scanner left out only because their names are not valid UTF-8 (a
    // path the program holds as text cannot reach them): those that match the pattern and do not
    // begin with "~". The caller tells the user.
    int filesWithNamesNotUtf8() const { return m_filesWithNamesNotUtf8; }
    // Folders not entered: a name that is not valid UTF-8, or a path longer than the system takes.
    int foldersLeftOut() const { return m_foldersLeftOut; }

    // True when a folder name holds a control character, a code from 127 to 159, or "?".
    static bool hasInvalidChars(const QString& name);
    // The same for a name as the system gives it: bytes that are not UTF-8 cannot be represented.
    static bool hasInvalidChars(const QByteArray& systemName);

    // How the listing of a folder's entries ended.
    enum class ListingProblem {
        None,
        Unreachable, // no rights to it, or it is gone: the walk drops it
        Other,       // the walk keeps it, with the sub-folders found so far
    };

private:
    struct Walk;
    enum class Examined { Kept, Dropped };
    // Extends the folder list (entries end with "/") in place with every sub-folder of its
    // entries, level by level. An entry whose sub-folders cannot be listed for lack of rights or
    // because it is gone is removed.
    void walkFolders(QStringList& folders, Walk& walk);
    Examined examineFolder(const QString& folder, bool foundByWalk, Walk& walk, QStringList& found);
    ListingProblem listSubFolders(const QString& folder, Walk& walk, QStringList& found);
    // The window gets a turn for each folder found, before the next level is examined.
    void pumpPerFound(const QStringList& found);

    EventPump m_pumpEvents;
    RowSink m_addFileRow;
    StepFailureSink m_walkFailed;
    int m_filesWithNamesNotUtf8 = 0;
    int m_foldersLeftOut = 0;
    QList<QPair<quint64, quint64>> m_leaveOut; // device, inode
};

} // namespace quillmoor
