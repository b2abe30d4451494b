// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/FileConversion.h"

#include "base/ErrnoText.h"
#include "base/PathHelpers.h"
#include "base/RegularFile.h"
#include "base/UniqueFd.h"
#include "engine/EncoderCommand.h"
#include "engine/FileHelpers.h"
#include "engine/Mp3ProblemText.h"
#include "engine/OutputNames.h"
#include "engine/QuillmoorError.h"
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
#include <sys/statvfs.h>
#include <sys/xattr.h>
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

// User tags and security labels, where the file system and our rights allow.
void copyExtendedAttributes(const QString& source, int targetFd)
{
    const QByteArray path = native(source);
    const ssize_t size = ::listxattr(path.constData(), nullptr, 0);
    if (size <= 0)
        return;
    QByteArray names(size, '\0');
    const ssize_t got = ::listxattr(path.constData(), names.data(), size_t(names.size()));
    for (const QByteArray& name : names.left(got > 0 ? got : 0).split('\0')) {
        if (name.isEmpty())
            continue;
        const ssize_t length = ::getxattr(path.constData(), name.constData(), nullptr, 0);
        if (length < 0)
            continue;
        QByteArray value(length, '\0');
        const ssize_t read =
            ::getxattr(path.constData(), name.constData(), value.data(), size_t(value.size()));
        if (read >= 0)
            (void)::fsetxattr(targetFd, name.constData(), value.constData(), size_t(read), 0);
    }
}

FileIdentity identityOf(const struct stat& st)
{
    FileIdentity identity;
    identity.device = st.st_dev;
    identity.inode = st.st_ino;
    identity.size = st.st_size;
    identity.changed = st.st_ctim;
    identity.links = st.st_nlink;
    return identity;
}

// A leading tag larger than this is left out of what the encoder reads: sox reads a tag whole (twice
// over), so a large cover picture would take its memory.
constexpr qint64 LargeTagBytes = 512 * 1024;

// A copy of the audio from audioStart on, in the run's private folder; empty when there is none.
QString copyAudioFrom(const QString& source, std::optional<qint64> audioStart, const QString& runFolder)
{
    if (!audioStart)
        return {};
    UniqueFd inFd(openRegularFile(source, O_RDONLY));
    if (!inFd)
        return {};
    QFile in;
    if (!in.open(inFd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return {};
    inFd.release(); // closed by `in` from here on
    if (!in.seek(*audioStart))
        return {};
    QByteArray path = native(runFolder + QStringLiteral("/input-XXXXXX.mp3"));
    UniqueFd fd(::mkstemps(path.data(), 4));
    if (!fd)
        return {};
    QFile out;
    if (!out.open(fd.get(), QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        fd.reset();
        ::unlink(path.constData());
        return {};
    }
    fd.release(); // closed by `out` from here on
    char buffer[1 << 16];
    for (qint64 n; (n = in.read(buffer, sizeof buffer)) > 0;) {
        if (out.write(buffer, n) != n) {
            out.close();
            ::unlink(path.constData());
            return {};
        }
    }
    return QFile::decodeName(path);
}

// Creates the temporary result in the folder it will be placed in, opened once (beneath the output
// folder when the result keeps its folder tree). It is writable by this user only while it is
// written, so that a private original is never readable by others through its result and a
// read-only one can still be converted; a result that replaces its original has the original's
// owner and attributes from the start. The original's mode comes when the result is complete.
std::shared_ptr<TemporaryResult> createTemporaryResult(const QString& outputPath, bool replacesSource,
                                                       const QString& source, const QString& runFolder,
                                                       const ResultFolders& folders, Failure& failure)
{
    int err = 0;
    UniqueFd folder;
    QString folderPath = getFolderPart(outputPath);
    if (!folders.isEmpty()) {
        if ((err = makeResultFolders(folders, true, &folder)) != 0) {
            failure = resultFolderFailure(err, folders);
            return nullptr;
        }
        folderPath = folders.path();
    } else {
        folder = openFolder(folderPath, err);
    }
    std::shared_ptr<TemporaryResult> result;
    if (folder)
        result = TemporaryResult::create(std::move(folder), folderPath, runFolder, err);
    if (!result) {
        failure = failureFromErrno(
            err, folderPath,
            QCoreApplication::translate("FileConversion", "the result cannot be written: ") + errnoText(err));
        return nullptr;
    }
    struct stat st;
    if (replacesSource && ::stat(native(source).constData(), &st) == 0) {
        const int fd = result->fd();
        if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) && ::fchown(fd, st.st_uid, st.st_gid) != 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), st.st_gid); // the group alone, where we may
        copyExtendedAttributes(source, fd);
    }
    return result;
}

