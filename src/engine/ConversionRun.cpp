// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ConversionRun.h"

#include "base/PathHelpers.h"
#include "engine/EncoderOutput.h"
#include "engine/EncoderStaging.h"
#include "engine/FileConversion.h"
#include "engine/OutputNames.h"
#include "engine/QuillmoorError.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QScopedValueRollback>
#include <QThread>
#include <QTimer>
#include <QtConcurrentRun>
#include <fcntl.h>

#include <algorithm>
#include <cmath>
#include <sys/stat.h>
#include <type_traits>

#if defined(__SANITIZE_THREAD__)
#define QUILLMOOR_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUILLMOOR_TSAN 1
#endif
#endif
#ifdef QUILLMOOR_TSAN
#include <sanitizer/tsan_interface.h>
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
#endif

namespace quillmoor {

namespace {

// Qt hands a work item to a pool thread, and a queued call back to the run's thread, under its own
// locks and reference counts, which ThreadSanitizer cannot see inside the uninstrumented Qt. These
// marks tell it of that order: what one side wrote before a hand-over comes before what the other
// side does after it; the storage Qt builds around the item or the call is Qt's own, written and
// freed by whichever thread lets go of it last, and left unchecked. They cost nothing in other
// builds. (A fixed address: reading a capture to find a per-item one would itself come before the
// mark.)
char toWorker, toLoop;
template <typename Give> void handOver(char& direction, Give give)
{
#ifdef QUILLMOOR_TSAN
    __tsan_release(&direction);
    __tsan_ignore_thread_begin();
    give();
    __tsan_ignore_thread_end();
#else
    (void)direction;
    give();
#endif
}
void takeOver([[maybe_unused]] char& direction)
{
#ifdef QUILLMOOR_TSAN
    __tsan_acquire(&direction);
#endif
}

constexpr qsizetype OutputKept = 64 * 1024;
// The estimate of the time left is shown once it has something to stand on.
constexpr qint64 SteadyAfterMs = 3000;
constexpr double SteadyAfterShare = 0.05;
// How long the program's end waits for children and workers, so that it ends within a second.
constexpr int AbortChildWaitMs = 300;
constexpr int AbortWorkerWaitMs = 400;
// Files read ahead of the encoders may each need copies in the temporary folder (a copy of the audio
// after a broken tag, one the encoder's decoder can read to its end); those waiting for a slot hold
// at most this much, whatever the size of the files.
constexpr qint64 ReadAheadCopyBytes = 64 * 1024 * 1024;

// Made on a worker and handed by value to the run's thread.
struct StagingResult {
    QString runFolder;
    QString toolPath;
    Failure failure; // why the encoder could not be prepared
    QList<PlannedOutput> plans;
    QList<qint64> sourceBytes; // each file's size, 0 when unknown
    QList<StepFailure> reports;
};

// Stages the run's own tool and decides every output name, off the window's thread.
StagingResult stageAndPlan(const ConversionRequest& request, const std::atomic<bool>& cancelled)
{
    StagingResult result;
    QByteArray bytes;
    runJobStep(RunLine::ReadTool, result.reports, result.failure, [&] { bytes = readEncoderToolBytes(); });
    runJobStep(RunLine::RunFolder, result.reports, result.failure, [&] {
        prepareEncoderToolFolder();
        removeAbandonedRunFolders();
        result.runFolder = createRunFolder();
    });
    runJobStep(RunLine::WriteTool, result.reports, result.failure,
               [&] { result.toolPath = writeEncoderTool(result.runFolder, bytes); });
    // A temporary folder mounted noexec: the system's tool runs instead of the staged copy.
    runJobStep(RunLine::RunnableTool, result.reports, result.failure,
               [&] { result.toolPath = runnableEncoderTool(result.toolPath, encoderToolSource()); });
    if (const std::optional<StepFailure> failed =
            runNumberedStep(RunLine::PlanOutputs, [&] { result.plans = planOutputs(request, &cancelled); }))
        result.reports.append(*failed);
    for (const QString& file : request.files) {
        struct stat st;
        result.sourceBytes.append(::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_size : 0);
    }
    return result;
}

} // namespace

// What happens to a job. The run itself raises ReadTurn and EncoderTurn when the job's turn comes;
// the others come from the job's workers and encoder, or from the user and the program's end.
enum class ConversionRun::JobEvent {
    ReadTurn,     // its turn to be read came
    Prepared,     // its worker has read it (Job::prepared)
    EncoderTurn,  // it is the earliest file read, and an encoder slot is free
    EncoderEnded, // its encoder has ended or could not start (Job::child, Job::exitCode)
    Finished,     // its worker has checked and placed the result, or given it up
    Stop,         // the user stops the run
    Abort,        // the program ends: the job ends at once, without a word
};

// Lives on the run's thread only: workers get copies of what they need and send results back
// to the run's event loop, so no Job is touched from two threads.
struct ConversionRun::Job {
    int index = 0;
    QString source;
    PlannedOutput plan;
    JobState state = JobState::Waiting;
    bool encoderStarted = false;
    PreparedFile prepared;
    QProcess* process = nullptr;
    QByteArray pendingOutput; // an unfinished line of the encoder
    ChildOutcome child;
    int exitCode = 0;
    double secondsRead = 0;
    int percentReported = -1;
    QString commandLine;
    std::optional<qint64> exactMusicSamples;
    FileOutcome outcome;
    qint64 sourceBytes = 0;
    qint64 heldCopyBytes = 0; // copyBytes() as counted in the run's sum

