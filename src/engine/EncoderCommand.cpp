// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/EncoderCommand.h"

#include "base/ErrnoText.h"
#include "engine/Mp3ProblemText.h"
#include "engine/QuillmoorError.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/statvfs.h>

namespace quillmoor {

namespace {

// Results may differ from their source by the encoder's delay and padding, a few frames at most.
constexpr double DurationTolerance = 0.5;

QString seconds(double value)
{
    return QString::number(value, 'f', 1);
}

bool isLayer3BitRate(int bitRate)
{
    for (MpegVersion v : {MpegVersion::Mpeg1, MpegVersion::Mpeg2, MpegVersion::Mpeg25})
        if (mp3BitRates(v).contains(bitRate))
            return true;
    return false;
}

// A path the encoder cannot mistake for an option ("-n"), a pipe ("|cmd") or an address.
QString asFileArgument(const QString& path)
{
    return path.startsWith(QLatin1Char('/')) ? path : QStringLiteral("./") + path;
}

} // namespace

QString runnableEncoderTool(const QString& stagedTool, const QString& systemTool)
{
    const int staged = startProblem(stagedTool);
    if (staged == 0)
        return stagedTool;
    if (systemTool.startsWith(QLatin1Char('/')) && startProblem(systemTool) == 0)
        return systemTool;
    QString folder = stagedTool.section(QLatin1Char('/'), 0, -2);
    struct statvfs fs;
    if (staged == EACCES && ::statvfs(QFile::encodeName(folder).constData(), &fs) == 0 &&
        (fs.f_flag & ST_NOEXEC))
        throw QuillmoorError(
            ErrorNumber::PermissionDenied,
            QCoreApplication::translate("FileConversion",
                                        "The temporary folder %1 does not allow programs to run (it is "
                                        "mounted noexec), and %2 cannot be run either.")
                .arg(folder.section(QLatin1Char('/'), 0, -3), systemTool));
    throw QuillmoorError(ErrorNumber::PermissionDenied,
                         QCoreApplication::translate("FileConversion", "The encoder %1 cannot be run: %2")
                             .arg(stagedTool, errnoText(staged)));
}

qint16 bitRateFromText(const QString& text)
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
    const double rounded = roundHalfEven(value);
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        throw QuillmoorError(ErrorNumber::Overflow,
                             QCoreApplication::translate("FileConversion", "Overflow"));
    return static_cast<qint16>(rounded);
}

std::optional<int> outputSampleRateFor(int bitRate, int sourceSampleRate)
{
    const auto sourceVersion = mpegVersionOfSampleRate(sourceSampleRate);
    if (!sourceVersion || mp3BitRates(*sourceVersion).contains(bitRate))
        return std::nullopt;
    std::optional<int> best;
    for (MpegVersion v : {MpegVersion::Mpeg1, MpegVersion::Mpeg2, MpegVersion::Mpeg25}) {
        if (!mp3BitRates(v).contains(bitRate))
            continue;
        for (int rate : mp3SampleRates(v)) {
            const int distance = std::abs(rate - sourceSampleRate);
            if (!best || distance < std::abs(*best - sourceSampleRate) ||
                (distance == std::abs(*best - sourceSampleRate) && rate > *best))
                best = rate;
        }
    }
    return best;
}

namespace {

bool isInheritedDescriptor(const QString& path)
{
    return path.startsWith(QLatin1String("/dev/fd/"));
}

} // namespace

QString buildEncoderCommandLine(const QString& toolPath, const QString& source, int bitRate,
                                const QString& output, std::optional<int> sampleRate,
                                const TrimArguments& trim)
{
    const QChar quote = QLatin1Char('"');
    QString line = quote + toolPath + quote + QStringLiteral(" --no-glob -S ");
    for (const QString& option : trim.options)
        line += option + QLatin1Char(' ');
    line += quote + source + quote + QStringLiteral(" -C ") + QString::number(bitRate);
    if (sampleRate)
        line += QStringLiteral(" -r ") + QString::number(*sampleRate);
    if (isInheritedDescriptor(output))
        line += QStringLiteral(" -t mp3");
    line += QLatin1Char(' ') + quote + output + quote;
    for (const QString& effect : trim.effects)
        line += QLatin1Char(' ') + effect;
    return line;
}