// Gives the complete result its final mode and puts it on the disk. A file system that keeps no
// modes (FAT through FUSE) is no reason to fail: the result is as good without.
bool completeResult(const TemporaryResult& result, mode_t mode, int& err)
{
    struct stat st;
    if (::fstat(result.fd(), &st) != 0) {
        err = errno;
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        err = EINVAL;
        return false;
    }
    if ((::fchmod(result.fd(), mode) != 0 && errno != ENOSYS && errno != EOPNOTSUPP && errno != ENOTSUP) ||
        (::fsync(result.fd()) != 0 && errno != EINVAL && errno != ENOSYS))
        err = errno;
    return err == 0;
}

// Copies what is left of `in` to `out` in bounded pieces; returns 0 or the errno that stopped it, and
// counts the bytes copied.
int copyAll(int in, int out, qint64& copied)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got < 0 ? errno : 0;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer + done, size_t(got - done));
            if (put < 0 && errno != EINTR)
                return errno;
            if (put > 0)
                done += put;
        }
        copied += got;
    }
}

constexpr int LastNumber = 1000000;

// Gives the result a name that is free at this moment (see finishFile).
void placeResult(const FinishInput& input, FinishedFile& finished)
{
    Failure& failure = finished.failure;
    const QString own = input.ownName.isEmpty() ? input.outputPath : input.ownName;
    QString candidate = input.outputPath;
    int number = input.number;
    for (;;) {
        const QByteArray name = native(getFileNamePart(candidate));
        int err = input.result->placeAs(name);
        if (err == EEXIST && input.overwrites && candidate == input.outputPath) {
            // Overwrite replaces the file that stood there when the run was planned, nothing else:
            // exchanged in one step, and swapped back when another file was renamed in meanwhile.
            const FileKey planned = *input.overwrites;
            err = input.result->replace(name, [planned](const struct stat& st) {
                return FileKey{st.st_dev, st.st_ino} == planned;
            });
            if (err == ESTALE)
                err = EEXIST;
        }
        if (err == EEXIST && input.replacesEarlier && candidate == input.outputPath) {
            // The file's own earlier result, only while it is still the file that run placed,
            // unchanged; otherwise the next free name.
            const PlacedResult earlier = *input.replacesEarlier;
            err = input.result->replace(
                name, [earlier](const struct stat& st) { return isUnchanged(earlier, st); });
            if (err == ESTALE)
                err = EEXIST;
        }
        if (err == 0) {
            finished.placed = true;
            finished.outputPath = candidate;
            finished.savedUnderAnotherName = candidate != own;
            finished.placedResult = placedResultOf(candidate, input.result->fd());
            return;
        }
        if (err != EEXIST) {
            failure = failureFromErrno(
                err, getFolderPart(candidate),
                QCoreApplication::translate("FileConversion", "the result could not take the name %1: %2")
                    .arg(candidate, errnoText(err)));
            return;
        }
        if (input.ifExists == IfExists::Skip) {
            failure = {FailureKind::NameTaken, plainReason(FailureKind::NameTaken), candidate};
            return;
        }
        number = std::max(number, 1) + 1;
        if (number > LastNumber) {
            failure = {FailureKind::Other,
                       QCoreApplication::translate("FileConversion",
                                                   "no free name is left for it in the output folder"),
                       own};
            return;
        }
        candidate = numberedName(own, number);
    }
}