    // What the copies made for the encoder take in the temporary folder: at most a copy of the
    // audio and a copy of that, before the file is read.
    qint64 copyBytes() const
    {
        if (state == JobState::Preparing)
            return 2 * sourceBytes + 16;
        if (state != JobState::Prepared)
            return 0;
        const qint64 size = prepared.sourceScan.fileSize;
        return (prepared.repairedInput.isEmpty() ? 0 : size) +
               (prepared.exactLength && prepared.exactLength->guardCopy ? size + 8 : 0);
    }

    double duration() const
    {
        return prepared.sourceScan.hasAudio() ? prepared.sourceScan.durationSeconds : -1;
    }

    // Its temporary result and the copies made for its encoder go.
    void letGoOfFiles()
    {
        prepared.result.reset();
        removeJobFile(prepared.repairedInput);
        prepared.exactLength.reset();
    }

    void setFailure(const Failure& failure)
    {
        Q_ASSERT(failure.kind != FailureKind::None && failure.kind != FailureKind::Stopped);
        outcome.failure = failure;
    }
};

ConversionRun::ConversionRun(IConversionObserver& observer, QObject* parent)
    : QObject(parent), m_observer(observer)
{
    m_pool.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
}

ConversionRun::~ConversionRun()
{
    abortNow();
    // No worker outlives the run: its result, queued to the run, goes with it.
    m_pool.waitForDone();
}

template <typename Work, typename Done> void ConversionRun::onWorker(int line, Work work, Done done)
{
    using Result = std::invoke_result_t<Work>;
    const std::shared_ptr<std::atomic<bool>> cancelled = m_cancelled;
    auto take = [this, cancelled, done](const Result& result) {
        takeOver(toLoop);
        // After abortNow() nothing of the old run may act any more.
        if (m_cancelled != cancelled || !isRunning())
            return;
        done(result);
    };
    handOver(toWorker, [&] {
        QtConcurrent::run(&m_pool, [work = std::move(work), line] {
            takeOver(toWorker);
            // The steps catch what they expect; whatever escapes them between steps (out of memory)
            // fails the work's file like a failed step, or the run would wait for it for ever.
            Result result;
            runJobStep(line, result.reports, result.failure, [&] { result = work(); });
            return result;
        }).then(QtFuture::Launch::Sync, [this, take](Result result) {
            // Where the work ended (or here, when it ended before this was attached): the
            // result waits its turn in the run's event loop, and goes with the run, whose end
            // waits for its workers.
            handOver(toLoop, [&] {
                QMetaObject::invokeMethod(
                    this, [take, result = std::move(result)] { take(result); }, Qt::QueuedConnection);
            });
        });
    });
}

void ConversionRun::start(const ConversionRequest& request)
{
    if (isRunning())
        return;
    moveTo(Phase::Staging);
    m_request = request;
    m_request.jobs = std::clamp(request.jobs, 1, 64);
    m_cancelled = std::make_shared<std::atomic<bool>>(false);
    clearJobs();
    m_done = m_percent = 0;
    m_audio = {};
    m_runFolder.clear();
    m_toolPath.clear();
    m_clock.start();
    m_lastProgress.invalidate();

    const ConversionRequest snapshot = m_request;
    const std::shared_ptr<std::atomic<bool>> cancelled = m_cancelled;
    onWorker(
        RunLine::ReadTool, [snapshot, cancelled] { return stageAndPlan(snapshot, *cancelled); },
        [this](const StagingResult& staging) {
            m_runFolder = staging.runFolder;
            m_toolPath = staging.toolPath;
            report(staging.reports);
            m_jobs.reserve(size_t(m_request.files.size()));
            for (int i = 0; i < m_request.files.size(); ++i) {
                auto job = std::make_unique<Job>();
                job->index = i;
                job->source = m_request.files.at(i);
                job->outcome.source = job->source;
                job->sourceBytes = staging.sourceBytes.value(i);
                job->outcome.index = i;
                job->outcome.bitRate = m_request.bitRate;
                if (i < staging.plans.size())
                    job->plan = staging.plans.at(i);
                else {
                    job->plan.failure = {FailureKind::NoOutputName};
                }
                if (staging.failure && !job->plan.failure)
                    job->plan.failure = {FailureKind::EncoderNotPrepared, 0, staging.failure.detail};
                m_jobs.push_back(std::move(job));
            }
            m_jobsIn[size_t(JobState::Waiting)] = int(m_jobs.size());
            moveTo(Phase::Converting);
            reportProgress(true);
            carryOn();
        });
}

void ConversionRun::moveTo(Phase next)
{
    // Staging, Converting and Ended follow each other; the program's end may cut in anywhere.
    [[maybe_unused]] const bool legal = next == Phase::Idle || int(next) == int(m_phase) + 1;
    Q_ASSERT(legal);
    m_phase = next;
}

void ConversionRun::onJobEvent(Job& job, JobEvent event, const FinishedFile* finished)
{
    {
        const QScopedValueRollback nested(m_eventDepth, m_eventDepth + 1);
        switch (event) {
        case JobEvent::ReadTurn:
            Q_ASSERT(job.state == JobState::Waiting);
            if (job.plan.failure.kind == FailureKind::Stopped) {
                endJob(job, JobState::Stopped);
            } else if (job.plan.failure) {
                job.setFailure(job.plan.failure);
                endJob(job, JobState::Done);
            } else {
                setState(job, JobState::Preparing);
                prepareJob(job);
            }
            break;

        case JobEvent::Prepared:
            Q_ASSERT(job.state == JobState::Preparing);
            if (job.duration() >= 0) {
                m_audio.knownSeconds += job.duration();
                ++m_audio.knownCount;
            }
            report(job.prepared.reports);
            if (stopping()) {
                job.letGoOfFiles();
                endJob(job, JobState::Stopped);
            } else if (job.prepared.failure) {
                job.setFailure(job.prepared.failure);
                endJob(job, JobState::Done);
            } else if (job.prepared.alreadyAtRate && job.plan.replacesSource) {
                // Already what a conversion would make: the original stays, same file, same time.
                job.outcome.converted = true;
                job.outcome.alreadyAtRate = true;
                job.outcome.result = job.plan.outputPath;
                endJob(job, JobState::Done);
            } else if (job.prepared.alreadyAtRate) {
                // Copied without an encoder; its place among the files read ahead is given up.
                setState(job, JobState::Finishing);
                finishJob(job);
            } else {
                setState(job, JobState::Prepared);
            }
            break;

        case JobEvent::EncoderTurn:
            Q_ASSERT(job.state == JobState::Prepared);
            setState(job, JobState::Encoding);
            startEncoder(job);
            break;

        case JobEvent::EncoderEnded:
            if (job.state != JobState::Encoding)
                break; // a failed start reports both an error and, sometimes, an end
            releaseEncoder(job);
            if (stopping()) {
                job.prepared.result.reset();
                endJob(job, JobState::Stopped);
            } else {
                // The slot is the encoder's: while this result is checked on a worker, the next
                // file starts.
                setState(job, JobState::Finishing);
                finishJob(job);
            }
            break;

        case JobEvent::Finished:
            Q_ASSERT(job.state == JobState::Finishing && finished);
            report(finished->reports);
            if (finished->placed) {
                job.outcome.converted = true;
                job.outcome.alreadyAtRate = job.prepared.alreadyAtRate;
                job.outcome.resampledTo = job.prepared.sampleRate.value_or(0);
                job.outcome.result = finished->outputPath;
                job.outcome.savedUnderAnotherName = finished->savedUnderAnotherName;
                job.outcome.placed = finished->placedResult;
                job.outcome.note = finished->note;
                endJob(job, JobState::Done);
            } else if (finished->failure.kind == FailureKind::Stopped || stopping()) {
                endJob(job, JobState::Stopped);
            } else {
                job.setFailure(finished->failure);
                endJob(job, JobState::Done);
            }
            break;

        case JobEvent::Stop:
            switch (job.state) {
            case JobState::Waiting: // never started: listed as stopped at the end
                endJob(job, JobState::Stopped, false);
                break;
            case JobState::Prepared: // read ahead but never started
                job.letGoOfFiles();
                endJob(job, JobState::Stopped);
                break;
            case JobState::Encoding: // its end comes as EncoderEnded
                if (job.process)
                    endChild(job);
                break;
            default: // a worker's result decides
                break;
            }
            break;

        case JobEvent::Abort:
            if (job.state == JobState::Done || job.state == JobState::Stopped)
                break;
            // The child is told to end here and waited for by abortNow(); a worker's result is let
            // go when it comes.
            if (job.process) {
                job.process->disconnect(this);
                job.process->terminate();
            }
            endJob(job, JobState::Stopped, false);
            break;
        }
    }
    // What the event set free (a slot, a place to read ahead, the run's end) is taken up once the
    // outermost event is handled: events raised meanwhile only change states.
    if (m_eventDepth == 0)
        carryOn();
}

void ConversionRun::setState(Job& job, JobState next)
{
    const JobState from = job.state;
    [[maybe_unused]] bool legal = false;
    switch (next) {
    case JobState::Preparing:
        legal = from == JobState::Waiting;
        break;
    case JobState::Prepared:
        legal = from == JobState::Preparing;
        break;
    case JobState::Encoding:
        legal = from == JobState::Prepared;
        break;
    case JobState::Finishing: // a file copied unchanged needs no encoder
        legal = from == JobState::Encoding || from == JobState::Preparing;
        break;
    case JobState::Done:
        legal = from == JobState::Waiting || from == JobState::Preparing || from == JobState::Finishing;
        break;
    case JobState::Stopped:
        legal = from != JobState::Done && from != JobState::Stopped;
        break;
    default:
        break;
    }
    Q_ASSERT(legal);

    --m_jobsIn[size_t(from)];
    ++m_jobsIn[size_t(next)];
    m_aheadCopyBytes -= job.heldCopyBytes;
    job.state = next;
    job.heldCopyBytes = job.copyBytes();
    m_aheadCopyBytes += job.heldCopyBytes;
    if (next == JobState::Encoding) {
        job.encoderStarted = true;
        m_converting.push_back(&job);
    } else if ((next == JobState::Done || next == JobState::Stopped) && job.encoderStarted) {
        m_converting.erase(std::find(m_converting.begin(), m_converting.end(), &job));
    }
}

void ConversionRun::endJob(Job& job, JobState last, bool tellObserver)
{
    Q_ASSERT(last == JobState::Done || last == JobState::Stopped);
    if (last == JobState::Stopped) {
        job.outcome.failure = {FailureKind::Stopped};
    }
    setState(job, last);
    if (!tellObserver)
        return;
    if (job.duration() >= 0)
        m_audio.finishedKnownSeconds += job.duration();
    else
        ++m_audio.finishedUnknown;
    ++m_done;
    m_observer.fileFinished(job.outcome);
    reportProgress(true);
}

int ConversionRun::jobsIn(JobState state) const
{
    return m_jobsIn[size_t(state)];
}

void ConversionRun::carryOn()
{
    {
        const QScopedValueRollback nested(m_eventDepth, m_eventDepth + 1);
        startMoreJobs();
    }
    checkForEnd();
}

void ConversionRun::startMoreJobs()
{
    if (m_phase != Phase::Converting)
        return;
    const int limit = std::min<int>(m_request.jobs, int(m_jobs.size()));
    while (!stopping()) {
        // Encoders start in list order, each as soon as its file is ready and a slot is free.
        Job* next = nextToEncode();
        if (next && next->state == JobState::Prepared && jobsIn(JobState::Encoding) < limit) {
            onJobEvent(*next, JobEvent::EncoderTurn);
            continue;
        }
        // As many files are read ahead as there are slots, as long as their copies fit the bound.
        const int ahead = jobsIn(JobState::Preparing) + jobsIn(JobState::Prepared);
        if (m_nextJob >= int(m_jobs.size()) || ahead >= limit)
            return;
        Job& job = *m_jobs[size_t(m_nextJob)];
        if (jobsIn(JobState::Encoding) + ahead >= limit && !job.plan.failure &&
            m_aheadCopyBytes + 2 * job.sourceBytes + 16 > ReadAheadCopyBytes)
            return;
        ++m_nextJob;
        onJobEvent(job, JobEvent::ReadTurn);
    }
}

ConversionRun::Job* ConversionRun::nextToEncode()
{
    // Every file before it has started its encoder or gone on without one; each is passed once.
    for (; m_nextEncoder < m_nextJob; ++m_nextEncoder) {
        Job* job = m_jobs[size_t(m_nextEncoder)].get();
        if (job->state == JobState::Preparing || job->state == JobState::Prepared)
            return job;
    }
    return nullptr;
}

void ConversionRun::prepareJob(Job& job)
{
    const QString source = job.source, output = job.plan.outputPath, runFolder = m_runFolder;
    const bool replaces = job.plan.replacesSource;
    const int bitRate = m_request.bitRate;
    const bool reencode = m_request.reencodeSameRate;
    const ResultFolders folders = job.plan.folders;
    const size_t index = size_t(job.index);
    onWorker(
        RunLine::ReadSource,
        [=] { return prepareFile(source, output, replaces, bitRate, runFolder, reencode, folders); },
        [this, index](const PreparedFile& prepared) {
            Job& read = *m_jobs[index];
            read.prepared = prepared;
            onJobEvent(read, JobEvent::Prepared);
        });
}

void ConversionRun::startEncoder(Job& job)
{
    const PreparedFile& prepared = job.prepared;
    // The encoder writes the result through a descriptor it inherits: the result has no name yet.
    const QString output = prepared.result->childPath();
    job.commandLine = buildEncoderCommandLine(m_toolPath, prepared.encoderReads(), m_request.bitRate, output,
                                              prepared.sampleRate, prepared.trim());
    job.outcome.commandLine = job.commandLine;
    m_observer.fileStarted(job.index);
    reportProgress(true);
    if (const int err = startProblem(m_toolPath)) {
        job.exitCode = StartFailureBase + err;
        job.child.errorNumber = err;
        onJobEvent(job, JobEvent::EncoderEnded);
        return;
    }
    auto* process = new QProcess(this);
    job.process = process;
    process->setProgram(m_toolPath);
    process->setArguments(encoderArguments(prepared.encoderReads(), m_request.bitRate, output,
                                           prepared.sampleRate, prepared.trim()));
    const int resultFd = prepared.result->fd();
    // Runs in the child only: there alone the result's descriptor stays open across exec.
    process->setChildProcessModifier([resultFd] { ::fcntl(resultFd, F_SETFD, 0); });
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::MergedChannels);
    connect(process, &QProcess::readyReadStandardOutput, this, [this, &job] { encoderOutput(job); });
    connect(process, &QProcess::finished, this, [this, &job] {
        encoderOutput(job);
        job.child.crashed = job.process->exitStatus() == QProcess::CrashExit;
        job.exitCode =
            job.child.crashed ? CrashedChildBase + job.process->exitCode() : job.process->exitCode();
        onJobEvent(job, JobEvent::EncoderEnded);
    });
    connect(process, &QProcess::errorOccurred, this, [this, &job](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || !job.process)
            return;
        job.child.errorNumber = errnoOfFailedStart(m_toolPath);
        job.exitCode = StartFailureBase + job.child.errorNumber;
        onJobEvent(job, JobEvent::EncoderEnded);
    });
    process->start();
}

