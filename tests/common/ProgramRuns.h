// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QProcess;
class QProcessEnvironment;

// Helpers for tests that run a program and look at what it left: the real program's output, the
// files below a folder, and a permission case run again as an ordinary user.
namespace ProgramRuns {

// What a finished program said and how it ended; exitCode is -1 when it did not end normally in time.
struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
};

// Waits (up to two minutes) for a started process and collects its output.
Finished waitForProgram(QProcess& process);

// Every file below the folder, hidden ones too, as paths relative to it, sorted.
QStringList filesBelow(const QString& folder);

// How many files without a name, created in the folder, some process holds open (results while they
// are written), as /proc shows them.
int unnamedFilesHeldIn(const QString& folder);

// Preloads a stand-in library into the program started with `env`. A sanitized program wants its
// runtime first; the stand-ins change no memory, so that check is turned off.
void preload(QProcessEnvironment& env, const QString& library);

// Root writes and enters whatever the modes say, so as root a permission case runs again in a child
// process with the rights of "nobody", which must pass it: the current test function of a copy of
// this program, run from a folder of its own so the build tree's modes do not matter. `passLine` is
// the start of the line the child must print for the function ("PASS   : TestClass::function(").
// Fails the current test otherwise.
void rerunAsOrdinaryUser(const QString& passLine, int timeoutMs);

} // namespace ProgramRuns
