// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filelist/EventPump.h"
#include "filelist/FolderScanner.h"

#include <QString>
#include <functional>

namespace quillmoor {

// Turns files and folders into list rows, each with its base folder: a folder is scanned for the
// files that match a pattern, every file found remembering that folder (its result keeps its place
// below the folder's name); anything else is one row of its own, with no base. The window (drops,
// Add All, Open With) and batch mode gather through it.
class FileGathering {
public:
    using RowSink = std::function<void(const QString& path, const QString& baseFolder)>;

    // `leaveOut` holds folders no scan descends into (the output folder, where results go); a
    // failure of a scan's folder walk goes to walkFailed.
    FileGathering(EventPump pumpEvents, RowSink addRow, StepFailureSink walkFailed,
                  const QStringList& leaveOut = {});
    FileGathering(const FileGathering&) = delete;
    FileGathering& operator=(const FileGathering&) = delete;

    // A file or folder given by name; `attributes` as getAttributes gives them (-1: gone, which is
    // a row all the same: the run reports it with its reason). A folder's trailing separators go.
    void add(QString path, int attributes, const QString& folderPattern);
    // A folder chosen as it is; a failure of its listing goes to listingFailed, as the caller's step.
    void addFolder(const QString& folder, const QString& pattern, const StepFailureSink& listingFailed = {});

    // Files left out so far because their names are not valid UTF-8; the caller tells the user.
    int namesNotUtf8() const { return m_scanner.filesWithNamesNotUtf8(); }
    // Folders that could not be entered (see FolderScanner::foldersLeftOut); the caller tells the user.
    int foldersLeftOut() const { return m_scanner.foldersLeftOut(); }

private:
    RowSink m_addRow;
    QString m_base; // the folder being scanned
    FolderScanner m_scanner;
};

} // namespace quillmoor