void ConversionRun::encoderOutput(Job& job)
{
    if (!job.process)
        return;
    job.pendingOutput += job.process->readAllStandardOutput();
    // Progress lines end with a carriage return, messages with a line feed.
    qsizetype from = 0;
    for (qsizetype i = 0; i < job.pendingOutput.size(); ++i) {
        const char c = job.pendingOutput.at(i);
        if (c != '\r' && c != '\n')
            continue;
        const QByteArray line = job.pendingOutput.mid(from, i - from);
        from = i + 1;
        if (const std::optional<double> read = encoderSecondsRead(QString::fromLatin1(line))) {
            job.secondsRead = std::max(job.secondsRead, *read);
            // A failure may follow the display on the same line.
            const QString message = messageAfterProgress(QString::fromLocal8Bit(line));
            if (!message.isEmpty())
                job.child.output += message.toLocal8Bit() + '\n';
            continue;
        }
        if (line.isEmpty())
            continue;
        job.child.output += line + '\n';
        if (job.child.output.size() > OutputKept)
            job.child.output.remove(0, job.child.output.size() - OutputKept);
    }
    job.pendingOutput.remove(0, from);
    if (job.duration() > 0) {
        const int percent = std::clamp(int(job.secondsRead / job.duration() * 100), 0, 100);
        if (percent != job.percentReported) {
            job.percentReported = percent;
            m_observer.fileProgress(job.index, percent);
        }
    }
    reportProgress(false);
}

