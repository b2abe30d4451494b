// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClickSources.h"

#include "Mp3Fixtures.h"
#include "mp3/Mp3FrameReader.h"

#include <cmath>

using namespace quillmoor;

namespace Mp3Fixtures {

namespace {

// Clicks sit at 30000, fifteen times the 2000 amplitude of the tone, so they stand out in decoded
// audio.
constexpr int ClickLevel = 30000;

} // namespace

bool writeClickWav(const QString& path, int sampleRate, int channels, qint64 samples,
                   const QList<qint64>& clicks)
{
    QByteArray pcm;
    // Two bytes per sample per channel: 44100 stereo samples need 176400 bytes.
    pcm.reserve(samples * channels * 2);
    for (qint64 i = 0; i < samples; ++i) {
        // A sample index listed in clicks gets the click level, and every other sample is a 440 Hz
        // sine at amplitude 2000.
        const qint16 value = clicks.contains(i)
                                 ? qint16(ClickLevel)
                                 : qint16(2000 * std::sin(2 * M_PI * 440.0 * double(i) / sampleRate));
        for (int c = 0; c < channels; ++c) {
            // Little-endian, low byte first, with the same value written once per channel so the
            // channels are interleaved.
            pcm.append(char(value & 0xFF));
            pcm.append(char((value >> 8) & 0xFF));
        }
    }
    auto le32 = [](quint32 v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = char((v >> (8 * i)) & 0xFF);
        return b;
    };
    auto le16 = [](quint16 v) {
        return QByteArray(1, char(v & 0xFF)) + char(v >> 8);
    };
    // A 44-byte header: the RIFF size counts everything after its own field, which is 36 header
    // bytes plus the data. Then comes a 16-byte fmt chunk giving PCM format 1, a byte rate of rate
    // times channels times 2, a block align of channels times 2, and 16 bits per sample.
    QByteArray wav = "RIFF" + le32(quint32(36 + pcm.size())) + "WAVEfmt " + le32(16) + le16(1) +
                     le16(quint16(channels)) + le32(quint32(sampleRate)) +
                     le32(quint32(sampleRate * channels * 2)) + le16(quint16(channels * 2)) + le16(16) +
                     "data" + le32(quint32(pcm.size())) + pcm;
    return writeAll(path, wav);
}

QByteArray withoutTagFrame(const QByteArray& mp3)
{
    const Mp3Scan scan = readMp3Frames(mp3);
    const auto header = Mp3FrameHeader::parse(reinterpret_cast<const unsigned char*>(mp3.constData()) +
                                              scan.firstFrameOffset);
    // Keeps any bytes before the first frame, such as an ID3v2 tag, and joins them to everything
    // after that frame.
    return mp3.left(scan.firstFrameOffset) + mp3.mid(scan.firstFrameOffset + header->frameLength);
}

QByteArray audioFrames(const QByteArray& mp3, int count)
{
    const auto* data = reinterpret_cast<const unsigned char*>(mp3.constData());
    const qint64 start = readMp3Frames(mp3).firstFrameOffset;
    // Starts just after the first frame and adds the lengths of count frames. If those frames were
    // 417 and 418 bytes, count 2 would return 835 bytes.
    qint64 pos = start + Mp3FrameHeader::parse(data + start)->frameLength;
    const qint64 from = pos;
    for (int i = 0; i < count; ++i)
        pos += Mp3FrameHeader::parse(data + pos)->frameLength;
    return mp3.mid(from, pos - from);
}

QByteArray firstFrame(const QByteArray& mp3)
{
    const Mp3Scan scan = readMp3Frames(mp3);
    const auto header = Mp3FrameHeader::parse(reinterpret_cast<const unsigned char*>(mp3.constData()) +
                                              scan.firstFrameOffset);
    return mp3.mid(scan.firstFrameOffset, header->frameLength);
}

QString makeClickSource(const QString& folder, const QString& name, int sampleRate, int channels,
                        qint64 samples, const QList<qint64>& clicks, bool lameTag, bool id3Tags)
{
    const QString wav = folder + QLatin1Char('/') + name + QStringLiteral(".wav");
    const QString mp3 = folder + QLatin1Char('/') + name + QStringLiteral(".mp3");
    if (!writeClickWav(wav, sampleRate, channels, samples, clicks) ||
        !runSox({wav, QStringLiteral("-C"), QStringLiteral("-4.2"), mp3}))
        return {};
    QByteArray bytes = readAll(mp3);
    if (readMp3Frames(bytes).tagFrame != QLatin1String("Xing"))
        return {}; // sox no longer writes the tag these tests are about
    if (!lameTag)
        bytes = withoutTagFrame(bytes);
    // ID3v2 goes before the frames and ID3v1 after them, so the audio lies between the two tags.
    if (id3Tags)
        bytes = id3v2Tag(300) + bytes + id3v1Tag();
    // The WAV stays in folder beside the MP3.
    return writeAll(mp3, bytes) ? mp3 : QString();
}

} // namespace Mp3Fixtures
