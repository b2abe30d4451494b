// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// MP3 files made with the real sox, stand-in encoders, and a temporary folder of the test's own.
namespace Mp3Fixtures {

// Runs the real sox with the arguments; fails the test (QVERIFY inside the caller) on a non-zero
// exit. Returns what it printed.
bool runSox(const QStringList& arguments, QString* output = nullptr);

// A variable-bit-rate MP3 of a tone sweep with some noise (so that frame sizes vary), made by sox
// with a negative compression value. Returns false when sox failed.
bool makeVbrMp3(const QString& path, int sampleRate = 44100, int channels = 2, double seconds = 3.0);

// `count` VBR files of `seconds` (44.1 kHz stereo) as <folder>/track01.mp3, ... for the benchmarks,
// saying so on standard output; none when one could not be made (said on standard error).
QStringList makeVbrBatch(const QString& folder, int count, double seconds);

// A constant-bit-rate MP3 made by sox from a generated tone.
bool makeCbrMp3(const QString& path, int bitRate, int sampleRate = 44100, int channels = 2,
                double seconds = 3.0);

// Runs a tool (lame, ffmpeg, ...) with the arguments; false, with a warning, when it could not be
// started or did not exit with 0. Its standard output goes to output when given.
bool runTool(const QString& program, const QStringList& arguments, QByteArray* output = nullptr);

// Encodes a WAV file with the LAME command-line encoder (an encoder independent of sox, for
// fixtures only), quietly, with the options (such as "-V2").
bool makeLameMp3(const QString& wav, const QString& mp3, const QStringList& options);

// Cuts an MP3 into tracks of about `seconds` each with FFmpeg's segment muxer, without decoding:
// every track after the first starts mid-stream. Returns <folder>/<prefix>0.mp3, ... in order,
// none when FFmpeg failed.
QStringList cutWithSegmentMuxer(const QString& mp3, double seconds, const QString& folder,
                                const QString& prefix);

// An encoder command line without what keeps the result's length exact: "--ignore-length", the trim
// effects, and the copy of the source the encoder may read instead of it (named back to source).
QString withoutExactLength(const QString& commandLine, const QString& source);

QByteArray readAll(const QString& path);
bool writeAll(const QString& path, const QByteArray& bytes);

// Writes an executable shell script with the body after "#!/bin/sh".
bool writeScript(const QString& path, const QString& body);

// An ID3v2.3 tag of the given payload size (a TIT2 frame and zero padding).
QByteArray id3v2Tag(int payloadSize = 200);
// An ID3v1 block of 128 bytes.
QByteArray id3v1Tag();
// An APE tag with one item: version 2 with header and footer, or version 1 (a footer only).
QByteArray apeTag(bool version1 = false);
// One file of each kind a file's facts tell apart, in `folder`: VBR with a Xing frame (xing.mp3)
// and without (noxing.mp3), CBR with an Info frame (info.mp3) and without (cbr.mp3), mono 22.05 kHz
// (mono22.mp3), MPEG 2.5 (mpeg25.mp3), tags around the audio (tagged.mp3), junk after it
// (junk.mp3), a text named .mp3 (text.mp3) and a named pipe (pipe.mp3).
bool makeFilesOfEveryKind(const QString& folder);
// A Lyrics3 (version 2) block with a lyrics field, which stands before an ID3v1 tag.
QByteArray lyrics3v2Tag();
// An ID3v2.4 tag with a footer, as some tools append it after the audio.
QByteArray appendedId3v24Tag();
// An ID3v2.4 tag whose footer flag is set although it has no footer.
QByteArray id3v24TagWithoutItsFooter();

// A small tmpfs mounted on an existing folder for as long as it lives (only root can mount one):
// a full disk or a read-only file system on demand.
class SmallFileSystem {
public:
    SmallFileSystem(const QString& folder, const QString& options);
    ~SmallFileSystem();
    bool mounted() const { return m_mounted; }

private:
    QString m_folder;
    bool m_mounted = false;
};

// Points TMPDIR (and so QDir::tempPath) at a folder of its own for as long as it lives, so that the
// encoder's staging folder never meets another test's.
class OwnTempFolder {
public:
    OwnTempFolder();
    ~OwnTempFolder();
    QString path() const { return m_dir.path(); }
    // Where a run started now stages its encoder and lists its temporary results.
    QString stagingFolder() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

} // namespace Mp3Fixtures
