// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/FileConversion.h"

#include "engine/EncoderCommand.h"
#include "engine/FileHelpers.h"
#include "engine/OutputNames.h"
#include "engine/PathHelpers.h"
#include "engine/QuillmoorError.h"
#include "engine/RunJournal.h"
#include "mp3/RegularFile.h"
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
    const int inFd = openRegularFile(source, O_RDONLY);
    if (inFd < 0)
        return {};
    QFile in;
    if (!in.open(inFd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(inFd);
        return {};
    }
    if (!in.seek(*audioStart))
        return {};
    QByteArray path = native(runFolder + QStringLiteral("/input-XXXXXX.mp3"));
    const int fd = ::mkstemps(path.data(), 4);
    if (fd < 0)
        return {};
    QFile out;
    if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ::unlink(path.constData());
        return {};
    }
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

// Creates the hidden temporary result, so that its name is ours before the encoder writes to it.
// It is writable by this user only while it is written (mkstemps makes it 0600), so that a private
// original is never readable by others through its result and a read-only one can still be
// converted; a result that replaces its original has the original's owner and attributes from the
// start. The original's mode comes when the result is complete.
QString createTemporaryResult(const QString& outputPath, bool replacesSource, const QString& source,
                              const QString& runFolder, Failure& failure)
{
    QByteArray path = native(temporaryResultTemplate(outputPath));
    const int fd = createRecordedFile(path, 4, runFolder); // listed in the run's journal
    if (fd < 0) {
        const int err = errno;
        failure = failureFromErrno(
            err, getFolderPart(outputPath),
            QCoreApplication::translate("FileConversion", "the result cannot be written: ") + errnoText(err));
        return {};
    }
    struct stat st;
    if (replacesSource && ::stat(native(source).constData(), &st) == 0) {
        if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) && ::fchown(fd, st.st_uid, st.st_gid) != 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), st.st_gid); // the group alone, where we may
        copyExtendedAttributes(source, fd);
    }
    ::close(fd);
    return QFile::decodeName(path);
}

// Gives the complete result its final mode and puts it on the disk.
bool completeResult(const QString& path, mode_t mode, int& err)
{
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0)
        // NOLINTNEXTLINE(bugprone-branch-clone): each step in turn, keeping the errno of the one that failed
        err = errno;
    else if (!S_ISREG(st.st_mode))
        err = EINVAL;
    else if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
        err = errno;
    ::close(fd);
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

// The copy of the last resort: a newly created file (never one that was there), filled, on the
// disk, then the source removed.
int copyWithoutReplacing(const QByteArray& from, const QByteArray& to)
{
    const int in = ::open(from.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return errno;
    struct stat st;
    if (::fstat(in, &st) != 0) {
        const int err = errno;
        ::close(in);
        return err;
    }
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        return err;
    }
    qint64 copied = 0;
    int err = copyAll(in, out, copied);
    if (err == 0 && (::fchmod(out, st.st_mode & 07777) != 0 || ::fsync(out) != 0))
        err = errno;
    struct stat made, there;
    if (err != 0 && ::fstat(out, &made) == 0 && ::lstat(to.constData(), &there) == 0 &&
        made.st_dev == there.st_dev && made.st_ino == there.st_ino)
        ::unlink(to.constData()); // our own half copy, nothing else
    ::close(out);
    ::close(in);
    if (err == 0)
        ::unlink(from.constData());
    return err;
}

