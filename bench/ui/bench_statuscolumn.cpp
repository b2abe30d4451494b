// SPDX-License-Identifier: GPL-3.0-or-later
// Sets the status of every row of the window's list (offscreen, shown) as a run does: "Waiting",
// "Converting 0%", "Converting 50%", then the outcome, through the run's row handles. Lists of
// several sizes up to 100,000 rows; the time per row must stay the same as the list grows. A second
// pass does it with the list scrolled to its end, so that the changed rows are far from those shown.

#include "TestWindow.h"
#include "filelist/FileListModel.h"
#include "ui/FileListView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <vector>

using namespace quillmoor;

namespace {

double statusSeconds(int rows, bool scrolledToEnd)
{
    TestWindow w;
    FileListModel* list = w->fileList();
    for (int i = 1; i <= rows; ++i)
        list->addFileRow(QStringLiteral("/home/user/Music/Collection %1/track %2.mp3").arg(i / 100).arg(i));
    w->show();
    if (!QTest::qWaitForWindowExposed(w.form.get()))
        return -1;
    if (scrolledToEnd)
        w.control<FileListView>(ObjectName::FileList)->scrollToBottom();
    QCoreApplication::processEvents();
    std::vector<FileListModel::RowHandle> handles;
    handles.reserve(size_t(rows));
    for (int p = 0; p < rows; ++p)
        handles.push_back(list->handle(p));
    FileOutcome outcome;
    outcome.converted = true;
    QElapsedTimer clock;
    clock.start();
    for (const auto& row : handles)
        list->setWaiting(row);
    for (int i = 0; i < rows; ++i) {
        list->setConverting(handles[size_t(i)], 0);
        list->setConverting(handles[size_t(i)], 50);
        outcome.index = i;
        list->setOutcome(handles[size_t(i)], outcome);
        // The window repaints now and then during a run.
        if (i % 1000 == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    const double seconds = clock.nsecsElapsed() / 1e9;
    return list->convertedCount() == rows ? seconds : -1;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    for (bool scrolled : {false, true}) {
        for (int rows : {12500, 25000, 50000, 100000}) {
            const double seconds = statusSeconds(rows, scrolled);
            if (seconds < 0) {
                std::fprintf(stderr, "statuscolumn: not every row was set\n");
                return 1;
            }
            std::printf(
                "statuscolumn: %6d rows, %-16s 4 status changes per row in %7.1f ms, %.2f us per change\n",
                rows, scrolled ? "list at its end:" : "list at its top:", seconds * 1000,
                seconds * 1e6 / (4.0 * rows));
            std::fflush(stdout);
        }
    }
    return 0;
}