QStringList encoderArguments(const QString& source, int bitRate, const QString& output,
                             std::optional<int> sampleRate, const TrimArguments& trim)
{
    // File names are taken literally ("[1]" and "*" are no patterns); -S reports how far it has read.
    QStringList arguments = {QStringLiteral("--no-glob"), QStringLiteral("-S")};
    arguments << trim.options << asFileArgument(source) << QStringLiteral("-C") << QString::number(bitRate);
    if (sampleRate)
        arguments << QStringLiteral("-r") << QString::number(*sampleRate);
    // A descriptor's path has no extension to tell the encoder what to write.
    if (isInheritedDescriptor(output))
        arguments << QStringLiteral("-t") << QStringLiteral("mp3");
    arguments << asFileArgument(output) << trim.effects;
    return arguments;
}

QString checkConvertedResult(int exitCode, const ChildOutcome& child, const Mp3Scan& source,
                             const Mp3Scan& result, int bitRate)
{
    if (isStartFailure(exitCode))
        return QCoreApplication::translate("FileConversion", "the encoder could not be started (%1)")
            .arg(errnoText(exitCode - StartFailureBase));
    if (child.crashed)
        return QCoreApplication::translate("FileConversion", "the encoder stopped abnormally");

    const QStringList lines = encoderMessageLines(child.output);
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
            return QCoreApplication::translate("FileConversion", "the encoder failed: ") + lines[i];
    if (exitCode != 0)
        return lines.isEmpty()
                   ? QCoreApplication::translate("FileConversion", "the encoder ended with exit code %1")
                         .arg(exitCode)
                   : QCoreApplication::translate("FileConversion", "the encoder failed: ") + lines.last();
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (isWriteWarning(lines[i]))
            return QCoreApplication::translate("FileConversion",
                                               "the encoder could not write the whole result: ") +
                   lines[i];

    if (!source.hasAudio())
        return QCoreApplication::translate("FileConversion", "it could not be read as an MP3 file (%1)")
            .arg(mp3ProblemText(source.problem));
    if (result.fileSize == 0)
        return QCoreApplication::translate("FileConversion", "the encoder wrote no result");
    if (!result.valid)
        return QCoreApplication::translate("FileConversion", "the result is not a complete MP3 file: ") +
               mp3ProblemText(result.problem);
    if (!result.isConstantBitRate()) {
        QStringList rates;
        for (int rate : result.bitRates)
            rates.append(QString::number(rate));
        return QCoreApplication::translate("FileConversion",
                                           "the result is not at one constant bit rate (it holds %1 kbps)")
            .arg(rates.join(QStringLiteral(", ")));
    }
    if (isLayer3BitRate(bitRate) && result.bitRates.first() != bitRate)
        return QCoreApplication::translate("FileConversion", "the result is at %1 kbps instead of %2 kbps")
            .arg(result.bitRates.first())
            .arg(bitRate);
    if (std::abs(result.durationSeconds - source.durationSeconds) > DurationTolerance)
        return QCoreApplication::translate("FileConversion", "the result lasts %1 s, the original %2 s")
            .arg(seconds(result.durationSeconds), seconds(source.durationSeconds));
    return {};
}

std::optional<double> encoderSecondsRead(const QString& line)
{
    static const QRegularExpression progress(
        QStringLiteral("^In:\\s*[\\d.]+%\\s+(\\d+):(\\d+):(\\d+(?:\\.\\d*)?)"));
    const QRegularExpressionMatch match = progress.match(line.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toDouble() * 3600 + match.captured(2).toDouble() * 60 +
           match.captured(3).toDouble();
}

QString messageAfterProgress(const QString& line)
{
    static const QRegularExpression message(QStringLiteral("\\s(\\S+ (FAIL|WARN|INFO) .*)$"));
    const QRegularExpressionMatch match = message.match(line);
    return match.hasMatch() ? match.captured(1) : QString();
}

QStringList encoderMessageLines(const QByteArray& output)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\r\n]+"));
    static const QRegularExpression programFolder(QStringLiteral("^\\S*/(?=\\S+ (FAIL|WARN|INFO) )"));
    // The header that -S prints about each file: "Input File     : 'x'", "Comments       : ", ...
    static const QRegularExpression headerLine(QStringLiteral("^[A-Z][A-Za-z ]*[A-Za-z]\\s+: "));
    static const QRegularExpression commentLine(QStringLiteral("^[A-Za-z0-9_ ]+=.*"));
    QStringList lines;
    bool inComments = false;
    for (const QString& line : QString::fromLocal8Bit(output).split(lineBreaks)) {
        QString trimmed = line.trimmed();
        if (trimmed.isEmpty()) {
            inComments = false;
            continue;
        }
        if (trimmed.startsWith(QLatin1String("In:")))
            trimmed = messageAfterProgress(trimmed);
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

} // namespace quillmoor