bool fsyncPath(const QString& path, int flags, int& err)
{
    const int fd = ::open(native(path).constData(), flags | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        err = errno;
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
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
        int err = moveWithoutReplacing(input.temporaryPath, candidate);
        if (err == EEXIST && input.overwrites && candidate == input.outputPath) {
            // Overwrite replaces the file that stood there when the run was planned, nothing else.
            struct stat st;
            if (::lstat(native(candidate).constData(), &st) == 0 &&
                FileKey{st.st_dev, st.st_ino} == *input.overwrites)
                err = std::rename(native(input.temporaryPath).constData(), native(candidate).constData()) == 0
                          ? 0
                          : errno;
        }
        if (err == 0) {
            finished.placed = true;
            finished.outputPath = candidate;
            finished.savedUnderAnotherName = candidate != own;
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
void placeComplete(const FinishInput& input, FinishedFile& finished, const QString& lengthNote,
                   const std::atomic<bool>& cancelled)
{
    Failure& failure = finished.failure;
    // The result's bytes reach the disk before its name replaces anything, so that a power cut
    // right after the rename cannot leave an empty file where the original stood.
    int err = 0;
    if (!completeResult(input.temporaryPath, input.resultMode, err)) {
        failure = failureFromErrno(
            err, getFolderPart(input.outputPath),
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
        // meanwhile is the user's newer version.
        struct stat st;
        if (::stat(native(input.source).constData(), &st) != 0 || !(identityOf(st) == input.identity)) {
            failure = {FailureKind::SourceChanged, plainReason(FailureKind::SourceChanged), {}};
            return;
        }
        if (std::rename(native(input.temporaryPath).constData(), native(input.outputPath).constData()) != 0) {
            err = errno;
            failure = failureFromErrno(
                err, getFolderPart(input.outputPath),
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
    if (!lengthNote.isEmpty())
        finished.note += (finished.note.isEmpty() ? QString() : QStringLiteral("; ")) + lengthNote;
    // The new name reaches the disk too.
    const QString folder = getFolderPart(finished.outputPath);
    fsyncPath(folder.isEmpty() ? QStringLiteral(".") : folder, O_RDONLY | O_DIRECTORY, err);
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

PreparedFile prepareFile(const QString& source, const QString& outputPath, bool replacesSource, int bitRate,
                         const QString& runFolder, bool reencodeSameRate, const ResultFolders& folders)
{
    PreparedFile file;
    runJobStep(RunLine::ReadSource, file.reports, file.failure, [&] {
        // Only a regular file is opened: a named pipe would hold the run forever.
        struct stat st;
        if (::stat(native(source).constData(), &st) != 0) {
            const int err = errno;
            file.failure =
                err == ENOENT || err == ENOTDIR
                    ? Failure{FailureKind::SourceGone, plainReason(FailureKind::SourceGone), {}}
                    : Failure{FailureKind::Other,
                              QCoreApplication::translate("FileConversion", "the file cannot be read"),
                              errnoText(err)};
            return;
        }
        if (!S_ISREG(st.st_mode)) {
            file.failure = {FailureKind::Other,
                            QCoreApplication::translate(
                                "FileConversion", "it is not a regular file (a folder, a pipe or a device)"),
                            {}};
            return;
        }
        file.identity = identityOf(st);
        file.resultMode = st.st_mode & 07777;
        file.sourceScan = readMp3Frames(source);
        // Judged on the original itself: it is what a copy would hold.
        file.alreadyAtRate = !reencodeSameRate && isAlreadyAtRate(file.sourceScan, bitRate);
        file.encoderInput = source;
        if (!file.sourceScan.valid && file.sourceScan.tagRunsPastAudio)
            file.repairedInput = copyAudioFrom(source, audioStartAfterBrokenTag(source), runFolder);
        else if (!file.alreadyAtRate && file.sourceScan.hasAudio() &&
                 file.sourceScan.firstFrameOffset > LargeTagBytes)
            file.repairedInput = copyAudioFrom(source, file.sourceScan.firstFrameOffset, runFolder);
        if (!file.repairedInput.isEmpty()) {
            file.encoderInput = file.repairedInput;
            file.sourceScan = readMp3Frames(file.repairedInput);
        }
        if (!file.sourceScan.hasAudio()) {
            // A file that could not even be opened says nothing about its contents.
            const QString& problem = file.sourceScan.problem;
            if (problem.contains(errnoText(EMFILE)) || problem.contains(errnoText(ENFILE)))
                file.failure = {FailureKind::Other,
                                QCoreApplication::translate("FileConversion", "too many files are open"),
                                problem};
            else if (problem.startsWith(
                         QCoreApplication::translate("FileConversion", "the file cannot be read")))
                file.failure = {FailureKind::Other,
                                QCoreApplication::translate("FileConversion", "the file cannot be read"),
                                problem};
            else
                file.failure = {FailureKind::NotMp3, plainReason(FailureKind::NotMp3), problem};
            return;
        }
        // An interrupted download: its last frame is cut short.
        if (file.sourceScan.truncatedLastFrame) {
            file.failure = {FailureKind::Damaged, plainReason(FailureKind::Damaged), file.sourceScan.problem};
            return;
        }
        const double announced = file.sourceScan.declaredDurationSeconds();
        if (announced >= 0 && file.sourceScan.durationSeconds + DurationTolerance < announced)
            file.failure = {FailureKind::Damaged, plainReason(FailureKind::Damaged),
                            QCoreApplication::translate("FileConversion",
                                                        "it holds %1 s of the %2 s its header announces")
                                .arg(seconds(file.sourceScan.durationSeconds), seconds(announced))};
    });
    if (file.alreadyAtRate && (replacesSource || file.failure)) {
        // The original stays as it is: nothing to write.
        removeJobFile(file.repairedInput);
        file.repairedInput.clear();
        file.alreadyAtRate = !file.failure;
        return file;
    }
    runJobStep(RunLine::ResultFolders, file.reports, file.failure, [&] {
        if (const int err = makeResultFolders(folders, true))
            file.failure = resultFolderFailure(err, folders);
    });
    runJobStep(RunLine::TemporaryResult, file.reports, file.failure, [&] {
        file.temporaryPath =
            createTemporaryResult(outputPath, replacesSource, source, runFolder, file.failure);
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
        removeJobFile(file.temporaryPath);
        file.repairedInput.clear();
        file.temporaryPath.clear();
    }
    return file;
}

FinishedFile finishFile(const FinishInput& input, const std::atomic<bool>& cancelled)
{
    FinishedFile finished;
    Failure& failure = finished.failure;
    Mp3Scan verified;
    QString lengthNote; // the result is placed all the same: its audio is good
    runJobStep(RunLine::VerifyResult, finished.reports, failure, [&] {
        verified = readMp3Frames(input.temporaryPath);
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
        if (infoTried)
            lengthNote = writeInfoFrame(input.temporaryPath, *input.exactMusicSamples, [&] {
                             // Only when the result's own frames do not name the library.
                             return input.encoderTool.isEmpty() ? QByteArray()
                                                                : lameVersionOfEncoder(input.encoderTool);
                         }).note();
        int err = 0;
        const bool tagsWritten = copyTags(input.source, input.temporaryPath,
                                          ResultAudio::of(verified, input.exactMusicSamples), &err);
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
        const Mp3Scan after = readMp3Frames(input.temporaryPath);
        if (!after.valid || after.frameCount != verified.frameCount || after.bitRates != verified.bitRates)
            failure = {
                FailureKind::Other,
                QCoreApplication::translate("FileConversion", "its tags could not be copied to the result"),
                QCoreApplication::translate("FileConversion",
                                            "the audio changed while the tags were written: ") +
                    after.problem};
    });
    runJobStep(RunLine::PlaceResult, finished.reports, failure,
               [&] { placeComplete(input, finished, lengthNote, cancelled); });
    if (!finished.placed)
        removeJobFile(input.temporaryPath);
    return finished;
}

FinishedFile copyUnchanged(const FinishInput& input, const std::atomic<bool>& cancelled)
{
    FinishedFile finished;
    Failure& failure = finished.failure;
    runJobStep(RunLine::CopyUnchanged, finished.reports, failure, [&] {
        const int in = openRegularFile(input.source, O_RDONLY);
        if (in < 0) {
            failure = {FailureKind::SourceGone, plainReason(FailureKind::SourceGone), {}};
            return;
        }
        const int out =
            ::open(native(input.temporaryPath).constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
        if (out < 0) {
            const int err = errno;
            ::close(in);
            failure = failureFromErrno(
                err, getFolderPart(input.outputPath),
                QCoreApplication::translate("FileConversion", "the result cannot be written: ") +
                    errnoText(err));
            return;
        }
        qint64 copied = 0;
        const int err = copyAll(in, out, copied);
        struct stat st;
        const bool sameOriginal = ::fstat(in, &st) == 0 && identityOf(st) == input.identity;
        ::close(out);
        ::close(in);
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
        const Mp3Scan copy = readMp3Frames(input.temporaryPath);
        if (copy.fileSize != input.sourceScan.fileSize || copy.frameCount != input.sourceScan.frameCount ||
            copy.bitRates != input.sourceScan.bitRates)
            failure = {FailureKind::Other,
                       QCoreApplication::translate("FileConversion", "the copy could not be checked"),
                       copy.problem};
    });
    runJobStep(RunLine::PlaceResult, finished.reports, failure,
               [&] { placeComplete(input, finished, {}, cancelled); });
    if (!finished.placed)
        removeJobFile(input.temporaryPath);
    return finished;
}

int moveWithoutReplacing(const QString& from, const QString& to, PlaceMethod first)
{
    const QByteArray source = native(from), target = native(to);
    auto refused = [](int err) {
        return err == EINVAL || err == ENOSYS || err == ENOTSUP || err == EOPNOTSUPP;
    };
    if (first == PlaceMethod::Rename) {
        if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
            return 0;
        if (!refused(errno))
            return errno;
        first = PlaceMethod::Link;
    }
    if (first == PlaceMethod::Link) {
        if (::link(source.constData(), target.constData()) == 0) {
            ::unlink(source.constData());
            return 0;
        }
        // No hard links here (FAT, some network file systems).
        if (!refused(errno) && errno != EPERM && errno != EMLINK)
            return errno;
    }
    return copyWithoutReplacing(source, target);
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
