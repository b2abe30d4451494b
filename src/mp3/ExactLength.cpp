// SPDX-License-Identifier: GPL-3.0-or-later
#include "mp3/ExactLength.h"

#include "base/RegularFile.h"
#include "base/UniqueFd.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoor {

namespace {

// Bytes of a Xing/Info block with every field (tag, flags, frames, bytes, seek table, quality) and
// of the LAME tag after it.
constexpr int XingSize = 120;
constexpr int LameTagSize = 36;
// Offsets inside the LAME tag.
constexpr int LameDelayAndPadding = 21;
constexpr int LameMusicLength = 28;
constexpr int LameMusicCrc = 32;
constexpr int LameTagCrc = 34;
// Bytes of a result file read or moved at once: writing the Info frame holds no more than this (twice
// over), whatever the length of the result.
constexpr qint64 Piece = 1 << 20;
// The short version libmp3lame writes into its frames ("LAME3.100").
constexpr qint64 LameVersionSize = 9;

quint32 bigEndian32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | quint32(u[3]);
}

quint16 bigEndian16(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return quint16((u[0] << 8) | u[1]);
}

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

int samplesPerFrame(MpegVersion version)
{
    return version == MpegVersion::Mpeg1 ? 1152 : 576;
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

// Where the Xing/Info block of a frame starts: after the header, its CRC and the side information.
qsizetype xingOffset(const Mp3FrameHeader& header, const QByteArray& frame)
{
    const qsizetype plain = 4 + header.sideInfoLength;
    for (qsizetype at : {plain, plain + 2}) {
        if (at + 8 > frame.size())
            break;
        if (frame.mid(at, 4) == "Xing" || frame.mid(at, 4) == "Info")
            return at;
        if (!header.crc)
            break;
    }
    return -1;
}

// libmp3lame writes its short version ("LAME3.100") into the spare bits of the frames it fills;
// empty when these bytes hold none.
QByteArray lameVersionIn(const QByteArray& bytes, qsizetype from, qsizetype to)
{
    for (qsizetype at = bytes.indexOf("LAME", from); at >= 0 && at + 9 <= to;
         at = bytes.indexOf("LAME", at + 1)) {
        QByteArray candidate = bytes.mid(at, 9);
        const bool printable = std::all_of(candidate.begin(), candidate.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.';
        });
        if (printable && candidate[4] >= '0' && candidate[4] <= '9')
            return candidate;
    }
    return {};
}

// A result's bytes, held in memory or read from its file in pieces (one piece is held at a time).
class ResultBytes {
public:
    explicit ResultBytes(const QByteArray& bytes) : m_memory(&bytes), m_size(bytes.size()) {}
    ResultBytes(int fd, qint64 size) : m_fd(fd), m_size(size) {}

    qint64 size() const { return m_size; }

    // n bytes at pos (n at most one piece), or null when the result holds fewer or cannot be read.
    const char* at(qint64 pos, qint64 n)
    {
        if (pos < 0 || n < 0 || n > Piece || pos + n > m_size)
            return nullptr;
        if (m_memory)
            return m_memory->constData() + pos;
        if (pos < m_windowStart || pos + n > m_windowStart + m_window.size()) {
            m_window.resize(std::min(Piece, m_size - pos));
            m_windowStart = pos;
            if (!readAt(m_fd, m_window.data(), m_window.size(), pos)) {
                m_window.clear();
                return nullptr;
            }
        }
        return m_window.constData() + (pos - m_windowStart);
    }

    std::optional<Mp3FrameHeader> headerAt(qint64 pos)
    {
        const char* p = at(pos, 4);
        return p ? Mp3FrameHeader::parse(reinterpret_cast<const unsigned char*>(p)) : std::nullopt;
    }

