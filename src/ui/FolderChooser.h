// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quillmoor {

class IDialogs;

// Shows the folder browser at startFolder with the title above the tree and returns the chosen
// folder without a trailing separator (except the root "/"), or an empty text on Cancel.
QString browseForFolder(IDialogs& dialogs, const QString& title, const QString& startFolder);

} // namespace quillmoor
