// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/FileOutcome.h"

#include <QList>
#include <QString>
#include <optional>

namespace quillmoor {

// How far a run has got.
struct RunProgress {
    int percent = 0;                // share of the batch's audio done, never decreasing, 100 only at the end
    int filesDone = 0;              // files finished, converted or not
    int fileCount = 0;              // files in the run
    QString fileName;               // the earliest-started file still running, empty when none
    int filePosition = 0;           // its position in the run, from 1
    std::optional<int> secondsLeft; // once the estimate is steady
};

// Where a run reports. Every call comes on the thread that started the run, from the event loop.
class IConversionObserver {
public:
    virtual ~IConversionObserver() = default;
    virtual void progressChanged(const RunProgress& progress) = 0;
    // The encoder of the request's file `index` (from 0) has started.
    virtual void fileStarted(int /*index*/) {}
    // The share of that file its encoder has read, 0 to 100; sent when the whole percent changes.
    virtual void fileProgress(int /*index*/, int /*percent*/) {}
    virtual void fileFinished(const FileOutcome& outcome) = 0;
    // A numbered step failed in a way no file's reason covers (an unexpected error).
    virtual void stepFailed(int line, const QString& description) = 0;
    // The run has ended and cleaned up; outcomes are in list order.
    virtual void runFinished(const QList<FileOutcome>& outcomes, bool stopped) = 0;
};

} // namespace quillmoor
