// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/EncoderCommand.h"

#include "base/ErrnoText.h"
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

// A path the encoder cannot mistake for an option ("-n"), a pipe ("|cmd") or an address.
QString asFileArgument(const QString& path)
{
    // A relative path gains a "./" prefix while an absolute one is kept as it is: "-n" becomes
    // "./-n", "song.mp3" becomes "./song.mp3", and an empty path becomes "./".
    return path.startsWith(QLatin1Char('/')) ? path : QStringLiteral("./") + path;
}

} // namespace

// Tries the staged copy first, then the system tool, but the system tool only when it is an
// absolute path, so an empty or bare name is never tried. startProblem gives 0 when a program can
// start and otherwise a system error number, and that number decides which message is thrown.
QString runnableEncoderTool(const QString& stagedTool, const QString& systemTool)
{
    const int staged = startProblem(stagedTool);
    if (staged == 0)
        return stagedTool;
    if (systemTool.startsWith(QLatin1Char('/')) && startProblem(systemTool) == 0)
        return systemTool;
    // The staged tool's folder without its last part: "/tmp/quillmoor-1000/run-ab12cd/sox" gives
    // "/tmp/quillmoor-1000/run-ab12cd". The message names the folder two levels above that, here
    // "/tmp".
    QString folder = stagedTool.section(QLatin1Char('/'), 0, -2);
    struct statvfs fs;
    // Only a refusal (EACCES) on a file system flagged ST_NOEXEC gets the noexec message. If
    // statvfs itself fails, the general message below is thrown.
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
    // Only plain spaces are trimmed. A leading tab stays, and the anchored pattern below then
    // finds no number, so "\t128" gives 0.
    while (from < to && rest[from] == QLatin1Char(' '))
        ++from;
    while (to > from && rest[to - 1] == QLatin1Char(' '))
        --to;
    rest = rest.mid(from, to - from);

    // Only a prefix is read. "128.5kbps" leaves "128.5", which rounds to 128, and "1e2x" gives
    // 100. "12." and ".5" match, and an "e" after the digits is ignored unless digits follow it.
    static const QRegularExpression leadingNumber(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch match = leadingNumber.match(rest);
    const double value = match.hasMatch() ? match.captured(0).toDouble() : 0.0;
    const double rounded = roundHalfEven(value);
    // Written as a negation so that a value failing both comparisons, such as NaN, also throws
    // instead of being cast.
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        throw QuillmoorError(ErrorNumber::Overflow,
                             QCoreApplication::translate("FileConversion", "Overflow"));
    return static_cast<qint16>(rounded);
}

// Returns nothing when the source rate belongs to no MPEG version, or when its own version already
// carries the bit rate; best stays empty when no version carries it. Under the standard layer III
// tables, a 22050 Hz source at 320 kbps has the candidates 32000, 44100 and 48000, at distances
// 9950, 22050 and 25950, so 32000 is chosen.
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
            // On equal distance the higher rate wins, so the choice does not depend on the order
            // of the versions in the loop.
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
    // Placed before the output, because sox applies a format option to the file that follows it.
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
    // Trim options come before the source so that they apply to the input. The order matches
    // buildEncoderCommandLine, whose text quotes the paths but gives them no "./" prefix.
    arguments << trim.options << asFileArgument(source) << QStringLiteral("-C") << QString::number(bitRate);
    if (sampleRate)
        arguments << QStringLiteral("-r") << QString::number(*sampleRate);
    // A descriptor's path has no extension to tell the encoder what to write.
    if (isInheritedDescriptor(output))
        arguments << QStringLiteral("-t") << QStringLiteral("mp3");
    // The effects follow the output file, where sox reads its effect chain.
    arguments << asFileArgument(output) << trim.effects;
    return arguments;
}

} // namespace quillmoor
