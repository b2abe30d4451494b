// SPDX-License-Identifier: GPL-3.0-or-later
// "Add All" on a music library: the time to put every .mp3 file of a generated tree in the list of
// the real window (offscreen), against `find DIR -type f -iname '*.mp3'`, and the longest time the
// window went without processing its events during the scan.
//
//   bench_folderscan            20,000 files in 2,000 folders, then 100,000 files in 10,000 folders
//   bench_folderscan FOLDERS    one tree of FOLDERS folders with 10 files each
//   QUILLMOOR_BENCH_RUNS=N      runs of each (default 3; the best run counts)
#include "TestWindow.h"
#include "filelist/FileListModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int FilesPerFolder = 10;
int Runs = 3;

// Artists with albums below them; each album holds eight MP3 files (one spelled .MP3), a cover
// and a text file.
int buildLibrary(const QString& root, int folders)
{
    const int artists = std::max(1, static_cast<int>(std::lround(std::sqrt(folders))));
    const int albumsPerArtist = std::max(0, (folders - artists + artists - 1) / artists);
    int made = 0;
    int files = 0;
    auto fill = [&](const QString& folder) {
        for (int i = 1; i <= FilesPerFolder; ++i) {
            QString name;
            if (i <= 7)
                name = QStringLiteral("%1 - Track number %1.mp3").arg(i, 2, 10, QLatin1Char('0'));
            else if (i == 8)
                name = QStringLiteral("08 - Bonus Track.MP3");
            else if (i == 9)
                name = QStringLiteral("cover.jpg");
            else
                name = QStringLiteral("notes.txt");
            const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
            ::close(::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
            ++files;
        }
    };
    for (int a = 0; a < artists && made < folders; ++a) {
        const QString artist = root + QStringLiteral("/Artist %1").arg(a, 4, 10, QLatin1Char('0'));
        QDir().mkpath(artist);
        fill(artist);
        ++made;
        for (int b = 0; b < albumsPerArtist && made < folders; ++b) {
            const QString album =
                artist + QStringLiteral("/Album %1 (Remastered)").arg(b, 3, 10, QLatin1Char('0'));
            QDir().mkpath(album);
            fill(album);
            ++made;
        }
    }
    return files;
}

struct FindRun {
    double ms = 0;    // wall clock
    double cpuMs = 0; // user and system time of the process
    qsizetype lines = 0;
};

// Runs find with its output read through a pipe, as a caller would use it.
FindRun runFind(const QString& root)
{
    const QByteArray dir = QFile::encodeName(root);
    const char* argv[] = {"find", dir.constData(), "-type", "f", "-iname", "*.mp3", nullptr};
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    const int started =
        posix_spawnp(&pid, "find", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    FindRun run;
    char buffer[1 << 16];
    ssize_t n;
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0)
        run.lines += std::count(buffer, buffer + n, '\n');
    ::close(out[0]);
    rusage usage{};
    int status = 0;
    if (started == 0)
        ::wait4(pid, &status, 0, &usage);
    run.ms = clock.nsecsElapsed() / 1e6;
    run.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    return run;
}

double threadCpuMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct AddAllRun {
    double handlerMs = 0; // until the reaction returns
    double shownMs = 0;   // until the window has processed its events after it
    double cpuMs = 0;     // user and system time of the window's thread until then
    double longestGapMs = 0;
    int rows = 0;
};

AddAllRun runAddAll(TestWindow& w, const QString& root)
{
    w->fileList()->removeAllRows();
    QCoreApplication::processEvents();
    w.dialogs.inputAnswers.enqueue(QStringLiteral("mp3"));
    w.dialogs.folderAnswers.enqueue(root);

    // A zero timer fires every time the window processes its events.
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
    });
    ticker.start();

    AddAllRun run;
    const double cpuStart = threadCpuMs();
    clock.start();
    w->addFolder();
    run.handlerMs = clock.nsecsElapsed() / 1e6;
    QCoreApplication::processEvents();
    run.shownMs = clock.nsecsElapsed() / 1e6;
    run.cpuMs = threadCpuMs() - cpuStart;
    longestGap = std::max(longestGap, clock.nsecsElapsed() - lastTick);
    ticker.stop();
    run.longestGapMs = longestGap / 1e6;
    run.rows = w->fileList()->count();
    return run;
}

bool benchmark(int folders)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/Music");
    QDir().mkpath(root);
    const int files = buildLibrary(root, folders);
    std::printf("\nTree: %d files in %d folders (%s)\n", files, folders, qPrintable(root));

    TestWindow w;
    w->show();
    if (!QTest::qWaitForWindowExposed(w.form.get()))
        std::printf("warning: window not exposed\n");

    FindRun find;
    find.ms = 1e12;
    double findCpu = 1e12;
    runFind(root); // warm the caches for both
    for (int i = 0; i < Runs; ++i) {
        const FindRun run = runFind(root);
        findCpu = std::min(findCpu, run.cpuMs);
        if (run.ms < find.ms)
            find = run;
    }
    AddAllRun best;
    best.shownMs = 1e12;
    double addAllCpu = 1e12;
    double worstGap = 0;
    for (int i = 0; i < Runs; ++i) {
        const AddAllRun run = runAddAll(w, root);
        worstGap = std::max(worstGap, run.longestGapMs);
        addAllCpu = std::min(addAllCpu, run.cpuMs);
        std::printf(
            "  run %d: Add All %.1f ms (reaction %.1f ms, CPU %.1f ms), %d rows, longest without events "
            "%.1f ms\n",
            i + 1, run.shownMs, run.handlerMs, run.cpuMs, run.rows, run.longestGapMs);
        if (run.shownMs < best.shownMs)
            best = run;
    }
    std::printf("find -type f -iname '*.mp3': %7.1f ms wall, %7.1f ms CPU, %lld files (best of %d)\n",
                find.ms, findCpu, static_cast<long long>(find.lines), Runs);
    std::printf("Add All:                     %7.1f ms wall, %7.1f ms CPU, %d rows (best of %d)\n",
                best.shownMs, addAllCpu, best.rows, Runs);
    std::printf("ratio Add All / find:        %.2f wall, %.2f CPU (goal <= 2)\n", best.shownMs / find.ms,
                addAllCpu / findCpu);
    std::printf("longest without events:      %.1f ms over all runs (goal <= 150 ms)\n", worstGap);
    const bool same = best.rows == find.lines;
    if (!same)
        std::printf("MISMATCH: the list and find disagree on the number of MP3 files\n");
    return same;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    QApplication app(argc, argv);
    if (const int runs = qEnvironmentVariableIntValue("QUILLMOOR_BENCH_RUNS"); runs > 0)
        Runs = runs;
    QList<int> sizes{2000, 10000};
    if (argc > 1)
        sizes = {QByteArray(argv[1]).toInt()};
    bool ok = true;
    for (int folders : sizes)
        ok = benchmark(folders) && ok;
    return ok ? 0 : 1;
}
