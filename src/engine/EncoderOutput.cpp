// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/EncoderOutput.h"

#include "base/ErrnoText.h"
#include "base/PathHelpers.h"
#include "engine/Mp3ProblemText.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <sys/statvfs.h>

namespace quillmoor {

namespace {

// Results may differ from their source by the encoder's delay and padding, a few frames at most.
constexpr double DurationTolerance = 0.5;

// One decimal place for the length message: 183.27 gives "183.3".
QString seconds(double value)
{
    return QString::number(value, 'f', 1);
}

// True when any of the three MPEG versions carries the rate. checkConvertedResult compares the
// result's rate only for such values.
bool isLayer3BitRate(int bitRate)
{
    for (MpegVersion v : {MpegVersion::Mpeg1, MpegVersion::Mpeg2, MpegVersion::Mpeg25})
        if (mp3BitRates(v).contains(bitRate))
            return true;
    return false;
}

// A line of sox's without the file names it quotes (`name'), which may hold any words.
QString withoutFileNames(const QString& line)
{
    // Removes each span from a backquote to the next apostrophe, so a file named `mad.mp3' cannot
    // make the word table below match "mad".
    static const QRegularExpression quotedName(QStringLiteral("`[^']*'"));
    return QString(line).remove(quotedName);
}

// The encoder's messages that tell what happened, in the order they are looked for. sox gives a
// system error as strerror's text in the C locale it runs in, and its MP3 decoder's failures name
// the decoder (libmad) or the decoding.
struct MessageRule {
    const char* words; // matched anywhere in the line, without regard to letter case
    EncoderMessage message;
};
// Order matters to encoderMessageOf, which takes the first row found. A line reading "write
// failed: No space left on device" is therefore DiskFull, not WriteFailed.
const MessageRule MessageTable[] = {
    {"No space left on device", EncoderMessage::DiskFull},
    {"Disk quota exceeded", EncoderMessage::DiskFull},
    {"Permission denied", EncoderMessage::NoPermission},
    {"Read-only file system", EncoderMessage::NoPermission},
    {"write fail", EncoderMessage::WriteFailed},
    {"short write", EncoderMessage::WriteFailed},
    {"mad", EncoderMessage::InputNotDecoded},
    {"decod", EncoderMessage::InputNotDecoded},
    {"can't open input", EncoderMessage::InputNotDecoded},
};

} // namespace

EncoderMessage encoderMessageOf(const QString& line)
{
    const QString words = withoutFileNames(line);
    for (const MessageRule& rule : MessageTable)
        if (words.contains(QLatin1String(rule.words), Qt::CaseInsensitive))
            return rule.message;
    return EncoderMessage::None;
}

// Unlike encoderMessageOf, this tries every row for the message on every line. A line whose first
// match is another message still counts.
bool encoderSays(const QStringList& lines, EncoderMessage message)
{
    for (const QString& line : lines) {
        const QString words = withoutFileNames(line);
        for (const MessageRule& rule : MessageTable)
            if (rule.message == message && words.contains(QLatin1String(rule.words), Qt::CaseInsensitive))
                return true;
    }
    return false;
}

// The checks run in a fixed order and the first one that fails decides. How the encoder ended and
// what it printed come before any reading of the files, so the source is judged unreadable only
// when the encoder reported no failure.
ResultCheck checkConvertedResult(int exitCode, const ChildOutcome& child, const Mp3Scan& source,
                                 const Mp3Scan& result, int bitRate)
{
    using Problem = ResultCheck::Problem;
    if (isStartFailure(exitCode)) {
        // The exit code holds the start's system error above StartFailureBase. Subtracting the
        // base gives the number passed to errnoText.
        const int err = exitCode - StartFailureBase;
        return {Problem::NotStarted, err, false,
                QCoreApplication::translate("FileConversion", "the encoder could not be started (%1)")
                    .arg(errnoText(err))};
    }
    if (child.crashed)
        return {Problem::Crashed, 0, false,
                QCoreApplication::translate("FileConversion", "the encoder stopped abnormally")};

    const QStringList lines = encoderMessageLines(child.output);
    // sox's lines read "<program> FAIL|WARN <part>: <text>", file names quoted as `name'.
    static const QRegularExpression failLine(QStringLiteral("^\\S+ FAIL\\s"));
    static const QRegularExpression warnLine(QStringLiteral("^\\S+ WARN\\s"));
    // "writ" covers write, writing and written, and it is looked for only outside quoted file
    // names.
    auto isWriteWarning = [&](const QString& line) {
        return warnLine.match(line).hasMatch() &&
               withoutFileNames(line).contains(QStringLiteral("writ"), Qt::CaseInsensitive);
    };
    // Searched from the end, so the line reported is the last FAIL line, the one printed nearest
    // to where the encoder stopped.
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (failLine.match(lines[i]).hasMatch())
            return {Problem::FailLine, 0, false,
                    QCoreApplication::translate("FileConversion", "the encoder failed: ") + lines[i]};
    // A non-zero exit without a FAIL line reports the last message line, or only the exit code
    // when there are no lines.
    if (exitCode != 0)
        return {Problem::FailLine, 0, false,
                lines.isEmpty()
                    ? QCoreApplication::translate("FileConversion", "the encoder ended with exit code %1")
                          .arg(exitCode)
                    : QCoreApplication::translate("FileConversion", "the encoder failed: ") + lines.last()};
    // Write warnings are looked at only after a clean exit, because any failure above has already
    // decided the result.
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (isWriteWarning(lines[i]))
            return {Problem::WriteWarning, 0, false,
                    QCoreApplication::translate("FileConversion",
                                                "the encoder could not write the whole result: ") +
                        lines[i]};

    if (!source.hasAudio())
        return {Problem::SourceUnreadable, 0, false,
                QCoreApplication::translate("FileConversion", "it could not be read as an MP3 file (%1)")
                    .arg(mp3ProblemText(source.problem))};
    if (result.fileSize == 0)
        return {Problem::NoResult, 0, false,
                QCoreApplication::translate("FileConversion", "the encoder wrote no result")};
    // lastFrameCutShort is set only here. encoderFailure reads it as a sign that the disk may have
    // filled while the result was written.
    if (!result.valid)
        return {Problem::ResultIncomplete, 0, result.problem.kind == Mp3Problem::Kind::LastFrameCutShort,
                QCoreApplication::translate("FileConversion", "the result is not a complete MP3 file: ") +
                    mp3ProblemText(result.problem)};
    if (!result.isConstantBitRate()) {
        QStringList rates;
        for (int rate : result.bitRates)
            rates.append(QString::number(rate));
        return {Problem::NotConstantRate, 0, false,
                QCoreApplication::translate("FileConversion",
                                            "the result is not at one constant bit rate (it holds %1 kbps)")
                    .arg(rates.join(QStringLiteral(", ")))};
    }
    // For a requested value that no MPEG version carries, any single constant rate passes.
    if (isLayer3BitRate(bitRate) && result.bitRates.first() != bitRate)
        return {Problem::WrongRate, 0, false,
                QCoreApplication::translate("FileConversion", "the result is at %1 kbps instead of %2 kbps")
                    .arg(result.bitRates.first())
                    .arg(bitRate)};
    // For a source of 180.0 s, a result of 180.4 s passes and one of 180.6 s fails.
    if (std::abs(result.durationSeconds - source.durationSeconds) > DurationTolerance)
        return {Problem::WrongLength, 0, false,
                QCoreApplication::translate("FileConversion", "the result lasts %1 s, the original %2 s")
                    .arg(seconds(result.durationSeconds), seconds(source.durationSeconds))};
    return {};
}

std::optional<double> encoderSecondsRead(const QString& line)
{
    static const QRegularExpression progress(
        QStringLiteral("^In:\\s*[\\d.]+%\\s+(\\d+):(\\d+):(\\d+(?:\\.\\d*)?)"));
    const QRegularExpressionMatch match = progress.match(line.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    // "In:12.34% 00:01:02.50" gives 0×3600 + 1×60 + 2.50 = 62.5 seconds. The hour field may have
    // any number of digits.
    return match.captured(1).toDouble() * 3600 + match.captured(2).toDouble() * 60 +
           match.captured(3).toDouble();
}

QString messageAfterProgress(const QString& line)
{
    // Finds the first whitespace followed by a word and then FAIL, WARN or INFO: "... Clip:0 sox
    // FAIL sox: x" gives "sox FAIL sox: x".
    static const QRegularExpression message(QStringLiteral("\\s(\\S+ (FAIL|WARN|INFO) .*)$"));
    const QRegularExpressionMatch match = message.match(line);
    return match.hasMatch() ? match.captured(1) : QString();
}

QStringList encoderMessageLines(const QByteArray& output)
{
    // A carriage return splits like a line break, so each redraw of a progress display becomes its
    // own piece. A run of consecutive breaks gives no empty piece between them.
    static const QRegularExpression lineBreaks(QStringLiteral("[\r\n]+"));
    // Strips a program's folder only when FAIL, WARN or INFO follows the name: "/usr/bin/sox FAIL
    // ..." becomes "sox FAIL ...". The lookahead keeps the program name itself.
    static const QRegularExpression programFolder(QStringLiteral("^\\S*/(?=\\S+ (FAIL|WARN|INFO) )"));
    // The header that -S prints about each file: "Input File     : 'x'", "Comments       : ", ...
    static const QRegularExpression headerLine(QStringLiteral("^[A-Z][A-Za-z ]*[A-Za-z]\\s+: "));
    // Tag lines such as "Artist=Name". They are skipped only inside a Comments block, so a message
    // that holds '=' elsewhere is kept.
    static const QRegularExpression commentLine(QStringLiteral("^[A-Za-z0-9_ ]+=.*"));
    QStringList lines;
    bool inComments = false;
    for (const QString& line : QString::fromLocal8Bit(output).split(lineBreaks)) {
        QString trimmed = line.trimmed();
        // A piece made only of spaces ends a Comments block.
        if (trimmed.isEmpty()) {
            inComments = false;
            continue;
        }
        if (trimmed.startsWith(QLatin1String("In:")))
            trimmed = messageAfterProgress(trimmed);
        // An empty text here is a progress piece that carried no message. A header line opens a
        // comment block only when it is the Comments header, and any other header closes one.
        if (trimmed.isEmpty() || headerLine.match(trimmed).hasMatch()) {
            inComments = trimmed.startsWith(QLatin1String("Comments"));
            continue;
        }
        if (inComments && commentLine.match(trimmed).hasMatch())
            continue;
        trimmed.remove(programFolder);
        lines.append(trimmed);
    }
    return lines;
}

// Reasons are tried in this order: a failed start, a disk-full message, a cut-short result on a
// nearly full disk, a refused write, a source with no audio, a missing output folder, a decoding
// failure, and otherwise a general failure. Each keeps check.detail.
Failure encoderFailure(const ResultCheck& check, const ChildOutcome& child, const Mp3Scan& source,
                       const QString& outputPath, int bitRate)
{
    const QString& detail = check.detail;
    QString folder = getFolderPart(outputPath);
    // "/music/out/" becomes "/music/out", while the root "/" keeps its slash.
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    // An encoder that never started wrote nothing: its reason is the start's own.
    if (child.errorNumber != 0) {
        // EMFILE and ENFILE, the per-process and system-wide limits on open files, get their own
        // kind.
        if (child.errorNumber == EMFILE || child.errorNumber == ENFILE)
            return {FailureKind::TooManyFilesOpen, child.errorNumber, detail};
        return {FailureKind::EncoderNotStarted, child.errorNumber, detail};
    }
    const QStringList lines = encoderMessageLines(child.output);
    auto says = [&](EncoderMessage message) {
        return encoderSays(lines, message);
    };
    using Problem = ResultCheck::Problem;
    if (says(EncoderMessage::DiskFull))
        return {FailureKind::DiskFull, 0, detail};
    // sox says only that a write failed; a file system without room for the whole result tells
    // why. Other jobs' results that failed alike may have freed some room since, but never a
    // whole result's worth.
    const bool resultCutShort = says(EncoderMessage::WriteFailed) || check.problem == Problem::NoResult ||
                                check.problem == Problem::WrongLength ||
                                (check.problem == Problem::ResultIncomplete && check.lastFrameCutShort);
    struct statvfs fs;
    // The bytes the full result needs, with the duration floored at 0 and the bit rate at 8. For
    // 240 s at 128 kbps this is 240 × 128000 / 8 = 3,840,000 bytes.
    const double wholeResult = std::max(0.0, source.durationSeconds) * std::max(bitRate, 8) * 1000 / 8;
    // The space free to this user (f_bavail × f_frsize) must reach that size plus 64 KiB, and at
    // least 256 KiB. For the 3,840,000 bytes above the bar is 3,905,536, so 2 MB free reads as a
    // full disk. An empty folder part is checked as ".".
    if (resultCutShort &&
        ::statvfs(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(), &fs) == 0 &&
        double(fs.f_bavail) * double(fs.f_frsize) < std::max(256.0 * 1024, wholeResult + 64 * 1024))
        return {FailureKind::DiskFull, 0, detail};
    // Only this kind carries the output folder along with the detail.
    if (says(EncoderMessage::NoPermission))
        return {FailureKind::NoPermission, 0, detail, folder};
    if (!source.hasAudio())
        return {FailureKind::NotMp3, 0, detail};
    if (!QFile::exists(folder))
        return {FailureKind::OutputFolderGone, 0, detail};
    if (says(EncoderMessage::InputNotDecoded))
        return {FailureKind::Damaged, 0, detail};
    return {FailureKind::EncoderFailed, 0, detail};
}

} // namespace quillmoor
