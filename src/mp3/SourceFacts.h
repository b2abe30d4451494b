// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mp3/Mp3FrameReader.h"

#include <QString>

class QIODevice;

namespace quillmoor {

// What a source file is, as far as the list and --info tell it: its encoding, the music's length,
// and how its bytes divide into tags and audio.
struct SourceFacts {
    enum class Kind : quint8 { Mp3, NotMp3, Unreadable };
    Kind kind = Kind::Unreadable;
    // Why the file is no MP3 file or cannot be read; none for an MP3 file.
    Mp3Problem problem;
    // Every audio frame has one bit rate (bitRate). A Xing or VBRI frame says the rate varies, an
    // Info frame that it does not; without one every frame is looked at.
    bool constantBitRate = false;
    int bitRate = 0;         // kbps, of every frame when constant (otherwise one of the frames' rates)
    double averageKbps = 0;  // the audio frames' bytes over their length
    int sampleRate = 0;      // Hz
    int channels = 0;        // 1 or 2
    int samplesPerFrame = 0; // 1152 or 576
    qint64 audioFrames = 0;  // the tag frame is not one
    qint64 musicSamples = 0; // what decoders give: the frames less the encoder's delay and padding
    qint64 tagBytes = 0;     // leading and trailing tags
    qint64 tagPadding = 0;   // of tagBytes, the zero bytes that end the leading tag
    qint64 audioBytes = 0;   // the frames, the tag frame included
    qint64 fileSize = 0;
    // The frame count came from the tag frame, not from a walk over every frame.
    bool fromHeader = false;

    bool isMp3() const { return kind == Kind::Mp3; }
    bool isVariableBitRate() const { return isMp3() && !constantBitRate; }
    double seconds() const { return sampleRate > 0 ? double(musicSamples) / sampleRate : 0; }
};

// How the frames are counted.
enum class FactsReading {
    HeaderWhenPresent, // from a Xing/Info/VBRI frame that counts them, else by walking them
    EveryFrame,        // always by walking them
};

// The facts of the bytes a scan of them found; tagFrameBytes of the scan give the music's span.
SourceFacts sourceFactsOf(const Mp3Scan& scan);
SourceFacts readSourceFacts(QIODevice& device, FactsReading reading = FactsReading::HeaderWhenPresent);
// Opens the file without blocking; a file that cannot be opened, or is no regular file, cannot be
// read, for the reason the system gives.
SourceFacts readSourceFacts(const QString& path, FactsReading reading = FactsReading::HeaderWhenPresent);
// A file that could not be opened or read, with the errno that said so.
SourceFacts unreadableSourceFacts(int error);

} // namespace quillmoor
