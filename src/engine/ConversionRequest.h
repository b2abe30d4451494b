// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace quillmoor {

// Where the results of a run go.
enum class Destination {
    OutputFolder,   // every result into one chosen folder
    BesideOriginal, // each result replaces its original
};

// What to do when a result's name in the output folder is taken by a file that is not its original.
enum class IfExists {
    Rename,    // save under the first free "name (2).mp3", "name (3).mp3", ...
    Skip,      // leave the file unconverted
    Overwrite, // replace that file (still through a temporary file and one rename)
};

// "Rename", "Skip" or "Overwrite" in any letter case; anything else is Rename.
IfExists ifExistsFromText(const QString& text);

// Everything a run converts, taken when it starts: changes to the list or the options afterwards
// apply to the next run.
// A result as this program placed it: its name, and what the file was at that moment. A later run
// replaces it only while the file at that name is still this very one, unchanged.
struct PlacedResult {
    QString path;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0; // modification time, in nanoseconds since the epoch
    bool operator==(const PlacedResult& other) const = default;
};

struct ConversionRequest {
    QStringList files; // full paths, in list order
    int bitRate = 0;   // kbps
    Destination destination = Destination::OutputFolder;
    QString outputFolder; // for Destination::OutputFolder
    int jobs = 1;         // files converted at once
    IfExists ifExists = IfExists::Rename;
    // Per file (parallel to `files`, may be shorter): the folder it was found in by a folder scan,
    // empty for a file added by itself. With keepFolders, a result in the output folder goes to
    // <output folder>/<that folder's name>/<sub folders>/<name>.
    QStringList baseFolders;
    bool keepFolders = true;
    // A file already at the chosen rate is encoded all the same (otherwise copied or left alone).
    bool reencodeSameRate = false;
    // Per file (parallel to `files`, may be shorter): its result of an earlier run into the output
    // folder. The new result takes that name, replacing it, while it is still that file unchanged
    // and in the folder the new result goes to; otherwise the usual name is used.
    QList<std::optional<PlacedResult>> earlierResults;
};

// The bit rates a run can be asked for, in kbps, largest first: the window's bit-rate box and the
// command line offer these and no other.
const QList<int>& offeredBitRates();

// Jobs when nothing valid is chosen: one per processor core.
int defaultJobCount();
// A stored or typed job count: 1 to 64, anything else gives the default.
int jobCountFromText(const QString& text);

} // namespace quillmoor
