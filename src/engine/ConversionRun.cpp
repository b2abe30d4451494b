// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ConversionRun.h"

#include "engine/EncoderStaging.h"
#include "engine/FileConversion.h"
#include "engine/OutputNames.h"
#include "engine/PathHelpers.h"
#include "engine/QuillmoorError.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <QTimer>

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
void HandOver([[maybe_unused]] char& direction)
{
#ifdef QUILLMOOR_TSAN
    __tsan_release(&direction);
#endif
}
void TakeOver([[maybe_unused]] char& direction)
{
#ifdef QUILLMOOR_TSAN
    __tsan_acquire(&direction);
#endif
}
// The queued call's own storage is written by the worker as Qt posts it and freed by whichever thread
// lets go of it last, both under Qt's reference count: the worker's part of that is left unchecked.
template <typename Call> void PostUnchecked(Call post)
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

// Preparing and Prepared run ahead of the encoders, so that an encoder never waits for its file to
// be read; Verifying covers the checks, the tag copy and the rename on a worker.
enum class JobState { Waiting, Preparing, Prepared, Encoding, Verifying, Converted, Failed, Stopped };

Failure stoppedFailure()
{
    return {FailureKind::Stopped,
            QCoreApplication::translate("FileConversion", "stopped before it was converted"),
            {}};
}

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
    RunJobStep(110, result.reports, result.failure, [&] { bytes = ReadEncoderToolBytes(); });
    RunJobStep(112, result.reports, result.failure, [&] {
        PrepareEncoderToolFolder();
        RemoveAbandonedRunFolders();
        result.runFolder = CreateRunFolder();
    });
    RunJobStep(114, result.reports, result.failure,
               [&] { result.toolPath = WriteEncoderTool(result.runFolder, bytes); });
    // A temporary folder mounted noexec: the system's tool runs instead of the staged copy.
    RunJobStep(116, result.reports, result.failure,
               [&] { result.toolPath = RunnableEncoderTool(result.toolPath, EncoderToolSource()); });
    try {
        result.plans = PlanOutputs(request, &cancelled);
    } catch (const std::exception& e) {
        result.reports.append({154, QString::fromLocal8Bit(e.what())});
    }
    for (const QString& file : request.files) {
        struct stat st;
        result.sourceBytes.append(::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_size : 0);
    }
    return result;
}

} // namespace

struct ConversionRun::Job {
    int index = 0;
    QString source;
    PlannedOutput plan;
    JobState state = JobState::Waiting;
    bool encoding = false; // holds one of the run's encoder slots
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
        TakeOver(toWorker);
        auto result = work();
        HandOver(toLoop);
        PostUnchecked([&] {
            QMetaObject::invokeMethod(
                this,
                [this, done, cancelled, result = std::move(result)] {
                    TakeOver(toLoop);
                    --m_pendingWorkers;
                    // After abortNow() nothing of the old run may act any more.
                    if (m_cancelled != cancelled || !m_running)
                        return;
                    done(result);
                },
                Qt::QueuedConnection);
        });
    };
    HandOver(toWorker);
    m_pool.start(std::move(task));
}

void ConversionRun::start(const ConversionRequest& request)
{
    if (m_running)
        return;
    m_running = true;
    m_stopping = false;
    m_phase = Phase::Staging;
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
                         job->plan.failure = FailureKind::Other;
                         job->plan.reason =
                             QCoreApplication::translate("FileConversion", "no output name could be decided");
                     }
                     if (staging.failure && job->plan.failure == FailureKind::None) {
                         job->plan.failure = FailureKind::Other;
                         job->plan.reason = QCoreApplication::translate("FileConversion",
                                                                        "the encoder could not be prepared");
                         job->plan.detail = staging.failure.detail;
                     }
                     m_jobs.push_back(std::move(job));
                 }
                 m_phase = Phase::Converting;
                 reportProgress(true);
                 startMoreJobs();
                 checkForEnd();
             });
}

void ConversionRun::startMoreJobs()
{
    if (m_phase != Phase::Converting || m_stopping)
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
        if (m_encoding + int(m_ahead.size()) >= limit &&
            m_jobs[size_t(m_nextJob)]->plan.failure == FailureKind::None) {
            qint64 copies = 2 * m_jobs[size_t(m_nextJob)]->sourceBytes + 16;
            for (const Job* ahead : m_ahead)
                copies += ahead->copyBytes();
            if (copies > ReadAheadCopyBytes)
                return;
        }
        Job& job = *m_jobs[size_t(m_nextJob++)];
        if (job.plan.failure != FailureKind::None) {
            job.outcome.failure = job.plan.failure;
            job.outcome.reason = job.plan.reason;
            job.outcome.detail = job.plan.detail;
            job.state = JobState::Failed;
            record(job);
            continue;
        }
        prepareJob(job);
        m_ahead.push_back(&job);
    }
}

