// SPDX-License-Identifier: GPL-3.0-or-later
#include "mp3/InfoFrameWriter.h"

#include "base/RegularFile.h"
#include "base/UniqueFd.h"
#include "mp3/ByteMover.h"
#include "mp3/ByteWindow.h"
#include "mp3/ExactLength.h"
#include "mp3/LameTag.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoor {

namespace {

// Bytes of a result file read or moved at once: writing the Info frame holds no more than this (twice
// over), whatever the length of the result.
constexpr qint64 Piece = BytesMovedAtOnce;

void putBigEndian32(char* p, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((value >> (24 - 8 * i)) & 0xFF);
}

void putBigEndian16(char* p, quint16 value)
{
    p[0] = char(value >> 8);
    p[1] = char(value & 0xFF);
}

int frameLengthAt(MpegVersion version, int bitRate, int sampleRate)
{
    return (version == MpegVersion::Mpeg1 ? 144000 : 72000) * bitRate / sampleRate;
}

// The layer III bit-rate index of a rate of the version (MPEG-2 and 2.5 share their table).
int bitRateIndex(MpegVersion version, int bitRate)
{
    const QList<int>& rates = mp3BitRates(version == MpegVersion::Mpeg1 ? version : MpegVersion::Mpeg2);
    return int(rates.indexOf(bitRate)) + 1;
}

// lameVersionIn over a result's bytes from `from` to `to`, a piece at a time; each piece is read with the
// bytes a version starting in its last byte would take.
QByteArray lameVersionInFrames(ByteWindow& bytes, qint64 from, qint64 to)
{
    constexpr qint64 VersionSize = LameTagLayout::VersionSize;
    constexpr qint64 Step = Piece - VersionSize;
    for (qint64 pos = std::max<qint64>(from, 0); pos + VersionSize <= to; pos += Step) {
        const qint64 n = std::min(Step + VersionSize - 1, to - pos);
        const unsigned char* p = bytes.at(pos, n);
        if (!p)
            return {};
        const QByteArray version =
            lameVersionIn(QByteArray::fromRawData(reinterpret_cast<const char*>(p), n));
        if (!version.isEmpty())
            return QByteArray(version.constData(), version.size()); // a deep copy
    }
    return {};
}

// The Info frame names the library: from the result's own frames, else from the run's encoder
// (at low rates libmp3lame has no spare bits to write it into), else "LAME" alone, still true.
QByteArray lameEncoderString(ByteWindow& bytes, qint64 from, qint64 to, const EncoderVersion& encoderVersion)
{
    QByteArray version = lameVersionInFrames(bytes, from, to);
    if (version.isEmpty() && encoderVersion)
        version = encoderVersion();
    return version.isEmpty() ? QByteArray("LAME") + QByteArray(5, '\0') : version;
}

// The stereo mode field of the LAME tag for a frame header's channel mode.
int lameStereoMode(unsigned char headerByte3)
{
    switch (headerByte3 >> 6) {
    case 0:
        return 1; // stereo
    case 1:
        return 3; // joint stereo
    case 2:
        return 2; // dual channel
    default:
        return 0; // mono
    }
}

int lameSampleRateCode(int sampleRate)
{
    return sampleRate <= 32000 ? 0 : sampleRate == 44100 ? 1 : sampleRate == 48000 ? 2 : 3;
}

} // namespace

int infoFrameLength(MpegVersion version, int bitRate, int sampleRate, int channels)
{
    // The stream's own bit rate when the tag fits in such a frame, else the lowest rate whose frame
    // holds it.
    const int sideInfo = version == MpegVersion::Mpeg1 ? (channels == 1 ? 17 : 32) : (channels == 1 ? 9 : 17);
    const int needed = 4 + sideInfo + LameTagLayout::XingSize + LameTagLayout::TagSize;
    if (frameLengthAt(version, bitRate, sampleRate) >= needed)
        return frameLengthAt(version, bitRate, sampleRate);
    for (int rate : mp3BitRates(version))
        if (frameLengthAt(version, rate, sampleRate) >= needed)
            return frameLengthAt(version, rate, sampleRate);
    return 0;
}

