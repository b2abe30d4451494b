// SPDX-License-Identifier: GPL-3.0-or-later
#include "mp3/LameTag.h"

#include "mp3/Mp3FrameReader.h"

#include <algorithm>
#include <array>

namespace quillmoor {

namespace {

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

// Where the Xing/Info block of a frame starts: after the header, its CRC and the side information.
qsizetype xingOffset(const Mp3FrameHeader& header, const QByteArray& frame)
{
    const qsizetype plain = 4 + header.sideInfoLength;
    // The block normally starts right after the side information. When the header announces a CRC,
    // the two CRC bytes may push it two bytes further, so that offset is tried too.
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

} // namespace

quint16 lameCrc16(const char* data, qsizetype size, quint16 crc)
{
    // Built once, on first use: each entry is its byte index shifted through eight steps of the
    // reflected polynomial 0xA001.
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
    // Passing a previous result as crc continues the sum, so data read in pieces gives the same
    // CRC as data read whole.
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
    // Bytes past this frame's length belong to later frames and are dropped, so every bound check
    // below is within this frame alone.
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
        // Only the frame count is read; the byte count, seek table and quality are stepped over,
        // each only when its flag bit is set. With flags 0x0F the LAME tag starts at xing + 8 + 4
        // + 4 + 100 + 4 = xing + 120.
        at += ((flags & 0x2) ? 4 : 0) + ((flags & 0x4) ? 100 : 0) + ((flags & 0x8) ? 4 : 0);
        if (at + LameTagLayout::TagSize > bytes.size())
            return std::nullopt;
        info.encoder = bytes.mid(at, 9);
        // The encoders whose delay and padding FFmpeg takes; mpg123 takes any.
        if (!info.encoder.startsWith("LAME") && !info.encoder.startsWith("Lavf") &&
            !info.encoder.startsWith("Lavc"))
            return std::nullopt;
        const auto* gap = reinterpret_cast<const unsigned char*>(p + at + LameTagLayout::DelayAndPadding);
        // Delay and padding are two 12-bit numbers packed into three bytes: bytes 0x24 0x00 0x40
        // give delay 0x240 = 576 and padding 0x040 = 64.
        info.encoderDelay = (gap[0] << 4) | (gap[1] >> 4);
        info.padding = ((gap[1] & 0x0F) << 8) | gap[2];
        // The tag CRC covers the frame from its first header byte up to the CRC field itself.
        info.tagCrcMatches =
            lameCrc16(p, at + LameTagLayout::TagCrc) == bigEndian16(p + at + LameTagLayout::TagCrc);
        return info;
    }

    // VBRI: "VBRI", version, delay, quality, bytes, frames, 32 bytes after the header.
    constexpr qsizetype vbri = 4 + 32;
    // VBRI is looked for only when no Xing/Info block was found. Its padding is left unset.
    if (vbri + 18 <= bytes.size() && bytes.mid(vbri, 4) == "VBRI") {
        Mp3GaplessInfo info;
        info.tagFrame = QStringLiteral("VBRI");
        info.encoderDelay = bigEndian16(p + vbri + 6);
        info.frames = bigEndian32(p + vbri + 14);
        return info;
    }
    return std::nullopt;
}

// libmp3lame writes its short version ("LAME3.100") into the spare bits of the frames it fills;
// empty when these bytes hold none.
QByteArray lameVersionIn(const QByteArray& bytes)
{
    // Each occurrence of LAME is tried in turn, so stray bytes failing the checks do not hide a
    // real version later on.
    for (qsizetype at = bytes.indexOf("LAME"); at >= 0 && at + LameTagLayout::VersionSize <= bytes.size();
         at = bytes.indexOf("LAME", at + 1)) {
        QByteArray candidate = bytes.mid(at, LameTagLayout::VersionSize);
        const bool printable = std::all_of(candidate.begin(), candidate.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.';
        });
        // The fifth character must be a digit, so the match is LAME followed by a version number.
        if (printable && candidate[4] >= '0' && candidate[4] <= '9')
            return candidate;
    }
    return {};
}

} // namespace quillmoor
