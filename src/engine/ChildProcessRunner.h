// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/ProgressDisplay.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quillmoor {

// Result of a child that could not be started: this base plus the system error number (errno),
// taken as a signed 32-bit value.
constexpr int StartFailureBase = static_cast<int>(0x80040000u);
constexpr bool IsStartFailure(int result)
{
    return result >= StartFailureBase && result < StartFailureBase + 0x10000;
}
// Result of a child that was ended by a signal: this base plus the signal number, never 0.
constexpr int CrashedChildBase = 128;

// The nearest integer, halves to the even neighbour (2.5 gives 2, 3.5 gives 4).
double RoundHalfEven(double value);

// What a child left behind besides its exit code.
struct ChildOutcome {
    QByteArray output;    // what it printed on stdout and stderr together; the last 64 KiB
    bool crashed = false; // ended by a signal
    int errorNumber = 0;  // errno of a failed start
};

// The errno an exec of the program would fail with, or 0 when it looks startable.
int StartProblem(const QString& program);
// The errno named in QProcess's description of a failed start.
int ErrnoFromStartFailure(const QString& description);

// Starts the program with the arguments (never through a shell) and waits for it to end in a
// nested event loop, so that the window stays live. The loop wakes at once when the child ends and
// every `interval` milliseconds for the wait counter: from the 50th wake on, the bar's text shows
// the progress text, ", " when that is not empty, "Please wait.. " and the count from 0; every 150
// wakes from then on the bar advances by a tenth of the current file's share, up to a cap below the
// next file's share. Afterwards the bar's text is the progress text again ("Progress Bar" when
// empty). The bar may be null: then the runner only waits.
//
// Returns the child's exit code, CrashedChildBase plus the signal number when it was killed, or
// StartFailureBase plus errno when it could not be started (the bar is then left alone). The wait
// never ends while the child still runs; a failure while updating the bar is thrown only after the
// child has ended. The window style (0 to 6, hidden or minimized) has no effect here: every child
// runs without a window.
int RunAndWait(const QString& program, const QStringList& arguments, int windowStyle,
               IProgressDisplay* progressBar, const QString& progressText, int startValue, int totalCount,
               int interval = 100, ChildOutcome* outcome = nullptr);

} // namespace quillmoor
