// SPDX-License-Identifier: GPL-3.0-or-later
// Converts 8 generated VBR files of 60 s with the real program's batch mode
// (`quillmoor --convert --jobs 2`, no display) and with a bare `xargs -P 2` of sox on the same files,
// and prints both times and their ratio; then the same files as a folder tree of 4 albums with the
// same track names, kept as a tree in the output folder (xargs makes each result's folder with
// `mkdir -p`). Then 200 short files of 2 s, where the cost per file shows: at 1 job against a bare
// loop of sox (`xargs -P 1`), and at 2 jobs against `xargs -P 2`. Goal: every ratio at most 1.05.

#include "Mp3Fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>

namespace {

constexpr int FileCount = 8;
constexpr double Seconds = 60.0;
constexpr int ShortFileCount = 200;
constexpr double ShortSeconds = 2.0;
constexpr int Rounds = 3;

// Processor seconds of the ended children (and their children) so far.
double childCpuSeconds()
{
    struct rusage usage {};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Measure {
    double wall = 0;
    double cpu = 0;
    int exitCode = -1;
};

Measure timed(const QString& program, const QStringList& arguments, const QByteArray& input = {},
              const QString& workingFolder = {})
{
    QProcess child;
    if (!workingFolder.isEmpty())
        child.setWorkingDirectory(workingFolder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    child.setProcessEnvironment(env);
    child.setStandardOutputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    const double cpuBefore = childCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    child.start(program, arguments);
    child.waitForStarted(-1);
    child.write(input);
    child.closeWriteChannel();
    child.waitForFinished(-1);
    return {clock.nsecsElapsed() / 1e9, childCpuSeconds() - cpuBefore,
            child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1};
}

// xargs starts one sox per file, `jobs` at a time, each writing its result into the folder.
Measure bareXargs(const QStringList& sources, const QString& outFolder, int jobs = 2)
{
    QByteArray input;
    for (const QString& source : sources)
        input += QFile::encodeName(source) + '\0';
    return timed(QStringLiteral("xargs"),
                 {QStringLiteral("-0"), QStringLiteral("-n"), QStringLiteral("1"), QStringLiteral("-P"),
                  QString::number(jobs), QStringLiteral("sh"), QStringLiteral("-c"),
                  QStringLiteral("exec sox \"$1\" -C 128 \"$0/${1##*/}\""), outFolder},
                 input);
}

// The tree's files, by their paths relative to its parent folder, each result into the same place
// below the output folder.
Measure bareXargsTree(const QStringList& relativeSources, const QString& parent, const QString& outFolder)
{
    QByteArray input;
    for (const QString& source : relativeSources)
        input += QFile::encodeName(source) + '\0';
    return timed(QStringLiteral("xargs"),
                 {QStringLiteral("-0"), QStringLiteral("-n"), QStringLiteral("1"), QStringLiteral("-P"),
                  QStringLiteral("2"), QStringLiteral("sh"), QStringLiteral("-c"),
                  QStringLiteral("mkdir -p \"$0/${1%/*}\" && exec sox \"$1\" -C 128 \"$0/$1\""), outFolder},
                 input, parent);
}

qsizetype filesBelow(const QString& folder)
{
    qsizetype count = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

Measure batch(const QStringList& sources, const QString& outFolder, int jobs = 2)
{
    return timed(QStringLiteral(QUILLMOOR_APP_DIR "/quillmoor"),
                 QStringList{QStringLiteral("--convert"), QStringLiteral("--bitrate"), QStringLiteral("128"),
                             QStringLiteral("--jobs"), QString::number(jobs),
                             QStringLiteral("--output-folder"), outFolder, QStringLiteral("--quiet")} +
                     sources);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    Mp3Fixtures::OwnTempFolder temp;
    QTemporaryDir work;
    if (QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty()) {
        std::fprintf(stderr, "sox is not installed\n");
        return 1;
    }

    const QStringList sources =
        Mp3Fixtures::makeVbrBatch(work.filePath(QStringLiteral("src")), FileCount, Seconds);
    if (sources.isEmpty())
        return 1;
    QDir().mkpath(work.filePath(QStringLiteral("warm")));
    bareXargs(sources.mid(0, 2), work.filePath(QStringLiteral("warm"))); // warm the caches

    // The same files as albums with the same track names.
    const QString tree = work.filePath(QStringLiteral("tree"));
    QStringList treeRelative;
    for (int i = 0; i < sources.size(); ++i) {
        const QString relative =
            QStringLiteral("Library/Album %1/%2 Track.mp3").arg(i / 2 + 1).arg(i % 2 + 1);
        QDir().mkpath(QFileInfo(tree + QLatin1Char('/') + relative).path());
        QFile::copy(sources.at(i), tree + QLatin1Char('/') + relative);
        treeRelative.append(relative);
    }

    double loadAverage[3] = {0, 0, 0};
    ::getloadavg(loadAverage, 3);
    std::printf("machine load average: %.2f (1 min)\n", loadAverage[0]);
    bool allConverted = true;
    // Best of the rounds for each side; the order alternates so that neither side always runs on a
    // warmer machine.
    auto compare = [&](const char* name, const std::function<Measure(const QString&)>& bareRun,
                       const std::function<Measure(const QString&)>& batchRun, int fileCount = FileCount,
                       int jobs = 2) {
        Measure bestBare{1e9, 1e9, 0}, bestBatch{1e9, 1e9, 0};
        for (int round = 1; round <= Rounds; ++round) {
            const QString bareOut =
                work.filePath(QStringLiteral("%1-bare%2").arg(QLatin1String(name)).arg(round));
            const QString batchOut =
                work.filePath(QStringLiteral("%1-batch%2").arg(QLatin1String(name)).arg(round));
            QDir().mkpath(bareOut);
            QDir().mkpath(batchOut);
            Measure bare, run;
            if (round % 2 == 1) {
                bare = bareRun(bareOut);
                run = batchRun(batchOut);
            } else {
                run = batchRun(batchOut);
                bare = bareRun(bareOut);
            }
            const qsizetype results = filesBelow(batchOut);
            const qsizetype bareResults = filesBelow(bareOut);
            allConverted = allConverted && run.exitCode == 0 && bare.exitCode == 0 && results == fileCount &&
                           bareResults == fileCount;
            std::printf(
                "%s round %d: xargs -P %d %.3f s (processor %.3f s), quillmoor --convert --jobs %d %.3f s "
                "(processor %.3f s), exit %d, %lld results\n",
                name, round, jobs, bare.wall, bare.cpu, jobs, run.wall, run.cpu, run.exitCode,
                static_cast<long long>(results));
            std::fflush(stdout);
            bestBare = {std::min(bestBare.wall, bare.wall), std::min(bestBare.cpu, bare.cpu), 0};
            bestBatch = {std::min(bestBatch.wall, run.wall), std::min(bestBatch.cpu, run.cpu), 0};
        }
        const double ratio = bestBatch.wall / bestBare.wall;
        std::printf("%s: bare xargs -P %d of sox (best of %d):     %.3f s wall, %.3f s processor\n", name,
                    jobs, Rounds, bestBare.wall, bestBare.cpu);
        std::printf("%s: quillmoor --convert --jobs %d (best of %d): %.3f s wall, %.3f s processor\n", name,
                    jobs, Rounds, bestBatch.wall, bestBatch.cpu);
        std::printf("%s: ratio (wall): %.4f (goal <= 1.05) %s\n", name, ratio,
                    ratio <= 1.05 ? "OK" : "MISSED");
        std::printf("%s: ratio (processor): %.4f\n", name, bestBatch.cpu / bestBare.cpu);
    };

    std::printf("files: %d x %.0f s VBR, 44.1 kHz stereo, to 128 kbps, 2 at a time\n", FileCount, Seconds);
    compare(
        "flat", [&](const QString& out) { return bareXargs(sources, out); },
        [&](const QString& out) { return batch(sources, out); });
    compare(
        "folder tree", [&](const QString& out) { return bareXargsTree(treeRelative, tree, out); },
        [&](const QString& out) { return batch({tree + QStringLiteral("/Library")}, out); });

    // Short files: the work around each file (staging, descriptors, placing) weighs most here.
    const QStringList shortSources =
        Mp3Fixtures::makeVbrBatch(work.filePath(QStringLiteral("short")), ShortFileCount, ShortSeconds);
    if (shortSources.isEmpty())
        return 1;
    std::printf("files: %d x %.0f s VBR, 44.1 kHz stereo, to 128 kbps\n", ShortFileCount, ShortSeconds);
    for (int jobs : {1, 2})
        compare(
            jobs == 1 ? "short files, 1 job" : "short files, 2 jobs",
            [&](const QString& out) { return bareXargs(shortSources, out, jobs); },
            [&](const QString& out) { return batch(shortSources, out, jobs); }, ShortFileCount, jobs);
    std::printf("every file converted: %s\n", allConverted ? "yes" : "NO");
    return allConverted ? 0 : 1;
}
