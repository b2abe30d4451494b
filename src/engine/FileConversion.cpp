#include "engine/FileConversion.h"

#include "engine/EncoderCommand.h"
#include "engine/FileHelpers.h"
#include "engine/OutputNames.h"
#include "engine/PathHelpers.h"
#include "engine/QuillmoorError.h"
#include "engine/TagCopier.h"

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

QString errnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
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

// A copy of the audio after a broken tag, in the run's private folder; empty when there is none.
QString copyAudioAfterBrokenTag(const QString& source, const QString& runFolder)
{
    const std::optional<qint64> audioStart = AudioStartAfterBrokenTag(source);
    if (!audioStart)
        return {};
    const int inFd = OpenRegularFile(source, O_RDONLY);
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
// A result that replaces its original has the original's mode (and owner, where allowed) from the
// start, so a private original is never readable by others through its result.
QString createTemporaryResult(const QString& outputPath, bool replacesSource, const QString& source,
                              Failure& failure)
{
    QByteArray path = native(TemporaryResultTemplate(outputPath));
    const int fd = ::mkstemps(path.data(), 4);
    if (fd < 0) {
        failure = FailureFromErrno(errno, GetFolderPart(outputPath),
                                   QStringLiteral("the result cannot be written: ") + errnoText(errno));
        return {};
    }
    // The result is as private as its original from its first byte on.
    struct stat st;
    if (::stat(native(source).constData(), &st) == 0) {
        if (replacesSource) {
            if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
                ::fchown(fd, st.st_uid, st.st_gid) != 0)
                (void)::fchown(fd, static_cast<uid_t>(-1), st.st_gid); // the group alone, where we may
            copyExtendedAttributes(source, fd);
        }
        ::fchmod(fd, st.st_mode & 07777);
    }
    ::close(fd);
    return QFile::decodeName(path);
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

Failure classifyEncoderFailure(const QString& detail, const ChildOutcome& child, const Mp3Scan& source,
                               const QString& outputPath)
{
    QString folder = GetFolderPart(outputPath);
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const QString all =
        detail + QLatin1Char('\n') + EncoderMessageLines(child.output).join(QLatin1Char('\n'));
    auto has = [&](const char* text) {
        return all.contains(QLatin1String(text), Qt::CaseInsensitive);
    };
    if (has("No space left on device") || has("Disk quota exceeded"))
        return {FailureKind::DiskFull, QStringLiteral("the disk is full"), detail};
    // sox says only that a write failed; a file system with no room left tells why.
    struct statvfs fs;
    if ((has("write fail") || has("short write") || has("cut short") || has("result lasts") ||
         has("wrote no result")) &&
        ::statvfs(native(folder.isEmpty() ? QStringLiteral(".") : folder).constData(), &fs) == 0 &&
        quint64(fs.f_bavail) * fs.f_frsize < 256 * 1024)
        return {FailureKind::DiskFull, QStringLiteral("the disk is full"), detail};
    if (has("Permission denied") || has("Read-only file system"))
        return {FailureKind::NoPermission, QStringLiteral("no permission to write in %1").arg(folder),
                detail};
    if (!source.hasAudio())
        return {FailureKind::NotMp3, QStringLiteral("not an MP3 file"), detail};
    if (!QFile::exists(folder))
        return {FailureKind::OutputFolderGone, QStringLiteral("the output folder no longer exists"), detail};
    if (has("mad") || has("decod") || has("can't open input"))
        return {FailureKind::Damaged, QStringLiteral("damaged or incomplete"), detail};
    return {FailureKind::EncoderFailed, QStringLiteral("the encoder could not convert it"), detail};
}

} // namespace

bool RunJobStep(int line, QList<StepFailure>& reports, Failure& failure, const std::function<void()>& body)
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
    failure = {FailureKind::Other, QStringLiteral("an error was reported"), description};
    return false;
}