Failure classifyEncoderFailure(const QString& detail, const ChildOutcome& child, const Mp3Scan& source,
                               const QString& outputPath, int bitRate)
{
    QString folder = getFolderPart(outputPath);
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    // An encoder that never started wrote nothing: its reason is the start's own.
    if (child.errorNumber != 0) {
        if (child.errorNumber == EMFILE || child.errorNumber == ENFILE)
            return {FailureKind::Other,
                    QCoreApplication::translate("FileConversion", "too many files are open"), detail};
        return {FailureKind::EncoderFailed,
                QCoreApplication::translate("FileConversion", "the encoder could not be started"), detail};
    }
    const QString all =
        detail + QLatin1Char('\n') + encoderMessageLines(child.output).join(QLatin1Char('\n'));
    auto has = [&](const char* text) {
        return all.contains(QLatin1String(text), Qt::CaseInsensitive);
    };
    if (has("No space left on device") || has("Disk quota exceeded"))
        return {FailureKind::DiskFull, plainReason(FailureKind::DiskFull), detail};
    // sox says only that a write failed; a file system without room for the whole result tells
    // why. Other jobs' results that failed alike may have freed some room since, but never a
    // whole result's worth.
    struct statvfs fs;
    const double wholeResult = std::max(0.0, source.durationSeconds) * std::max(bitRate, 8) * 1000 / 8;
    if ((has("write fail") || has("short write") || has("cut short") || has("result lasts") ||
         has("wrote no result")) &&
        ::statvfs(native(folder.isEmpty() ? QStringLiteral(".") : folder).constData(), &fs) == 0 &&
        double(fs.f_bavail) * double(fs.f_frsize) < std::max(256.0 * 1024, wholeResult + 64 * 1024))
        return {FailureKind::DiskFull, plainReason(FailureKind::DiskFull), detail};
    if (has("Permission denied") || has("Read-only file system"))
        return {FailureKind::NoPermission, plainReason(FailureKind::NoPermission, folder), detail};
    if (!source.hasAudio())
        return {FailureKind::NotMp3, plainReason(FailureKind::NotMp3), detail};
    if (!QFile::exists(folder))
        return {FailureKind::OutputFolderGone, plainReason(FailureKind::OutputFolderGone), detail};
    if (has("mad") || has("decod") || has("can't open input"))
        return {FailureKind::Damaged, plainReason(FailureKind::Damaged), detail};
    return {FailureKind::EncoderFailed,
            QCoreApplication::translate("FileConversion", "the encoder could not convert it"), detail};
}

// Gives the complete temporary result its mode, puts it on the disk and gives it its final name.
void placeComplete(const FinishInput& input, FinishedFile& finished, const QString& resultNote,
                   const std::atomic<bool>& cancelled)
{
    Failure& failure = finished.failure;
    // The result's bytes reach the disk before its name replaces anything, so that a power cut
    // right after the rename cannot leave an empty file where the original stood.
    int err = 0;
    if (!completeResult(*input.result, input.resultMode, err)) {
        failure = failureFromErrno(
            err, input.result->folderPath(),
            QCoreApplication::translate("FileConversion", "the result could not be written to disk: ") +
                errnoText(err));
        return;
    }
    if (cancelled.load()) {
        failure = {FailureKind::Stopped, plainReason(FailureKind::Stopped), {}};
        return;
    }
    if (input.replacesSource) {
        // The original must still be the file that was read: one saved over it or deleted
        // meanwhile is the user's newer version. It is exchanged with the result in one step, and
        // what came out is checked to be that file.
        const QByteArray name = native(getFileNamePart(input.outputPath));
        const FileIdentity read = input.identity;
        err = input.result->replace(
            name, [read](const struct stat& st) { return S_ISREG(st.st_mode) && identityOf(st) == read; });
        if (err == ESTALE) {
            failure = {FailureKind::SourceChanged, plainReason(FailureKind::SourceChanged), {}};
            return;
        }
        if (err != 0) {
            failure = failureFromErrno(
                err, input.result->folderPath(),
                QCoreApplication::translate("FileConversion", "the result could not take the name %1: %2")
                    .arg(input.outputPath, errnoText(err)));
            return;
        }
        finished.placed = true;
        finished.outputPath = input.outputPath;
        if (input.identity.links > 1)
            finished.note = QCoreApplication::translate(
                "FileConversion", "its other names (hard links) still hold the old version");
    } else {
        placeResult(input, finished);
        if (!finished.placed)
            return;
    }
    if (!resultNote.isEmpty())
        finished.note += (finished.note.isEmpty() ? QString() : QStringLiteral("; ")) + resultNote;
    // The new name reaches the disk too.
    input.result->syncFolder();
}

} // namespace

