// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/EncoderCommand.h"
#include "mp3/ExactLength.h"
#include "mp3/InfoFrameWriter.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

// The run's side of a sample-exact result (mp3/ExactLength.h says how it is kept exact): the
// encoder's arguments, the copy of a source's frames the encoder reads, and the encoder's own
// libmp3lame version.
//
// Measured on this machine with a one-sample click (tests/engine/tst_exactlength.cpp keeps checking
// it, with FFmpeg and mpg123 as the judges):
// - sox decodes (through libmad) a Xing/Info/VBRI frame as one frame of silence, then every audio
//   frame: a source's first sample of music comes after that frame, the encoder delay its LAME tag
//   announces and the decoder's own 529 samples (1152 + 576 + 529 = 2257 samples for a LAME VBR
//   file at 44.1 or 48 kHz, 576 + 576 + 529 = 1681 at 22.05 kHz). libmad, FFmpeg and mpg123 agree
//   sample for sample on the raw decoded stream.
// - A stream cut from a longer one is read from a copy without its tag frame, and the silence
//   libmad leaves out is put back with sox's pad effect.
// - sox drops the last frame of a file that ends with it (libmad decodes a frame only when 8 more
//   bytes follow it), and stops at the length it estimates from the file's headers: both cut up to
//   one frame of music off the end. The encoder is therefore given "--ignore-length" and, when
//   nothing follows the last frame, a copy of the source's frames with 8 bytes after them.
// - sox seeks its input for a first trim that starts later than 0, and its MP3 seek loses frames:
//   the trims are arranged so that it never seeks.

namespace quillmoor {

// The arguments for music whose audio frames' stream begins at streamStart in what the encoder's
// decoder gives: after a tag frame it decodes (+ one frame), less the frames it leaves out (−, the
// silence FFmpeg and mpg123 give there is padded back). Nothing when no music is left to encode.
// The trims count input samples, before any resampling.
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

// What the user is told about a result whose Info frame was not written; empty when it was.
QString infoFrameNote(const InfoFrameOutcome& outcome);

// Writes a copy of the bytes from to to of the file, with the 8 bytes sox's decoder needs after
// the last frame, into folder; returns its path, or an empty text when it cannot be written
// (nothing is left behind then).
QString writeDecoderCopy(const QString& path, qint64 from, qint64 to, const QString& folder);

// A file written for the encoder to read, removed when the last holder lets go of it.
class ScratchFile {
public:
    explicit ScratchFile(QString path) : m_path(std::move(path)) {}
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

// One source's sample-exact conversion, planned before the encoder runs.
struct ExactLengthPlan {
    MusicSpan music;
    qint64 resultSamples = 0; // what the result's Info frame announces
    QString encoderInput;     // the input the encoder reads: the given one, or a copy of its frames
    TrimArguments arguments;
    std::shared_ptr<ScratchFile> guardCopy; // holds the copy, when one was written
};

// Plans the conversion of encoderInput (the source or a copy of its audio), whose frames scan
// describes, into a result at outputSampleRate (nothing: the source's rate). A guard copy, when
// needed, goes into scratchFolder. Nothing when the source cannot be read this way or the copy
// cannot be written: the file then converts as it always did.
std::optional<ExactLengthPlan> planExactLength(const QString& encoderInput, const Mp3Scan& scan,
                                               std::optional<int> outputSampleRate,
                                               const QString& scratchFolder);

// The short version of the libmp3lame the encoder tool uses, such as "LAME3.100": the one it wrote
// into a short probe encode of silence (in the tool's folder), found once for each tool path and
// remembered. Empty when the probe gives none.
QByteArray lameVersionOfEncoder(const QString& toolPath);

} // namespace quillmoor