// The encoder has ended: what it said is kept, and what it needed to read goes.
void ConversionRun::releaseEncoder(Job& job)
{
    if (!job.pendingOutput.isEmpty()) {
        job.child.output += job.pendingOutput;
        job.pendingOutput.clear();
    }
    if (job.process) {
        job.process->disconnect(this);
        job.process->deleteLater();
        job.process = nullptr;
    }
    removeJobFile(job.prepared.repairedInput);
    if (job.prepared.exactLength)
        job.exactMusicSamples = job.prepared.exactLength->resultSamples;
    job.prepared.exactLength.reset();
}

void ConversionRun::finishJob(Job& job)
{
    FinishInput input;
    input.source = job.source;
    input.outputPath = job.plan.outputPath;
    input.replacesSource = job.plan.replacesSource;
    input.ownName = job.plan.ownName;
    input.number = job.plan.number;
    input.overwrites = job.plan.overwrites;
    input.replacesEarlier = job.plan.replacesEarlier;
    input.ifExists = m_request.ifExists;
    input.result = job.prepared.result;
    input.resultMode = job.prepared.resultMode;
    input.sourceScan = job.prepared.sourceScan;
    input.identity = job.prepared.identity;
    input.bitRate = m_request.bitRate;
    input.exitCode = job.exitCode;
    input.child = job.child;
    input.exactMusicSamples = job.exactMusicSamples;
    input.encoderTool = m_toolPath;
    const std::shared_ptr<std::atomic<bool>> cancelled = m_cancelled;
    const bool copy = job.prepared.alreadyAtRate;
    const size_t index = size_t(job.index);
    onWorker(
        copy ? RunLine::CopyUnchanged : RunLine::PlaceResult,
        [input, cancelled, copy] {
            return copy ? copyUnchanged(input, *cancelled) : finishFile(input, *cancelled);
        },
        [this, index](const FinishedFile& finished) {
            onJobEvent(*m_jobs[index], JobEvent::Finished, &finished);
        });
}