bool runJobStep(int line, QList<StepFailure>& reports, Failure& failure, const std::function<void()>& body)
{
    if (failure)
        return false;
    QString description;
    try {
        body();
        return true;
    } catch (const QuillmoorError& e) {
        description = e.description();
    } catch (const std::exception& e) {
        description = QString::fromLocal8Bit(e.what());
    }
    reports.append({line, description});
    failure = {FailureKind::Other, QCoreApplication::translate("FileConversion", "an error was reported"),
               description};
    return false;
}

bool FileIdentity::operator==(const FileIdentity& other) const
{
    return device == other.device && inode == other.inode && size == other.size &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

Failure failureFromErrno(int err, const QString& folderPath, const QString& detail)
{
    QString folder = folderPath;
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    switch (err) {
    case ENOSPC:
    case EDQUOT:
        return {FailureKind::DiskFull, plainReason(FailureKind::DiskFull), detail};
    case EACCES:
    case EPERM:
    case EROFS:
        return {FailureKind::NoPermission, plainReason(FailureKind::NoPermission, folder), detail};
    case ENOENT:
    case ENOTDIR:
        return {FailureKind::OutputFolderGone, plainReason(FailureKind::OutputFolderGone), detail};
    case EMFILE:
    case ENFILE:
        return {FailureKind::Other, QCoreApplication::translate("FileConversion", "too many files are open"),
                detail};
    case ENAMETOOLONG:
        return {FailureKind::Other,
                QCoreApplication::translate("FileConversion", "its name is too long for the output folder"),
                detail};
    default:
        return {FailureKind::Other, detail, {}};
    }
}

Failure resultFolderFailure(int err, const ResultFolders& folders)
{
    const QString detail = QStringLiteral("%1: %2").arg(folders.path(), errnoText(err));
    if (err == EXDEV)
        return {FailureKind::Other,
                QCoreApplication::translate("FileConversion",
                                            "its folder in the output folder is a link that leads out of it"),
                detail};
    if (err == ENOTDIR || err == EEXIST)
        return {FailureKind::Other,
                QCoreApplication::translate("FileConversion",
                                            "a file stands where its folder in the output folder would be"),
                detail};
    return failureFromErrno(err, folders.outputFolder, detail);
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
        return err == ENOENT || err == ENOTDIR
                   ? Failure{FailureKind::SourceGone, plainReason(FailureKind::SourceGone), {}}
                   : Failure{FailureKind::Other,
                             QCoreApplication::translate("FileConversion", "the file cannot be read"),
                             errnoText(err)};
    }
    if (!S_ISREG(st.st_mode))
        return {FailureKind::Other,
                QCoreApplication::translate("FileConversion",
                                            "it is not a regular file (a folder, a pipe or a device)"),
                {}};
    return {};
}

