// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The LAME tag: what an encoder writes after the Xing/Info block of a stream's first frame about
// where the music lies (its delay and padding), its length and CRCs, and the encoder's name.

namespace quillmoor {

// The layout of a Xing/Info block with every field (tag, flags, frames, bytes, seek table, quality)
// and of the LAME tag after it.
namespace LameTagLayout {
constexpr int XingSize = 120;
constexpr int TagSize = 36;
// Offsets inside the LAME tag.
constexpr int DelayAndPadding = 21;
constexpr int MusicLength = 28;
constexpr int MusicCrc = 32;
constexpr int TagCrc = 34;
// The short version libmp3lame writes into its frames ("LAME3.100").
constexpr int VersionSize = 9;
} // namespace LameTagLayout

// What an encoder wrote in a stream's first frame about where the music lies.
struct Mp3GaplessInfo {
    QString tagFrame;             // "Xing" or "Info" (with a LAME tag), or "VBRI"
    std::optional<qint64> frames; // audio frames the tag counts
    int encoderDelay = 0;         // samples the encoder put before the music
    std::optional<int> padding;   // samples it put after the music (a LAME tag's only)
    QByteArray encoder;           // a LAME tag's encoder string, such as "LAME3.100"
    bool tagCrcMatches = false;   // a LAME tag's own CRC checks out
};

// Reads the LAME tag of a Xing/Info frame, or a VBRI header, from a first frame's bytes (header
// included). Nothing when the frame has neither, or a LAME tag of an encoder whose delay and
// padding decoders do not take (other than LAME and FFmpeg).
std::optional<Mp3GaplessInfo> readGaplessInfo(const QByteArray& frame);

// The CRC-16 LAME computes for its tag and for the music (polynomial 0x8005, reflected, from 0).
quint16 lameCrc16(const char* data, qsizetype size, quint16 crc = 0);

// The short version libmp3lame wrote into these bytes, such as "LAME3.100"; empty when they hold
// none.
QByteArray lameVersionIn(const QByteArray& bytes);

} // namespace quillmoor
