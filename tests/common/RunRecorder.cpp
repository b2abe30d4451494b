// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunRecorder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

using namespace quillmoor;

void RunRecorder::progressChanged(const RunProgress& p)
{
    // The update is stored before the hook runs, so the hook finds it already at the end of
    // progress.
    progress.append(p);
    if (onProgress)
        onProgress(p);
}

void RunRecorder::fileFinished(const FileOutcome& outcome)
{
    finishedFiles.append(outcome);
    if (onFileFinished)
        onFileFinished(outcome);
}

void RunRecorder::stepFailed(int line, const QString& description)
{
    errorReports.append(QString::number(line) + QLatin1Char('|') + description);
}

void RunRecorder::runFinished(const QList<FileOutcome>& list, bool wasStopped)
{
    outcomes = list;
    stopped = wasStopped;
    // ended is what runToEnd polls. It is set after the outcomes, so they are in place once the
    // wait ends.
    ended = true;
}

QStringList RunRecorder::notConverted() const
{
    QStringList lines;
    for (const FileOutcome& o : outcomes)
        if (!o.converted)
            lines.append(o.source + QStringLiteral(": ") + quillmoor::plainReason(o.failure));
    return lines;
}

bool runToEnd(const ConversionRequest& request, RunRecorder& recorder, ConversionRun* run, int timeoutMs)
{
    // Without a given run, one is made here and destroyed on return, even when the wait timed out.
    std::unique_ptr<ConversionRun> own;
    if (!run) {
        own = std::make_unique<ConversionRun>(recorder);
        run = own.get();
    }
    // ended is cleared before start, so a flag left by an earlier run cannot end this wait at
    // once.
    recorder.ended = false;
    run->start(request);
    QElapsedTimer clock;
    clock.start();
    while (!recorder.ended && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return recorder.ended;
}

ConversionRequest requestInto(const QString& outputFolder, const QStringList& files, int bitRate, int jobs)
{
    ConversionRequest request;
    request.files = files;
    request.bitRate = bitRate;
    request.destination = Destination::OutputFolder;
    request.outputFolder = outputFolder;
    request.jobs = jobs;
    return request;
}

ConversionRequest requestReplacing(const QStringList& files, int bitRate, int jobs)
{
    ConversionRequest request = requestInto(QString(), files, bitRate, jobs);
    // The output folder stays empty, and the result goes beside the original file.
    request.destination = Destination::BesideOriginal;
    return request;
}
