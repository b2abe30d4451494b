#include "engine/ConversionRun.h"

#include "engine/EncoderStaging.h"
#include "engine/FileHelpers.h"
#include "engine/PathHelpers.h"
#include "engine/QuillmoorError.h"
#include "engine/StepRunner.h"
#include "engine/TagCopier.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoor {

namespace {

// Results may differ from their source by the encoder's delay and padding, a few frames at most.
constexpr double DurationTolerance = 0.5;
// Bytes in one file name on the file systems in use.
constexpr qsizetype NameMax = 255;
constexpr int MaxListedFailures = 20;

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

QString seconds(double value)
{
    return QString::number(value, 'f', 1);
}

bool isLayer3BitRate(int bitRate)
{
    for (MpegVersion v : {MpegVersion::Mpeg1, MpegVersion::Mpeg2, MpegVersion::Mpeg25})
        if (Mp3BitRates(v).contains(bitRate))
            return true;
    return false;
}

// A path the encoder cannot mistake for an option ("-n"), a pipe ("|cmd") or an address.
QString asFileArgument(const QString& path)
{
    return path.startsWith(QLatin1Char('/')) ? path : QStringLiteral("./") + path;
}

bool sameFile(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    struct stat sa, sb;
    return ::stat(native(a).constData(), &sa) == 0 && ::stat(native(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Creates the temporary result file so that the name is ours before the encoder writes to it; a
// name that is taken belongs to someone else's file and is never deleted. Returns the path, or an
// empty text and the reason.
QString reserveTemporaryResult(const QString& outputPath, QString& reason)
{
    int err = 0;
    for (int variant = 1; variant < 100; ++variant) {
        const QString path = TemporaryResultPath(outputPath, variant);
        const int fd = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        err = errno;
        if (err != EEXIST)
            break;
    }
    reason = QStringLiteral("the result cannot be written in %1 (%2)")
                 .arg(GetFolderPart(outputPath), QString::fromLocal8Bit(std::strerror(err)));
    return {};
}

// The encoder's lines, each without the folder of the program that sox puts in front of it.
QStringList outputLines(const QByteArray& output)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\r\n]+"));
    static const QRegularExpression programFolder(QStringLiteral("^\\S*/(?=\\S+ (FAIL|WARN|INFO) )"));
    QStringList lines;
    for (const QString& line : QString::fromLocal8Bit(output).split(lineBreaks)) {
        QString trimmed = line.trimmed();
        trimmed.remove(programFolder);
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines;
}

} // namespace

qint16 BitRateFromText(const QString& text)
{
    QString rest = text;
    rest.remove(QStringLiteral("kbps"), Qt::CaseInsensitive);
    qsizetype from = 0, to = rest.size();
    while (from < to && rest[from] == QLatin1Char(' '))
        ++from;
    while (to > from && rest[to - 1] == QLatin1Char(' '))
        --to;
    rest = rest.mid(from, to - from);

    static const QRegularExpression leadingNumber(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch match = leadingNumber.match(rest);
    const double value = match.hasMatch() ? match.captured(0).toDouble() : 0.0;
    const double rounded = RoundHalfEven(value);
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        throw QuillmoorError(ErrorNumber::Overflow, QStringLiteral("Overflow"));
    return static_cast<qint16>(rounded);
}

std::optional<int> OutputSampleRateFor(int bitRate, int sourceSampleRate)
{
    const auto sourceVersion = MpegVersionOfSampleRate(sourceSampleRate);
    if (!sourceVersion || Mp3BitRates(*sourceVersion).contains(bitRate))
        return std::nullopt;
    std::optional<int> best;
    for (MpegVersion v : {MpegVersion::Mpeg1, MpegVersion::Mpeg2, MpegVersion::Mpeg25}) {
        if (!Mp3BitRates(v).contains(bitRate))
            continue;
        for (int rate : Mp3SampleRates(v)) {
            const int distance = std::abs(rate - sourceSampleRate);
            if (!best || distance < std::abs(*best - sourceSampleRate) ||
                (distance == std::abs(*best - sourceSampleRate) && rate > *best))
                best = rate;
        }
    }
    return best;
}

QString BuildEncoderCommandLine(const QString& toolPath, const QString& source, int bitRate,
                                const QString& output, std::optional<int> sampleRate,
                                const TrimArguments& trim)
{
    const QChar quote = QLatin1Char('"');
    QString line = quote + toolPath + quote + QLatin1Char(' ');
    for (const QString& option : trim.options)
        line += option + QLatin1Char(' ');
    line += quote + source + quote + QStringLiteral(" -C ") + QString::number(bitRate);
    if (sampleRate)
        line += QStringLiteral(" -r ") + QString::number(*sampleRate);
    line += QLatin1Char(' ') + quote + output + quote;
    for (const QString& effect : trim.effects)
        line += QLatin1Char(' ') + effect;
    return line;
}

QStringList EncoderArguments(const QString& source, int bitRate, const QString& output,
                             std::optional<int> sampleRate, const TrimArguments& trim)
{
    QStringList arguments = trim.options;
    arguments << asFileArgument(source) << QStringLiteral("-C") << QString::number(bitRate);
    if (sampleRate)
        arguments << QStringLiteral("-r") << QString::number(*sampleRate);
    arguments << asFileArgument(output) << trim.effects;
    return arguments;
}

QString TemporaryResultPath(const QString& outputPath, int variant)
{
    const QString folder = GetFolderPart(outputPath);
    const QString name = GetFileNamePart(outputPath);
    // The extension of the name itself: a dot in a folder name is no extension.
    const bool hasExtension = name.lastIndexOf(QLatin1Char('.')) >= 1;
    QString stem = hasExtension ? StripExtension(name) : name;
    const QString tail = QStringLiteral("_tmp") + (variant > 1 ? QString::number(variant) : QString()) +
                         (hasExtension ? QLatin1Char('.') + GetExtension(name) : QString());
    while (!stem.isEmpty() && native(stem + tail).size() > NameMax) {
        stem.chop(1);
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1);
    }
    return folder + stem + tail;
}

QString CheckConvertedResult(int exitCode, const ChildOutcome& child, const Mp3Scan& source,
                             const Mp3Scan& result, int bitRate)
{
    if (IsStartFailure(exitCode))
        return QStringLiteral("the encoder could not be started (%1)")
            .arg(QString::fromLocal8Bit(std::strerror(exitCode - StartFailureBase)));
    if (child.crashed)
        return QStringLiteral("the encoder stopped abnormally");

    const QStringList lines = outputLines(child.output);
    // sox's lines read "<program> FAIL|WARN <part>: <text>", file names quoted as `name'.
    static const QRegularExpression failLine(QStringLiteral("^\\S+ FAIL\\s"));
    static const QRegularExpression warnLine(QStringLiteral("^\\S+ WARN\\s"));
    static const QRegularExpression quotedName(QStringLiteral("`[^']*'"));
    auto isWriteWarning = [&](const QString& line) {
        return warnLine.match(line).hasMatch() &&
               QString(line).remove(quotedName).contains(QStringLiteral("writ"), Qt::CaseInsensitive);
    };
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (failLine.match(lines[i]).hasMatch())
            return QStringLiteral("the encoder failed: ") + lines[i];
    if (exitCode != 0)
        return lines.isEmpty() ? QStringLiteral("the encoder ended with exit code %1").arg(exitCode)
                               : QStringLiteral("the encoder failed: ") + lines.last();
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (isWriteWarning(lines[i]))
            return QStringLiteral("the encoder could not write the whole result: ") + lines[i];

    if (!source.hasAudio())
        return QStringLiteral("it could not be read as an MP3 file (%1)").arg(source.problem);
    if (result.fileSize == 0)
        return QStringLiteral("the encoder wrote no result");
    if (!result.valid)
        return QStringLiteral("the result is not a complete MP3 file: ") + result.problem;
    if (!result.isConstantBitRate()) {
        QStringList rates;
        for (int rate : result.bitRates)
            rates.append(QString::number(rate));
        return QStringLiteral("the result is not at one constant bit rate (it holds %1 kbps)")
            .arg(rates.join(QStringLiteral(", ")));
    }
    if (isLayer3BitRate(bitRate) && result.bitRates.first() != bitRate)
        return QStringLiteral("the result is at %1 kbps instead of %2 kbps")
            .arg(result.bitRates.first())
            .arg(bitRate);
    if (std::abs(result.durationSeconds - source.durationSeconds) > DurationTolerance)
        return QStringLiteral("the result lasts %1 s, the original %2 s")
            .arg(seconds(result.durationSeconds), seconds(source.durationSeconds));
    return {};
}

void ConversionRun::ReportRecorder::ShowErrorReport(const QString& tag, int line, const QString& description)
{
    lastDescription = description;
    m_host.errorReporter().ShowErrorReport(tag, line, description);
}

struct ConversionRun::FileJob {
    QString source;
    // What the encoder reads: the source itself, or a copy of its audio without a broken tag.
    QString encoderInput;
    QString repairedInput; // that copy, removed after the encoder ran
    Mp3Scan sourceScan;
    QString outputPath; // where the result is to end up
    bool replacesSource = false;
    QString temporaryPath; // reserved by this run when not empty
    int bitRate = 0;
    std::optional<int> sampleRate;
    std::optional<ExactLengthPlan> exactLength; // nothing: the source converts as it is
    QString commandLine;
    QStringList arguments;
    int exitCode = 0;
    ChildOutcome child;
    bool placed = false;
    QString reason; // set when the file is not to be (or was not) converted

    bool skipped() const { return !reason.isEmpty(); }
};

ConversionRun::ConversionRun(IConversionHost& host, bool& isConverting, int pollInterval)
    : m_host(host), m_isConverting(isConverting), m_pollInterval(pollInterval), m_recorder(host)
{
}

void ConversionRun::PushButton2_Click()
{
    StepRunner steps(&m_recorder, ErrorTag::PushButton2_Click);
    bool refused = false;
    steps.run(100, [&] { refused = m_isConverting; });
    if (refused)
        return;
    // Every way out of the run leaves the flag false, whatever fails on the way.
    struct FlagReset {
        bool& flag;
        ~FlagReset() { flag = false; }
    } flagReset{m_isConverting};
    steps.run(102, [&] { m_isConverting = true; });
    m_outcomes.clear();

    bool empty = false;
    steps.run(104, [&] { empty = m_host.rowCount() == 0; });
    if (empty) {
        steps.run(212, [&] { m_host.showMessage(QStringLiteral("No files added.")); });
        steps.run(214, [&] { m_isConverting = false; });
        return;
    }
    bool folderMissing = false;
    steps.run(106, [&] { folderMissing = !FolderExists(m_host.text1()); });
    if (folderMissing) {
        steps.run(210, [&] {
            m_host.showMessage(QStringLiteral("Folder does not exist. Please select another folder."));
        });
        steps.run(214, [&] { m_isConverting = false; });
        return;
    }

    steps.run(108, [&] { m_host.setBusyPointer(true); });
    QByteArray toolBytes;
    bool folderReady = false, toolPresent = false, toolReady = false;
    steps.run(110, [&] { toolBytes = ReadEncoderToolBytes(); });
    steps.run(112, [&] {
        if (toolBytes.isEmpty())
            return;
        PrepareEncoderToolFolder();
        folderReady = true;
        toolPresent = IsEncoderToolStaged(toolBytes);
    });
    steps.run(114, [&] {
        if (folderReady && !toolPresent)
            WriteEncoderTool(toolBytes);
        toolReady = folderReady;
    });
    toolBytes.clear();
    QString toolPath;
    steps.run(140, [&] { toolPath = EncoderToolPath(); });

    int count = 0;
    steps.run(142, [&] { count = m_host.rowCount(); });
    for (int i = 1; i <= count; ++i)
        convertRow(i, toolPath, toolReady && !toolPath.isEmpty());

    steps.run(192, [&] { RemoveEncoderTools([this] { m_host.pumpEvents(); }); });
    steps.run(202, [&] { m_host.setBusyPointer(false); });
    steps.run(204, [&] { m_host.progressBar().setValue(0); });
    steps.run(206, [&] { m_host.progressBar().setText(QStringLiteral("Progress Bar")); });
    steps.run(208, [&] { m_host.showMessage(DoneMessage(m_outcomes)); });
    steps.run(214, [&] { m_isConverting = false; });
}

void ConversionRun::convertRow(int i, const QString& toolPath, bool toolReady)
{
    StepRunner steps(&m_recorder, ErrorTag::PushButton2_Click);
    FileJob job;
    // A step that fails leaves the file without the value it was to give: the file is skipped.
    auto step = [&](int line, const std::function<void()>& body) {
        if (job.skipped())
            return;
        if (!steps.run(line, body))
            job.reason = QStringLiteral("an error was reported: ") + m_recorder.lastDescription;
    };

    steps.run(144, [&] { m_host.setBusyPointer(true); });
    std::optional<QString> row;
    steps.run(146, [&] {
        row = m_host.rowText(i);
        if (row)
            job.source = NormalizeBackslashes(*row);
    });
    if (!row)
        return; // the row has gone while the run was waiting
    IProgressDisplay& bar = m_host.progressBar();
    steps.run(148, [&] {
        const int rows = m_host.rowCount();
        if (rows > 0)
            bar.setValue(static_cast<int>(std::floor(double(i) / rows * 100)));
    });
    steps.run(150, [&] { bar.setText(QStringLiteral("Processing: ") + GetFileNamePart(job.source)); });
    steps.run(152, [&] { m_host.pumpEvents(); });

    m_outcomes.append(FileOutcome{job.source, {}, false, {}});
    step(152, [&] {
        // Only a regular file is opened: a named pipe would hold the run forever.
        struct stat st;
        if (::stat(native(job.source).constData(), &st) != 0) {
            job.reason = errno == ENOENT || errno == ENOTDIR
                             ? QStringLiteral("the file no longer exists")
                             : QStringLiteral("the file cannot be read (%1)")
                                   .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        if (!S_ISREG(st.st_mode)) {
            job.reason = QStringLiteral("it is not a regular file (a folder, a pipe or a device)");
            return;
        }
        job.sourceScan = ReadMp3Frames(job.source, [this] { m_host.pumpEvents(); });
        job.encoderInput = job.source;
        if (!job.sourceScan.valid)
            repairBrokenTag(job);
        const double announced = job.sourceScan.declaredDurationSeconds();
        if (announced >= 0 && job.sourceScan.durationSeconds + DurationTolerance < announced)
            job.reason =
                QStringLiteral("the original is incomplete: it holds %1 s of the %2 s its header announces")
                    .arg(seconds(job.sourceScan.durationSeconds), seconds(announced));
    });
    step(154, [&] {
        const QString name = GetFileNamePart(job.source);
        if (m_host.option1()) {
            // Read anew for every file: a folder changed during the run must exist as well.
            const QString folder = m_host.text1();
            if (FolderExists(folder))
                job.outputPath = folder + QLatin1Char('/') + name;
            else
                job.reason = QStringLiteral("the output folder \"%1\" does not exist").arg(folder);
        } else if (m_host.option2())
            job.outputPath = GetFolderPart(job.source).isEmpty()
                                 ? name
                                 : GetFolderPart(job.source) + QLatin1Char('/') + name;
        else
            job.reason = QStringLiteral("no output place is chosen (neither save option is selected)");
    });
    step(162, [&] { job.outputPath = NormalizeBackslashes(job.outputPath); });
    step(164, [&] {
        job.replacesSource = sameFile(job.outputPath, job.source);
        job.temporaryPath = reserveTemporaryResult(job.outputPath, job.reason);
    });
    step(176, [&] { job.bitRate = BitRateFromText(m_host.combo1Text()); });
    step(178, [&] {
        if (job.sourceScan.hasAudio())
            job.sampleRate = OutputSampleRateFor(job.bitRate, job.sourceScan.sampleRate);
        // Sample-exact length: the encoder keeps exactly the source's music (it may read a copy
        // that lets its decoder reach the last frame).
        job.exactLength =
            PlanExactLength(job.encoderInput, job.sourceScan, job.sampleRate, EncoderToolFolder());
        const QString input = job.exactLength ? job.exactLength->encoderInput : job.encoderInput;
        const TrimArguments trim = job.exactLength ? job.exactLength->arguments : TrimArguments{};
        job.commandLine =
            BuildEncoderCommandLine(toolPath, input, job.bitRate, job.temporaryPath, job.sampleRate, trim);
        job.arguments = EncoderArguments(input, job.bitRate, job.temporaryPath, job.sampleRate, trim);
        m_outcomes.last().commandLine = job.commandLine;
    });
    if (!toolReady && !job.skipped())
        job.reason = QStringLiteral("the encoder could not be prepared (see the error report)");
    step(180, [&] {
        job.exitCode = RunAndWait(toolPath, job.arguments, 0, &bar, bar.text(), bar.value(),
                                  m_host.rowCount(), m_pollInterval, &job.child);
    });
    if (!job.repairedInput.isEmpty())
        QFile::remove(job.repairedInput);
    finishResult(job);

    FileOutcome& outcome = m_outcomes.last();
    outcome.converted = job.placed;
    outcome.reason = job.reason;
}

void ConversionRun::repairBrokenTag(FileJob& job)
{
    // A tag whose size runs past the audio hides the audio from the encoder; it reads a copy of
    // the audio instead, kept in the private tool folder. The source itself is never changed.
    const std::optional<qint64> audioStart = AudioStartAfterBrokenTag(job.source);
    if (!audioStart)
        return;
    QFile source(job.source);
    if (!source.open(QIODevice::ReadOnly) || !source.seek(*audioStart))
        return;
    QTemporaryFile copy(EncoderToolFolder() + QStringLiteral("/input-XXXXXX.mp3"));
    copy.setAutoRemove(false);
    if (!copy.open())
        return;
    char buffer[1 << 16];
    for (qint64 n; (n = source.read(buffer, sizeof buffer)) > 0;) {
        if (copy.write(buffer, n) != n) {
            copy.remove();
            return;
        }
    }
    copy.close();
    job.repairedInput = copy.fileName();
    job.encoderInput = job.repairedInput;
    job.sourceScan = ReadMp3Frames(job.repairedInput, [this] { m_host.pumpEvents(); });
}

void ConversionRun::finishResult(FileJob& job)
{
    StepRunner steps(&m_recorder, ErrorTag::PushButton2_Click);
    auto step = [&](int line, const std::function<void()>& body) {
        if (job.skipped())
            return;
        if (!steps.run(line, body))
            job.reason = QStringLiteral("an error was reported: ") + m_recorder.lastDescription;
    };

    step(182, [&] {
        job.reason = CheckConvertedResult(job.exitCode, job.child, job.sourceScan,
                                          ReadMp3Frames(job.temporaryPath, [this] { m_host.pumpEvents(); }),
                                          job.bitRate);
    });
    step(184, [&] { prepareVerifiedResult(job); });
    step(186, [&] {
        // The result takes the final name in one step; whatever stood there (the original itself
        // when it is replaced) stays whole until then. It keeps the permissions of what it replaces.
        struct stat st;
        if (::stat(native(job.outputPath).constData(), &st) == 0 && S_ISREG(st.st_mode))
            ::chmod(native(job.temporaryPath).constData(), st.st_mode & 07777);
        // The result's bytes reach the disk before its name replaces the original, so that a
        // power cut right after the rename cannot leave an empty file where the original stood.
        const int fd = ::open(native(job.temporaryPath).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) {
            const int err = errno;
            if (fd >= 0)
                ::close(fd);
            job.reason = QStringLiteral("the result could not be written to disk (%1)")
                             .arg(QString::fromLocal8Bit(std::strerror(err)));
            return;
        }
        ::close(fd);
        if (std::rename(native(job.temporaryPath).constData(), native(job.outputPath).constData()) != 0) {
            job.reason = QStringLiteral("the result could not take the name %1 (%2)")
                             .arg(job.outputPath, QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        job.placed = true;
    });
    // Line 188: a result that did not take its place is removed; the original stays as it was.
    if (!job.placed && !job.temporaryPath.isEmpty())
        steps.run(188, [&] { DeleteFileQuietly(job.temporaryPath, [this] { m_host.pumpEvents(); }); });
}

void ConversionRun::prepareVerifiedResult(const FileJob& job)
{
    // The result at job.temporaryPath is complete and checked, and job.source is still untouched:
    // the source's tags (cover art, lyrics, every frame) replace the reduced tag the encoder wrote.
    // The audio bytes are kept as they are, and a tag that cannot be read never fails the file.
    // First the result gains the Info frame that tells decoders exactly where its music lies (a
    // result it cannot be written for stays as the encoder wrote it); the tag copy keeps it.
    if (job.exactLength)
        WriteInfoFrame(job.temporaryPath, job.exactLength->resultSamples);
    CopyTags(job.source, job.temporaryPath);
}

QString ConversionRun::DoneMessage(const QList<FileOutcome>& outcomes)
{
    QStringList failed;
    for (const FileOutcome& outcome : outcomes)
        if (!outcome.converted)
            failed.append(outcome.source + QStringLiteral(": ") + outcome.reason);
    QString text = QStringLiteral("Done.");
    if (failed.isEmpty())
        return text;
    text += QStringLiteral("\r\r");
    text += failed.mid(0, MaxListedFailures).join(QLatin1Char('\r'));
    if (failed.size() > MaxListedFailures)
        text += QStringLiteral("\rand %1 more not converted.").arg(failed.size() - MaxListedFailures);
    return text;
}

} // namespace quillmoor
