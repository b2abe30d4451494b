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

#include <QSet>
#include <QThread>
#include <QTimer>
#include <fcntl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <sys/stat.h>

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

// The thread pool hands a work item to a worker, and a queued call hands its result back, under Qt's
// own locks, which ThreadSanitizer cannot see inside the uninstrumented Qt. These marks tell it of
// that order; they cost nothing in other builds. (A fixed address: reading a capture to find a
// per-item one would itself come before the mark.)
char toWorker, toLoop;
void handOver([[maybe_unused]] char& direction)
{
#ifdef QUILLMOOR_TSAN
    __tsan_release(&direction);
#endif
}
void takeOver([[maybe_unused]] char& direction)
{
#ifdef QUILLMOOR_TSAN
    __tsan_acquire(&direction);
#endif
}
// The queued call's own storage is written by the worker as Qt posts it and freed by whichever thread
// lets go of it last, both under Qt's reference count: the worker's part of that is left unchecked.
template <typename Call> void postUnchecked(Call post)
{
#ifdef QUILLMOOR_TSAN
    __tsan_ignore_thread_begin();
    post();
    __tsan_ignore_thread_end();
#else
    post();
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

// Preparing and Prepared run ahead of the encoders, so that an encoder never waits for its file to
// be read; Verifying covers the checks, the tag copy and the rename on a worker. Converted, Failed
// and Stopped are final.
enum class ConversionRun::JobState {
    Waiting,
    Preparing,
    Prepared,
    Encoding,
    Verifying,
    Converted,
    Failed,
    Stopped
};

// Lives on the run's thread only: workers get copies of what they need and send results back
// through queued calls, so no Job is touched from two threads.
struct ConversionRun::Job {
    int index = 0;
    QString source;
    PlannedOutput plan;
    JobState state = JobState::Waiting;
    int startSerial = -1;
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
};

ConversionRun::ConversionRun(IConversionObserver& observer, QObject* parent)
    : QObject(parent), m_observer(observer)
{
    m_pool.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
}

ConversionRun::~ConversionRun()
{
    abortNow();
    m_pool.waitForDone();
}

template <typename Work, typename Done> void ConversionRun::onWorker(Work work, Done done)
{
    ++m_pendingWorkers;
    const std::shared_ptr<std::atomic<bool>> cancelled = m_cancelled;
    // The work is in place before the mark that hands it over.
    std::function<void()> task = [this, work, done, cancelled] {
        takeOver(toWorker);
        auto result = work();
        handOver(toLoop);
        postUnchecked([&] {
            QMetaObject::invokeMethod(
                this,
                [this, done, cancelled, result = std::move(result)] {
                    takeOver(toLoop);
                    --m_pendingWorkers;
                    // After abortNow() nothing of the old run may act any more.
                    if (m_cancelled != cancelled || !isRunning())
                        return;
                    done(result);
                },
                Qt::QueuedConnection);
        });
    };
    handOver(toWorker);
    m_pool.start(std::move(task));
}

void ConversionRun::start(const ConversionRequest& request)
{
    if (isRunning())
        return;
    moveTo(Phase::Staging);
    m_request = request;
    m_request.jobs = std::clamp(request.jobs, 1, 64);
    m_cancelled = std::make_shared<std::atomic<bool>>(false);
    m_jobs.clear();
    m_converting.clear();
    m_ahead.clear();
    m_outcomes.clear();
    m_nextJob = m_encoding = m_done = m_percent = m_startSerial = 0;
    m_audio = {};
    m_runFolder.clear();
    m_toolPath.clear();
    m_clock.start();
    m_lastProgress.invalidate();

    const ConversionRequest snapshot = m_request;
    const std::shared_ptr<std::atomic<bool>> cancelled = m_cancelled;
    onWorker([snapshot, cancelled] { return stageAndPlan(snapshot, *cancelled); },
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
                 moveTo(Phase::Converting);
                 reportProgress(true);
                 startMoreJobs();
                 checkForEnd();
             });
}

void ConversionRun::moveTo(Phase next)
{
    // Staging, Converting and Finishing follow each other; the program's end may cut in anywhere.
    [[maybe_unused]] const bool legal = next == Phase::Idle || int(next) == int(m_phase) + 1;
    Q_ASSERT(legal);
    m_phase = next;
}

