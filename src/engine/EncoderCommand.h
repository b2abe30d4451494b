// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/ChildProcessRunner.h"
#include "mp3/Mp3FrameReader.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace quillmoor {

// The encoder a run starts: its staged copy, or, where the temporary folder does not let programs
// run (mounted noexec), the system's own tool by its absolute path. Throws (70) saying so plainly
// when neither can run.
QString runnableEncoderTool(const QString& stagedTool, const QString& systemTool);

// The bit rate of a text such as "128 kbps": every "kbps" removed (any letter case), spaces trimmed,
// the number at the start (0 when there is none), rounded half to even. Throws an overflow (6)
// outside -32,768..32,767.
qint16 bitRateFromText(const QString& text);

// An MP3 frame carries only the bit rates of its MPEG version, and the encoder keeps the source's
// sample rate unless told otherwise. This gives a standard MP3 sample rate that carries the bit
// rate when the source's rate cannot, or nothing when the source's own rate carries it (or the bit
// rate is no layer III rate at all). Of the rates that carry it, the one nearest to the source's:
// the smallest change to the sound, keeping as much of its bandwidth as the bit rate allows.
std::optional<int> outputSampleRateFor(int bitRate, int sourceSampleRate);

// What the encoder's arguments gain to keep exactly the music: options that go before the input
// and effects that go after the output (engine/ExactLengthPlan.h makes them).
struct TrimArguments {
    QStringList options;
    QStringList effects;
};

// The encoder command as text, for display and tests: the quoted tool path, the quoted source,
// " -C ", the bit rate, the sample-rate option when one is needed, and the quoted output path; with
// a trim, its options before the source and its effects at the end.
QString buildEncoderCommandLine(const QString& toolPath, const QString& source, int bitRate,
                                const QString& output, std::optional<int> sampleRate = std::nullopt,
                                const TrimArguments& trim = {});
// The same command as the argument list it is run with. A path that is not absolute is given as
// "./path", so that no file name is taken for one of the encoder's options or special inputs.
QStringList encoderArguments(const QString& source, int bitRate, const QString& output,
                             std::optional<int> sampleRate = std::nullopt, const TrimArguments& trim = {});

} // namespace quillmoor
