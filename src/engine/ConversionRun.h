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
#include <array>
#include <atomic>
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

    // From start() until the observer hears runFinished() (also after the last file ended, while
    // that call is on its way), or until abortNow() returns.
    bool isRunning() const { return m_phase != Phase::Idle; }

    // Time a child has to end after SIGTERM before it is killed.
    void setStopGraceMilliseconds(int ms) { m_stopGrace = ms; }

private:
    struct Job;
    // A job goes Waiting, Preparing, Prepared, Encoding, Finishing, Done; it may leave out steps
    // (a file that needs no encoder, one that cannot be converted) and it may end Stopped from any
    // state before Done. Preparing and Prepared run ahead of the encoders, so that an encoder never
    // waits for its file to be read; Finishing covers the checks, the tag copy and the rename on a
    // worker. Done (converted or not, its outcome says) and Stopped are final.
    enum class JobState { Waiting, Preparing, Prepared, Encoding, Finishing, Done, Stopped, Count };
    enum class JobEvent;
    // Idle: no run. Staging: the tool and the output names are being prepared on a worker.
    // Converting: files are read, encoded and placed (also while a stop winds the run down).
    // Ended: the outcomes are gathered and the end is on its way to the observer.
    enum class Phase { Idle, Staging, Converting, Ended };

    void moveTo(Phase next);
    // Every event of a job comes here, and the rules of what follows what are here alone.
    // `finished` comes with JobEvent::Finished.
    void onJobEvent(Job& job, JobEvent event, const FinishedFile* finished = nullptr);
    // The one place a job's state changes; it keeps the counts by state.
    void setState(Job& job, JobState next);
    // Moves a job to Done or Stopped; the observer hears of it unless told otherwise.
    void endJob(Job& job, JobState last, bool tellObserver = true);
    int jobsIn(JobState state) const;
    // Set by stop() and abortNow(); the workers see the same flag.
    bool stopping() const { return m_cancelled && m_cancelled->load(); }

    void carryOn();
    void startMoreJobs();
    Job* nextToEncode();
    void prepareJob(Job& job);
    void startEncoder(Job& job);
    void encoderOutput(Job& job);
    void releaseEncoder(Job& job);
    void endChild(Job& job);
    void finishJob(Job& job);
    void checkForEnd();
    void clearJobs();
    void reportProgress(bool force);
    void report(const QList<StepFailure>& reports);
    // Runs `work` on the pool and gives its result to `done` on the run's thread; `line` is the step
    // an exception escaping the work is reported under.
    template <typename Work, typename Done> void onWorker(int line, Work work, Done done);

    IConversionObserver& m_observer;
    QThreadPool m_pool;
    // Shared with the run's workers, which read it between steps; set once on the run's thread.
    // A new one for each run, so that a worker's result finds out whether its run is still going.
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    ConversionRequest m_request;
    Phase m_phase = Phase::Idle;
    int m_stopGrace = 2000;
    QString m_runFolder;
    QString m_toolPath;
    std::vector<std::unique_ptr<Job>> m_jobs;
    int m_nextJob = 0;                                   // the next file to be read ahead, in list order
    int m_nextEncoder = 0;                               // no file before it waits for its encoder
    std::array<int, size_t(JobState::Count)> m_jobsIn{}; // how many jobs are in each state
    qint64 m_aheadCopyBytes = 0;    // what the copies of the files read ahead take (Job::copyBytes)
    std::vector<Job*> m_converting; // encoding or being checked, in the order they started
    int m_eventDepth = 0;           // events raised while one is handled only change states
    // The batch's audio, in seconds, for the progress.
    struct AudioTotals {
        double knownSeconds = 0; // files whose length has been read
        int knownCount = 0;
        double finishedKnownSeconds = 0;
        int finishedUnknown = 0; // finished before their length was known
    } m_audio;
    int m_done = 0;
    QElapsedTimer m_clock;
    QElapsedTimer m_lastProgress;
    int m_percent = 0;
};

} // namespace quillmoor
