// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mp3/Mp3FrameReader.h"

#include <QByteArray>
#include <optional>

// Sample-exact results: the encoder keeps exactly the source's music, as FFmpeg and mpg123 decode
// it (no encoder delay or padding of the source, nothing lost at its end), and the result's first
// frame tells decoders where the new encoder's delay and padding lie, so that they give exactly the
// source's samples. This is the part that reads the sources' music and the decoders' ways;
// engine/ExactLengthPlan.h has how the encoder is made to keep it.
//
// Measured on this machine with a one-sample click (tests/engine/tst_exactlength.cpp and
// tests/mp3/tst_infoframe.cpp keep checking it, with FFmpeg and mpg123 as the judges):
// - libmad, FFmpeg and mpg123 agree sample for sample on the raw decoded stream of the audio frames,
//   which opens with the decoder's own 529 samples.
// - FFmpeg and mpg123 end the music at the padding a LAME tag announces, but never give more than
//   the frames decode to: a padding below the decoder's 529 samples (a gapless album's track
//   encoded with LAME's --nogap) ends the music 529 samples after the last frame's start of output.
// - A stream cut from a longer one (a gapless album split after encoding) opens with frames whose
//   main data lies in the frames before the cut. FFmpeg and mpg123 give a frame of silence for
//   each, libmad leaves them out (Mp3Scan::framesWithoutReservoir counts them as it does); and
//   after a tag frame, libmad takes that frame's bytes as the first one's main data and may decode
//   noise.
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

} // namespace quillmoor
