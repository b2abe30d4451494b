// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/ConversionObserver.h"
#include "engine/ConversionRequest.h"
#include "engine/EncoderCommand.h"
#include "engine/FileConversion.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <deque>
#include <memory>
#include <vector>

class QProcess;
class QTimer;

namespace quillmoor {

// Converts the files of a request into constant-bit-rate MP3 files, several at once, each by its
// own encoder child. Everything slow (reading frames, copying tags, flushing to disk) runs on worker
// threads; the thread that starts the run only starts children, collects results and reports to the
// observer, from its event loop. A result takes its final name only when it is complete and
// verified, in one rename; an original is never touched otherwise.
class ConversionRun : public QObject {
    Q_OBJECT
public:
    explicit ConversionRun(IConversionObserver& observer, QObject* parent = nullptr);
    // Ends the run as abortNow() does when it is still going.
    ~ConversionRun() override;

    // Starts converting; returns at once. The observer hears runFinished() at the end, also when
    // nothing could be converted. A run that is going is not disturbed by a second start.
    void start(const ConversionRequest& request);
    // Ends the running children (SIGTERM, SIGKILL after the grace time), removes their temporary
    // results and starts no further file; the run then ends as usual, as stopped.
    void stop();
    // For the program's end: ends every child, removes every temporary result and the run's tool
    // at once, without reporting anything. The run is over when it returns.
    void abortNow();

    bool isRunning() const { return m_phase != Phase::Idle; }

    // Time a child has to end after SIGTERM before it is killed.
    void setStopGraceMilliseconds(int ms) { m_stopGrace = ms; }

private:
    struct Job;
    enum class JobState;
    // Idle: no run. Staging: the tool and the output names are being prepared on a worker.
    // Converting: files are read, encoded and placed (also while a stop winds the run down).
    // Finishing: the outcomes are being gathered, just before Idle again.
    enum class Phase { Idle, Staging, Converting, Finishing };

    void moveTo(Phase next);
    // The one place a job's state changes. A job that ends gets its outcome here: the failure for
    // Failed, the placed result for Converted, the plain "stopped" for Stopped.
    void moveTo(Job& job, JobState next, const Failure& failure = {}, const FinishedFile* placed = nullptr);
    // Set by stop() and abortNow(); the workers see the same flag.
    bool stopping() const { return m_cancelled && m_cancelled->load(); }

    void startMoreJobs();
    void prepareJob(Job& job);
    void startEncoder(Job& job);
    void encoderOutput(Job& job);
    void encoderEnded(Job& job);
    void finishJob(Job& job);
    void record(Job& job);
    void settle(Job& job);
    void endChild(Job& job);
    void checkForEnd();
    void reportProgress(bool force);
    void report(const QList<StepFailure>& reports);
    template <typename Work, typename Done> void onWorker(Work work, Done done);

    IConversionObserver& m_observer;
    QThreadPool m_pool;
    // Shared with the run's workers, which read it between steps; set once on the run's thread.
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    ConversionRequest m_request;
    Phase m_phase = Phase::Idle;
    int m_stopGrace = 2000;
    QString m_runFolder;
    QString m_toolPath;
    std::vector<std::unique_ptr<Job>> m_jobs;
    int m_nextJob = 0;
    int m_encoding = 0;             // jobs in the Encoding state, each holding an encoder slot
    std::deque<Job*> m_ahead;       // jobs sent to be read, in list order, until their encoder starts
    std::vector<Job*> m_converting; // encoding or being checked, in the order they started
    // The batch's audio, in seconds, for the progress.
    struct AudioTotals {
        double knownSeconds = 0; // files whose length has been read
        int knownCount = 0;
        double finishedKnownSeconds = 0;
        int finishedUnknown = 0; // finished before their length was known
    } m_audio;
    int m_done = 0;
    QList<FileOutcome> m_outcomes;
    QElapsedTimer m_clock;
    QElapsedTimer m_lastProgress;
    int m_percent = 0;
    int m_startSerial = 0;
    int m_pendingWorkers = 0;
};

} // namespace quillmoor
