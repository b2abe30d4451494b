// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/FileConversion.h"

#include "base/ErrnoText.h"
#include "base/PathHelpers.h"
#include "base/RegularFile.h"
#include "base/UniqueFd.h"
#include "engine/EncoderCommand.h"
#include "engine/EncoderOutput.h"
#include "engine/FileHelpers.h"
#include "engine/Mp3ProblemText.h"
#include "engine/OutputNames.h"
#include "engine/QuillmoorError.h"
#include "engine/ResultNaming.h"
#include "engine/ResultPlacement.h"
#include "engine/RunJournal.h"
#include "mp3/BrokenTagSearch.h"
#include "mp3/TagCopier.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoor {

namespace {

// Results may differ from their source by the encoder's delay and padding, a few frames at most.
constexpr double DurationTolerance = 0.5;

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

QString seconds(double value)
{
    return QString::number(value, 'f', 1);
}

// A leading tag larger than this is left out of what the encoder reads: sox reads a tag whole (twice
// over), so a large cover picture would take its memory.
constexpr qint64 LargeTagBytes = 512 * 1024;

} // namespace

bool runJobStep(int line, QList<StepFailure>& reports, Failure& failure, const std::function<void()>& body)
{
    if (failure)
        return false;
    const std::optional<StepFailure> failed = runNumberedStep(line, body);
    if (!failed)
        return true;
    reports.append(*failed);
    failure = {FailureKind::StepFailed, 0, failed->description};
    return false;
}

bool isAlreadyAtRate(const Mp3Scan& scan, int bitRate)
{
    return scan.valid && scan.hasAudio() && !scan.truncatedLastFrame &&
           scan.bitRates == QList<int>{bitRate} && !outputSampleRateFor(bitRate, scan.sampleRate);
}

Failure sourceFileProblem(const QString& source, struct stat& st)
{
    // Only a regular file is opened: a named pipe would hold the run forever.
    if (::stat(native(source).constData(), &st) != 0) {
        const int err = errno;
        return err == ENOENT || err == ENOTDIR ? Failure{FailureKind::SourceGone, err}
                                               : Failure{FailureKind::SourceUnreadable, err, errnoText(err)};
    }
    if (!S_ISREG(st.st_mode))
        return {FailureKind::NotRegularFile};
    return {};
}

SourceVerdict judgeSource(const Mp3Scan& scan, int bitRate, bool reencodeSameRate)
{
    SourceVerdict verdict;
    Failure& failure = verdict.failure;
    // Files the encoder cannot read although other players do: the true reason, not a guess.
    if (scan.mp3InsideWav) {
        failure = {FailureKind::Mp3InsideWav};
        return verdict;
    }
    if (scan.freeFormat) {
        failure = {FailureKind::FreeFormat};
        return verdict;
    }
    if (!scan.hasAudio()) {
        // A file that could not even be opened says nothing about its contents.
        const QString problem = mp3ProblemText(scan.problem);
        const Mp3Problem::Kind kind = scan.problem.kind;
        const int err = scan.problem.error;
        if (kind == Mp3Problem::Kind::CannotOpen && (err == EMFILE || err == ENFILE))
            failure = {FailureKind::TooManyFilesOpen, err, problem};
        else if (kind == Mp3Problem::Kind::CannotOpen || kind == Mp3Problem::Kind::CannotRead)
            failure = {FailureKind::SourceUnreadable, err, problem};
        else
            failure = {FailureKind::NotMp3, 0, problem};
        return verdict;
    }
    // An interrupted download: its last frame is cut short.
    if (scan.truncatedLastFrame) {
        failure = {FailureKind::Damaged, 0, mp3ProblemText(scan.problem)};
        return verdict;
    }
    const double announced = scan.declaredDurationSeconds();
    if (announced >= 0 && scan.durationSeconds + DurationTolerance < announced) {
        failure = {
            FailureKind::Damaged, 0,
            QCoreApplication::translate("FileConversion", "it holds %1 s of the %2 s its header announces")
                .arg(seconds(scan.durationSeconds), seconds(announced))};
        return verdict;
    }
    verdict.alreadyAtRate = !reencodeSameRate && isAlreadyAtRate(scan, bitRate);
    return verdict;
}

