// SPDX-License-Identifier: GPL-3.0-or-later
#include "mp3/Mp3FrameReader.h"

#include "base/RegularFile.h"
#include "mp3/ByteWindow.h"
#include "mp3/Id3v2Header.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quillmoor {

namespace {

// Layer III bit-rate indexes 1 to 14 (0 is free format, 15 is forbidden).
constexpr int Mpeg1BitRates[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr int LowSampleBitRates[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
constexpr int Mpeg1SampleRates[3] = {44100, 48000, 32000};
constexpr int Mpeg2SampleRates[3] = {22050, 24000, 16000};
constexpr int Mpeg25SampleRates[3] = {11025, 12000, 8000};

quint32 bigEndian32(const unsigned char* p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

quint32 littleEndian32(const unsigned char* p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

bool sameStream(const Mp3FrameHeader& a, const Mp3FrameHeader& b)
{
    return a.version == b.version && a.sampleRate == b.sampleRate;
}

std::optional<Mp3FrameHeader> headerAt(ByteWindow& source, qint64 pos)
{
    const unsigned char* p = source.at(pos, 4);
    return p ? Mp3FrameHeader::parse(p) : std::nullopt;
}

// A header that is followed by another of the same stream, or that ends exactly at the end of the
// audio: one lone sync pattern inside other data is not taken for a frame.
std::optional<Mp3FrameHeader> confirmedHeaderAt(ByteWindow& source, qint64 pos, qint64 audioEnd,
                                                const std::optional<Mp3FrameHeader>& stream)
{
    const auto header = headerAt(source, pos);
    if (!header || (stream && !sameStream(*header, *stream)))
        return std::nullopt;
    const qint64 next = pos + header->frameLength;
    if (next == audioEnd)
        return header;
    const auto following = headerAt(source, next);
    if (following && sameStream(*header, *following) && next < audioEnd)
        return header;
    return std::nullopt;
}

// The tags after the audio, found from the end of the file backwards: an ID3v1 block ("TAG", 128
// bytes) at the very end, and before it, in any order, APE tags (found by their footer), Lyrics3
// blocks and ID3v2 tags with a footer. None reaches before begin.
QList<TrailingTag> trailingTagsOf(ByteWindow& source, qint64 begin)
{
    using Kind = TrailingTag::Kind;
    QList<TrailingTag> tags;
    qint64 end = source.size();
    auto take = [&](Kind kind, qint64 start) {
        tags.prepend({kind, start, end - start});
        end = start;
    };
    if (end - begin >= 128 && source.matches(end - 128, "TAG"))
        take(Kind::Id3v1, end - 128);
    for (;;) {
        if (end - begin >= 32 && source.matches(end - 32, "APETAGEX")) {
            const unsigned char* footer = source.at(end - 32, 32);
            const qint64 size = littleEndian32(footer + 12); // footer and items, not the header
            const bool hasHeader = (littleEndian32(footer + 20) & 0x80000000u) != 0;
            const qint64 start = end - size - (hasHeader ? 32 : 0);
            if (size >= 32 && start >= begin) {
                take(Kind::Ape, start);
                continue;
            }
        }
        // Lyrics3v2: "LYRICSBEGIN", fields, six digits of size, "LYRICS200".
        if (end - begin >= 11 + 15 && source.matches(end - 9, "LYRICS200")) {
            const unsigned char* digits = source.at(end - 15, 6);
            bool number = digits != nullptr;
            qint64 size = 0;
            for (int i = 0; number && i < 6; ++i) {
                number = digits[i] >= '0' && digits[i] <= '9';
                size = size * 10 + (digits[i] - '0');
            }
            const qint64 start = end - 15 - size;
            if (number && size >= 11 && start >= begin && source.matches(start, "LYRICSBEGIN")) {
                take(Kind::Lyrics3, start);
                continue;
            }
        }
        // Lyrics3 (version 1): "LYRICSBEGIN", at most 5100 bytes of text, "LYRICSEND".
        if (end - begin >= 11 + 9 && source.matches(end - 9, "LYRICSEND")) {
            // Read once and searched in memory, from the end.
            const qint64 from = std::max(begin, end - 9 - 5100 - 11);
            const unsigned char* text = source.at(from, end - 9 - from);
            qint64 start = -1;
            for (qint64 at = end - 9 - 11; text && at >= from && start < 0; --at)
                if (std::memcmp(text + (at - from), "LYRICSBEGIN", 11) == 0)
                    start = at;
            if (start >= 0) {
                take(Kind::Lyrics3, start);
                continue;
            }
        }
        // An ID3v2 tag appended after the audio, found by its footer ("3DI").
        if (end - begin >= 2 * Id3v2Header::Length) {
            const unsigned char* p = source.at(end - Id3v2Header::Length, Id3v2Header::Length);
            const auto footer =
                p ? Id3v2Header::parseFooter(QByteArrayView(p, Id3v2Header::Length)) : std::nullopt;
            const qint64 start = footer ? end - 2 * Id3v2Header::Length - footer->size : -1;
            if (footer && footer->sizeSyncSafe && start >= begin && source.matches(start, "ID3")) {
                take(Kind::Id3v2, start);
                continue;
            }
        }
        return tags;
    }
}

// Skips the ID3v2 tags at pos; returns the position after them, or -1 when a tag runs past the end.
// A tag whose footer flag is set without a footer ends where its size says.
qint64 skipId3v2(ByteWindow& source, qint64 pos, bool* footerMissing = nullptr)
{
    for (;;) {
        const unsigned char* p = source.at(pos, Id3v2Header::Length);
        const auto tag = p ? Id3v2Header::parse(QByteArrayView(p, Id3v2Header::Length)) : std::nullopt;
        if (!tag || !tag->isWellFormed())
            return pos;
        qint64 size = tag->lengthWithoutFooter();
        if (tag->hasFooter()) {
            if (source.matches(pos + size, "3DI"))
                size += Id3v2Header::Length;
            else if (footerMissing)
                *footerMissing = true;
        }
        if (pos + size > source.size())
            return -1;
        pos += size;
    }
}

// The Xing/Info or VBRI block of a first frame, when there is one.
void readTagFrame(ByteWindow& source, qint64 pos, const Mp3FrameHeader& header, Mp3Scan& scan)
{
    const qint64 sideEnd = pos + 4 + header.sideInfoLength;
    for (qint64 at : {sideEnd, sideEnd + 2}) {
        if (at + 8 > pos + header.frameLength)
            continue;
        const bool xing = source.matches(at, "Xing");
        if (xing || source.matches(at, "Info")) {
            scan.tagFrame = QString::fromLatin1(xing ? "Xing" : "Info");
            const unsigned char* flags = source.at(at + 4, 4);
            qint64 field = at + 8;
            if (flags && (flags[3] & 0x01)) {
                if (const unsigned char* frames = source.at(field, 4))
                    scan.declaredFrames = bigEndian32(frames);
                field += 4;
            }
            if (flags && (flags[3] & 0x02)) {
                if (const unsigned char* bytes = source.at(field, 4))
                    scan.declaredBytes = bigEndian32(bytes);
            }
            return;
        }
        if (at == sideEnd && header.crc)
            continue;
        break;
    }
    const qint64 vbri = pos + 4 + 32;
    if (vbri + 18 <= pos + header.frameLength && source.matches(vbri, "VBRI")) {
        scan.tagFrame = QStringLiteral("VBRI");
        if (const unsigned char* bytes = source.at(vbri + 10, 4))
            scan.declaredBytes = bigEndian32(bytes);
        if (const unsigned char* frames = source.at(vbri + 14, 4))
            scan.declaredFrames = bigEndian32(frames);
    }
}

// The main data begin of a frame: how many bytes of its main data lie in the frames before it.
int mainDataBegin(const unsigned char* p, const Mp3FrameHeader& header)
{
    const unsigned char* side = p + 4 + (header.crc ? 2 : 0);
    return header.version == MpegVersion::Mpeg1 ? (side[0] << 1) | (side[1] >> 7) : side[0];
}

// libmad's bookkeeping of the bit reservoir (layer3.c, mad_layer_III), frame by frame: a frame
// whose main data begins further back than the bytes it kept is left out (MAD_ERROR_BADDATAPTR).
// A frame is settled once the next one's main data begin is known, since libmad keeps only what
// that one needs.
class ReservoirModel {
public:
    void add(int begin, int space)
    {
        if (m_pending)
            settle(begin);
        m_pending = true;
        m_begin = begin;
        m_space = space;
    }
    // After the last frame: nothing that follows is a layer III header.
    qint64 finish()
    {
        if (m_pending)
            settle(0);
        m_pending = false;
        return m_skipped;
    }

private:
    void settle(int next)
    {
        const int begin = m_begin;
        const int space = m_space;
        if (next > begin + space)
            next = 0;
        const int length = begin + space - next;
        int used = 0;
        if (begin == 0) {
            m_kept = 0;
            used = length;
        } else if (begin > m_kept) {
            ++m_skipped;
        } else if (length > begin) {
            used = length - begin;
            m_kept += used;
        }
        const int free = space - used;
        if (free >= next) {
            m_kept = next;
            return;
        }
        if (length < begin) {
            int extra = begin - length;
            if (extra + free > next)
                extra = next - free;
            if (extra < m_kept)
                m_kept = extra;
        } else {
            m_kept = 0;
        }
        m_kept += free;
    }

    bool m_pending = false;
    int m_begin = 0;
    int m_space = 0;
    int m_kept = 0;
    qint64 m_skipped = 0;
};

// Whether free-format layer III frames start at or after from (looked for in the first 64 KiB):
// headers with bit-rate index 0 of one stream, three in a row at one distance (give or take the
// padding byte).
bool holdsFreeFormatFrames(ByteWindow& source, qint64 from, qint64 end)
{
    auto freeHeader = [&](qint64 at) -> int {
        const unsigned char* p = source.at(at, 4);
        if (!p || p[0] != 0xFF || (p[1] & 0xE0) != 0xE0 || ((p[1] >> 3) & 3) == 1 || ((p[1] >> 1) & 3) != 1 ||
            (p[2] >> 4) != 0 || ((p[2] >> 2) & 3) == 3 || (p[3] & 3) == 2)
            return -1;
        return ((p[1] >> 3) & 3) << 2 | ((p[2] >> 2) & 3); // version and sample rate
    };
    constexpr qint64 Searched = 64 * 1024;
    constexpr qint64 LongestFrame = 4096;
    for (qint64 at = from; at + 4 <= std::min(end, from + Searched); ++at) {
        const int stream = freeHeader(at);
        if (stream < 0)
            continue;
        for (qint64 distance = 24; distance <= LongestFrame && at + 2 * distance + 4 <= end; ++distance) {
            if (freeHeader(at + distance) != stream)
                continue;
            for (qint64 next : {2 * distance - 1, 2 * distance, 2 * distance + 1})
                if (freeHeader(at + next) == stream)
                    return true;
        }
    }
    return false;
}

// Whether the file is a RIFF WAVE file whose format chunk names MPEG layer III audio.
bool isMp3InsideWav(ByteWindow& source)
{
    if (!source.matches(0, "RIFF") || !source.matches(8, "WAVE"))
        return false;
    for (qint64 at = 12; at + 8 <= source.size();) {
        const unsigned char* chunk = source.at(at, 8);
        if (!chunk)
            return false;
        const qint64 size = littleEndian32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            const unsigned char* format = source.at(at + 8, 2);
            return format && (format[0] | (format[1] << 8)) == 0x0055;
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

// Keeps the first thing that made the file not valid.
void noteProblem(Mp3Scan& scan, Mp3Problem::Kind kind, qint64 bytes = 0)
{
    if (!scan.problem)
        scan.problem = {kind, 0, bytes};
}

// readMp3Headers' short way: the count of a tag frame stands for the walk. False when the frame
// after the tag frame is no audio frame of the same stream (the walk then tells what is there).
bool takeTagFrameCount(ByteWindow& source, qint64 audioEnd, const Mp3FrameHeader& stream, Mp3Scan& scan)
{
    if (scan.declaredFrames <= 0)
        return false;
    const qint64 audio = scan.firstFrameOffset + stream.frameLength;
    const auto header = headerAt(source, audio);
    if (!header || !sameStream(*header, stream) || audio + header->frameLength > audioEnd)
        return false;
    scan.fromTagFrame = true;
    scan.firstAudioFrameOffset = audio;
    scan.firstMainDataBegin = mainDataBegin(source.at(audio, 4 + 2 + 2), *header);
    scan.frameCount = scan.declaredFrames;
    scan.bitRates = {header->bitRate};
    scan.durationSeconds = scan.declaredDurationSeconds();
    // The stream's own byte count, where it fits, leaves out what follows the audio that is no tag.
    const qint64 declaredEnd = scan.firstFrameOffset + scan.declaredBytes;
    scan.audioEnd =
        scan.declaredBytes > stream.frameLength && declaredEnd <= audioEnd ? declaredEnd : audioEnd;
    scan.trailingJunkBytes = audioEnd - scan.audioEnd;
    scan.valid = !scan.problem;
    return true;
}

Mp3Scan scanSource(ByteWindow& source, bool headersOnly = false)
{
    Mp3Scan scan;
    scan.fileSize = source.size();
    scan.mp3InsideWav = isMp3InsideWav(source);

    qint64 pos = skipId3v2(source, 0, &scan.leadingTagFooterMissing);
    if (pos < 0) {
        scan.problem = {Mp3Problem::Kind::TagRunsPastEnd};
        scan.tagRunsPastAudio = true;
        return scan;
    }
    scan.leadingTagEnd = pos;
    // The padding is counted back from the tag's end, a part at a time, as far as it goes.
    for (qint64 at = pos; at > 10;) {
        const qint64 part = std::min<qint64>(at - 10, 4096);
        const unsigned char* bytes = source.at(at - part, part);
        qint64 zeros = 0;
        while (bytes && zeros < part && bytes[part - 1 - zeros] == 0)
            ++zeros;
        scan.leadingTagPadding += zeros;
        if (zeros < part)
            break;
        at -= part;
    }
    scan.trailingTags = trailingTagsOf(source, pos);
    const qint64 audioEnd = scan.trailingTags.isEmpty() ? source.size() : scan.trailingTags.first().offset;

    // The first frame: a header confirmed by the one after it.
    std::optional<Mp3FrameHeader> stream;
    qint64 first = pos;
    for (; first + 4 <= audioEnd; ++first) {
        const unsigned char* p = source.at(first, 1);
        if (!p)
            break;
        if (*p != 0xFF)
            continue;
        stream = confirmedHeaderAt(source, first, audioEnd, std::nullopt);
        if (stream)
            break;
    }
    if (!stream) {
        scan.tagRunsPastAudio = pos > 0;
        scan.junkBytes = audioEnd - pos;
        scan.freeFormat = holdsFreeFormatFrames(source, pos, audioEnd);
        scan.problem = {Mp3Problem::Kind::NoAudioFrames};
        return scan;
    }
    if (first > pos) {
        scan.tagRunsPastAudio = pos > 0;
        scan.junkBytes += first - pos;
        noteProblem(scan, Mp3Problem::Kind::DataBeforeFirstFrame, first - pos);
    }
    scan.firstFrameOffset = first;
    scan.version = stream->version;
    scan.sampleRate = stream->sampleRate;
    scan.channels = stream->channels;
    readTagFrame(source, first, *stream, scan);
    if (!scan.tagFrame.isEmpty()) {
        if (const unsigned char* bytes = source.at(first, stream->frameLength))
            scan.tagFrameBytes = QByteArray(reinterpret_cast<const char*>(bytes), stream->frameLength);
        if (headersOnly && takeTagFrameCount(source, audioEnd, *stream, scan))
            return scan;
    }

    QList<int> rates;
    ReservoirModel reservoir;
    pos = first;
    bool tagFramePending = !scan.tagFrame.isEmpty();
    while (pos < audioEnd) {
        const auto header = headerAt(source, pos);
        if (header && sameStream(*header, *stream)) {
            if (pos + header->frameLength > audioEnd) {
                scan.truncatedLastFrame = true;
                noteProblem(scan, Mp3Problem::Kind::LastFrameCutShort);
                scan.junkBytes += audioEnd - pos;
                break;
            }
            if (tagFramePending) {
                tagFramePending = false;
            } else {
                const int begin = mainDataBegin(source.at(pos, 4 + 2 + 2), *header);
                if (scan.frameCount == 0) {
                    scan.firstAudioFrameOffset = pos;
                    scan.firstMainDataBegin = begin;
                }
                reservoir.add(begin,
                              header->frameLength - 4 - (header->crc ? 2 : 0) - header->sideInfoLength);
                ++scan.frameCount;
                scan.durationSeconds += double(header->samplesPerFrame) / header->sampleRate;
                if (!rates.contains(header->bitRate))
                    rates.append(header->bitRate);
            }
            pos += header->frameLength;
            scan.audioEnd = pos;
            continue;
        }
        // Not a frame of this stream: skip to the next confirmed frame.
        qint64 next = pos + 1;
        while (next + 4 <= audioEnd) {
            const unsigned char* p = source.at(next, 1);
            if (p && *p == 0xFF && confirmedHeaderAt(source, next, audioEnd, stream))
                break;
            ++next;
        }
        if (next + 4 > audioEnd) {
            next = audioEnd;
            if (scan.frameCount > 0) {
                // No frame follows: the music has ended, and what is left is no part of it.
                scan.trailingJunkBytes = next - pos;
                break;
            }
        }
        noteProblem(scan, Mp3Problem::Kind::NoFrameAt, pos);
        scan.junkBytes += next - pos;
        pos = next;
    }
    std::sort(rates.begin(), rates.end());
    scan.bitRates = rates;
    scan.framesWithoutReservoir = reservoir.finish();
    if (scan.frameCount == 0)
        noteProblem(scan, Mp3Problem::Kind::NoAudioFrames);
    scan.valid = !scan.problem;
    return scan;
}

} // namespace

std::optional<Mp3FrameHeader> Mp3FrameHeader::parse(const unsigned char* p)
{
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int versionBits = (p[1] >> 3) & 3;
    const int layerBits = (p[1] >> 1) & 3;
    const int bitRateIndex = p[2] >> 4;
    const int sampleRateIndex = (p[2] >> 2) & 3;
    if (versionBits == 1 || layerBits != 1 || bitRateIndex == 0 || bitRateIndex == 15 ||
        sampleRateIndex == 3 || (p[3] & 3) == 2)
        return std::nullopt;

    Mp3FrameHeader h;
    h.version = versionBits == 3   ? MpegVersion::Mpeg1
                : versionBits == 2 ? MpegVersion::Mpeg2
                                   : MpegVersion::Mpeg25;
    const bool mpeg1 = h.version == MpegVersion::Mpeg1;
    h.bitRate = mpeg1 ? Mpeg1BitRates[bitRateIndex] : LowSampleBitRates[bitRateIndex];
    h.sampleRate = mpeg1                             ? Mpeg1SampleRates[sampleRateIndex]
                   : h.version == MpegVersion::Mpeg2 ? Mpeg2SampleRates[sampleRateIndex]
                                                     : Mpeg25SampleRates[sampleRateIndex];
    h.crc = (p[1] & 1) == 0;
    h.padding = (p[2] >> 1) & 1;
    h.channels = (p[3] >> 6) == 3 ? 1 : 2;
    h.samplesPerFrame = mpeg1 ? 1152 : 576;
    h.frameLength = (mpeg1 ? 144000 : 72000) * h.bitRate / h.sampleRate + (h.padding ? 1 : 0);
    h.sideInfoLength = mpeg1 ? (h.channels == 1 ? 17 : 32) : (h.channels == 1 ? 9 : 17);
    return h;
}

const QList<int>& mp3BitRates(MpegVersion version)
{
    // The rates the LAME encoder writes for each version; MPEG-2.5 stops at 64.
    static const QList<int> mpeg1 = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const QList<int> mpeg2 = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static const QList<int> mpeg25 = {8, 16, 24, 32, 40, 48, 56, 64};
    return version == MpegVersion::Mpeg1 ? mpeg1 : version == MpegVersion::Mpeg2 ? mpeg2 : mpeg25;
}

const QList<int>& mp3SampleRates(MpegVersion version)
{
    static const QList<int> mpeg1 = {32000, 44100, 48000};
    static const QList<int> mpeg2 = {16000, 22050, 24000};
    static const QList<int> mpeg25 = {8000, 11025, 12000};
    return version == MpegVersion::Mpeg1 ? mpeg1 : version == MpegVersion::Mpeg2 ? mpeg2 : mpeg25;
}

std::optional<MpegVersion> mpegVersionOfSampleRate(int sampleRate)
{
    for (MpegVersion v : {MpegVersion::Mpeg1, MpegVersion::Mpeg2, MpegVersion::Mpeg25})
        if (mp3SampleRates(v).contains(sampleRate))
            return v;
    return std::nullopt;
}

double Mp3Scan::declaredDurationSeconds() const
{
    if (declaredFrames < 0 || sampleRate <= 0)
        return -1;
    return double(declaredFrames) * (version == MpegVersion::Mpeg1 ? 1152 : 576) / sampleRate;
}

Mp3Scan readMp3Frames(ByteWindow& bytes)
{
    return scanSource(bytes);
}

Mp3Scan readMp3Frames(QIODevice& device)
{
    ByteWindow source(device);
    return scanSource(source);
}

Mp3Scan readMp3Frames(const QByteArray& bytes)
{
    ByteWindow source(bytes);
    return scanSource(source);
}

Mp3Scan readMp3Headers(QIODevice& device)
{
    ByteWindow source(device);
    return scanSource(source, true);
}

Mp3Scan readMp3Headers(const QByteArray& bytes)
{
    ByteWindow source(bytes);
    return scanSource(source, true);
}

Mp3Scan readMp3Frames(const QString& path)
{
    Mp3Scan scan;
    // Opened without blocking and checked before any read: a named pipe would otherwise hold the
    // caller until someone writes to it.
    const int fd = openRegularFile(path, O_RDONLY);
    if (fd < 0) {
        scan.problem = Mp3Problem::ofOpenError(errno);
        return scan;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        scan.problem = {Mp3Problem::Kind::CannotRead};
        return scan;
    }
    return readMp3Frames(file);
}

} // namespace quillmoor