namespace {

// An Info frame for a result, and where it goes: before the audio frames, in place of the bytes
// from replaceFrom to replaceTo (the encoder's own tag frame, or nothing).
struct InfoFramePlacement {
    QByteArray frame;
    qint64 replaceFrom = 0;
    qint64 replaceTo = 0;
};

// Why no Info frame is written, when the result's frames were counted: the samples a decoder
// gives beyond the music without one.
struct NoInfoFrame {
    std::optional<qint64> samplesAdded;
};

std::optional<InfoFramePlacement> infoFrameFor(ByteWindow& result, qint64 musicSamples,
                                               const EncoderVersion& encoderVersion,
                                               NoInfoFrame* why = nullptr)
{
    const Mp3Scan scan = readMp3Frames(result);
    if (!scan.valid || !scan.hasAudio() || musicSamples <= 0)
        return std::nullopt;
    const qint64 frames = scan.frameCount;
    const int frameSamples = samplesPerFrame(scan.version);
    if (why)
        why->samplesAdded = frames * frameSamples - musicSamples;

    // libmp3lame writes the fewest frames that hold its delay, the music and its least padding, so
    // its padding lies between that and that plus one frame. Anything else means the encoder was
    // not fed musicSamples samples, and an Info frame would cut or add sound.
    const qint64 padding = frames * frameSamples - LameEncoderDelay - musicSamples;
    if (padding < LameMinimumPadding || padding >= LameMinimumPadding + frameSamples)
        return std::nullopt;

    // The audio frames, after the tag frame the encoder may have written (it is replaced).
    const qint64 audioStart = scan.firstAudioFrameOffset;
    const qint64 audioEnd = scan.audioEnd;
    unsigned char first[4];
    const unsigned char* head = result.at(audioStart, 4);
    if (!head)
        return std::nullopt;
    std::memcpy(first, head, 4);
    const auto audio = Mp3FrameHeader::parse(first);
    if (!audio)
        return std::nullopt;
    // Every frame is walked; only the offsets (from the first audio frame) of the 100 that the seek
    // table points at are kept.
    constexpr int SeekEntries = 100;
    auto seekFrame = [&](int entry) {
        return std::min<qint64>(frames - 1, qint64(double(entry) * frames / 100.0));
    };
    std::array<qint64, SeekEntries> seekOffsets{};
    int entry = 0;
    qint64 pos = audioStart;
    for (qint64 frame = 0; frame < frames; ++frame) {
        const unsigned char* p = result.at(pos, 4);
        const auto header = p ? Mp3FrameHeader::parse(p) : std::nullopt;
        if (!header || header->sampleRate != audio->sampleRate || pos + header->frameLength > audioEnd)
            return std::nullopt;
        for (; entry < SeekEntries && seekFrame(entry) == frame; ++entry)
            seekOffsets[size_t(entry)] = pos - audioStart;
        pos += header->frameLength;
    }

    // The Info frame: the stream's own bit rate when the tag fits in such a frame, else the lowest
    // rate whose frame holds it (infoFrameLength tells its length).
    const int needed = 4 + audio->sideInfoLength + LameTagLayout::XingSize + LameTagLayout::TagSize;
    int bitRate = audio->bitRate;
    if (frameLengthAt(audio->version, bitRate, audio->sampleRate) < needed) {
        const QList<int>& rates = mp3BitRates(audio->version);
        const auto fits = std::find_if(rates.begin(), rates.end(), [&](int rate) {
            return frameLengthAt(audio->version, rate, audio->sampleRate) >= needed;
        });
        if (fits == rates.end())
            return std::nullopt;
        bitRate = *fits;
    }
    const int frameLength = frameLengthAt(audio->version, bitRate, audio->sampleRate);
    QByteArray frame(frameLength, '\0');
    char* f = frame.data();
    f[0] = char(0xFF);
    f[1] = char(first[1] | 0x01); // no CRC
    f[2] = char((bitRateIndex(audio->version, bitRate) << 4) | (first[2] & 0x0C));
    f[3] = char(first[3] & 0xCF); // no mode extension
    const auto check = Mp3FrameHeader::parse(reinterpret_cast<const unsigned char*>(f));
    if (!check || check->frameLength != frameLength || check->sideInfoLength != audio->sideInfoLength)
        return std::nullopt;

    const qint64 streamBytes = frameLength + (audioEnd - audioStart);
    if (streamBytes > 0xFFFFFFFFLL || frames > 0xFFFFFFFFLL)
        return std::nullopt;
    char* x = f + 4 + audio->sideInfoLength;
    std::memcpy(x, "Info", 4);   // NOLINT(bugprone-not-null-terminated-result): a tag, not a string
    putBigEndian32(x + 4, 0x0F); // frames, bytes, seek table, quality
    putBigEndian32(x + 8, quint32(frames));
    putBigEndian32(x + 12, quint32(streamBytes));
    for (int i = 0; i < SeekEntries; ++i) {
        const qint64 at = seekOffsets[size_t(i)];
        x[16 + i] = char(std::min<qint64>(255, qint64(double(at) * 256.0 / double(streamBytes))));
    }
    // x + 116: quality indicator, not known for this encode and left 0.

    char* lame = x + LameTagLayout::XingSize;
    const QByteArray encoder = lameEncoderString(result, audioStart, audioEnd, encoderVersion);
    std::memcpy(lame, encoder.constData(), 9);
    lame[9] = 0x01; // tag revision 0, constant bit rate
    lame[20] = char(std::min(audio->bitRate, 255));
    lame[LameTagLayout::DelayAndPadding] = char(LameEncoderDelay >> 4);
    lame[LameTagLayout::DelayAndPadding + 1] = char(((LameEncoderDelay & 0x0F) << 4) | int(padding >> 8));
    lame[LameTagLayout::DelayAndPadding + 2] = char(padding & 0xFF);
    lame[24] = char((lameSampleRateCode(audio->sampleRate) << 6) | (lameStereoMode(first[3]) << 2));
    putBigEndian32(lame + LameTagLayout::MusicLength, quint32(streamBytes));
    quint16 musicCrc = 0;
    for (qint64 at = audioStart; at < audioEnd;) {
        const qint64 n = std::min(Piece, audioEnd - at);
        const unsigned char* p = result.at(at, n);
        if (!p)
            return std::nullopt;
        musicCrc = lameCrc16(reinterpret_cast<const char*>(p), n, musicCrc);
        at += n;
    }
    putBigEndian16(lame + LameTagLayout::MusicCrc, musicCrc);
    putBigEndian16(lame + LameTagLayout::TagCrc, lameCrc16(f, (lame + LameTagLayout::TagCrc) - f));

    return InfoFramePlacement{frame, scan.firstFrameOffset, audioStart};
}

} // namespace