PreparedFile prepareFile(const QString& source, const QString& outputPath, bool replacesSource, int bitRate,
                         const QString& runFolder, bool reencodeSameRate, const ResultFolders& folders)
{
    PreparedFile file;
    runJobStep(RunLine::ReadSource, file.reports, file.failure, [&] {
        struct stat st;
        if ((file.failure = sourceFileProblem(source, st)))
            return;
        file.identity = identityOf(st);
        file.resultMode = st.st_mode & 07777;
        file.sourceScan = readMp3Frames(source);
        // Judged on the original itself: it is what a copy would hold.
        file.alreadyAtRate = judgeSource(file.sourceScan, bitRate, reencodeSameRate).alreadyAtRate;
        file.encoderInput = source;
        if (!file.sourceScan.valid && file.sourceScan.tagRunsPastAudio) {
            file.repairedInput = copyAudioFrom(source, audioStartAfterBrokenTag(source), runFolder);
        } else if (!file.alreadyAtRate && file.sourceScan.hasAudio() &&
                   (file.sourceScan.firstFrameOffset > LargeTagBytes ||
                    file.sourceScan.leadingTagFooterMissing)) {
            // A large leading tag is left out of what the encoder reads, and so is one whose footer
            // flag has no footer: the encoder trusts the flag and would start inside the first frame.
            file.repairedInput = copyAudioFrom(source, file.sourceScan.firstFrameOffset, runFolder);
        }
        if (!file.repairedInput.isEmpty()) {
            file.encoderInput = file.repairedInput;
            file.sourceScan = readMp3Frames(file.repairedInput);
        }
        file.failure = judgeSource(file.sourceScan, bitRate, reencodeSameRate).failure;
    });
    if (file.alreadyAtRate && (replacesSource || file.failure)) {
        // The original stays as it is: nothing to write.
        removeJobFile(file.repairedInput);
        file.repairedInput.clear();
        file.alreadyAtRate = !file.failure;
        return file;
    }
    runJobStep(RunLine::TemporaryResult, file.reports, file.failure, [&] {
        file.result =
            createTemporaryResult(outputPath, replacesSource, source, runFolder, folders, file.failure);
    });
    runJobStep(RunLine::LengthPlan, file.reports, file.failure, [&] {
        if (file.alreadyAtRate)
            return; // copied, not encoded
        file.sampleRate = outputSampleRateFor(bitRate, file.sourceScan.sampleRate);
        // Sample-exact length: the encoder keeps exactly the source's music (it may read a copy that
        // lets its decoder reach the last frame).
        file.exactLength = planExactLength(file.encoderInput, file.sourceScan, file.sampleRate, runFolder);
    });
    if (file.failure) {
        file.exactLength.reset();
        removeJobFile(file.repairedInput);
        file.repairedInput.clear();
        file.result.reset();
    }
    return file;
}

