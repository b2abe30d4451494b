// SPDX-License-Identifier: GPL-3.0-or-later
#include "mp3/ExactLength.h"

#include "mp3/LameTag.h"

#include <QFile>

#include <algorithm>

namespace quillmoor {

std::optional<MusicSpan> readMusicSpan(const QString& path, const Mp3Scan& scan)
{
    if (!scan.valid || !scan.hasAudio() || scan.firstFrameOffset < 0)
        return std::nullopt;
    if (scan.tagFrame.isEmpty())
        return musicSpanOf(scan, {});

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(scan.firstFrameOffset))
        return std::nullopt;
    const QByteArray head = file.read(4);
    const auto header = head.size() == 4
                            ? Mp3FrameHeader::parse(reinterpret_cast<const unsigned char*>(head.constData()))
                            : std::nullopt;
    if (!header)
        return std::nullopt;
    return musicSpanOf(scan, head + file.read(header->frameLength - 4));
}

MusicSpan musicSpanOf(const Mp3Scan& scan, const QByteArray& tagFrame)
{
    const qint64 decoded = scan.frameCount * samplesPerFrame(scan.version);
    MusicSpan span{scan.sampleRate, 0, decoded};
    if (scan.tagFrame.isEmpty() || tagFrame.isEmpty())
        return span;
    const std::optional<Mp3GaplessInfo> info = readGaplessInfo(tagFrame);
    // FFmpeg and mpg123 take no delay from a VBRI header (measured: headers announcing 0, 576 and
    // 1105 samples decode alike): the music is every audio frame. FFmpeg passes over the VBRI frame,
    // mpg123 gives it as a frame of silence; a result with an Info frame decodes alike in both.
    if (!info || info->tagFrame == QLatin1String("VBRI"))
        return span;

    // A LAME tag's delay leaves out the decoder's own delay.
    const qint64 start = info->encoderDelay + Mp3DecoderDelay;
    if (start >= decoded)
        return span;
    span.start = start;
    span.length = decoded - start;
    // The padding says where the music ends only while the tag still counts the file's frames. The
    // decoders never give what the last frame does not decode to: a padding below their own delay
    // ends the music at the stream's end.
    if (info->padding && info->frames == scan.frameCount) {
        const qint64 music = decoded - start - std::max(0, *info->padding - Mp3DecoderDelay);
        if (music > 0)
            span.length = music;
    }
    return span;
}

qint64 resultMusicSamples(const MusicSpan& music, std::optional<int> outputSampleRate)
{
    if (!outputSampleRate || *outputSampleRate == music.sampleRate || music.sampleRate <= 0)
        return music.length;
    // As sox's rate effect counts its output: input samples over the rate factor, rounded.
    const double factor = double(music.sampleRate) / double(*outputSampleRate);
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): never negative, so adding a half rounds it
    return qint64(double(music.length) / factor + 0.5);
}

} // namespace quillmoor
