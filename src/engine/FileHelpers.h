// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quillmoor {

// True when a listing of the path, taken as a pattern ("?" and "*" in the name part), finds at
// least one regular file; dot-files (hidden) and folders do not count. A missing file or folder is
// false; any other failure (a folder that cannot be read, a name too long) throws.
bool fileExists(const QString& path);
// Bare names of the regular files in the folder that match the pattern, hidden ones included, in
// the order the system lists them. A missing folder gives none; any other listing failure throws
// (70 permission denied, ...). A name that is not valid UTF-8 cannot be held as a path: it is left
// out, and when namesNotUtf8 is given and it matches, appended there with U+FFFD in place of the
// bytes that could not be read.
QStringList getFilesInFolder(const QString& folder, const QString& pattern,
                             QStringList* namesNotUtf8 = nullptr);

// Deletes the file, falls back to a forced delete; never throws.
void deleteFileQuietly(const QString& path);
// Deletes the file, read-only or not; throws on failure.
void deleteFileForced(const QString& path);
// Creates or truncates the file and writes the whole block; throws on failure (76 for a missing
// folder, 70 permission denied, 61 disk full), leaving no partly written file behind.
void writeBytesToFile(const QByteArray& bytes, const QString& path);

} // namespace quillmoor
