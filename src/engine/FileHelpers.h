// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <sys/stat.h>

namespace quillmoor {

// True when a listing of the path, taken as a pattern ("?" and "*" in the name part), finds at
// least one regular file; dot-files (hidden) and folders do not count. A missing file or folder is
// false; any other failure (a folder that cannot be read, a name too long) throws.
bool fileExists(const QString& path);
// True when the path names a folder (after following links); never throws.
bool folderExists(const QString& path);
// True when the path names an existing regular file (after following links); never throws.
bool isExistingFile(const QString& path);
// Bare names of the regular files in the folder that match the pattern, hidden ones included, in
// the order the system lists them. A missing folder gives none; any other listing failure throws
// (70 permission denied, ...). A name that is not valid UTF-8 cannot be held as a path: it is left
// out, and when namesNotUtf8 is given and it matches, appended there with U+FFFD in place of the
// bytes that could not be read.
QStringList getFilesInFolder(const QString& folder, const QString& pattern,
                             QStringList* namesNotUtf8 = nullptr);

// One entry of a folder listing.
struct FolderEntry {
    const char* raw = nullptr; // the name's bytes as the system gave them
    QString name;              // as text; with U+FFFD for bytes that are not UTF-8
    bool utf8 = true;          // the name is valid UTF-8 (a leading byte-order mark is kept)
    bool isFile = false;       // a regular file, after following links
    bool isFolder = false;     // a folder, after following links
    bool examined = false;     // `status` was read (folders, links and entries of unknown type)
    struct stat status {};
};
// The one folder listing of the program: every entry but "." and "..", in the system's order. A
// dangling link is left out. Returns 0, or the errno of a folder that cannot be opened or read.
int listFolderEntries(const QString& folder, const std::function<void(const FolderEntry&)>& visit);
// Deletes the file, falls back to a forced delete; never throws.
void deleteFileQuietly(const QString& path);
// Deletes the file, read-only or not; throws on failure.
void deleteFileForced(const QString& path);
// Creates or truncates the file and writes the whole block; throws on failure (76 for a missing
// folder, 70 permission denied, 61 disk full), leaving no partly written file behind.
void writeBytesToFile(const QByteArray& bytes, const QString& path);

// The system attribute value of a path, as the folder scan compares it: read-only 1 (the owner may
// not write), hidden 2 (name begins with "."), directory 16, archive 32 (every regular file),
// reparse point 1024 (a symbolic link). -1 when the path cannot be read.
int getAttributes(const QString& path);

namespace Attribute {
constexpr int ReadOnly = 1;
constexpr int Hidden = 2;
constexpr int System = 4;
constexpr int Directory = 16;
constexpr int Archive = 32;
constexpr int ReparsePoint = 1024;
} // namespace Attribute

} // namespace quillmoor
