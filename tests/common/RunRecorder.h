// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/ConversionRun.h"
#include "engine/RunReport.h"

#include <QList>
#include <QStringList>
#include <functional>

// Records what a conversion run reports, and runs one to its end on the event loop.
class RunRecorder : public quillmoor::IConversionObserver {
public:
    QList<quillmoor::RunProgress> progress;
    QList<quillmoor::FileOutcome> finishedFiles; // in the order they finished
    QStringList errorReports;                    // "line|description"
    QList<quillmoor::FileOutcome> outcomes;      // at the end, in list order
    bool stopped = false;
    bool ended = false;
    std::function<void(const quillmoor::RunProgress&)> onProgress;
    std::function<void(const quillmoor::FileOutcome&)> onFileFinished;

    void progressChanged(const quillmoor::RunProgress& p) override;
    void fileFinished(const quillmoor::FileOutcome& outcome) override;
    void stepFailed(int line, const QString& description) override;
    void runFinished(const QList<quillmoor::FileOutcome>& outcomes, bool stopped) override;

    // The end message the window would show.
    QString endMessage() const { return quillmoor::endMessage(outcomes, stopped); }
    // "<source>: <reason>" of every file not converted, in list order.
    QStringList notConverted() const;
};

// Starts the request and returns when the run has ended (or after the time limit, failing the test).
// `run` may be given to act on the run while it goes.
bool runToEnd(const quillmoor::ConversionRequest& request, RunRecorder& recorder,
              quillmoor::ConversionRun* run = nullptr, int timeoutMs = 120000);

// A request into the output folder with the given files.
quillmoor::ConversionRequest requestInto(const QString& outputFolder, const QStringList& files,
                                         int bitRate = 128, int jobs = 2);
// A request that replaces every original.
quillmoor::ConversionRequest requestReplacing(const QStringList& files, int bitRate = 128, int jobs = 2);