void ConversionRun::moveTo(Job& job, JobState next, const Failure& failure, const FinishedFile* placed)
{
    const JobState from = job.state;
    [[maybe_unused]] bool legal = false;
    switch (next) {
    case JobState::Waiting:
        break;
    case JobState::Preparing:
        legal = from == JobState::Waiting;
        break;
    case JobState::Prepared:
        legal = from == JobState::Preparing;
        break;
    case JobState::Encoding:
        legal = from == JobState::Prepared;
        break;
    case JobState::Verifying: // a file copied unchanged needs no encoder
        legal = from == JobState::Encoding || from == JobState::Preparing;
        break;
    case JobState::Converted:
        legal = (from == JobState::Verifying || from == JobState::Preparing) && placed && placed->placed;
        break;
    case JobState::Failed:
        legal = (from == JobState::Waiting || from == JobState::Preparing || from == JobState::Verifying) &&
                failure.kind != FailureKind::None && failure.kind != FailureKind::Stopped;
        break;
    case JobState::Stopped:
        legal = from != JobState::Converted && from != JobState::Failed && from != JobState::Stopped;
        break;
    }
    Q_ASSERT(legal);

    if (from == JobState::Encoding)
        --m_encoding;
    job.state = next;
    switch (next) {
    case JobState::Preparing:
        m_ahead.push_back(&job);
        break;
    case JobState::Encoding:
        ++m_encoding;
        job.startSerial = m_startSerial++;
        m_converting.push_back(&job);
        break;
    case JobState::Converted:
        job.outcome.converted = true;
        job.outcome.alreadyAtRate = job.prepared.alreadyAtRate;
        // Left in place, the original was never resampled.
        if (from == JobState::Verifying)
            job.outcome.resampledTo = job.prepared.sampleRate.value_or(0);
        job.outcome.result = placed->outputPath;
        job.outcome.savedUnderAnotherName = placed->savedUnderAnotherName;
        job.outcome.placed = placed->placedResult;
        job.outcome.note = placed->note;
        break;
    case JobState::Failed:
        job.outcome.failure = failure;
        break;
    case JobState::Stopped:
        job.outcome.failure = {FailureKind::Stopped};
        break;
    default:
        break;
    }
    if (next == JobState::Converted || next == JobState::Failed || next == JobState::Stopped)
        m_converting.erase(std::remove(m_converting.begin(), m_converting.end(), &job), m_converting.end());
}

void ConversionRun::startMoreJobs()
{
    if (m_phase != Phase::Converting || stopping())
        return;
    const int limit = std::min<int>(m_request.jobs, int(m_jobs.size()));
    for (;;) {
        // Encoders start in list order, each as soon as its file is ready and a slot is free.
        // A file that needs no encoder (copied, or failed) leaves the queue without a slot.
        while (!m_ahead.empty() && m_ahead.front()->state != JobState::Preparing) {
            Job& job = *m_ahead.front();
            if (job.state == JobState::Prepared && m_encoding >= limit)
                break;
            m_ahead.pop_front();
            if (job.state == JobState::Prepared)
                startEncoder(job);
        }
        // As many files are read ahead as there are slots, as long as their copies fit the bound.
        if (m_nextJob >= int(m_jobs.size()) || int(m_ahead.size()) >= limit)
            return;
        if (m_encoding + int(m_ahead.size()) >= limit && !m_jobs[size_t(m_nextJob)]->plan.failure) {
            qint64 copies = 2 * m_jobs[size_t(m_nextJob)]->sourceBytes + 16;
            for (const Job* ahead : m_ahead)
                copies += ahead->copyBytes();
            if (copies > ReadAheadCopyBytes)
                return;
        }
        Job& job = *m_jobs[size_t(m_nextJob++)];
        if (job.plan.failure) {
            if (job.plan.failure.kind == FailureKind::Stopped)
                moveTo(job, JobState::Stopped);
            else
                moveTo(job, JobState::Failed, job.plan.failure);
            record(job);
            continue;
        }
        prepareJob(job);
    }
}

