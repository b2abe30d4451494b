// SPDX-License-Identifier: GPL-3.0-or-later
#include "mp3/SourceFacts.h"

#include "base/RegularFile.h"
#include "mp3/ExactLength.h"

#include <QFile>

namespace quillmoor {

SourceFacts unreadableSourceFacts(int error)
{
    SourceFacts facts;
    facts.kind = SourceFacts::Kind::Unreadable;
    facts.problem = Mp3Problem::ofOpenError(error);
    return facts;
}

// Free format is checked first, so such a file counts as unreadable even when frames were found;
// otherwise an MP3 inside WAV is reported as NotMp3, taking precedence over the scan's own
// problem.
SourceFacts sourceFactsOf(const Mp3Scan& scan)
{
    SourceFacts facts;
    facts.fileSize = scan.fileSize;
    if (scan.freeFormat) {
        facts.kind = SourceFacts::Kind::Unreadable;
        facts.problem = {Mp3Problem::Kind::FreeFormat};
        return facts;
    }
    if (!scan.hasAudio() || scan.mp3InsideWav) {
        facts.kind = SourceFacts::Kind::NotMp3;
        facts.problem = scan.mp3InsideWav ? Mp3Problem{Mp3Problem::Kind::Mp3InsideWav} : scan.problem;
        return facts;
    }
    facts.kind = SourceFacts::Kind::Mp3;
    facts.fromHeader = scan.fromTagFrame;
    // With a tag frame, only an "Info" frame means constant; any other tag frame means variable.
    // Without one, the scan compares every frame's rate.
    facts.constantBitRate =
        scan.fromTagFrame ? scan.tagFrame == QLatin1String("Info") : scan.isConstantBitRate();
    facts.bitRate = scan.bitRates.isEmpty() ? 0 : scan.bitRates.first();
    facts.sampleRate = scan.sampleRate;
    facts.channels = scan.channels;
    facts.samplesPerFrame = scan.version == MpegVersion::Mpeg1 ? 1152 : 576;
    facts.audioFrames = scan.frameCount;
    facts.musicSamples = musicSpanOf(scan, scan.tagFrameBytes).length;
    // This counts from the first frame, the tag frame included; the rate below starts at the first
    // audio frame instead.
    facts.audioBytes = scan.audioEnd - scan.firstFrameOffset;
    qint64 trailing = 0;
    for (const TrailingTag& tag : scan.trailingTags)
        trailing += tag.length;
    facts.tagBytes = scan.leadingTagEnd + trailing;
    facts.tagPadding = scan.leadingTagPadding;
    // The rate of the frames that carry audio: the tag frame is left out.
    const qint64 frameBytes = scan.audioEnd - scan.firstAudioFrameOffset;
    // Example: 1000 frames × 1152 / 44100 Hz ≈ 26.12 s; 417960 bytes × 8 / 26.12 / 1000 ≈ 128
    // kbps.
    const double frameSeconds = double(scan.frameCount) * facts.samplesPerFrame / scan.sampleRate;
    facts.averageKbps = frameSeconds > 0 ? double(frameBytes) * 8 / frameSeconds / 1000 : 0;
    // A header that says the rate is constant gives the frames' bit rate as the average.
    if (facts.constantBitRate && scan.fromTagFrame)
        facts.averageKbps = facts.bitRate;
    return facts;
}

SourceFacts readSourceFacts(QIODevice& device, FactsReading reading)
{
    return sourceFactsOf(reading == FactsReading::EveryFrame ? readMp3Frames(device)
                                                             : readMp3Headers(device));
}

SourceFacts readSourceFacts(const QString& path, FactsReading reading)
{
    QFile file;
    // A nonzero errno from opening yields Unreadable facts without reading anything.
    if (const int err = openRegularFileForReading(path, file))
        return unreadableSourceFacts(err);
    return readSourceFacts(file, reading);
}

} // namespace quillmoor
