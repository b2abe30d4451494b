// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/PathLists.h"
#include "engine/ConversionRequest.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quillmoor {

// What the program was asked to do on its command line:
//   quillmoor [OPTIONS] [FILE|FOLDER ...]
// Parsed without any application object, so that --help, --version and usage errors need no display
// and the program knows which kind of application to start.
struct CommandLineRequest {
    enum class Mode {
        Window,     // open the window (or hand the paths to the one already open)
        Convert,    // convert without a window
        Watch,      // convert what arrives in a folder, until stopped
        Info,       // print each file's facts, change nothing
        Help,       // print `message` on standard output, exit 0
        Version,    // print `message` on standard output, exit 0
        UsageError, // print `message` on standard error, exit 2
    };

    Mode mode = Mode::Window;
    // Files and folders, made absolute against the folder the program was started in.
    QStringList paths;
    bool newWindow = false;

    // Batch mode only.
    int bitRate = 0; // kbps, one of CommandLine::bitRates()
    Destination destination = Destination::OutputFolder;
    QString outputFolder; // absolute, without a trailing separator (except the root)
    int jobs = 0;         // 0: the engine's default
    IfExists ifExists = IfExists::Rename;
    bool quiet = false;
    bool reencode = false; // encode files already at the rate too
    bool flat = false;     // every result straight into the output folder, no folder tree
    bool dryRun = false;   // print what would happen, change nothing
    // --files-from: a file listing the paths to convert ("-": standard input), read at the run's
    // start; entries end with a line feed, or a NUL with `nulSeparated`.
    QString filesFrom;
    bool nulSeparated = false;
    Shard shard; // --shard K/N: only the files that fall to share K of N
    // --watch: the folder watched, absolute, without a trailing separator (except the root).
    QString watchFolder;
    // The folder the program was started in: relative listed paths are taken against it.
    QString workingFolder;

    // Help, version, a usage error, or what the window leaves out.
    QString message;
    int exitStatus() const { return mode == Mode::UsageError ? 2 : 0; }
};

namespace CommandLine {

// Exit status of a usage error.
constexpr int UsageErrorStatus = 2;
// Most parallel jobs a batch may ask for.
constexpr int MaxJobs = 64;
// Most shares a library may be split into.
constexpr int MaxShards = 100000;

// The bit rates of the window's bit-rate box, in kbps, largest first.
QList<int> bitRates();

// arguments[0] is the program's own name; relative paths are taken against workingFolder.
CommandLineRequest parse(const QStringList& arguments, const QString& workingFolder);
// The same for the program's own arguments as the system gives them. A name whose bytes are not
// UTF-8 cannot be held as text, so it reaches no file: with --convert that is a usage error; for the
// window it is left out, and `message` says so.
CommandLineRequest parse(int argc, const char* const* argv, const QString& workingFolder);

QString helpText();
QString versionText();

} // namespace CommandLine

} // namespace quillmoor
