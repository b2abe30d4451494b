// Converts a batch of 20 generated VBR files of about 30 s through "Start Converting" in the real
// window (offscreen) and through a bare loop of sox processes, and prints both times, their ratio
// and the longest time the window went without processing events during the run.
// Goals: ratio at most 1.03; the window never unresponsive for more than 150 ms.

#include "Mp3Fixtures.h"
#include "TestWindow.h"
#include "engine/Mp3FrameReader.h"
#include "filelist/FileListModel.h"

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
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

using namespace quillmoor;

namespace {

constexpr int FileCount = 20;
constexpr double Seconds = 30.0;
constexpr int Rounds = 4;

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

struct WindowRun {
    Measure time;
    double longestGapMs = 0;
    bool allConverted = false;
};

WindowRun windowRun(const QStringList& sources, const QString& outFolder)
{
    TestWindow w;
    for (const QString& source : sources)
        w->fileList()->AddFileRow(source);
    w->Combo1->addItem(QStringLiteral("128 kbps"));
    w->Combo1->setCurrentText(QStringLiteral("128 kbps"));
    w->Option1->setChecked(true);
    w->Text1->setText(outFolder);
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
        w->PushButton2->click();
        result.time = {clock.nsecsElapsed() / 1e9, cpuSeconds() - cpuBefore};
        longestGap = std::max(longestGap, sinceTick.nsecsElapsed());
        running = false;
        QApplication::exit(0);
    });
    QApplication::exec();
    ticker.stop();
    result.longestGapMs = longestGap / 1e6;
    result.allConverted = w.dialogs.messages() == QStringList{QStringLiteral("Done.")};
    return result;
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

    std::printf("Generating %d VBR files of %.0f s...\n", FileCount, Seconds);
    std::fflush(stdout);
    QStringList sources;
    for (int i = 1; i <= FileCount; ++i) {
        const QString path = work.filePath(QStringLiteral("src/track%1.mp3").arg(i, 2, 10, QLatin1Char('0')));
        QDir().mkpath(QFileInfo(path).path());
        if (!Mp3Fixtures::MakeVbrMp3(path, 44100, 2, Seconds)) {
            std::fprintf(stderr, "could not generate %s\n", qPrintable(path));
            return 1;
        }
        sources.append(path);
    }
    bareLoop(sox, sources.mid(0, 2), work.path()); // warm the caches

    double loadAverage[3] = {0, 0, 0};
    ::getloadavg(loadAverage, 3);
    std::printf("machine load average: %.2f (1 min)\n", loadAverage[0]);
    Measure bestBare{1e9, 1e9}, bestWindow{1e9, 1e9};
    double longestGap = 0;
    bool allConverted = true;
    for (int round = 1; round <= Rounds; ++round) {
        const QString bareOut = work.filePath(QStringLiteral("bare%1").arg(round));
        const QString windowOut = work.filePath(QStringLiteral("window%1").arg(round));
        QDir().mkpath(bareOut);
        QDir().mkpath(windowOut);
        // The order alternates so that neither side always runs on a warmer machine.
        Measure bare;
        WindowRun run;
        if (round % 2 == 1) {
            bare = bareLoop(sox, sources, bareOut);
            run = windowRun(sources, windowOut);
        } else {
            run = windowRun(sources, windowOut);
            bare = bareLoop(sox, sources, bareOut);
        }
        std::printf(
            "round %d: bare loop %.3f s (processor %.3f s), window run %.3f s (processor %.3f s), longest "
            "gap %.1f ms\n",
            round, bare.wall, bare.cpu, run.time.wall, run.time.cpu, run.longestGapMs);
        std::fflush(stdout);
        bestBare = {std::min(bestBare.wall, bare.wall), std::min(bestBare.cpu, bare.cpu)};
        bestWindow = {std::min(bestWindow.wall, run.time.wall), std::min(bestWindow.cpu, run.time.cpu)};
        longestGap = std::max(longestGap, run.longestGapMs);
        allConverted = allConverted && run.allConverted;
    }

    const double ratio = bestWindow.wall / bestBare.wall;
    const double cpuRatio = bestWindow.cpu / bestBare.cpu;
    std::printf("files: %d x %.0f s VBR, 44.1 kHz stereo, to 128 kbps\n", FileCount, Seconds);
    std::printf("bare sox loop (best of %d): %.3f s wall, %.3f s processor\n", Rounds, bestBare.wall,
                bestBare.cpu);
    std::printf("window run (best of %d):    %.3f s wall, %.3f s processor\n", Rounds, bestWindow.wall,
                bestWindow.cpu);
    std::printf("ratio (wall): %.4f (goal <= 1.03) %s\n", ratio, ratio <= 1.03 ? "OK" : "MISSED");
    std::printf("ratio (processor): %.4f\n", cpuRatio);
    std::printf("longest time without events: %.1f ms (goal <= 150 ms) %s\n", longestGap,
                longestGap <= 150 ? "OK" : "MISSED");
    std::printf("every file converted: %s\n", allConverted ? "yes" : "NO");
    return allConverted ? 0 : 1;
}