void ConversionRun::checkForEnd()
{
    // A job whose encoder or worker is busy is waited for, also when the run stops.
    if (m_phase != Phase::Converting ||
        jobsIn(JobState::Preparing) + jobsIn(JobState::Encoding) + jobsIn(JobState::Finishing) > 0)
        return;
    const bool stopped = stopping();
    if (!stopped && jobsIn(JobState::Done) + jobsIn(JobState::Stopped) < int(m_jobs.size()))
        return;
    moveTo(Phase::Ended);
    QList<FileOutcome> outcomes;
    outcomes.reserve(qsizetype(m_jobs.size()));
    {
        const QScopedValueRollback nested(m_eventDepth, m_eventDepth + 1);
        for (auto& job : m_jobs) {
            if (job->state == JobState::Waiting)
                onJobEvent(*job, JobEvent::Stop);
            Q_ASSERT(job->state == JobState::Done || job->state == JobState::Stopped);
            outcomes.append(job->outcome);
        }
    }
    removeRunFolder(m_runFolder);
    m_runFolder.clear();
    if (!stopped) {
        m_percent = 100;
        reportProgress(true);
    }
    clearJobs();
    // Queued behind any error report still on its way, so the end comes last; the run is going
    // until the observer hears of its end.
    QMetaObject::invokeMethod(
        this,
        [this, outcomes, stopped, run = m_cancelled] {
            // After abortNow() the run is over without a word.
            if (m_cancelled != run || m_phase != Phase::Ended)
                return;
            moveTo(Phase::Idle);
            m_observer.runFinished(outcomes, stopped);
        },
        Qt::QueuedConnection);
}

