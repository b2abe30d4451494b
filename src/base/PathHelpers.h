// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace quillmoor {

// Everything after the last separator (the whole input when there is none).
QString getFileNamePart(const QString& path);
// Everything up to and including the last separator (empty when there is none).
QString getFolderPart(const QString& path);
// Everything before the last dot, when that dot is not the first character; the dot may lie in a
// folder name.
QString stripExtension(const QString& path);
// Everything after the last dot, when that dot is not the first character. A name without such a
// dot has no extension: the result is empty, and the temporary-name builder then leaves out the
// dot as well ("song_tmp", never "song_tmp.").
QString getExtension(const QString& path);
// Collapses each non-overlapping pair of separators into one, in one pass. A leading run of
// separators becomes exactly one "/".
QString normalizeSeparators(const QString& path);

// The path made absolute from the working folder without changing which file it names: "." and
// doubled separators go, and ".." is resolved as the kernel resolves it (through the links before
// it), never by dropping the name in front of it as text. Where the part up to the last ".." cannot
// be resolved, the path is kept with its "..".
QString absolutePath(const QString& workingFolder, const QString& path);

// Case-insensitive match of a name against a pattern with "*" and "?", as the system's file search
// matches; "*.*" matches every name, with or without a dot.
bool matchesFilePattern(const QString& name, const QString& pattern);

// Natural name order, as file managers show names: runs of digits compare by their value ("2 Song"
// before "10 Song"), letters without regard to case; names equal so compare by their code points.
bool naturalLess(const QString& a, const QString& b);
void sortNaturally(QStringList& names);

} // namespace quillmoor
