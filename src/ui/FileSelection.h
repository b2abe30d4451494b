// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace quillmoor {

// What the "Add MP3 File(s)" dialog hands back, measured as the classic file dialog returns it: the
// folder, then each chosen name, every part followed by one separator (one file: its full path).
namespace FileSelection {

// Room for the returned text of the add-files dialog, in characters.
constexpr int TextCapacity = 30000;

// Characters the selection takes in the returned text, separators included.
qsizetype returnedTextLength(const QStringList& paths);
// True when the selection does not fit the returned text: too many files were chosen.
bool exceedsCapacity(const QStringList& paths);

} // namespace FileSelection

} // namespace quillmoor