void ConversionRun::clearJobs()
{
    m_jobs.clear();
    m_converting.clear();
    m_jobsIn.fill(0);
    m_aheadCopyBytes = 0;
    m_nextJob = m_nextEncoder = 0;
}

void ConversionRun::stop()
{
    if ((m_phase != Phase::Staging && m_phase != Phase::Converting) || stopping())
        return;
    m_cancelled->store(true);
    {
        const QScopedValueRollback nested(m_eventDepth, m_eventDepth + 1);
        for (auto& job : m_jobs)
            onJobEvent(*job, JobEvent::Stop);
    }
    // Called from the observer while an event is handled, the run ends once that event is.
    if (m_eventDepth == 0)
        carryOn();
}

void ConversionRun::endChild(Job& job)
{
    QProcess* process = job.process;
    process->terminate();
    QTimer::singleShot(m_stopGrace, process, [process] {
        if (process->state() != QProcess::NotRunning)
            process->kill();
    });
}

void ConversionRun::abortNow()
{
    if (!isRunning())
        return;
    m_cancelled->store(true);
    {
        const QScopedValueRollback nested(m_eventDepth, m_eventDepth + 1);
        for (auto& job : m_jobs)
            onJobEvent(*job, JobEvent::Abort);
    }
    QElapsedTimer waited;
    waited.start();
    for (auto& job : m_jobs) {
        if (!job->process)
            continue;
        const int left = int(std::max<qint64>(1, AbortChildWaitMs - waited.elapsed()));
        if (!job->process->waitForFinished(left)) {
            job->process->kill();
            job->process->waitForFinished(100);
        }
    }
    // Workers may be writing a temporary result; give them a moment, then take what is ours (the
    // run's journal lists every temporary result it made).
    m_pool.waitForDone(AbortWorkerWaitMs);
    removeRunFolder(m_runFolder);
    m_runFolder.clear();
    for (auto& job : m_jobs)
        if (job->process)
            job->process->deleteLater();
    clearJobs();
    moveTo(Phase::Idle);
}