    Mp3Scan scan()
    {
        if (m_memory)
            return readMp3Frames(*m_memory);
        QFile file;
        if (!file.open(m_fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
            return {};
        return readMp3Frames(file);
    }

private:
    const QByteArray* m_memory = nullptr;
    int m_fd = -1;
    qint64 m_size = 0;
    QByteArray m_window;
    qint64 m_windowStart = 0;
};

// lameVersionIn over a result's bytes from to to, a piece at a time; each piece is read with the
// bytes a version starting in its last byte would take.
QByteArray lameVersionIn(ResultBytes& bytes, qint64 from, qint64 to)
{
    constexpr qint64 Step = Piece - LameVersionSize;
    for (qint64 pos = std::max<qint64>(from, 0); pos + LameVersionSize <= to; pos += Step) {
        const qint64 n = std::min(Step + LameVersionSize - 1, to - pos);
        const char* p = bytes.at(pos, n);
        if (!p)
            return {};
        const QByteArray version = lameVersionIn(QByteArray::fromRawData(p, n), 0, n);
        if (!version.isEmpty())
            return QByteArray(version.constData(), version.size()); // a deep copy
    }
    return {};
}

// The Info frame names the library: from the result's own frames, else from the run's encoder
// (at low rates libmp3lame has no spare bits to write it into), else "LAME" alone, still true.
QByteArray lameEncoderString(ResultBytes& bytes, qint64 from, qint64 to, const EncoderVersion& encoderVersion)
{
    QByteArray version = lameVersionIn(bytes, from, to);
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

quint16 lameCrc16(const char* data, qsizetype size, quint16 crc)
{
    static const std::array<quint16, 256> table = [] {
        std::array<quint16, 256> t{};
        for (int i = 0; i < 256; ++i) {
            quint16 value = quint16(i);
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 1) ? quint16((value >> 1) ^ 0xA001) : quint16(value >> 1);
            t[size_t(i)] = value;
        }
        return t;
    }();
    for (qsizetype i = 0; i < size; ++i)
        crc = quint16((crc >> 8) ^ table[(crc ^ static_cast<unsigned char>(data[i])) & 0xFF]);
    return crc;
}

std::optional<Mp3GaplessInfo> readGaplessInfo(const QByteArray& frame)
{
    if (frame.size() < 4)
        return std::nullopt;
    const auto header = Mp3FrameHeader::parse(reinterpret_cast<const unsigned char*>(frame.constData()));
    if (!header)
        return std::nullopt;
    const QByteArray bytes = frame.left(header->frameLength);
    const char* p = bytes.constData();

    const qsizetype xing = xingOffset(*header, bytes);
    if (xing >= 0) {
        Mp3GaplessInfo info;
        info.tagFrame = QString::fromLatin1(bytes.mid(xing, 4));
        const quint32 flags = bigEndian32(p + xing + 4);
        qsizetype at = xing + 8;
        if (flags & 0x1) {
            if (at + 4 > bytes.size())
                return std::nullopt;
            info.frames = bigEndian32(p + at);
            at += 4;
        }
        at += ((flags & 0x2) ? 4 : 0) + ((flags & 0x4) ? 100 : 0) + ((flags & 0x8) ? 4 : 0);
        if (at + LameTagSize > bytes.size())
            return std::nullopt;
        info.encoder = bytes.mid(at, 9);
        // The encoders whose delay and padding FFmpeg takes; mpg123 takes any.
        if (!info.encoder.startsWith("LAME") && !info.encoder.startsWith("Lavf") &&
            !info.encoder.startsWith("Lavc"))
            return std::nullopt;
        const auto* gap = reinterpret_cast<const unsigned char*>(p + at + LameDelayAndPadding);
        info.encoderDelay = (gap[0] << 4) | (gap[1] >> 4);
        info.padding = ((gap[1] & 0x0F) << 8) | gap[2];
        info.tagCrcMatches = lameCrc16(p, at + LameTagCrc) == bigEndian16(p + at + LameTagCrc);
        return info;
    }

    // VBRI: "VBRI", version, delay, quality, bytes, frames, 32 bytes after the header.
    constexpr qsizetype vbri = 4 + 32;
    if (vbri + 18 <= bytes.size() && bytes.mid(vbri, 4) == "VBRI") {
        Mp3GaplessInfo info;
        info.tagFrame = QStringLiteral("VBRI");
        info.encoderDelay = bigEndian16(p + vbri + 6);
        info.frames = bigEndian32(p + vbri + 14);
        return info;
    }
    return std::nullopt;
}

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

int infoFrameLength(MpegVersion version, int bitRate, int sampleRate, int channels)
{
    // The stream's own bit rate when the tag fits in such a frame, else the lowest rate whose frame
    // holds it.
    const int sideInfo = version == MpegVersion::Mpeg1 ? (channels == 1 ? 17 : 32) : (channels == 1 ? 9 : 17);
    const int needed = 4 + sideInfo + XingSize + LameTagSize;
    if (frameLengthAt(version, bitRate, sampleRate) >= needed)
        return frameLengthAt(version, bitRate, sampleRate);
    for (int rate : mp3BitRates(version))
        if (frameLengthAt(version, rate, sampleRate) >= needed)
            return frameLengthAt(version, rate, sampleRate);
    return 0;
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

QByteArray lameVersionIn(const QByteArray& bytes)
{
    return lameVersionIn(bytes, 0, bytes.size());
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

std::optional<InfoFramePlacement> infoFrameFor(ResultBytes& result, qint64 musicSamples,
                                               const EncoderVersion& encoderVersion,
                                               NoInfoFrame* why = nullptr)
{
    const Mp3Scan scan = result.scan();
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
    const char* head = result.at(audioStart, 4);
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
        const auto header = result.headerAt(pos);
        if (!header || header->sampleRate != audio->sampleRate || pos + header->frameLength > audioEnd)
            return std::nullopt;
        for (; entry < SeekEntries && seekFrame(entry) == frame; ++entry)
            seekOffsets[size_t(entry)] = pos - audioStart;
        pos += header->frameLength;
    }

    // The Info frame: the stream's own bit rate when the tag fits in such a frame, else the lowest
    // rate whose frame holds it (infoFrameLength tells its length).
    const int needed = 4 + audio->sideInfoLength + XingSize + LameTagSize;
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

    char* lame = x + XingSize;
    const QByteArray encoder = lameEncoderString(result, audioStart, audioEnd, encoderVersion);
    std::memcpy(lame, encoder.constData(), 9);
    lame[9] = 0x01; // tag revision 0, constant bit rate
    lame[20] = char(std::min(audio->bitRate, 255));
    lame[LameDelayAndPadding] = char(LameEncoderDelay >> 4);
    lame[LameDelayAndPadding + 1] = char(((LameEncoderDelay & 0x0F) << 4) | int(padding >> 8));
    lame[LameDelayAndPadding + 2] = char(padding & 0xFF);
    lame[24] = char((lameSampleRateCode(audio->sampleRate) << 6) | (lameStereoMode(first[3]) << 2));
    putBigEndian32(lame + LameMusicLength, quint32(streamBytes));
    quint16 musicCrc = 0;
    for (qint64 at = audioStart; at < audioEnd;) {
        const qint64 n = std::min(Piece, audioEnd - at);
        const char* p = result.at(at, n);
        if (!p)
            return std::nullopt;
        musicCrc = lameCrc16(p, n, musicCrc);
        at += n;
    }
    putBigEndian16(lame + LameMusicCrc, musicCrc);
    putBigEndian16(lame + LameTagCrc, lameCrc16(f, (lame + LameTagCrc) - f));

    return InfoFramePlacement{frame, scan.firstFrameOffset, audioStart};
}

// Moves length bytes of the file from `from` to `to`, a piece at a time, as memmove would.
bool moveBytes(int fd, qint64 from, qint64 to, qint64 length)
{
    if (from == to || length <= 0)
        return true;
    QByteArray buffer(std::min(Piece, length), '\0');
    for (qint64 done = 0; done < length;) {
        const qint64 n = std::min(Piece, length - done);
        // From the end when moving towards it, so that nothing is overwritten before it is read.
        const qint64 offset = to > from ? length - done - n : done;
        if (!readAt(fd, buffer.data(), n, from + offset) || !writeAt(fd, buffer.constData(), n, to + offset))
            return false;
        done += n;
    }
    return true;
}

} // namespace

std::optional<QByteArray> withInfoFrame(const QByteArray& result, qint64 musicSamples,
                                        const EncoderVersion& encoderVersion)
{
    ResultBytes bytes(result);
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

QString InfoFrameOutcome::note() const
{
    if (written)
        return {};
    if (!samplesAdded)
        return QCoreApplication::translate("FileConversion", "its length could not be kept exact");
    if (*samplesAdded < 0)
        return QCoreApplication::translate("FileConversion",
                                           "its length could not be kept exact (%1 samples missing)")
            .arg(-*samplesAdded);
    return QCoreApplication::translate("FileConversion",
                                       "its length could not be kept exact (%1 samples added)")
        .arg(*samplesAdded);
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
            ResultBytes bytes(fd, size);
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
        if (!moveBytes(fd, info->replaceTo, frameEnd, tail) ||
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
