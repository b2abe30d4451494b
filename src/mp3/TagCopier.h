// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mp3/Mp3FrameReader.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace quillmoor {

// Frames left out when tags move to a converted file: they describe the old audio stream (its byte
// layout and seek points) and would be wrong for the new one. ID3v2.2 names the same frames "MLL"
// and "TSI".
inline const char* const StaleAudioFrames[] = {"MLLT", "ASPI", "SEEK", "TSIZ"};

// What the tag copy needs to know of the converted audio to describe it: its length goes into
// `TLEN` and the iTunes gapless comment ("iTunSMPB") in place of the source's.
struct ResultAudio {
    int sampleRate = 0;      // of the result; 0 when unknown
    int samplesPerFrame = 0; // 1152 or 576
    qint64 audioFrames = 0;  // the result's audio frames (an Info frame is not one)
    // Samples of music the result holds after the encoder's delay, when they are known.
    std::optional<qint64> musicSamples;

    // From the scan of the result and the music's length, when it is known.
    static ResultAudio of(const Mp3Scan& result, std::optional<qint64> musicSamples);
};

// Gives the converted file the source's tags in place of the ones the encoder wrote: every frame of
// the source's leading ID3v2 tag but the stale ones, in the tag's own version, and the tags after
// the source's audio (APE tags, Lyrics3 blocks, ID3v2 tags with a footer, the ID3v1 tag) byte for
// byte and in their order. Bytes after the source's last frame that are no tag are left out. The
// leading tag's frames are copied as they stand, in pieces, so a large cover picture is never held
// in memory. Two frames are rewritten for the new audio, in their version and text encoding: `TLEN`
// (the result's length in milliseconds) and the comment "iTunSMPB" (the result's delay, padding
// and sample count); where the result's music length is unknown, the comment is left out. The
// source tag's whole-tag unsynchronisation, extended header and footer are not carried over (they
// would no longer match the frames). The result keeps its audio frames exactly and nothing else of
// what the encoder wrote around them; it is rewritten in place (it keeps its mode and attributes).
// A source without tags leaves a result without tags as the encoder wrote it; a tag that cannot be
// read is copied as far as it reads, or not at all, and is then named in `notCopiedWhole` (if
// given). Both files are opened without blocking and must be regular files. A 128-byte block that
// starts with "TAG" counts as an ID3v1 tag only where the audio frames do not run into it. Never
// throws; returns
// whether the result was rewritten. When the result could not be rewritten, `writeError` (if given)
// receives the errno; it is 0 otherwise.
bool copyTags(const QString& sourcePath, const QString& resultPath, const ResultAudio& audio,
              int* writeError = nullptr, QStringList* notCopiedWhole = nullptr);

} // namespace quillmoor