bool FileIdentity::operator==(const FileIdentity& other) const
{
    return device == other.device && inode == other.inode && size == other.size &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

Failure FailureFromErrno(int err, const QString& folderPath, const QString& detail)
{
    QString folder = folderPath;
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    switch (err) {
    case ENOSPC:
    case EDQUOT:
        return {FailureKind::DiskFull, QStringLiteral("the disk is full"), detail};
    case EACCES:
    case EPERM:
    case EROFS:
        return {FailureKind::NoPermission, QStringLiteral("no permission to write in %1").arg(folder),
                detail};
    case ENOENT:
    case ENOTDIR:
        return {FailureKind::OutputFolderGone, QStringLiteral("the output folder no longer exists"), detail};
    default:
        return {FailureKind::Other, detail, {}};
    }
}

PreparedFile PrepareFile(const QString& source, const QString& outputPath, bool replacesSource, int bitRate,
                         const QString& runFolder)
{
    PreparedFile file;
    RunJobStep(152, file.reports, file.failure, [&] {
        // Only a regular file is opened: a named pipe would hold the run forever.
        struct stat st;
        if (::stat(native(source).constData(), &st) != 0) {
            const int err = errno;
            file.failure =
                err == ENOENT || err == ENOTDIR
                    ? Failure{FailureKind::SourceGone, QStringLiteral("the file no longer exists"), {}}
                    : Failure{FailureKind::Other, QStringLiteral("the file cannot be read"), errnoText(err)};
            return;
        }
        if (!S_ISREG(st.st_mode)) {
            file.failure = {FailureKind::Other,
                            QStringLiteral("it is not a regular file (a folder, a pipe or a device)"),
                            {}};
            return;
        }
        file.identity = identityOf(st);
        file.sourceScan = ReadMp3Frames(source);
        file.encoderInput = source;
        if (!file.sourceScan.valid && file.sourceScan.tagRunsPastAudio) {
            file.repairedInput = copyAudioAfterBrokenTag(source, runFolder);
            if (!file.repairedInput.isEmpty()) {
                file.encoderInput = file.repairedInput;
                file.sourceScan = ReadMp3Frames(file.repairedInput);
            }
        }
        if (!file.sourceScan.hasAudio()) {
            file.failure = {FailureKind::NotMp3, QStringLiteral("not an MP3 file"), file.sourceScan.problem};
            return;
        }
        // An interrupted download: its last frame is cut short.
        if (file.sourceScan.truncatedLastFrame) {
            file.failure = {FailureKind::Damaged, QStringLiteral("damaged or incomplete"),
                            file.sourceScan.problem};
            return;
        }
        const double announced = file.sourceScan.declaredDurationSeconds();
        if (announced >= 0 && file.sourceScan.durationSeconds + DurationTolerance < announced)
            file.failure = {FailureKind::Damaged, QStringLiteral("damaged or incomplete"),
                            QStringLiteral("it holds %1 s of the %2 s its header announces")
                                .arg(seconds(file.sourceScan.durationSeconds), seconds(announced))};
    });
    RunJobStep(164, file.reports, file.failure, [&] {
        file.temporaryPath = createTemporaryResult(outputPath, replacesSource, source, file.failure);
    });
    RunJobStep(178, file.reports, file.failure, [&] {
        file.sampleRate = OutputSampleRateFor(bitRate, file.sourceScan.sampleRate);
        // Sample-exact length: the encoder keeps exactly the source's music (it may read a copy that
        // lets its decoder reach the last frame).
        file.exactLength = PlanExactLength(file.encoderInput, file.sourceScan, file.sampleRate, runFolder);
    });
    if (file.failure) {
        file.exactLength.reset();
        RemoveJobFile(file.repairedInput);
        RemoveJobFile(file.temporaryPath);
        file.repairedInput.clear();
        file.temporaryPath.clear();
    }
    return file;
}

FinishedFile FinishFile(const FinishInput& input, const std::atomic<bool>& cancelled)
{
    FinishedFile finished;
    Failure& failure = finished.failure;
    Mp3Scan verified;
    QString lengthNote; // the result is placed all the same: its audio is good
    RunJobStep(182, finished.reports, failure, [&] {
        verified = ReadMp3Frames(input.temporaryPath);
        const QString problem =
            CheckConvertedResult(input.exitCode, input.child, input.sourceScan, verified, input.bitRate);
        if (!problem.isEmpty())
            failure = classifyEncoderFailure(problem, input.child, input.sourceScan, input.outputPath);
    });
    RunJobStep(184, finished.reports, failure, [&] {
        // The source's tags (cover art, lyrics, every frame) replace the reduced tag the encoder
        // wrote; a result that lost them is no complete result.
        // First the result gains the Info frame that tells decoders exactly where its music lies (a
        // result it cannot be written for stays as the encoder wrote it); the tag copy keeps it.
        // Tried is enough to check again: a write that failed half-way changed the file too.
        const bool infoTried = input.exactMusicSamples.has_value();
        if (infoTried)
            lengthNote =
                WriteInfoFrame(input.temporaryPath, *input.exactMusicSamples, input.encoderTool).note();
        int err = 0;
        const bool tagsWritten = CopyTags(input.source, input.temporaryPath, &err);
        if (!tagsWritten && err != 0) {
            failure = FailureFromErrno(err, GetFolderPart(input.outputPath),
                                       QStringLiteral("the tags could not be copied: ") + errnoText(err));
            if (failure.kind == FailureKind::Other)
                failure.reason = QStringLiteral("its tags could not be copied to the result");
            return;
        }
        // The verified audio must have come through the Info frame and the tag copy untouched.
        if (!infoTried && !tagsWritten)
            return;
        const Mp3Scan after = ReadMp3Frames(input.temporaryPath);
        if (!after.valid || after.frameCount != verified.frameCount || after.bitRates != verified.bitRates)
            failure = {FailureKind::Other, QStringLiteral("its tags could not be copied to the result"),
                       QStringLiteral("the audio changed while the tags were written: ") + after.problem};
    });
    RunJobStep(186, finished.reports, failure, [&] {
        // The result's bytes reach the disk before its name replaces anything, so that a power cut
        // right after the rename cannot leave an empty file where the original stood.
        int err = 0;
        if (!fsyncPath(input.temporaryPath, O_RDONLY, err)) {
            failure = FailureFromErrno(err, GetFolderPart(input.outputPath),
                                       QStringLiteral("the result could not be written to disk: ") +
                                           errnoText(err));
            return;
        }
        if (cancelled.load()) {
            failure = {FailureKind::Stopped, QStringLiteral("stopped before it was converted"), {}};
            return;
        }
        if (input.replacesSource) {
            // The original must still be the file that was read: one saved over it or deleted
            // meanwhile is the user's newer version.
            struct stat st;
            if (::stat(native(input.source).constData(), &st) != 0 || !(identityOf(st) == input.identity)) {
                failure = {
                    FailureKind::SourceChanged, QStringLiteral("changed while it was being converted"), {}};
                return;
            }
        }
        if (std::rename(native(input.temporaryPath).constData(), native(input.outputPath).constData()) != 0) {
            err = errno;
            failure = FailureFromErrno(err, GetFolderPart(input.outputPath),
                                       QStringLiteral("the result could not take the name %1: %2")
                                           .arg(input.outputPath, errnoText(err)));
            return;
        }
        finished.placed = true;
        if (input.replacesSource && input.identity.links > 1)
            finished.note = QStringLiteral("its other names (hard links) still hold the old version");
        if (!lengthNote.isEmpty())
            finished.note += (finished.note.isEmpty() ? QString() : QStringLiteral("; ")) + lengthNote;
        // The new name reaches the disk too.
        fsyncPath(GetFolderPart(input.outputPath).isEmpty() ? QStringLiteral(".")
                                                            : GetFolderPart(input.outputPath),
                  O_RDONLY | O_DIRECTORY, err);
    });
    if (!finished.placed)
        RemoveJobFile(input.temporaryPath);
    return finished;
}

void RemoveJobFile(const QString& path)
{
    if (path.isEmpty())
        return;
    struct stat st;
    if (::lstat(native(path).constData(), &st) == 0 && !S_ISDIR(st.st_mode))
        ::unlink(native(path).constData());
}

} // namespace quillmoor