FinishedFile finishFile(const FinishInput& input, const std::atomic<bool>& cancelled)
{
    FinishedFile finished;
    Failure& failure = finished.failure;
    Mp3Scan verified;
    QString resultNote; // what the user is told: the result is placed all the same, its audio is good
    runJobStep(RunLine::VerifyResult, finished.reports, failure, [&] {
        verified = readMp3Frames(input.result->path());
        const ResultCheck check =
            checkConvertedResult(input.exitCode, input.child, input.sourceScan, verified, input.bitRate);
        if (check)
            failure = encoderFailure(check, input.child, input.sourceScan, input.outputPath, input.bitRate);
    });
    runJobStep(RunLine::CopyTags, finished.reports, failure, [&] {
        // The source's tags (cover art, lyrics, every frame) replace the reduced tag the encoder
        // wrote; a result that lost them is no complete result.
        // First the result gains the Info frame that tells decoders exactly where its music lies (a
        // result it cannot be written for stays as the encoder wrote it); the tag copy keeps it.
        // Tried is enough to check again: a write that failed half-way changed the file too.
        const bool infoTried = input.exactMusicSamples.has_value();
        if (!infoTried)
            resultNote = infoFrameNote(InfoFrameOutcome{}); // the music could not be planned exactly
        else
            resultNote = infoFrameNote(writeInfoFrame(input.result->path(), *input.exactMusicSamples, [&] {
                // Only when the result's own frames do not name the library.
                return input.encoderTool.isEmpty() ? QByteArray() : lameVersionOfEncoder(input.encoderTool);
            }));
        int err = 0;
        QStringList notCopiedWhole;
        const bool tagsWritten =
            copyTags(input.source, input.result->path(), ResultAudio::of(verified, input.exactMusicSamples),
                     &err, &notCopiedWhole);
        if (!notCopiedWhole.isEmpty())
            resultNote +=
                (resultNote.isEmpty() ? QString() : QStringLiteral("; ")) +
                QCoreApplication::translate("FileConversion", "its %1 tag could not be copied whole")
                    .arg(notCopiedWhole.join(QStringLiteral(", ")));
        if (!tagsWritten && err != 0) {
            failure = failureFromErrno(
                err, getFolderPart(input.outputPath),
                QCoreApplication::translate("FileConversion", "the tags could not be copied: ") +
                    errnoText(err));
            if (failure.kind == FailureKind::Other)
                failure.kind = FailureKind::TagsNotCopied;
            return;
        }
        // The verified audio must have come through the Info frame and the tag copy untouched.
        if (!infoTried && !tagsWritten)
            return;
        const Mp3Scan after = readMp3Frames(input.result->path());
        if (!after.valid || after.frameCount != verified.frameCount || after.bitRates != verified.bitRates)
            failure = {FailureKind::TagsNotCopied, 0,
                       QCoreApplication::translate("FileConversion",
                                                   "the audio changed while the tags were written: ") +
                           mp3ProblemText(after.problem)};
    });
    runJobStep(RunLine::PlaceResult, finished.reports, failure,
               [&] { placeComplete(input, finished, resultNote, cancelled); });
    return finished;
}

FinishedFile copyUnchanged(const FinishInput& input, const std::atomic<bool>& cancelled)
{
    FinishedFile finished;
    Failure& failure = finished.failure;
    runJobStep(RunLine::CopyUnchanged, finished.reports, failure, [&] {
        UniqueFd in(openRegularFile(input.source, O_RDONLY));
        if (!in) {
            failure = {FailureKind::SourceGone};
            return;
        }
        const int out = input.result->fd();
        if (::ftruncate(out, 0) != 0 || ::lseek(out, 0, SEEK_SET) != 0) {
            const int err = errno;
            failure = failureFromErrno(
                err, input.result->folderPath(),
                QCoreApplication::translate("FileConversion", "the result cannot be written: ") +
                    errnoText(err));
            return;
        }
        qint64 copied = 0;
        const int err = copyAll(in.get(), out, copied);
        struct stat st;
        const bool sameOriginal = ::fstat(in.get(), &st) == 0 && identityOf(st) == input.identity;
        in.reset();
        if (err != 0) {
            failure = failureFromErrno(
                err, getFolderPart(input.outputPath),
                QCoreApplication::translate("FileConversion", "the copy could not be written: ") +
                    errnoText(err));
            return;
        }
        if (!sameOriginal || copied != input.identity.size) {
            failure = {FailureKind::SourceChanged};
            return;
        }
        // The copy must read as the original did.
        const Mp3Scan copy = readMp3Frames(input.result->path());
        if (copy.fileSize != input.sourceScan.fileSize || copy.frameCount != input.sourceScan.frameCount ||
            copy.bitRates != input.sourceScan.bitRates)
            failure = {FailureKind::CopyNotChecked, 0, mp3ProblemText(copy.problem)};
    });
    runJobStep(RunLine::PlaceResult, finished.reports, failure,
               [&] { placeComplete(input, finished, {}, cancelled); });
    return finished;
}

} // namespace quillmoor
