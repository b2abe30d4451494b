// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FileSelection.h"

#include "base/PathHelpers.h"

namespace quillmoor::FileSelection {

qsizetype returnedTextLength(const QStringList& paths)
{
    if (paths.isEmpty())
        return 0;
    if (paths.size() == 1)
        return paths.first().size() + 1;
    // The folder of the selection without its trailing separator, except the root.
    QString folder = getFolderPart(paths.first());
    if (folder.size() > 1)
        folder.chop(1);
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    qsizetype length = folder.size() + 1;
    for (const QString& path : paths) {
        // A name outside the first one's folder counts whole.
        const qsizetype name = path.startsWith(prefix) ? path.size() - prefix.size() : path.size();
        length += name + 1;
    }
    return length;
}

bool exceedsCapacity(const QStringList& paths)
{
    return returnedTextLength(paths) > TextCapacity;
}

} // namespace quillmoor::FileSelection
