// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/ChildProcessRunner.h"
#include "engine/ConversionRequest.h"
#include "engine/ExactLengthPlan.h"
#include "engine/Failure.h"
#include "engine/JobFiles.h"
#include "engine/NumberedStep.h"
#include "engine/OutputNames.h"
#include "engine/ResultPlacement.h"
#include "mp3/Mp3FrameReader.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <sys/types.h>

// The slow steps of converting one file, each run on a worker thread: they touch only the files of
// their own job and report back by value.
namespace quillmoor {

// Line numbers of a run's own steps in the error report (Start Converting's tag). A result, encoded
// or copied unchanged, takes its place in the same step.
namespace RunLine {
constexpr int ReadTool = 110;
constexpr int RunFolder = 112;
constexpr int WriteTool = 114;
constexpr int RunnableTool = 116;
constexpr int ReadSource = 152;
constexpr int PlanOutputs = 154;
constexpr int ResultFolders = 162;
constexpr int TemporaryResult = 164;
constexpr int LengthPlan = 178;
constexpr int VerifyResult = 182;
constexpr int CopyTags = 184;
constexpr int PlaceResult = 186;
constexpr int CopyUnchanged = 188;
} // namespace RunLine

// Runs one numbered step of a job unless an earlier one failed: an unexpected failure is recorded
// for the error report and becomes the failure. Returns whether the step completed.
bool runJobStep(int line, QList<StepFailure>& reports, Failure& failure, const std::function<void()>& body);

// The input side of a file, before the encoder runs. Made on a worker thread and handed by value to
// the run's thread, which alone uses it from then on.
struct PreparedFile {
    Failure failure;
    QList<StepFailure> reports;
    Mp3Scan sourceScan;
    QString encoderInput;  // the original, or a copy of its audio without a broken tag
    QString repairedInput; // that copy, when one was made (in the run's private folder)
    // The temporary result, created by this step (mode 0600) in the folder it will be placed in.
    std::shared_ptr<TemporaryResult> result;
    mode_t resultMode = 0600;      // the mode the result gets once its tags are written
    FileIdentity identity;         // of the original when it was read
    std::optional<int> sampleRate; // for an exact bit rate the source's rate cannot carry
    // How the encoder keeps exactly the source's music; nothing: the source converts as it is. It
    // may hold a copy of the source for the encoder to read, removed when the plan goes.
    std::optional<ExactLengthPlan> exactLength;
    // Every audio frame already has the chosen bit rate at the sample rate a result would have: the
    // file is copied unchanged (into temporaryPath), or, in place of its original, left as it is.
    bool alreadyAtRate = false;
    QString encoderReads() const { return exactLength ? exactLength->encoderInput : encoderInput; }
    TrimArguments trim() const { return exactLength ? exactLength->arguments : TrimArguments{}; }
};

// Reads and checks the original, makes a copy of its audio when a broken tag hides it, and
// creates the temporary result beside the final name, writable by this user only (with the
// original's owner and attributes when it replaces it); the original's mode comes once the result
// is written. Returns early, with the failure, when the file cannot be converted. A file already at
// the rate (unless reencodeSameRate) gets no encoder plan, and no temporary result when it replaces
// its original. The result's folders are made once the file is known to be convertible.
PreparedFile prepareFile(const QString& source, const QString& outputPath, bool replacesSource, int bitRate,
                         const QString& runFolder, bool reencodeSameRate = false,
                         const ResultFolders& folders = {});

// Whether a scanned file is already what a conversion at the rate would make: every audio frame at
// that bit rate, at the sample rate a result would have.
bool isAlreadyAtRate(const Mp3Scan& scan, int bitRate);

// Why a source cannot be converted before anything is read from it: it is gone, unreadable or not a
// regular file. Fills `st` when it can be looked at.
Failure sourceFileProblem(const QString& source, struct stat& st);

// What becomes of a source, judged from the frames of what the encoder would read: why it cannot be
// converted, or that it is already at the rate. The run and the dry run decide from this alone.
struct SourceVerdict {
    Failure failure;
    bool alreadyAtRate = false;
};
SourceVerdict judgeSource(const Mp3Scan& scan, int bitRate, bool reencodeSameRate);

// The output side, after the encoder ended. Filled on the run's thread and copied to the worker that
// finishes the file: the worker owns its copy, the run keeps nothing shared with it.
struct FinishInput {
    QString source;
    QString outputPath;
    bool replacesSource = false;
    // Where placement goes on when outputPath was taken after the planning (see PlannedOutput).
    QString ownName;
    int number = 0;
    std::optional<FileKey> overwrites;
    std::optional<PlacedResult> replacesEarlier;
    IfExists ifExists = IfExists::Rename;
    std::shared_ptr<TemporaryResult> result;
    mode_t resultMode = 0600;
    Mp3Scan sourceScan;
    FileIdentity identity;
    int bitRate = 0;
    int exitCode = 0;
    ChildOutcome child;
    std::optional<qint64> exactMusicSamples; // the music's length in the result, when it is known
    QString encoderTool; // the run's encoder, asked for its libmp3lame version when a result lacks it
};
// Made on the worker that finished the file and handed by value back to the run's thread.
struct FinishedFile {
    bool placed = false;
    QString outputPath;                       // the name the result took
    bool savedUnderAnotherName = false;       // a numbered name
    std::optional<PlacedResult> placedResult; // the result as it was placed, when known

    Failure failure;
    QList<StepFailure> reports;
    QString note; // something the user should know about a converted file
};

// Verifies the result, gives it the original's tags and mode, puts it on the disk and gives it its
// final name, unless `cancelled` is set before. Only a result that replaces its own original (or,
// with Overwrite, the file planned to be overwritten) replaces anything; any other result takes a
// name that is free at that moment: when its planned name was taken meanwhile, the next free
// "name (n).mp3" (or, with Skip, nothing). A result that does not take its place is removed; the
// original then stays as it was.
FinishedFile finishFile(const FinishInput& input, const std::atomic<bool>& cancelled);

// For a file already at the rate, in place of the encoder and finishFile: copies the original byte
// for byte into the temporary result, checks the copy, and places it as finishFile places a result.
FinishedFile copyUnchanged(const FinishInput& input, const std::atomic<bool>& cancelled);

} // namespace quillmoor
