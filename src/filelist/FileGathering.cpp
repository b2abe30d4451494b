// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/FileGathering.h"

#include "base/FileQueries.h"

namespace quillmoor {

// The scanner's row callback captures this and reads m_base each time a file is found, so every
// scanned file gets the folder of the addFolder call in progress.
FileGathering::FileGathering(EventPump pumpEvents, RowSink addRow, StepFailureSink walkFailed,
                             const QStringList& leaveOut)
    : m_addRow(std::move(addRow)),
      m_scanner(
          std::move(pumpEvents), [this](const QString& path) { m_addRow(path, m_base); },
          std::move(walkFailed))
{
    m_scanner.leaveOut(leaveOut);
}

void FileGathering::add(QString path, int attributes, const QString& folderPattern)
{
    // -1 is checked first because all its bits are set and it would test as a directory; a path
    // that is gone becomes a row with no base.
    if (attributes != -1 && (attributes & Attribute::Directory)) {
        // "music//" becomes "music"; a lone "/" stays, since the loop keeps at least one
        // character.
        while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
            path.chop(1);
        addFolder(path, folderPattern);
        return;
    }
    m_addRow(path, QString());
}

void FileGathering::addFolder(const QString& folder, const QString& pattern,
                              const StepFailureSink& listingFailed)
{
    m_base = folder;
    m_scanner.scanFolderTree(folder, pattern, listingFailed);
}

} // namespace quillmoor