void ConversionRun::prepareJob(Job& job)
{
    moveTo(job, JobState::Preparing);
    const QString source = job.source, output = job.plan.outputPath, runFolder = m_runFolder;
    const bool replaces = job.plan.replacesSource;
    const int bitRate = m_request.bitRate;
    const bool reencode = m_request.reencodeSameRate;
    const ResultFolders folders = job.plan.folders;
    // A reference captured by reference names the job itself, which the run keeps until it ends.
    onWorker([=] { return prepareFile(source, output, replaces, bitRate, runFolder, reencode, folders); },
             [this, &job](const PreparedFile& prepared) {
                 job.prepared = prepared;
                 if (job.duration() >= 0) {
                     m_audio.knownSeconds += job.duration();
                     ++m_audio.knownCount;
                 }
                 report(prepared.reports);
                 if (stopping()) {
                     job.prepared.result.reset();
                     removeJobFile(prepared.repairedInput);
                     moveTo(job, JobState::Stopped);
                 } else if (prepared.failure) {
                     moveTo(job, JobState::Failed, prepared.failure);
                 } else if (prepared.alreadyAtRate && job.plan.replacesSource) {
                     // Already what a conversion would make: the original stays, same file, same time.
                     FinishedFile unchanged;
                     unchanged.placed = true;
                     unchanged.outputPath = job.plan.outputPath;
                     moveTo(job, JobState::Converted, {}, &unchanged);
                 } else if (prepared.alreadyAtRate) {
                     // Copied without an encoder; its place in the read-ahead queue is given up.
                     finishJob(job);
                     startMoreJobs();
                     return;
                 } else {
                     moveTo(job, JobState::Prepared);
                     startMoreJobs();
                     return;
                 }
                 settle(job);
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
    moveTo(job, JobState::Encoding);
    m_observer.fileStarted(job.index);
    reportProgress(true);
    if (const int err = startProblem(m_toolPath)) {
        job.exitCode = StartFailureBase + err;
        job.child.errorNumber = err;
        encoderEnded(job);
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
        encoderEnded(job);
    });
    connect(process, &QProcess::errorOccurred, this, [this, &job](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || !job.process)
            return;
        job.child.errorNumber = errnoOfFailedStart(m_toolPath);
        job.exitCode = StartFailureBase + job.child.errorNumber;
        encoderEnded(job);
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

void ConversionRun::encoderEnded(Job& job)
{
    if (job.state != JobState::Encoding)
        return; // a failed start reports both an error and, sometimes, an end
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
    job.prepared.exactLength.reset(); // the encoder has read what it needed
    if (stopping()) {
        job.prepared.result.reset();
        moveTo(job, JobState::Stopped);
        settle(job);
        return;
    }
    // The slot is the encoder's: while this result is checked on a worker, the next file starts.
    finishJob(job);
    startMoreJobs();
}

void ConversionRun::finishJob(Job& job)
{
    moveTo(job, JobState::Verifying);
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
    onWorker([input, cancelled,
              copy] { return copy ? copyUnchanged(input, *cancelled) : finishFile(input, *cancelled); },
             [this, &job](const FinishedFile& finished) {
                 report(finished.reports);
                 if (finished.placed)
                     moveTo(job, JobState::Converted, {}, &finished);
                 else if (finished.failure.kind == FailureKind::Stopped || stopping())
                     moveTo(job, JobState::Stopped);
                 else
                     moveTo(job, JobState::Failed, finished.failure);
                 settle(job);
             });
}

void ConversionRun::record(Job& job)
{
    Q_ASSERT(job.state == JobState::Converted || job.state == JobState::Failed ||
             job.state == JobState::Stopped);
    if (job.duration() >= 0)
        m_audio.finishedKnownSeconds += job.duration();
    else
        ++m_audio.finishedUnknown;
    ++m_done;
    m_observer.fileFinished(job.outcome);
    reportProgress(true);
}

void ConversionRun::settle(Job& job)
{
    record(job);
    startMoreJobs();
    checkForEnd();
}

void ConversionRun::checkForEnd()
{
    if (m_phase != Phase::Converting || m_encoding > 0 || m_pendingWorkers > 0)
        return;
    const bool stopped = stopping();
    if (!stopped && (m_nextJob < int(m_jobs.size()) || !m_ahead.empty()))
        return;
    moveTo(Phase::Finishing);
    // Files that never started are listed as stopped.
    for (auto& job : m_jobs) {
        if (job->state == JobState::Waiting)
            moveTo(*job, JobState::Stopped);
        Q_ASSERT(job->state == JobState::Converted || job->state == JobState::Failed ||
                 job->state == JobState::Stopped);
        m_outcomes.append(job->outcome);
    }
    removeRunFolder(m_runFolder);
    m_runFolder.clear();
    if (!stopped) {
        m_percent = 100;
        reportProgress(true);
    }
    m_jobs.clear();
    m_converting.clear();
    m_ahead.clear();
    moveTo(Phase::Idle);
    const QList<FileOutcome> outcomes = m_outcomes;
    // Queued behind any error report still on its way, so the end comes last.
    QMetaObject::invokeMethod(
        this, [this, outcomes, stopped] { m_observer.runFinished(outcomes, stopped); }, Qt::QueuedConnection);
}

void ConversionRun::stop()
{
    if (!isRunning() || stopping())
        return;
    m_cancelled->store(true);
    for (auto& job : m_jobs) {
        if (job->state == JobState::Encoding && job->process)
            endChild(*job);
        if (job->state == JobState::Prepared) {
            // Read ahead but never started: its temporary result and any copy for the encoder go.
            job->prepared.result.reset();
            removeJobFile(job->prepared.repairedInput);
            job->prepared.exactLength.reset();
            moveTo(*job, JobState::Stopped);
            record(*job);
        }
    }
    m_ahead.clear();
    checkForEnd();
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
    QList<QProcess*> children;
    for (auto& job : m_jobs) {
        if (job->process) {
            job->process->disconnect(this);
            job->process->terminate();
            children.append(job->process);
        }
    }
    QElapsedTimer waited;
    waited.start();
    for (QProcess* child : children) {
        const int left = std::max<qint64>(1, AbortChildWaitMs - waited.elapsed());
        if (!child->waitForFinished(int(left))) {
            child->kill();
            child->waitForFinished(100);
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
    m_jobs.clear();
    m_converting.clear();
    m_ahead.clear();
    m_encoding = 0;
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
    if (m_phase != Phase::Converting && m_phase != Phase::Finishing)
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
    const Job* earliest = nullptr;
    for (const Job* job : m_converting) {
        const double length = job->duration() >= 0 ? job->duration() : typical;
        done += job->state == JobState::Encoding ? std::min(job->secondsRead, length) : length;
        if (!earliest || job->startSerial < earliest->startSerial)
            earliest = job;
    }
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
