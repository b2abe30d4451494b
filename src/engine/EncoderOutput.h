// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/ChildProcessRunner.h"
#include "engine/Failure.h"
#include "mp3/Mp3FrameReader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Reading what the encoder printed and what it wrote: its progress, its messages, and whether its
// result counts as converted.
namespace quillmoor {

// The seconds of audio the encoder has read, from one line of its progress display ("In:12.34%
// 00:01:02.50 [...]"); nothing when the line is no progress line.
std::optional<double> encoderSecondsRead(const QString& line);

// The encoder's message that follows its progress display on the same line ("In:0.00% ... Clip:0
// sox FAIL sox: ..."): sox ends the display with no line break before a failure. Empty when none.
QString messageAfterProgress(const QString& line);

// The encoder's own lines (warnings, failures), without its header and progress display, each
// without the folder of the program in front of it.
QStringList encoderMessageLines(const QByteArray& output);

// What one of the encoder's lines tells where only its words can: sox names a system error by its
// text and its MP3 decoder's failures in the decoder's words.
enum class EncoderMessage {
    None,
    DiskFull,       // no room left on the disk, or the user's quota is used up
    WriteFailed,    // a write failed, with no reason given
    NoPermission,   // writing was refused
    InputNotDecoded // the input could not be opened or decoded as MP3
};
// The first of the encoder's messages in the table that the line holds (file names, which sox
// quotes as `name', are not read).
EncoderMessage encoderMessageOf(const QString& line);
// Whether any of the lines holds the message (a line may hold more than one).
bool encoderSays(const QStringList& lines, EncoderMessage message);

// Why a result does not count as converted; None when it does. A result counts only when the encoder
// exited with 0, printed no FAIL line and no write warning, and the result reads as MP3 frames from
// its first audio frame to its end, every audio frame at one bit rate (the chosen one when that is
// a layer III rate), lasting within half a second of the source.
struct ResultCheck {
    enum class Problem {
        None,
        NotStarted,       // the encoder could not be started (errorNumber)
        Crashed,          // ended by a signal
        FailLine,         // it printed a FAIL line, or ended with an exit code other than 0
        WriteWarning,     // it warned that a write failed
        SourceUnreadable, // the source holds no audio it could read
        NoResult,         // it wrote nothing
        ResultIncomplete, // the result does not read as MP3 frames to its end
        NotConstantRate,
        WrongRate,
        WrongLength,
    };
    Problem problem = Problem::None;
    int errorNumber = 0;            // NotStarted: the system error of the start
    bool lastFrameCutShort = false; // ResultIncomplete: the result ends inside its last frame
    QString detail;                 // plain words, with the encoder's own line where there is one
    explicit operator bool() const { return problem != Problem::None; }
};
ResultCheck checkConvertedResult(int exitCode, const ChildOutcome& child, const Mp3Scan& source,
                                 const Mp3Scan& result, int bitRate);

// Why the file was not converted, from the check of its result, the encoder's messages and the state
// of the output folder (a disk that has filled up, a folder that is gone).
Failure encoderFailure(const ResultCheck& check, const ChildOutcome& child, const Mp3Scan& source,
                       const QString& outputPath, int bitRate);

} // namespace quillmoor