std::optional<QByteArray> withInfoFrame(const QByteArray& result, qint64 musicSamples,
                                        const EncoderVersion& encoderVersion)
{
    ByteWindow bytes(result);
    const std::optional<InfoFramePlacement> info = infoFrameFor(bytes, musicSamples, encoderVersion);
    if (!info)
        return std::nullopt;
    QByteArray out;
    out.reserve(result.size() + info->frame.size());
    out.append(result.constData(), info->replaceFrom);
    out.append(info->frame);
    out.append(result.constData() + info->replaceTo, result.size() - info->replaceTo);
    return out;
}

InfoFrameOutcome writeInfoFrame(const QString& resultPath, qint64 musicSamples,
                                const EncoderVersion& encoderVersion)
{
    InfoFrameOutcome outcome;
    try {
        // Read and rewritten in place in pieces, so that a long result is never held, and keeps the
        // mode and attributes it was created with. One that cannot be opened for writing is still
        // read, so that the user is told what its length is off by.
        UniqueFd file(openRegularFile(resultPath, O_RDWR));
        if (!file)
            file.reset(openRegularFile(resultPath, O_RDONLY));
        if (!file)
            return outcome;
        const int fd = file.get();
        struct stat st;
        if (::fstat(fd, &st) != 0 || st.st_size <= 0)
            return outcome;
        const qint64 size = st.st_size;
        std::optional<InfoFramePlacement> info;
        {
            ByteWindow bytes(fd, size, Piece);
            NoInfoFrame why;
            info = infoFrameFor(bytes, musicSamples, encoderVersion, &why);
            outcome.samplesAdded = why.samplesAdded;
        }
        if (!info)
            return outcome;
        // The audio (and any tags after it) moves to make room for the Info frame, or closes up
        // behind it; a result cut short by a failure here is not placed.
        const qint64 frameEnd = info->replaceFrom + info->frame.size();
        const qint64 tail = size - info->replaceTo;
        if (moveBytes(fd, info->replaceTo, frameEnd, tail) != 0 ||
            !writeAt(fd, info->frame.constData(), info->frame.size(), info->replaceFrom) ||
            ::ftruncate(fd, frameEnd + tail) != 0)
            return outcome;
        outcome.written = true;
        outcome.samplesAdded = 0;
    } catch (...) {
        // Like the tag copy, this never costs the user the conversion itself.
    }
    return outcome;
}

} // namespace quillmoor
