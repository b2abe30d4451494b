// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/CommandLine.h"
#include "engine/ConversionObserver.h"
#include "engine/ConversionRequest.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <cstdio>

namespace quillmoor {

class ConversionRun;

// `quillmoor --convert`: the window's conversion run without a window. Progress goes to standard
// error, the end message to standard output; nothing is read from or written to the settings.
class BatchConversion : public QObject, public IConversionObserver {
    Q_OBJECT
public:
    // Exit statuses besides 0 (every file converted).
    static constexpr int SomeNotConverted = 1;
    static constexpr int UsageError = 2;
    static constexpr int Interrupted = 130;

    struct Output {
        std::FILE* out = stdout;
        std::FILE* err = stderr;
        // One redrawn progress line (a terminal) instead of one line per finished file.
        bool errIsTerminal = false;
    };

    BatchConversion(const CommandLineRequest& request, Output output, QObject* parent = nullptr);
    ~BatchConversion() override;

    // Gathers the files (folders are searched for "*.mp3" as a dropped folder is) and starts the
    // run from the event loop; finished() tells the exit status.
    void start();
    // Ctrl-C or SIGTERM: stops the run as the Stop button does; the exit status is then 130.
    void interrupt();

    // The files and folders of the request as the run gets them, in order. Files of the folders whose
    // names are not UTF-8 cannot be converted: they are counted in namesNotUtf8. baseFolders gets,
    // for each file, the folder argument it was found in (empty for a file given by itself). The
    // scan leaves out leaveOut (the output folder) wherever it lies inside a folder given.
    static QStringList gatherFiles(const QStringList& paths, std::FILE* err, int* namesNotUtf8,
                                   QStringList* baseFolders = nullptr, const QStringList& leaveOut = {},
                                   int* foldersLeftOut = nullptr);

    // The files of the request as the run gets them: those of the paths given, then those of the
    // list (--files-from), read a block at a time, keeping only the shard's files (--shard). Returns
    // false when the list could not be read to its end; what it said is reported on `err`.
    static bool gatherRequestFiles(const CommandLineRequest& request, const QStringList& paths,
                                   std::FILE* err, QStringList* files, QStringList* baseFolders,
                                   int* namesNotUtf8, const QStringList& leaveOut,
                                   int* foldersLeftOut = nullptr);

    // A text that may hold a name, with its control characters escaped as the run's lines show them.
    static QString escapedForTerminal(const QString& text);
    // A finished file as the run's lines tell it ("converted: ...", "skipped: ...: reason",
    // "not converted: ...: reason"), escaped, without a line end.
    static QString fileLine(const FileOutcome& outcome);
    // The run's choices as the command line gives them (bit rate, destination, jobs, names taken,
    // same-rate files, folders kept); the files are the caller's.
    static void takeChoices(const CommandLineRequest& commandLine, ConversionRequest& request);

Q_SIGNALS:
    void finished(int exitStatus);

private:
    void progressChanged(const RunProgress& progress) override;
    void fileFinished(const FileOutcome& outcome) override;
    void stepFailed(int line, const QString& description) override;
    void runFinished(const QList<FileOutcome>& outcomes, bool stopped) override;
    void clearProgressLine();
    // --dry-run: prints what the run would do to each file, changes nothing; returns the exit status.
    int printPlan(const ConversionRequest& request);
    // Says which of the given paths cannot be looked at; returns those that can.
    QStringList existingPaths();

    CommandLineRequest m_commandLine;
    Output m_output;
    ConversionRun* m_run = nullptr;
    int m_fileCount = 0;
    int m_filesFinished = 0;
    int m_shownFilesDone = -1;
    int m_namesNotUtf8 = 0;
    int m_pathsMissing = 0; // paths given that could not be looked at
    int m_foldersLeftOut = 0;
    bool m_interrupted = false;
    bool m_progressShown = false;
    bool m_listUnread = false; // the list of --files-from could not be read to its end
    QElapsedTimer m_lastRedraw;
};

} // namespace quillmoor
