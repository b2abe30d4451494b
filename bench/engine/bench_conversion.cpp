// SPDX-License-Identifier: GPL-3.0-or-later
// Converts 8 generated VBR files of 60 s through "Start Converting" in the real window (offscreen)
// with two files at once and with one, against a bare `xargs -P 2` of sox and a bare one-at-a-time
// loop, and prints the times, their ratios and the longest time the window went without
// processing events. Goals: two at once at most 1.05 x xargs -P 2 and at most 0.58 x the bare loop
// (on 2 cores); one at a time at most 1.03 x the bare loop; never more than 50 ms without events.
//
// Then the cost of each file: 200 generated VBR files of 2 s, with one job against the bare loop and
// with two against xargs -P 2, in 5 interleaved pairs (each pair runs the two one after the other,
// so that both meet the same load); prints each pair's ratio and the median. Goal: at most 1.05
// each. With the argument "short", only this part runs.

#include "Mp3Fixtures.h"
#include "TestWindow.h"
#include "app/SettingsStore.h"
#include "filelist/FileListModel.h"
#include "mp3/Mp3FrameReader.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

using namespace quillmoor;

namespace {

constexpr int FileCount = 8;
constexpr double Seconds = 60.0;
constexpr int Rounds = 3;
constexpr int ShortFileCount = 200;
constexpr double ShortSeconds = 2.0;
constexpr int ShortPairs = 5;

// Processor seconds used so far by this process and by its ended children. Wall time on a busy
// machine says as much about the other processes as about this one; processor time does not.
double cpuSeconds()
{
    double total = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        struct rusage usage {};
        ::getrusage(who, &usage);
        total += usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                 (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return total;
}

struct Measure {
    double wall = 0;
    double cpu = 0;
};

Measure bareLoop(const QString& sox, const QStringList& sources, const QString& outFolder)
{
    const double cpuBefore = cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    for (const QString& source : sources) {
        QProcess child;
        child.setStandardInputFile(QProcess::nullDevice());
        child.setStandardOutputFile(QProcess::nullDevice());
        child.setStandardErrorFile(QProcess::nullDevice());
        child.start(sox, {source, QStringLiteral("-C"), QStringLiteral("128"),
                          outFolder + QLatin1Char('/') + QFileInfo(source).fileName()});
        child.waitForFinished(-1);
    }
    return {clock.nsecsElapsed() / 1e9, cpuSeconds() - cpuBefore};
}

Measure bareParallel(const QString& sox, const QStringList& sources, const QString& outFolder)
{
    const double cpuBefore = cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    QProcess xargs;
    xargs.setStandardOutputFile(QProcess::nullDevice());
    xargs.setStandardErrorFile(QProcess::nullDevice());
    xargs.start(QStringLiteral("xargs"), {QStringLiteral("-0"), QStringLiteral("-P"), QStringLiteral("2"),
                                          QStringLiteral("-I{}"), QStringLiteral("sh"), QStringLiteral("-c"),
                                          QStringLiteral("exec \"$0\" \"$1\" -C 128 \"$2/${1##*/}\""), sox,
                                          QStringLiteral("{}"), outFolder});
    xargs.waitForStarted(-1);
    xargs.write(sources.join(QChar(0)).toLocal8Bit() + '\0');
    xargs.closeWriteChannel();
    xargs.waitForFinished(-1);
    return {clock.nsecsElapsed() / 1e9, cpuSeconds() - cpuBefore};
}

struct WindowRun {
    Measure time;
    double longestGapMs = 0;
    bool allConverted = false;
};

WindowRun windowRun(const QStringList& sources, const QString& outFolder, int jobs)
{
    TestWindow w;
    w->settings().storeSetting(QStringLiteral("Jobs"), QString::number(jobs));
    for (const QString& source : sources)
        w->fileList()->addFileRow(source);
    w.chooseBitRate(QStringLiteral("128 kbps"));
    w.control<QRadioButton>(ObjectName::SaveToFolderOption)->setChecked(true);
    w.control<QLineEdit>(ObjectName::OutputFolderEdit)->setText(outFolder);
    w->show();
    QApplication::processEvents();

    // A light ticker: the gap between two of its ticks is how long the window went without events.
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    bool running = false;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (running)
            longestGap = std::max(longestGap, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    ticker.start(10);

    WindowRun result;
    QElapsedTimer clock;
    // Started from the event loop, as a click is; the gap is measured from the click on.
    QTimer::singleShot(0, [&] {
        running = true;
        sinceTick.restart();
        const double cpuBefore = cpuSeconds();
        clock.start();
        w.control<QPushButton>(ObjectName::StartButton)->click();
        longestGap = std::max(longestGap, sinceTick.nsecsElapsed());
        sinceTick.restart();
        // The end message marks the end of the run; nothing polls for it.
        w.dialogs.onShow = [&, cpuBefore](const FakeDialogs::Shown&) {
            if (!running)
                return;
            result.time = {clock.nsecsElapsed() / 1e9, cpuSeconds() - cpuBefore};
            running = false;
            QApplication::exit(0);
        };
    });
    QApplication::exec();
    ticker.stop();
    result.longestGapMs = longestGap / 1e6;
    result.allConverted = w.dialogs.messages() ==
                          QStringList{QStringLiteral("Done.\r%1 of %1 files converted.").arg(sources.size())};
    return result;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

// The short files' part; returns whether every file was converted.
bool shortFiles(const QString& sox, const QString& folder)
{
    const QStringList sources =
        Mp3Fixtures::makeVbrBatch(folder + QStringLiteral("/src"), ShortFileCount, ShortSeconds);
    if (sources.isEmpty())
        return false;
    bareLoop(sox, sources.mid(0, 10), folder); // warm the caches
    QList<double> oneRatios, twoRatios;
    bool allConverted = true;
    for (int pair = 1; pair <= ShortPairs; ++pair) {
        auto out = [&](const char* kind) {
            const QString path = folder + QStringLiteral("/%1%2").arg(QLatin1String(kind)).arg(pair);
            QDir().mkpath(path);
            return path;
        };
        const Measure loop = bareLoop(sox, sources, out("loop"));
        const WindowRun one = windowRun(sources, out("one"), 1);
        const Measure parallel = bareParallel(sox, sources, out("xargs"));
        const WindowRun two = windowRun(sources, out("two"), 2);
        oneRatios << one.time.wall / loop.wall;
        twoRatios << two.time.wall / parallel.wall;
        allConverted = allConverted && one.allConverted && two.allConverted;
        std::printf(
            "pair %d: bare loop %.3f s, 1 job %.3f s (%.4f); xargs -P 2 %.3f s, 2 jobs %.3f s (%.4f)\n", pair,
            loop.wall, one.time.wall, oneRatios.last(), parallel.wall, two.time.wall, twoRatios.last());
        std::fflush(stdout);
    }
    const double one = median(oneRatios), two = median(twoRatios);
    std::printf("files: %d x %.0f s VBR, 44.1 kHz stereo, to 128 kbps; median of %d interleaved pairs\n",
                ShortFileCount, ShortSeconds, ShortPairs);
    std::printf("1 job / bare loop:    %.4f (goal <= 1.05) %s\n", one, one <= 1.05 ? "OK" : "MISSED");
    std::printf("2 jobs / xargs -P 2:  %.4f (goal <= 1.05) %s\n", two, two <= 1.05 ? "OK" : "MISSED");
    std::printf("every short file converted: %s\n", allConverted ? "yes" : "NO");
    return allConverted;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Mp3Fixtures::OwnTempFolder temp;
    QTemporaryDir work;
    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    if (sox.isEmpty()) {
        std::fprintf(stderr, "sox is not installed\n");
        return 1;
    }

    if (QCoreApplication::arguments().contains(QStringLiteral("short")))
        return shortFiles(sox, work.filePath(QStringLiteral("short"))) ? 0 : 1;

    const QStringList sources =
        Mp3Fixtures::makeVbrBatch(work.filePath(QStringLiteral("src")), FileCount, Seconds);
    if (sources.isEmpty())
        return 1;
    bareLoop(sox, sources.mid(0, 2), work.path()); // warm the caches

    double loadAverage[3] = {0, 0, 0};
    ::getloadavg(loadAverage, 3);
    std::printf("machine load average: %.2f (1 min), %d cores\n", loadAverage[0],
                QThread::idealThreadCount());
    Measure bestLoop{1e9, 1e9}, bestXargs{1e9, 1e9}, bestTwo{1e9, 1e9}, bestOne{1e9, 1e9};
    double longestGap = 0;
    bool allConverted = true;
    auto best = [](Measure& b, const Measure& m) {
        b = {std::min(b.wall, m.wall), std::min(b.cpu, m.cpu)};
    };
    for (int round = 1; round <= Rounds; ++round) {
        auto folder = [&](const char* kind) {
            const QString path = work.filePath(QStringLiteral("%1%2").arg(QLatin1String(kind)).arg(round));
            QDir().mkpath(path);
            return path;
        };
        const Measure loop = bareLoop(sox, sources, folder("loop"));
        const Measure parallel = bareParallel(sox, sources, folder("xargs"));
        const WindowRun two = windowRun(sources, folder("two"), 2);
        const WindowRun one = windowRun(sources, folder("one"), 1);
        std::printf("round %d: bare loop %.3f s, xargs -P 2 %.3f s, window with 2 jobs %.3f s (gap %.1f ms), "
                    "window with 1 job %.3f s (gap %.1f ms)\n",
                    round, loop.wall, parallel.wall, two.time.wall, two.longestGapMs, one.time.wall,
                    one.longestGapMs);
        std::fflush(stdout);
        best(bestLoop, loop);
        best(bestXargs, parallel);
        best(bestTwo, two.time);
        best(bestOne, one.time);
        longestGap = std::max({longestGap, two.longestGapMs, one.longestGapMs});
        allConverted = allConverted && two.allConverted && one.allConverted;
    }

    const double twoVsXargs = bestTwo.wall / bestXargs.wall;
    const double twoVsLoop = bestTwo.wall / bestLoop.wall;
    const double oneVsLoop = bestOne.wall / bestLoop.wall;
    std::printf("files: %d x %.0f s VBR, 44.1 kHz stereo, to 128 kbps; best of %d rounds\n", FileCount,
                Seconds, Rounds);
    std::printf("bare sox loop:      %.3f s wall, %.3f s processor\n", bestLoop.wall, bestLoop.cpu);
    std::printf("bare xargs -P 2:    %.3f s wall, %.3f s processor\n", bestXargs.wall, bestXargs.cpu);
    std::printf("window, 2 jobs:     %.3f s wall, %.3f s processor\n", bestTwo.wall, bestTwo.cpu);
    std::printf("window, 1 job:      %.3f s wall, %.3f s processor\n", bestOne.wall, bestOne.cpu);
    std::printf("2 jobs / xargs -P 2: %.4f (goal <= 1.05) %s\n", twoVsXargs,
                twoVsXargs <= 1.05 ? "OK" : "MISSED");
    std::printf("2 jobs / bare loop:  %.4f (goal <= 0.58) %s\n", twoVsLoop,
                twoVsLoop <= 0.58 ? "OK" : "MISSED");
    std::printf("1 job / bare loop:   %.4f (goal <= 1.03) %s\n", oneVsLoop,
                oneVsLoop <= 1.03 ? "OK" : "MISSED");
    std::printf("longest time without events: %.1f ms (goal <= 50 ms) %s\n", longestGap,
                longestGap <= 50 ? "OK" : "MISSED");
    std::printf("every file converted: %s\n", allConverted ? "yes" : "NO");
    std::fflush(stdout);
    const bool shortConverted = shortFiles(sox, work.filePath(QStringLiteral("short")));
    return allConverted && shortConverted ? 0 : 1;
}
