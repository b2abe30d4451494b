// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QLocale>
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

// Why a file was not converted, as a kind the end message words for the user.
// The plain words of each kind: plainReason().
enum class FailureKind {
    None,
    NotMp3,
    Damaged,
    DiskFull,
    NoPermission,
    OutputFolderGone,
    Stopped,
    NameTaken,
    SourceGone,
    SourceChanged,
    ListedTwice,
    EncoderFailed, // the encoder's own words
    Other,         // the detail says it all
};

// The plain reason for a file of the kind not converted: the words of the status column, the end
// message and batch mode. `folder` is where writing was refused (NoPermission). Empty for
// EncoderFailed and Other, whose words depend on the case.
QString plainReason(FailureKind kind, const QString& folder = {});

// What became of one file of a run.
struct FileOutcome {
    int index = -1; // the file's position in the run's request, from 0
    QString source;
    QString result;      // the name the result was saved under, when converted
    QString commandLine; // empty when the file stopped before its command was built
    bool converted = false;
    bool savedUnderAnotherName = false; // the result's own name was taken
    FailureKind failure = FailureKind::None;
    QString reason;             // plain words, when not converted
    QString detail;             // the technical detail behind the reason, may be empty
    QString note;               // something the user should know about a converted file
    int bitRate = 0;            // the run's, kbps
    bool alreadyAtRate = false; // converted without the encoder: copied, or the original left as it is
    int resampledTo = 0;        // Hz, when the rate needed another sample rate than the source's
    std::optional<PlacedResult> placed; // a result written by this run, as it was when placed
};

// A file left alone because its result's name was taken (IfExists Skip): not a failure.
inline bool isSkipped(const FileOutcome& outcome)
{
    return !outcome.converted && outcome.failure == FailureKind::NameTaken;
}
// Another name of a file converted under its first name in the same run.
inline bool isAnotherName(const FileOutcome& outcome)
{
    return !outcome.converted && outcome.failure == FailureKind::ListedTwice;
}
// Converted, skipped by choice, or converted under another name: nothing went wrong for it.
inline bool wentWell(const FileOutcome& outcome)
{
    return outcome.converted || isSkipped(outcome) || isAnotherName(outcome);
}

// "24,000": thousands grouped with commas, as the English messages write numbers; once a
// translation has set its language's way of writing numbers, in that way ("24.000" in German).
QString groupedNumber(qint64 value);
// How groupedNumber writes numbers from now on: as `locale` does. Set with the translation, so that
// the English texts keep their commas whatever the system's number format.
void setNumberLocale(const QLocale& locale);
// "Resampled to 24,000 Hz: 144 kbps exists only at that rate."
QString resampledText(int sampleRate, int bitRate);

// How far a run has got.
struct RunProgress {
    int percent = 0;                // share of the batch's audio done, never decreasing, 100 only at the end
    int filesDone = 0;              // files finished, converted or not
    int fileCount = 0;              // files in the run
    QString fileName;               // the earliest-started file still running, empty when none
    int filePosition = 0;           // its position in the run, from 1
    std::optional<int> secondsLeft; // once the estimate is steady
};

// The run's end: "Done." or "Stopped.", how many were converted, results saved under another name,
// files already at the rate, the sample rates results were resampled to (once each), files skipped
// because their name was taken, and every file not converted with its reason (at most 20 names per
// list, then "and N more.").
QString endMessage(const QList<FileOutcome>& outcomes, bool stopped);

// The window's end message, short enough for any screen: "Done." and how many were converted, or
// "Stopped:" with how many were converted and how many not started; then each group (saved under
// another name, already at the rate, resampled, notes, skipped, not converted) with its count and
// at most SummaryNamesPerGroup file names. Every file is in the run's details.
constexpr int SummaryNamesPerGroup = 3;
QString endSummary(const QList<FileOutcome>& outcomes, bool stopped);

// Where a run reports. Every call comes on the thread that started the run, from the event loop.
class IConversionObserver {
public:
    virtual ~IConversionObserver() = default;
    virtual void progressChanged(const RunProgress& progress) = 0;
    // The encoder of the request's file `index` (from 0) has started.
    virtual void fileStarted(int /*index*/) {}
    // The share of that file its encoder has read, 0 to 100; sent when the whole percent changes.
    virtual void fileProgress(int /*index*/, int /*percent*/) {}
    virtual void fileFinished(const FileOutcome& outcome) = 0;
    // A numbered step failed in a way no file's reason covers (an unexpected error).
    virtual void stepFailed(int line, const QString& description) = 0;
    // The run has ended and cleaned up; outcomes are in list order.
    virtual void runFinished(const QList<FileOutcome>& outcomes, bool stopped) = 0;
};

} // namespace quillmoor
