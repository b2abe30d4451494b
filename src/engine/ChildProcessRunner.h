// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace quillmoor {

// Result of a child that could not be started: this base plus the system error number (errno),
// taken as a signed 32-bit value.
constexpr int StartFailureBase = static_cast<int>(0x80040000u);
constexpr bool isStartFailure(int result)
{
    return result >= StartFailureBase && result < StartFailureBase + 0x10000;
}
// Result of a child that was ended by a signal: this base plus the signal number, never 0.
constexpr int CrashedChildBase = 128;

// The nearest integer, halves to the even neighbour (2.5 gives 2, 3.5 gives 4).
double roundHalfEven(double value);

// What a child left behind besides its exit code.
struct ChildOutcome {
    QByteArray output;    // what it printed on stdout and stderr together; the last 64 KiB
    bool crashed = false; // ended by a signal
    int errorNumber = 0;  // errno of a failed start
};

// The errno an exec of the program would fail with, or 0 when it looks startable.
int startProblem(const QString& program);
// The errno of a start of the program that failed: the cause found again where the system tells it
// (too few free descriptors, a missing or unrunnable file), else ENOEXEC (the file is no program the
// system can run). QProcess words the failure without its number.
int errnoOfFailedStart(const QString& program);

} // namespace quillmoor
