// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ExactLengthPlan.h"

#include "base/RegularFile.h"
#include "mp3/ByteMover.h"
#include "mp3/LameTag.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryFile>

#include <mutex>

namespace quillmoor {

namespace {

// What sox's decoder needs after a frame to decode it (libmad's MAD_BUFFER_GUARD).
constexpr int DecoderGuardBytes = 8;

} // namespace

std::optional<TrimArguments> musicTrimArguments(const MusicSpan& music, qint64 streamStart)
{
    const qint64 start = streamStart + music.start;
    const qint64 end = start + music.length;
    if (music.length <= 0 || end <= 0)
        return std::nullopt;
    // Two trims: sox seeks its input instead of reading it when the first effect is a trim that
    // starts later than 0, and its MP3 seek loses frames (5 frames for a start past the first
    // frame of a 22.05 kHz file). The first trim starts at 0 and stops after the music's last
    // sample; the second drops what comes before the music. Music the decoder left out is given
    // back as the silence FFmpeg and mpg123 decode it to.
    TrimArguments trim{{QStringLiteral("--ignore-length")},
                       {QStringLiteral("trim"), QStringLiteral("0s"), QStringLiteral("%1s").arg(end)}};
    if (start > 0)
        trim.effects << QStringLiteral("trim") << QStringLiteral("%1s").arg(start);
    else if (start < 0)
        trim.effects << QStringLiteral("pad") << QStringLiteral("%1s").arg(-start);
    return trim;
}

DecoderReading decoderReadingOf(const Mp3Scan& scan)
{
    const qint64 frameSamples = samplesPerFrame(scan.version);
    // The decoder reads a copy of the frames alone when nothing follows the last frame (it would
    // drop that frame), when bytes that are no tag follow it (it could take some for a frame), and
    // when a tag frame stands before a stream cut from a longer one (it would take the tag frame
    // for the first frame's main data).
    const bool cutStream = scan.firstMainDataBegin > 0 || scan.framesWithoutReservoir > 0;
    const bool copy = scan.audioEnd >= scan.fileSize || scan.trailingJunkBytes > 0 ||
                      (!scan.tagFrame.isEmpty() && cutStream);
    const qint64 tagSamples = !copy && !scan.tagFrame.isEmpty() ? frameSamples : 0;
    return {copy, tagSamples - scan.framesWithoutReservoir * frameSamples};
}

QString infoFrameNote(const InfoFrameOutcome& outcome)
{
    if (outcome.written)
        return {};
    if (!outcome.samplesAdded)
        return QCoreApplication::translate("FileConversion", "its length could not be kept exact");
    if (*outcome.samplesAdded < 0)
        return QCoreApplication::translate("FileConversion",
                                           "its length could not be kept exact (%1 samples missing)")
            .arg(-*outcome.samplesAdded);
    return QCoreApplication::translate("FileConversion",
                                       "its length could not be kept exact (%1 samples added)")
        .arg(*outcome.samplesAdded);
}

QString writeDecoderCopy(const QString& path, qint64 from, qint64 to, const QString& folder)
{
    QFile source(path);
    if (from < 0 || to < from || !source.open(QIODevice::ReadOnly))
        return {};
    QTemporaryFile copy(folder + QStringLiteral("/input-XXXXXX.mp3"));
    if (!copy.open())
        return {};
    // Written at its offsets through the descriptor, past the file object's own buffer.
    const QByteArray guard(DecoderGuardBytes, '\0');
    if (copyBytes(source.handle(), from, copy.handle(), 0, to - from) != 0 ||
        !writeAt(copy.handle(), guard.constData(), guard.size(), to - from))
        return {};
    copy.setAutoRemove(false);
    return copy.fileName();
}

ScratchFile::~ScratchFile()
{
    QFile::remove(m_path);
}

std::optional<ExactLengthPlan> planExactLength(const QString& encoderInput, const Mp3Scan& scan,
                                               std::optional<int> outputSampleRate,
                                               const QString& scratchFolder)
{
    const std::optional<MusicSpan> music = readMusicSpan(encoderInput, scan);
    if (!music || music->length <= 0 || scan.firstAudioFrameOffset < 0)
        return std::nullopt;
    const DecoderReading reading = decoderReadingOf(scan);
    const std::optional<TrimArguments> arguments = musicTrimArguments(*music, reading.streamStart);
    if (!arguments)
        return std::nullopt;
    ExactLengthPlan plan;
    plan.music = *music;
    plan.resultSamples = resultMusicSamples(*music, outputSampleRate);
    plan.encoderInput = encoderInput;
    plan.arguments = *arguments;
    if (reading.fromCopy) {
        const QString path =
            writeDecoderCopy(encoderInput, scan.firstAudioFrameOffset, scan.audioEnd, scratchFolder);
        if (path.isEmpty())
            return std::nullopt;
        plan.guardCopy = std::make_shared<ScratchFile>(path);
        plan.encoderInput = path;
    }
    return plan;
}

QByteArray lameVersionOfEncoder(const QString& toolPath)
{
    // One probe for each run's tool: results of one run are finished on several threads at once.
    static std::mutex mutex;
    static QMap<QString, QByteArray> found;
    const std::lock_guard<std::mutex> lock(mutex);
    if (const auto known = found.constFind(toolPath); known != found.constEnd())
        return known.value();
    if (found.size() >= 16)
        found.clear(); // an earlier run's tools are gone with their folders

    QByteArray version;
    QTemporaryFile probe(QFileInfo(toolPath).absolutePath() + QStringLiteral("/probe-XXXXXX.mp3"));
    if (probe.open()) {
        probe.close();
        // 50 ms of silence at 320 kbps: frames with spare bits enough for the version.
        QProcess encoder;
        encoder.setStandardInputFile(QProcess::nullDevice());
        encoder.setProcessChannelMode(QProcess::MergedChannels);
        encoder.start(toolPath,
                      {QStringLiteral("--no-glob"), QStringLiteral("-q"), QStringLiteral("-r"),
                       QStringLiteral("44100"), QStringLiteral("-c"), QStringLiteral("1"),
                       QStringLiteral("-n"), QStringLiteral("-C"), QStringLiteral("320"), probe.fileName(),
                       QStringLiteral("trim"), QStringLiteral("0"), QStringLiteral("0.05")});
        constexpr int ProbeMs = 5000;
        if (!encoder.waitForFinished(ProbeMs)) {
            encoder.kill();
            encoder.waitForFinished(1000);
        } else if (encoder.exitStatus() == QProcess::NormalExit && encoder.exitCode() == 0) {
            QFile file(probe.fileName());
            if (file.open(QIODevice::ReadOnly))
                version = lameVersionIn(file.read(64 * 1024));
        }
    }
    found.insert(toolPath, version);
    return version;
}

} // namespace quillmoor
