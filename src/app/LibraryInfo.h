// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <cstdio>

namespace quillmoor {

// `quillmoor --info`: one tab-separated line per file after a header line (path, VBR or CBR,
// average kbps, length in seconds, sample rate, channels, tag bytes, audio bytes, and the reason
// when the file cannot be read), files and folders taken as batch mode takes them. Writes nothing
// but its lines. Returns the exit status: 0, or 1 when any file could not be read.
int printLibraryInfo(const QStringList& paths, std::FILE* out, std::FILE* err);

// A file's line, without its line end.
QString libraryInfoLine(const QString& path);

} // namespace quillmoor