void ConversionRun::prepareJob(Job& job)
{
    job.state = JobState::Preparing;
    const QString source = job.source, output = job.plan.outputPath, runFolder = m_runFolder;
    const bool replaces = job.plan.replacesSource;
    const int bitRate = m_request.bitRate;
    const bool reencode = m_request.reencodeSameRate;
    const ResultFolders folders = job.plan.folders;
    Job* target = &job;
    onWorker([=] { return PrepareFile(source, output, replaces, bitRate, runFolder, reencode, folders); },
             [this, target](const PreparedFile& prepared) {
                 Job& job = *target;
                 job.prepared = prepared;
                 if (job.duration() >= 0) {
                     m_audio.knownSeconds += job.duration();
                     ++m_audio.knownCount;
                 }
                 report(prepared.reports);
                 if (m_stopping) {
                     RemoveJobFile(prepared.temporaryPath);
                     RemoveJobFile(prepared.repairedInput);
                     job.outcome.failure = FailureKind::Stopped;
                     job.state = JobState::Stopped;
                 } else if (prepared.failure) {
                     job.outcome.failure = prepared.failure.kind;
                     job.outcome.reason = prepared.failure.reason;
                     job.outcome.detail = prepared.failure.detail;
                     job.state = JobState::Failed;
                 } else if (prepared.alreadyAtRate && job.plan.replacesSource) {
                     // Already what a conversion would make: the original stays, same file, same time.
                     job.state = JobState::Converted;
                     job.outcome.converted = true;
                     job.outcome.alreadyAtRate = true;
                     job.outcome.result = job.plan.outputPath;
                 } else if (prepared.alreadyAtRate) {
                     // Copied without an encoder; its place in the read-ahead queue is given up.
                     finishJob(job);
                     startMoreJobs();
                     return;
                 } else {
                     job.state = JobState::Prepared;
                     startMoreJobs();
                     return;
                 }
                 settle(job);
             });
}

