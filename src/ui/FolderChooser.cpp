// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FolderChooser.h"

#include "ui/IDialogs.h"

namespace quillmoor {

QString browseForFolder(IDialogs& dialogs, const QString& title, const QString& startFolder)
{
    QString chosen = dialogs.browseForFolder(title, startFolder);
    // Callers add the separator themselves; only the root keeps its own.
    while (chosen.size() > 1 && chosen.endsWith(QLatin1Char('/')))
        chosen.chop(1);
    return chosen;
}

} // namespace quillmoor
