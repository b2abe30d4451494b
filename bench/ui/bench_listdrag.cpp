// SPDX-License-Identifier: GPL-3.0-or-later
// Dragging a row through a list of 100,000 rows in the shown window (offscreen): the time of 1,000
// row swaps made by mouse moves. Each scenario runs twice: the moves alone (what a move costs the
// list: two texts, the selection, the scroll), then with the window repainted after every move.
#include "TestWindow.h"
#include "filelist/FileListModel.h"
#include "ui/FileListView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace quillmoor;

namespace {

constexpr int RowCount = 100000;
constexpr int Swaps = 1000;

struct Drag {
    FileListView* list;
    QWidget* viewport;
    FileListModel* rows;

    QPoint rowPoint(int row) const { return list->visualRect(rows->index(row)).center(); }
    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) const
    {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), button, buttons, {});
        QCoreApplication::sendEvent(viewport, &event);
    }
    void press(QPoint at) const { send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void move(QPoint at) const { send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void release(QPoint at) const { send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    void showRowAtTop(int row) const
    {
        list->scrollTo(rows->index(row), QAbstractItemView::PositionAtTop);
        QCoreApplication::processEvents();
    }
};

void setScreenY(int y)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCursor::setPos(screen.left() + 5, screen.top() + y);
}

void report(const char* scenario, bool repainted, qint64 nanoseconds)
{
    const double ms = static_cast<double>(nanoseconds) / 1e6;
    std::printf("listdrag: %-30s %-22s %d swaps in %6.1f ms, %5.1f us each%s\n", scenario,
                repainted ? "repaint every move:" : "moves alone:", Swaps, ms, ms * 1000.0 / Swaps,
                repainted ? "" : " (goal < 50 ms in total)");
}

// Back and forth between two neighbours in the middle of the list, the pointer in the band of the
// screen where nothing scrolls. Returns the time, or -1 when the rows did not end as they began.
qint64 backAndForth(const Drag& drag, bool repaint)
{
    const int middle = RowCount / 2;
    drag.showRowAtTop(middle);
    setScreenY(330);
    const QString carried = drag.rows->rows().at(middle);
    const QString neighbour = drag.rows->rows().at(middle + 1);
    const QPoint here = drag.rowPoint(middle);
    const QPoint below = drag.rowPoint(middle + 1);
    drag.press(here);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < Swaps; ++i) {
        drag.move(i % 2 == 0 ? below : here);
        if (repaint)
            QCoreApplication::processEvents();
    }
    const qint64 elapsed = timer.nsecsElapsed();
    drag.release(here);
    const bool swapped =
        drag.rows->rows().at(middle) == carried && drag.rows->rows().at(middle + 1) == neighbour;
    return swapped ? elapsed : -1;
}

// Down the list with the pointer held on the bottom row of the view, low on the screen: every
// move enters the next row, swaps, and scrolls one row on.
qint64 downTheList(const Drag& drag, int start, bool repaint)
{
    drag.showRowAtTop(start);
    int bottom = start;
    while (drag.viewport->rect().contains(drag.list->visualRect(drag.rows->index(bottom + 1))))
        ++bottom;
    const QString walker = drag.rows->rows().at(bottom - 1);
    drag.press(drag.rowPoint(bottom - 1));
    const QPoint low = drag.rowPoint(bottom);
    setScreenY(400);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < Swaps; ++i) {
        drag.move(low);
        if (repaint)
            QCoreApplication::processEvents();
    }
    const qint64 elapsed = timer.nsecsElapsed();
    drag.release(low);
    return drag.rows->rows().at(bottom - 1 + Swaps) == walker ? elapsed : -1;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    TestWindow window;
    FileListModel* rows = window->fileList();
    for (int i = 1; i <= RowCount; ++i)
        rows->addFileRow(QStringLiteral("/home/user/Music/Collection %1/track %2.mp3").arg(i / 100).arg(i));
    window.control<FileListView>(ObjectName::FileList)->setColumnWidth(0, 467); // as start-up sets it
    window->show();
    if (!QTest::qWaitForWindowExposed(window.form.get()))
        return 1;
    const Drag drag{window.control<FileListView>(ObjectName::FileList),
                    window.control<FileListView>(ObjectName::FileList)->viewport(), rows};

    for (bool repaint : {false, true}) {
        const qint64 inPlace = backAndForth(drag, repaint);
        const qint64 walking = downTheList(drag, repaint ? 20000 : 1000, repaint);
        if (inPlace < 0 || walking < 0) {
            std::fprintf(stderr, "listdrag: the drag did not move its row as expected\n");
            return 1;
        }
        report("back and forth in the middle", repaint, inPlace);
        report("down the list, scrolling", repaint, walking);
    }
    return 0;
}
