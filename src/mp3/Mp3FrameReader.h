// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mp3/Mp3Problem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class QIODevice;

namespace quillmoor {

class ByteWindow;

enum class MpegVersion { Mpeg1, Mpeg2, Mpeg25 };

// One MPEG audio layer III frame header (the four bytes that open every frame).
struct Mp3FrameHeader {
    MpegVersion version = MpegVersion::Mpeg1;
    int bitRate = 0;    // kbps
    int sampleRate = 0; // Hz
    int channels = 0;   // 1 or 2
    bool crc = false;
    bool padding = false;
    int frameLength = 0;     // bytes, header included
    int samplesPerFrame = 0; // 1152 for MPEG-1, 576 for MPEG-2 and 2.5
    int sideInfoLength = 0;  // bytes between the header (and its CRC) and the main data

    // The header at p (four bytes), or nothing when they are not a layer III header with a
    // usable bit rate and sample rate (free format is not accepted).
    static std::optional<Mp3FrameHeader> parse(const unsigned char* p);
};

// Layer III bit rates (kbps) of an MPEG version, ascending.
const QList<int>& mp3BitRates(MpegVersion version);
// Sample rates (Hz) of an MPEG version, ascending.
const QList<int>& mp3SampleRates(MpegVersion version);
// The MPEG version that carries a sample rate, or nothing for a rate no MP3 frame can carry.
std::optional<MpegVersion> mpegVersionOfSampleRate(int sampleRate);
// Samples one layer III frame of the version decodes to.
constexpr int samplesPerFrame(MpegVersion version)
{
    return version == MpegVersion::Mpeg1 ? 1152 : 576;
}

// A tag after the audio frames: where it stands in the file, header and footer included.
struct TrailingTag {
    enum class Kind { Ape, Lyrics3, Id3v2, Id3v1 };
    Kind kind = Kind::Id3v1;
    qint64 offset = 0;
    qint64 length = 0;
};

// What a walk over every frame of a file found.
struct Mp3Scan {
    // True when the file reads, after any ID3v2 tags, as layer III frames from the first audio
    // frame to the last, followed by nothing but trailing tags and bytes that hold no frame.
    bool valid = false;
    // The first thing that made the file not valid; none when valid.
    Mp3Problem problem;

    qint64 fileSize = 0;
    qint64 firstFrameOffset = -1; // the Xing/Info/VBRI frame when there is one
    MpegVersion version = MpegVersion::Mpeg1;
    int sampleRate = 0; // of the first frame
    int channels = 0;   // of the first frame
    // "Xing", "Info" or "VBRI" when the first frame is such a tag frame (it carries no audio).
    QString tagFrame;
    // Frame count the tag frame announces for the audio frames, -1 when it gives none.
    qint64 declaredFrames = -1;
    // Byte count a Xing/Info or VBRI block announces for the stream, -1 when it gives none.
    qint64 declaredBytes = -1;
    // The whole tag frame, header included, when there is one (its LAME tag tells the music's span).
    QByteArray tagFrameBytes;
    // The frame count and the audio's end were taken from the tag frame, not from a walk over the
    // frames (readMp3Headers): bitRates then holds the first audio frame's rate alone.
    bool fromTagFrame = false;
    // Where the leading ID3v2 tags end (0 without one), and the zero bytes that pad their end.
    qint64 leadingTagEnd = 0;
    qint64 leadingTagPadding = 0;

    qint64 firstAudioFrameOffset = -1; // the first frame that carries audio
    qint64 audioEnd = 0;               // where the last frame ends

    // Bytes of main data the first audio frame takes from the frames before it (its bit
    // reservoir): more than 0 when the stream was cut from a longer one after encoding.
    int firstMainDataBegin = 0;
    // Audio frames whose main data reaches back past what the frames before them hold, counted as
    // sox's decoder (libmad) counts them when it reads the stream from its first audio frame: it
    // leaves them out, where FFmpeg and mpg123 give a frame of silence for each.
    qint64 framesWithoutReservoir = 0;

    qint64 frameCount = 0;      // audio frames found (the tag frame is not one)
    QList<int> bitRates;        // distinct bit rates of the audio frames, ascending
    double durationSeconds = 0; // of the audio frames found
    bool truncatedLastFrame = false;
    qint64 junkBytes = 0; // bytes before or between the frames that belong to no frame and no tag
    // Bytes after the last frame that hold no frame and no tag (zeros or garbage a tool left): the
    // music ends where the frames end, so they are left out of a result.
    qint64 trailingJunkBytes = 0;
    // The tags after the audio, in file order: APE tags, Lyrics3 blocks and ID3v2 tags with a
    // footer, in any order, and an ID3v1 tag last.
    QList<TrailingTag> trailingTags;
    // The leading ID3v2 tag says it has a footer but has none: a reader that trusts the flag starts
    // 10 bytes into the first frame.
    bool leadingTagFooterMissing = false;
    // The file holds free-format layer III frames (bit-rate index 0: their size is found only from
    // where the next one starts), which are not read as frames here.
    bool freeFormat = false;
    // The file is a WAV (RIFF) file whose audio is an MP3 stream.
    bool mp3InsideWav = false;
    // The leading ID3v2 tag's size runs past the end of the file, or into data that is no frame:
    // the audio may start inside what the tag claims.
    bool tagRunsPastAudio = false;

    bool hasAudio() const { return frameCount > 0; }
    bool isConstantBitRate() const { return bitRates.size() == 1; }
    // Duration the tag frame announces, or -1 when it gives no frame count.
    double declaredDurationSeconds() const;
};

// Walks every frame of the file. Reads only regular files: anything else (a folder, a named pipe,
// a device) is reported as not valid without being read. A long file is read in parts.
Mp3Scan readMp3Frames(const QString& path);
Mp3Scan readMp3Frames(QIODevice& device);
Mp3Scan readMp3Frames(const QByteArray& bytes);
// The same through a window the caller keeps, such as one over an open file's descriptor.
Mp3Scan readMp3Frames(ByteWindow& bytes);
// As readMp3Frames, but when the first frame is a Xing/Info/VBRI frame that counts the audio frames,
// only the tags, that frame and the first audio frame are read: the count and the audio's end are
// taken from it. Otherwise every frame is walked.
Mp3Scan readMp3Headers(QIODevice& device);
Mp3Scan readMp3Headers(const QByteArray& bytes);

} // namespace quillmoor
