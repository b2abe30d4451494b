// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>
#include <sys/stat.h>

namespace quillmoor {

// True when the path names a folder (after following links); never throws.
bool folderExists(const QString& path);
// True when the path names an existing regular file (after following links); never throws.
bool isExistingFile(const QString& path);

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
