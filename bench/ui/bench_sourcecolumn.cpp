// SPDX-License-Identifier: GPL-3.0-or-later
// The window's longest silence while the facts of 20,000 rows arrive (goal: 50 ms): the rows are
// 20,000 files of their own (copies of one 3 s VBR file), added at once to the shown window
// (offscreen); a 1 ms timer measures the longest time between two turns of the event loop until
// every row's facts are in.
#include "Mp3Fixtures.h"
#include "TestWindow.h"
#include "filelist/FileListModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace quillmoor;

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    constexpr int Rows = 20000;

    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.mp3"));
    if (!Mp3Fixtures::makeVbrMp3(source))
        return 1;
    QStringList files;
    for (int i = 0; i < Rows; ++i) {
        files.append(dir.filePath(QStringLiteral("track%1.mp3").arg(i, 5, 10, QLatin1Char('0'))));
        if (!QFile::copy(source, files.last()))
            return 1;
    }

    TestWindow w;
    w->startUp();
    w->show();
    if (!QTest::qWaitForWindowExposed(w.form.get()))
        return 1;
    FileListModel* list = w->fileList();
    SourceFactsReader& reader = list->sourceFactsReader();

    QElapsedTimer adding;
    adding.start();
    for (const QString& file : std::as_const(files))
        list->addFileRow(file);
    const double addMs = adding.nsecsElapsed() / 1e6;

    QElapsedTimer sinceLastTurn, total;
    qint64 longestNs = 0;
    int arrivals = 0;
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestNs = std::max(longestNs, sinceLastTurn.nsecsElapsed());
        sinceLastTurn.restart();
    });
    QObject::connect(&reader, &SourceFactsReader::factsArrived, [&] { ++arrivals; });
    QObject::connect(&reader, &SourceFactsReader::allRead, &loop, &QEventLoop::quit);
    total.start();
    sinceLastTurn.start();
    tick.start();
    loop.exec();
    tick.stop();
    longestNs = std::max(longestNs, sinceLastTurn.nsecsElapsed());

    if (reader.pendingCount() != 0 || list->sourceFacts(Rows - 1) == nullptr) {
        std::fprintf(stderr, "sourcecolumn: not every row's facts arrived\n");
        return 1;
    }
    std::printf("sourcecolumn: %d rows added in %.0f ms; their facts in %.0f ms (%d arrivals); "
                "longest silence of the window while they arrived %.1f ms (goal 50 ms)\n",
                Rows, addMs, total.nsecsElapsed() / 1e6, arrivals, longestNs / 1e6);
    return 0;
}