void ConversionRun::startEncoder(Job& job)
{
    const PreparedFile& prepared = job.prepared;
    job.commandLine = BuildEncoderCommandLine(m_toolPath, prepared.encoderReads(), m_request.bitRate,
                                              prepared.temporaryPath, prepared.sampleRate, prepared.trim());
    job.outcome.commandLine = job.commandLine;
    job.state = JobState::Encoding;
    job.encoding = true;
    job.startSerial = m_startSerial++;
    m_converting.push_back(&job);
    ++m_encoding;
    m_observer.fileStarted(job.index);
    reportProgress(true);
    if (const int err = StartProblem(m_toolPath)) {
        job.exitCode = StartFailureBase + err;
        job.child.errorNumber = err;
        encoderEnded(job);
        return;
    }
    auto* process = new QProcess(this);
    job.process = process;
    process->setProgram(m_toolPath);
    process->setArguments(EncoderArguments(prepared.encoderReads(), m_request.bitRate, prepared.temporaryPath,
                                           prepared.sampleRate, prepared.trim()));
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::MergedChannels);
    Job* target = &job;
    connect(process, &QProcess::readyReadStandardOutput, this, [this, target] { encoderOutput(*target); });
    connect(process, &QProcess::finished, this, [this, target] {
        Job& job = *target;
        encoderOutput(job);
        job.child.crashed = job.process->exitStatus() == QProcess::CrashExit;
        job.exitCode =
            job.child.crashed ? CrashedChildBase + job.process->exitCode() : job.process->exitCode();
        encoderEnded(job);
    });
    connect(process, &QProcess::errorOccurred, this, [this, target](QProcess::ProcessError error) {
        Job& job = *target;
        if (error != QProcess::FailedToStart || !job.process)
            return;
        job.child.errorNumber = ErrnoFromStartFailure(job.process->errorString());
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
        if (const std::optional<double> read = EncoderSecondsRead(QString::fromLatin1(line))) {
            job.secondsRead = std::max(job.secondsRead, *read);
            // A failure may follow the display on the same line.
            const QString message = MessageAfterProgress(QString::fromLocal8Bit(line));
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
    RemoveJobFile(job.prepared.repairedInput);
    // The slot is the encoder's: while this result is checked on a worker, the next file starts.
    if (job.encoding) {
        job.encoding = false;
        --m_encoding;
    }
    if (job.prepared.exactLength)
        job.exactMusicSamples = job.prepared.exactLength->resultSamples;
    job.prepared.exactLength.reset(); // the encoder has read what it needed
    if (m_stopping) {
        RemoveJobFile(job.prepared.temporaryPath);
        job.outcome.failure = FailureKind::Stopped;
        job.state = JobState::Stopped;
        settle(job);
        return;
    }
    finishJob(job);
    startMoreJobs();
}

void ConversionRun::finishJob(Job& job)
{
    job.state = JobState::Verifying;
    FinishInput input;
    input.source = job.source;
    input.outputPath = job.plan.outputPath;
    input.replacesSource = job.plan.replacesSource;
    input.ownName = job.plan.ownName;
    input.number = job.plan.number;
    input.overwrites = job.plan.overwrites;
    input.ifExists = m_request.ifExists;
    input.temporaryPath = job.prepared.temporaryPath;
    input.resultMode = job.prepared.resultMode;
    input.sourceScan = job.prepared.sourceScan;
    input.identity = job.prepared.identity;
    input.bitRate = m_request.bitRate;
    input.exitCode = job.exitCode;
    input.child = job.child;
    input.exactMusicSamples = job.exactMusicSamples;
    input.encoderTool = m_toolPath;
    const std::shared_ptr<std::atomic<bool>> cancelled = m_cancelled;
    Job* target = &job;
    const bool copy = job.prepared.alreadyAtRate;
    onWorker([input, cancelled,
              copy] { return copy ? CopyUnchanged(input, *cancelled) : FinishFile(input, *cancelled); },
             [this, target](const FinishedFile& finished) {
                 Job& job = *target;
                 report(finished.reports);
                 if (finished.placed) {
                     job.state = JobState::Converted;
                     job.outcome.converted = true;
                     job.outcome.alreadyAtRate = job.prepared.alreadyAtRate;
                     job.outcome.resampledTo = job.prepared.sampleRate.value_or(0);
                     job.outcome.result = finished.outputPath;
                     job.outcome.savedUnderAnotherName = finished.savedUnderAnotherName;
                     job.outcome.note = finished.note;
                 } else if (finished.failure.kind == FailureKind::Stopped || m_stopping) {
                     job.state = JobState::Stopped;
                     job.outcome.failure = FailureKind::Stopped;
                 } else {
                     job.state = JobState::Failed;
                     job.outcome.failure = finished.failure.kind;
                     job.outcome.reason = finished.failure.reason;
                     job.outcome.detail = finished.failure.detail;
                 }
                 settle(job);
             });
}

void ConversionRun::record(Job& job)
{
    if (job.state == JobState::Stopped) {
        const Failure stopped = stoppedFailure();
        job.outcome.failure = stopped.kind;
        job.outcome.reason = stopped.reason;
        job.outcome.detail.clear();
    }
    if (job.duration() >= 0)
        m_audio.finishedKnownSeconds += job.duration();
    else
        ++m_audio.finishedUnknown;
    m_converting.erase(std::remove(m_converting.begin(), m_converting.end(), &job), m_converting.end());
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
    if (!m_stopping && (m_nextJob < int(m_jobs.size()) || !m_ahead.empty()))
        return;
    m_phase = Phase::Finishing;
    // Files that never started are listed as stopped.
    for (auto& job : m_jobs) {
        if (job->state == JobState::Waiting) {
            job->state = JobState::Stopped;
            const Failure stopped = stoppedFailure();
            job->outcome.failure = stopped.kind;
            job->outcome.reason = stopped.reason;
        }
        m_outcomes.append(job->outcome);
    }
    RemoveRunFolder(m_runFolder);
    m_runFolder.clear();
    const bool stopped = m_stopping;
    if (!stopped) {
        m_percent = 100;
        reportProgress(true);
    }
    m_jobs.clear();
    m_converting.clear();
    m_ahead.clear();
    m_running = false;
    m_phase = Phase::Idle;
    const QList<FileOutcome> outcomes = m_outcomes;
    // Queued behind any error report still on its way, so the end comes last.
    QMetaObject::invokeMethod(
        this, [this, outcomes, stopped] { m_observer.runFinished(outcomes, stopped); }, Qt::QueuedConnection);
}

void ConversionRun::stop()
{
    if (!m_running || m_stopping)
        return;
    m_stopping = true;
    m_cancelled->store(true);
    for (auto& job : m_jobs) {
        if (job->state == JobState::Encoding && job->process)
            endChild(*job);
        if (job->state == JobState::Prepared) {
            // Read ahead but never started: its temporary result and any copy for the encoder go.
            RemoveJobFile(job->prepared.temporaryPath);
            RemoveJobFile(job->prepared.repairedInput);
            job->prepared.exactLength.reset();
            job->state = JobState::Stopped;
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
    if (!m_running)
        return;
    m_cancelled->store(true);
    m_stopping = true;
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
    RemoveRunFolder(m_runFolder);
    m_runFolder.clear();
    for (auto& job : m_jobs)
        if (job->process)
            job->process->deleteLater();
    m_jobs.clear();
    m_converting.clear();
    m_ahead.clear();
    m_running = false;
    m_phase = Phase::Idle;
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
        progress.fileName = GetFileNamePart(earliest->source);
        progress.filePosition = earliest->index + 1;
    }
    const qint64 elapsed = m_clock.elapsed();
    if (elapsed >= SteadyAfterMs && share >= SteadyAfterShare && share < 1)
        progress.secondsLeft = int(std::lround(elapsed / 1000.0 * (1 - share) / share));
    m_observer.progressChanged(progress);
}

} // namespace quillmoor