void ConversionRun::report(const QList<StepFailure>& reports)
{
    for (const StepFailure& failure : reports)
        QMetaObject::invokeMethod(
            this, [this, failure] { m_observer.stepFailed(failure.line, failure.description); },
            Qt::QueuedConnection);
}

void ConversionRun::reportProgress(bool force)
{
    if (m_phase != Phase::Converting && m_phase != Phase::Ended)
        return;
    // At most ten reports a second from the encoders' progress; every change of file at once.
    if (!force && m_lastProgress.isValid() && m_lastProgress.elapsed() < 100)
        return;
    m_lastProgress.start();

    // Kept as running sums, so that a report costs the files being converted, not the whole list.
    // A file whose length is not known yet counts as the average of those that are.
    const double typical = m_audio.knownCount > 0 ? m_audio.knownSeconds / m_audio.knownCount : 1.0;
    const double total = m_audio.knownSeconds + double(m_jobs.size() - size_t(m_audio.knownCount)) * typical;
    double done = m_audio.finishedKnownSeconds + m_audio.finishedUnknown * typical;
    for (const Job* job : m_converting) {
        const double length = job->duration() >= 0 ? job->duration() : typical;
        done += job->state == JobState::Encoding ? std::min(job->secondsRead, length) : length;
    }
    // The earliest-started file still running.
    const Job* earliest = m_converting.empty() ? nullptr : m_converting.front();
    const double share = total > 0 ? done / total : 0;
    if (m_phase == Phase::Converting)
        m_percent = std::max(m_percent, std::min(99, int(std::floor(share * 100))));

    RunProgress progress;
    progress.percent = m_percent;
    progress.filesDone = m_done;
    progress.fileCount = int(m_jobs.size());
    if (earliest) {
        progress.fileName = getFileNamePart(earliest->source);
        progress.filePosition = earliest->index + 1;
    }
    const qint64 elapsed = m_clock.elapsed();
    if (elapsed >= SteadyAfterMs && share >= SteadyAfterShare && share < 1)
        progress.secondsLeft = int(std::lround(elapsed / 1000.0 * (1 - share) / share));
    m_observer.progressChanged(progress);
}

} // namespace quillmoor