SourceVerdict judgeSource(const Mp3Scan& scan, int bitRate, bool reencodeSameRate)
{
    SourceVerdict verdict;
    Failure& failure = verdict.failure;
    // Files the encoder cannot read although other players do: the true reason, not a guess.
    if (scan.mp3InsideWav) {
        failure = {FailureKind::Other,
                   QCoreApplication::translate("FileConversion", "an MP3 stream inside a WAV file"),
                   {}};
        return verdict;
    }
    if (scan.freeFormat) {
        failure = {FailureKind::Other,
                   QCoreApplication::translate("FileConversion",
                                               "free-format MP3 (no fixed frame size) is not supported"),
                   {}};
        return verdict;
    }
    if (!scan.hasAudio()) {
        // A file that could not even be opened says nothing about its contents.
        const QString problem = mp3ProblemText(scan.problem);
        const Mp3Problem::Kind kind = scan.problem.kind;
        if (kind == Mp3Problem::Kind::CannotOpen &&
            (scan.problem.error == EMFILE || scan.problem.error == ENFILE))
            failure = {FailureKind::Other,
                       QCoreApplication::translate("FileConversion", "too many files are open"), problem};
        else if (kind == Mp3Problem::Kind::CannotOpen || kind == Mp3Problem::Kind::CannotRead)
            failure = {FailureKind::Other,
                       QCoreApplication::translate("FileConversion", "the file cannot be read"), problem};
        else
            failure = {FailureKind::NotMp3, plainReason(FailureKind::NotMp3), problem};
        return verdict;
    }
    // An interrupted download: its last frame is cut short.
    if (scan.truncatedLastFrame) {
        failure = {FailureKind::Damaged, plainReason(FailureKind::Damaged), mp3ProblemText(scan.problem)};
        return verdict;
    }
    const double announced = scan.declaredDurationSeconds();
    if (announced >= 0 && scan.durationSeconds + DurationTolerance < announced) {
        failure = {
            FailureKind::Damaged, plainReason(FailureKind::Damaged),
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
        const QString problem =
            checkConvertedResult(input.exitCode, input.child, input.sourceScan, verified, input.bitRate);
        if (!problem.isEmpty())
            failure = classifyEncoderFailure(problem, input.child, input.sourceScan, input.outputPath,
                                             input.bitRate);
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
                failure.reason = QCoreApplication::translate("FileConversion",
                                                             "its tags could not be copied to the result");
            return;
        }
        // The verified audio must have come through the Info frame and the tag copy untouched.
        if (!infoTried && !tagsWritten)
            return;
        const Mp3Scan after = readMp3Frames(input.result->path());
        if (!after.valid || after.frameCount != verified.frameCount || after.bitRates != verified.bitRates)
            failure = {
                FailureKind::Other,
                QCoreApplication::translate("FileConversion", "its tags could not be copied to the result"),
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
            failure = {FailureKind::SourceGone, plainReason(FailureKind::SourceGone), {}};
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
            failure = {FailureKind::SourceChanged, plainReason(FailureKind::SourceChanged), {}};
            return;
        }
        // The copy must read as the original did.
        const Mp3Scan copy = readMp3Frames(input.result->path());
        if (copy.fileSize != input.sourceScan.fileSize || copy.frameCount != input.sourceScan.frameCount ||
            copy.bitRates != input.sourceScan.bitRates)
            failure = {FailureKind::Other,
                       QCoreApplication::translate("FileConversion", "the copy could not be checked"),
                       mp3ProblemText(copy.problem)};
    });
    runJobStep(RunLine::PlaceResult, finished.reports, failure,
               [&] { placeComplete(input, finished, {}, cancelled); });
    return finished;
}

void removeJobFile(const QString& path)
{
    if (path.isEmpty())
        return;
    struct stat st;
    if (::lstat(native(path).constData(), &st) == 0 && !S_ISDIR(st.st_mode))
        ::unlink(native(path).constData());
}

} // namespace quillmoor
