// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Sources whose music can be found sample for sample in what a decoder gives: a quiet tone with
// loud one-sample clicks, and the frames of the MP3 files made from it.
namespace Mp3Fixtures {

// 16-bit PCM: a quiet tone with one loud sample (on every channel) at each of clicks.
bool writeClickWav(const QString& path, int sampleRate, int channels, qint64 samples,
                   const QList<qint64>& clicks);

// A VBR source made by the real sox from a click file of the given length, as <folder>/<name>.mp3,
// with the LAME tag sox writes or without it, and with ID3v2 and ID3v1 tags around it when asked.
// Empty when it could not be made (or sox no longer writes a LAME tag).
QString makeClickSource(const QString& folder, const QString& name, int sampleRate, int channels,
                        qint64 samples, const QList<qint64>& clicks, bool lameTag, bool id3Tags);

// The bytes of the file without its first frame (a Xing/Info frame).
QByteArray withoutTagFrame(const QByteArray& mp3);
// The first count audio frames after the first frame.
QByteArray audioFrames(const QByteArray& mp3, int count);
// The first frame of the file (after any ID3v2 tag).
QByteArray firstFrame(const QByteArray& mp3);

} // namespace Mp3Fixtures
