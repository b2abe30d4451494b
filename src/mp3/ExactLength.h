// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mp3/Mp3FrameReader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Sample-exact results: the encoder keeps exactly the source's music, as FFmpeg and mpg123 decode
// it (no encoder delay or padding of the source, nothing lost at its end), and the result's first
// frame tells decoders where the new encoder's delay and padding lie, so that they give exactly the
// source's samples.
//
// Measured on this machine with a one-sample click (tests/engine/tst_exactlength.cpp and
// tests/mp3/tst_infoframe.cpp keep checking it, with FFmpeg and mpg123 as the judges):
// - sox decodes (through libmad) a Xing/Info/VBRI frame as one frame of silence, then every audio
//   frame: a source's first sample of music comes after that frame, the encoder delay its LAME tag
//   announces and the decoder's own 529 samples (1152 + 576 + 529 = 2257 samples for a LAME VBR
//   file at 44.1 or 48 kHz, 576 + 576 + 529 = 1681 at 22.05 kHz). libmad, FFmpeg and mpg123 agree
//   sample for sample on the raw decoded stream.
// - FFmpeg and mpg123 end the music at the padding a LAME tag announces, but never give more than
//   the frames decode to: a padding below the decoder's 529 samples (a gapless album's track
//   encoded with LAME's --nogap) ends the music 529 samples after the last frame's start of output.
// - A stream cut from a longer one (a gapless album split after encoding) opens with frames whose
//   main data lies in the frames before the cut. FFmpeg and mpg123 give a frame of silence for
//   each, libmad leaves them out (Mp3Scan::framesWithoutReservoir counts them as it does); and
//   after a tag frame, libmad takes that frame's bytes as the first one's main data and may decode
//   noise. Such a stream is read from a copy without its tag frame, and the silence it lacks is put
//   back with sox's pad effect.
// - sox drops the last frame of a file that ends with it (libmad decodes a frame only when 8 more
//   bytes follow it), and stops at the length it estimates from the file's headers: both cut up to
//   one frame of music off the end. The encoder is therefore given "--ignore-length" and, when
//   nothing follows the last frame, a copy of the source's frames with 8 bytes after them.
// - sox seeks its input for a first trim that starts later than 0, and its MP3 seek loses frames:
//   the trims are arranged so that it never seeks.
// - libmp3lame 3.100 puts 576 samples before the music of every stream it writes (so the first one
//   decodes at 576 + 529), at every sample rate, mono and stereo, and writes the fewest frames that
//   hold 576 + the music + 576 samples: its padding is 576 to 576 + one frame less 1 (576 to 1727
//   for 1152-sample frames, 576 to 1151 for 576-sample ones).

namespace quillmoor {

// Samples an MP3 decoder's synthesis filter gives before the first sample the encoder was fed.
constexpr int Mp3DecoderDelay = 529;
// Samples libmp3lame puts before the music of every stream it writes.
constexpr int LameEncoderDelay = 576;
// The fewest samples libmp3lame puts after the music; it pads up to one frame more than that.
constexpr int LameMinimumPadding = 576;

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

// Where a source's music lies in the decoded stream of its audio frames (the tag frame left out,
// every audio frame counted, as FFmpeg and mpg123 decode them).
struct MusicSpan {
    int sampleRate = 0;
    qint64 start = 0;  // decoded samples before the first sample of music
    qint64 length = 0; // samples of music
};

// The music of the source at path whose frames scan describes: after the delay its LAME tag
// gives, and up to the padding it gives when the tag counts the frames the file holds. Without such
// a tag (a VBRI header's delay is taken by no decoder) the whole decoded stream counts. Nothing
// when the source does not read as clean MP3 frames (it then converts as it is).
std::optional<MusicSpan> readMusicSpan(const QString& path, const Mp3Scan& scan);
// The same from the tag frame's bytes (header included; empty when there is none), whatever else
// the scan found.
MusicSpan musicSpanOf(const Mp3Scan& scan, const QByteArray& tagFrame);

// The music's length in samples at the result's sample rate: the source's, or scaled to the rate
// the encoder resamples to (to the nearest sample, as sox's rate effect gives it).
qint64 resultMusicSamples(const MusicSpan& music, std::optional<int> outputSampleRate);

// What the encoder's arguments gain to keep exactly the music: options that go before the input
// and effects that go after the output (the trims count input samples, before any resampling).
struct TrimArguments {
    QStringList options;
    QStringList effects;
};
// The arguments for music whose audio frames' stream begins at streamStart in what the encoder's
// decoder gives: after a tag frame it decodes (+ one frame), less the frames it leaves out (−, the
// silence FFmpeg and mpg123 give there is padded back). Nothing when no music is left to encode.
std::optional<TrimArguments> musicTrimArguments(const MusicSpan& music, qint64 streamStart);

// How the encoder's decoder reads a source whose frames a scan describes, for its music to be kept
// exactly: from a copy of the audio frames alone (with the bytes it needs after the last one), or
// from the source itself; and where the audio frames' stream then begins in what it decodes (the
// streamStart of musicTrimArguments).
struct DecoderReading {
    bool fromCopy = false;
    qint64 streamStart = 0;
};
DecoderReading decoderReadingOf(const Mp3Scan& scan);

// The short version libmp3lame wrote into these bytes, such as "LAME3.100"; empty when they hold
// none.
QByteArray lameVersionIn(const QByteArray& bytes);

// Gives the encoder string for an Info frame when the result's own frames hold none; asked only
// then. It may be empty (no function): "LAME" alone is written.
using EncoderVersion = std::function<QByteArray()>;

// The encoder's result (bytes of a whole file) with a LAME-compatible Info frame as its first
// frame, in place of any tag frame it has: frame count, byte count, seek table, libmp3lame's delay
// and the padding that leaves musicSamples samples, the music's length and CRC, the tag's CRC, and
// the encoder string: the one libmp3lame left in the audio, else the one encoderVersion gives,
// else "LAME". Leading and trailing tags and every audio frame stay as they
// are. Nothing when the bytes are not one clean stream of frames or the frames are not the ones
// libmp3lame writes for musicSamples samples.
std::optional<QByteArray> withInfoFrame(const QByteArray& result, qint64 musicSamples,
                                        const EncoderVersion& encoderVersion = {});

// The length of the Info frame withInfoFrame writes before frames of this kind (0 when no frame
// can hold it).
int infoFrameLength(MpegVersion version, int bitRate, int sampleRate, int channels);

// What writing the Info frame gave.
struct InfoFrameOutcome {
    bool written = false;
    // When it was not written: the samples a decoder gives beyond the music (fewer when negative),
    // when the result's frames could be counted.
    std::optional<qint64> samplesAdded;
    // Empty when written, else what the user is told about the result.
    QString note() const;
};
// withInfoFrame on the file at path, rewritten in place; when it cannot be done, the file is left
// as it was (a write that fails half-way changes it: the caller checks the audio again).
InfoFrameOutcome writeInfoFrame(const QString& resultPath, qint64 musicSamples,
                                const EncoderVersion& encoderVersion = {});

} // namespace quillmoor
