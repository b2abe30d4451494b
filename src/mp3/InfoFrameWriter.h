// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mp3/Mp3FrameReader.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// The Info frame a result gains so that decoders give exactly its music: libmp3lame's delay and the
// padding that leaves the music's length (mp3/ExactLength.h says why).

namespace quillmoor {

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
};
// withInfoFrame on the file at path, rewritten in place; when it cannot be done, the file is left
// as it was (a write that fails half-way changes it: the caller checks the audio again).
InfoFrameOutcome writeInfoFrame(const QString& resultPath, qint64 musicSamples,
                                const EncoderVersion& encoderVersion = {});

} // namespace quillmoor
