// SPDX-License-Identifier: GPL-3.0-or-later
// The file list shown in the window (offscreen): 100,000 paths appended one by one, as the gatherers
// append them, then "Clear List". Prints the times (each including the window's event processing
// and repaint that follows) and the peak memory of the process.
#include "TestWindow.h"
#include "filelist/FileListModel.h"
#include "ui/FileListView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <sys/resource.h>

using namespace quillmoor;

namespace {

constexpr int RowCount = 100000;

double peakMegabytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

double milliseconds(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Lets the view catch up with the model and paint, as the window does after a reaction.
void settle(QWidget* window)
{
    QCoreApplication::processEvents();
    window->repaint();
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);

    TestWindow window(home.path()); // no skin, no samples: the window as designed
    window->startUp();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.form.get())) {
        std::fprintf(stderr, "filelist: the window was not shown\n");
        return 1;
    }
    FileListModel* list = window->fileList();

    // The paths are made before timing: only the list's own work is measured.
    QStringList paths;
    paths.reserve(RowCount);
    for (int i = 0; i < RowCount; ++i)
        paths.append(
            QStringLiteral("/home/user/Music/Album %1/%2 - Track title.mp3").arg(i / 12).arg(i % 12 + 1));
    settle(window.form.get());
    const double before = peakMegabytes();

    QElapsedTimer timer;
    timer.start();
    for (const QString& path : std::as_const(paths))
        list->addFileRow(path);
    settle(window.form.get());
    const double appendMs = milliseconds(timer);
    const double afterAppend = peakMegabytes();

    // Reading every row back, as the conversion run walks them.
    timer.restart();
    qsizetype characters = 0;
    for (int i = 1; i <= list->count(); ++i)
        characters += list->rowText(i).size();
    const double readMs = milliseconds(timer);

    // Scrolled to the end, the view must still answer at once.
    window.control<FileListView>(ObjectName::FileList)->scrollToBottom();
    settle(window.form.get());

    timer.restart();
    window.control<QPushButton>(ObjectName::ClearListButton)->click(); // Clear List
    settle(window.form.get());
    const double clearMs = milliseconds(timer);

    const bool ok = list->count() == 0 && characters > 0;
    std::printf("filelist: append %d rows one by one: %.1f ms (goal < 500 ms)\n", RowCount, appendMs);
    std::printf("filelist: read %d rows: %.1f ms\n", RowCount, readMs);
    std::printf("filelist: clear %d rows: %.1f ms (goal < 100 ms)\n", RowCount, clearMs);
    std::printf("filelist: peak memory %.1f MB (%.1f MB before appending, %.1f MB after; goal < 100 MB)\n",
                peakMegabytes(), before, afterAppend);
    if (!ok) {
        std::fprintf(stderr, "filelist: the list was not emptied\n");
        return 1;
    }
    return 0;
}
