// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestWindow.h"
#include "filelist/FileListModel.h"
#include "ui/FileListView.h"

#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmoor;

// Registers the pointer enum with Qt's meta-type system so it can serve as a QTest data column
// type and be read back with QFETCH.
Q_DECLARE_METATYPE(quillmoor::MainWindow::Pointer)

namespace quillmoor {
// QCOMPARE finds this overload by argument-dependent lookup and uses it to print mismatched
// pointers. The enum's integer value indexes the array, so the names must follow the enum's
// declaration order: value 1 prints Busy. The string is duplicated with qstrdup because QTest
// deletes the text it is given.
char* toString(MainWindow::Pointer pointer)
{
    static const char* const names[] = {"Default", "Busy", "Hand"};
    return qstrdup(names[static_cast<int>(pointer)]);
}
} // namespace quillmoor

namespace {

using Pointer = MainWindow::Pointer;

// A screen height inside the band in which a drag scrolls nothing (305 to 364 inclusive).
constexpr int QuietScreenY = 330;

// Moves the real cursor to y pixels below the top of the primary screen, 5 pixels in from its left
// edge. The tests vary only the height, which decides whether a drag scrolls the list.
void setScreenY(int y)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCursor::setPos(screen.left() + 5, screen.top() + y);
}

// A shown main window whose list holds the given rows.
struct ListWindow {
    // Rows are added before the window is shown, so the first layout already holds them. The
    // cursor is then parked at QuietScreenY so drags in tests that do not set a height never
    // scroll the list.
    explicit ListWindow(const QStringList& rows = {}, const QString& applicationFolder = QString())
        : w(applicationFolder)
    {
        for (const QString& row : rows)
            w->fileList()->addFileRow(row);
        w->show();
        // A window that never gets exposed only produces a warning; the test still runs and fails
        // later on its own checks.
        if (!QTest::qWaitForWindowExposed(w.form.get()))
            qWarning("the main window was not exposed");
        setScreenY(QuietScreenY);
    }

    // Looks the view up by object name on each call instead of caching a pointer.
    FileListView* list() const { return w.control<FileListView>(ObjectName::FileList); }
    // The test mouse events go to the viewport, because an item view receives its mouse input
    // through its viewport.
    QWidget* viewport() const { return w.control<FileListView>(ObjectName::FileList)->viewport(); }
    QStringList rows() const { return w->fileList()->rows(); }
    // Gives -1 when the view has no valid selected row; after press(2) it gives 2.
    int selected() const { return list()->selectedRow().isValid() ? list()->selectedRow().row() : -1; }
    // Gives the centre of the row's rectangle in viewport coordinates; for a row scrolled out of
    // view this point lies outside the viewport.
    QPoint rowPoint(int row) const { return list()->visualRect(w->fileList()->index(row)).center(); }
    // A point of the list below its last row.
    QPoint belowRows() const { return QPoint(viewport()->width() / 2, viewport()->height() - 3); }

    // Presses with the left button unless told otherwise, at the centre of the given row.
    void press(int row, Qt::MouseButton button = Qt::LeftButton) { pressAt(rowPoint(row), button); }
    void pressAt(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        // Remembered so release() and moveTo() use the same button; otherwise a right-button drag
        // would be continued with left-button moves.
        held = button;
        QTest::mousePress(viewport(), button, {}, at);
    }
    // Always releases at row 0's centre, wherever the press was.
    void release() { QTest::mouseRelease(viewport(), held, {}, rowPoint(0)); }
    // A press on the given row followed by a release at row 0's centre.
    void click(int row)
    {
        press(row);
        release();
    }
    // A move with the button of the press still held.
    void moveTo(int row) { moveAt(rowPoint(row), held); }
    // Builds the move event by hand so the set of held buttons can be chosen. Passing Qt::NoButton
    // mimics a release the list never received. sendEvent delivers it synchronously, so any
    // reordering has happened by the time the call returns.
    void moveAt(QPoint at, Qt::MouseButtons buttons)
    {
        // The global position is mapped from the same viewport point, so both positions in the
        // event name the same spot.
        QMouseEvent move(QEvent::MouseMove, at, viewport()->mapToGlobal(at), Qt::NoButton, buttons, {});
        QCoreApplication::sendEvent(viewport(), &move);
    }
    // Press, release, double-click, release: the sequence a real double-click delivers.
    void doubleClickAt(QPoint at)
    {
        QTest::mousePress(viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at);
    }

    // The row at a height of the viewport, or -1.
    int rowAtY(int y) const { return list()->indexAt(QPoint(1, y)).row(); }
    // The row at the viewport's topmost pixel row.
    int firstVisibleRow() const { return rowAtY(1); }
    // True only when the row's whole rectangle lies inside the viewport; a row cut by the bottom
    // edge gives false.
    bool fullyVisible(int row) const
    {
        return viewport()->rect().contains(list()->visualRect(w->fileList()->index(row)));
    }

    // The window under test; ListWindow reaches its main window through operator-> and its form
    // through w.form.
    TestWindow w;
    // The button of the last press; the left button until a press sets it.
    Qt::MouseButton held = Qt::LeftButton;
};

// Builds count rows named "/music/track 01.mp3" and onward, zero-padded to two digits, so i = 7
// gives "track 07.mp3". All the texts differ, so any drag over them can swap rows, since equal
// texts block a swap.
QStringList numberedRows(int count)
{
    QStringList rows;
    for (int i = 1; i <= count; ++i)
        rows << QStringLiteral("/music/track %1.mp3").arg(i, 2, 10, QLatin1Char('0'));
    return rows;
}

} // namespace

// Qt Test runs each private slot as a test function, and each slot ending in _data fills that
// test's table of rows.
class TestListInteractions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dragSwapsTextsWithEachRowEntered_data();
    void dragSwapsTextsWithEachRowEntered();
    void rowsAreHitAcrossTheWholeWidth();
    void pressOffTheRowsCarriesTheRememberedRow();
    void removedRememberedRowCountsAsNone_data();
    void removedRememberedRowCountsAsNone();
    void moveWithoutHeldButtonEndsTheDrag();
    void movesOutsideTheListSwapNothing();
    void rowsAddedJustBeforeAMoveAreShown();
    void dragScrollsByScreenHeight_data();
    void dragScrollsByScreenHeight();
    void removeSelectedRow_data();
    void removeSelectedRow();
    void severalRowsSelectedAndRemoved_data();
    void severalRowsSelectedAndRemoved();
    void shiftRangeStartsAtTheLastPlainChoice_data();
    void shiftRangeStartsAtTheLastPlainChoice();
    void listPointerDuringDrag_data();
    void listPointerDuringDrag();
    void windowPointerFollowsTheMouse_data();
    void windowPointerFollowsTheMouse();
    void handThenSurfaceThenBusy();
};

// Each row of the table gives the starting texts, the pressed button and row, the rows the pointer
// enters in order, the resulting texts and the selected row. For example, pressing row 0 of A, B,
// C and entering 1 gives B, A, C; then entering 2 gives B, C, A, with the selection following A to
// row 2.
void TestListInteractions::dragSwapsTextsWithEachRowEntered_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("pressRow");
    QTest::addColumn<QList<int>>("path");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("selected");

    const QStringList abc = {"A", "B", "C"};
    QTest::newRow("down over every row")
        << abc << Qt::LeftButton << 0 << QList<int>{1, 2} << QStringList{"B", "C", "A"} << 2;
    QTest::newRow("down and back up")
        << abc << Qt::LeftButton << 0 << QList<int>{1, 2, 1} << QStringList{"B", "A", "C"} << 1;
    QTest::newRow("up from the last row")
        << abc << Qt::LeftButton << 2 << QList<int>{1, 0} << QStringList{"C", "A", "B"} << 0;
    // Entering the row that is being carried changes nothing.
    QTest::newRow("inside the dragged row") << abc << Qt::LeftButton << 1 << QList<int>{1, 1} << abc << 1;
    QTest::newRow("right button arms too")
        << abc << Qt::RightButton << 0 << QList<int>{1, 2} << QStringList{"B", "C", "A"} << 2;
    // The carried A meets another A at row 1, so no swap happens and the selection stays at row 0.
    QTest::newRow("equal text cannot be passed") << QStringList{"A", "A", "B"} << Qt::LeftButton << 0
                                                 << QList<int>{1} << QStringList{"A", "A", "B"} << 0;
    // The same block from below: the A pressed at row 2 cannot pass the A at row 1.
    QTest::newRow("equal text stops it from below") << QStringList{"B", "A", "A"} << Qt::LeftButton << 2
                                                    << QList<int>{1} << QStringList{"B", "A", "A"} << 2;
    // Texts compare case-sensitively, so "a.mp3" and "A.mp3" count as different and swap.
    QTest::newRow("letter case differs") << QStringList{"a.mp3", "A.mp3"} << Qt::LeftButton << 0
                                         << QList<int>{1} << QStringList{"A.mp3", "a.mp3"} << 1;
}

void TestListInteractions::dragSwapsTextsWithEachRowEntered()
{
    QFETCH(QStringList, rows);
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, pressRow);
    QFETCH(QList<int>, path);
    QFETCH(QStringList, expected);
    QFETCH(int, selected);

    ListWindow l(rows);
    l.press(pressRow, button);
    // The press alone already selects the pressed row, before any move.
    QCOMPARE(l.selected(), pressRow);
    for (int row : path)
        l.moveTo(row);
    QCOMPARE(l.rows(), expected);
    QCOMPARE(l.selected(), selected);
    l.release();

    // Released: further moves reorder nothing.
    l.moveAt(l.rowPoint(0), Qt::NoButton);
    // Even a move with the left button held reorders nothing, because the release ended the drag
    // and no new press has armed it.
    l.moveAt(l.rowPoint(1), Qt::LeftButton);
    QCOMPARE(l.rows(), expected);
}

// The press and the move land right of the first column's end, yet still hit rows.
void TestListInteractions::rowsAreHitAcrossTheWholeWidth()
{
    ListWindow l({"A", "B", "C"});
    l.list()->setColumnWidth(0, 467); // as start-up sets it: narrower than the list
    const int right = l.viewport()->width() - 3;
    // Confirms the point is really beyond the column's right edge; otherwise the test would prove
    // nothing.
    QVERIFY(right > l.list()->columnViewportPosition(0) + l.list()->columnWidth(0));
    l.pressAt(QPoint(right, l.rowPoint(0).y()));
    QCOMPARE(l.selected(), 0);
    l.moveAt(QPoint(right, l.rowPoint(1).y()), Qt::LeftButton);
    QCOMPARE(l.rows(), (QStringList{"B", "A", "C"}));
    QCOMPARE(l.selected(), 1);
    l.release();
}

void TestListInteractions::pressOffTheRowsCarriesTheRememberedRow()
{
    ListWindow l({"A", "B", "C", "D"});
    l.click(0);
    l.click(1);                        // the remembered row is now the one holding B
    l.w->fileList()->removeFileRow(1); // a row before it goes: the remembered row moves up with B
    // The check shows the removal took A out, and the remembered row moves from 1 to 0 with B.
    QCOMPARE(l.rows(), (QStringList{"B", "C", "D"}));

    // A press below the rows selects nothing new but arms the drag with the remembered row, B at
    // row 0.
    l.pressAt(l.belowRows());
    l.moveTo(2);
    // Entering row 2 directly swaps rows 0 and 2, without passing row 1: B, C, D becomes D, C, B.
    QCOMPARE(l.rows(), (QStringList{"D", "C", "B"}));
    QCOMPARE(l.selected(), 2);
    l.release();
}

void TestListInteractions::removedRememberedRowCountsAsNone_data()
{
    QTest::addColumn<QString>("removal");
    QTest::newRow("Delete key") << QStringLiteral("delete");
    QTest::newRow("double-click") << QStringLiteral("double-click");
    QTest::newRow("Clear List") << QStringLiteral("clear");
}

// After click(1) the remembered row is B. Each removal path ends with A, C, D, where row 1 exists
// again and holds C, so a stale remembered index would move C.
void TestListInteractions::removedRememberedRowCountsAsNone()
{
    QFETCH(QString, removal);

    ListWindow l({"A", "B", "C", "D"});
    l.click(1);
    if (removal == QLatin1String("delete"))
        QTest::keyClick(l.list(), Qt::Key_Delete);
    else if (removal == QLatin1String("double-click"))
        l.doubleClickAt(l.rowPoint(1));
    else
        l.w->clearList();
    // Clear List leaves nothing, so the three texts are added back to reach the same A, C, D state
    // as the other two paths.
    if (removal == QLatin1String("clear")) {
        QCOMPARE(l.w->fileList()->count(), 0);
        for (const char* row : {"A", "C", "D"})
            l.w->fileList()->addFileRow(QString::fromLatin1(row));
    }
    const QStringList before = {"A", "C", "D"};
    QCOMPARE(l.rows(), before);

    // A press off the rows arms the drag, but there is no row to carry.
    l.pressAt(l.belowRows());
    l.moveTo(0);
    l.moveTo(1);
    l.moveTo(2);
    QCOMPARE(l.rows(), before);
    l.release();
}

void TestListInteractions::moveWithoutHeldButtonEndsTheDrag()
{
    // A message box can take the mouse in the middle of a drag, so the release never reaches the
    // list: hovering afterwards must not reorder rows.
    ListWindow l({"A", "B", "C"});
    l.press(0);
    // A move with no button held ends the drag; the next move with the left button held does not
    // restart it.
    l.moveAt(l.rowPoint(1), Qt::NoButton);
    l.moveAt(l.rowPoint(2), Qt::LeftButton);
    QCOMPARE(l.rows(), (QStringList{"A", "B", "C"}));
    // Ending the drag this way also puts the list's pointer back to the arrow.
    QCOMPARE(l.viewport()->cursor().shape(), Qt::ArrowCursor);
    l.release();
}

void TestListInteractions::movesOutsideTheListSwapNothing()
{
    // The list holds the pointer while a button is down; rows hidden above or below it are not
    // under the pointer.
    const QStringList rows = numberedRows(40);
    ListWindow l(rows);
    l.press(1);
    // Ten pixels below the viewport's bottom edge, then ten above its top edge, both while the
    // button is held.
    l.moveAt(QPoint(l.rowPoint(0).x(), l.viewport()->height() + 10), Qt::LeftButton);
    l.moveAt(QPoint(l.rowPoint(0).x(), -10), Qt::LeftButton);
    QCOMPARE(l.rows(), rows);
    l.release();
}

void TestListInteractions::rowsAddedJustBeforeAMoveAreShown()
{
    // Rows can arrive just before a move, in the same turn of the event loop (a folder scan lets
    // a drag's events run).
    ListWindow l({"A", "B", "C"});
    const QStringList more = numberedRows(40);
    for (const QString& row : more)
        l.w->fileList()->addFileRow(row);
    // As the check below shows, swapRows(1, 2) exchanges the first two rows: A, B, C becomes B, A,
    // C.
    l.w->fileList()->swapRows(1, 2);
    QCOMPARE(l.rows().mid(0, 3), (QStringList{"B", "A", "C"}));
    l.list()->scrollToBottom();
    // 3 + 40 = 43 rows, so index 42 is the last, holding "/music/track 40.mp3".
    const QRect last = l.list()->visualRect(l.w->fileList()->index(42));
    // The view must already have laid out the new rows: after scrollToBottom the last row is
    // inside the viewport and hit-testing its centre finds it.
    QVERIFY(l.viewport()->rect().contains(last.center()));
    QCOMPARE(l.list()->indexAt(last.center()).data().toString(), more.last());
}

// The quiet band covers screen heights 305 to 364. Above it, entering the view's top row scrolls
// up by one row; below it, entering the bottom row scrolls down by one row. In every other case
// the first visible row stays put.
void TestListInteractions::dragScrollsByScreenHeight_data()
{
    QTest::addColumn<int>("screenY");
    QTest::addColumn<QString>("where"); // the entered row: top or bottom of the view, first or last row
    QTest::addColumn<int>("scroll");    // how the first visible row moves

    // 300 is above the band and the entered row is the top one, so the list scrolls up one row: a
    // first visible row of 10 becomes 9.
    QTest::newRow("above the band, top row") << 300 << "top" << -1;
    QTest::newRow("band start, top row") << 305 << "top" << 0;
    QTest::newRow("band end, bottom row") << 364 << "bottom" << 0;
    QTest::newRow("below the band, bottom row") << 365 << "bottom" << 1;
    // The height points away from the edge of the entered row, so nothing scrolls.
    QTest::newRow("above the band, bottom row") << 300 << "bottom" << 0;
    QTest::newRow("below the band, top row") << 400 << "top" << 0;
    // At the very first or last row there is nothing left to scroll to.
    QTest::newRow("above the band, row 1") << 300 << "first" << 0;
    QTest::newRow("below the band, last row") << 400 << "last" << 0;
    QTest::newRow("in the band, row cut by the bottom edge") << 330 << "cut" << 0;
}

void TestListInteractions::dragScrollsByScreenHeight()
{
    QFETCH(int, screenY);
    QFETCH(QString, where);
    QFETCH(int, scroll);

    const int count = 40;
    ListWindow l(numberedRows(count));
    // Starting at row 10 leaves rows above the top to scroll into; "first" and "last" start at the
    // list's ends instead.
    int start = 10;
    if (where == QLatin1String("first"))
        start = 0;
    else if (where == QLatin1String("last"))
        start = count - 1;
    l.list()->scrollTo(l.w->fileList()->index(start), QAbstractItemView::PositionAtTop);
    if (where == QLatin1String("last"))
        l.list()->scrollToBottom();
    const int top = l.firstVisibleRow();
    // Walks down from the top row while each next row is fully shown, to find the last row that is
    // wholly visible.
    int lastFull = top;
    while (lastFull + 1 < count && l.fullyVisible(lastFull + 1))
        ++lastFull;
    // At least four whole rows are needed, so the pressed and entered rows sit at one edge without
    // touching the other.
    QVERIFY2(lastFull - top >= 3, "the list shows too few rows for this test");

    // By default the row below the top is pressed and the top row is entered, a move upward; the
    // bottom cases mirror this at lastFull.
    int entered = top;
    int pressed = top + 1;
    QPoint enteredAt;
    if (where == QLatin1String("bottom") || where == QLatin1String("last")) {
        entered = lastFull;
        pressed = lastFull - 1;
    } else if (where == QLatin1String("cut")) {
        // Entering a row that the view shows only in part selects it without scrolling it.
        entered = lastFull + 1;
        pressed = lastFull;
        // Two pixels above the viewport's bottom edge, inside the row that the edge cuts.
        enteredAt = QPoint(l.viewport()->width() / 2, l.viewport()->height() - 2);
        if (l.rowAtY(enteredAt.y()) != entered)
            QSKIP("the list shows no row cut by its bottom edge");
    }
    if (where == QLatin1String("last"))
        QCOMPARE(entered, count - 1);
    if (where == QLatin1String("first"))
        QCOMPARE(entered, 0);

    l.press(pressed);
    // The press alone must not scroll.
    QCOMPARE(l.firstVisibleRow(), top);
    // The move event's positions come from the row; the screen height under test is set only
    // through the real cursor.
    setScreenY(screenY);
    l.moveAt(enteredAt.isNull() ? l.rowPoint(entered) : enteredAt, Qt::LeftButton);
    QCOMPARE(l.w->fileList()->rowText(entered + 1), numberedRows(count).at(pressed)); // the swap happened
    QCOMPARE(l.firstVisibleRow(), top + scroll);
    // After scrolling up, the row above the entered one must be fully shown; after scrolling down,
    // the row below it.
    if (scroll < 0)
        QVERIFY(l.fullyVisible(entered - 1));
    if (scroll > 0)
        QVERIFY(l.fullyVisible(entered + 1));
    l.release();
}

// Each trigger is checked against four states: a row selected, the window busy, nothing selected,
// and an empty list. Only the first state removes anything.
void TestListInteractions::removeSelectedRow_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("expected");

    const QStringList abc = {"A", "B", "C"};
    for (const char* trigger : {"Delete", "double-click"}) {
        // addRow fills %s from the trigger, giving names such as "Delete while busy".
        QTest::addRow("%s removes the selected row", trigger)
            << trigger << "selected" << QStringList{"A", "C"};
        QTest::addRow("%s while busy", trigger) << trigger << "busy" << abc;
        QTest::addRow("%s with no selection", trigger) << trigger << "unselected" << abc;
        QTest::addRow("%s on an empty list", trigger) << trigger << "empty" << QStringList{};
    }
    // Backspace is pressed with row 1 selected and must leave every row.
    QTest::newRow("other keys remove nothing") << "Backspace"
                                               << "selected" << abc;
}

void TestListInteractions::removeSelectedRow()
{
    QFETCH(QString, trigger);
    QFETCH(QString, state);
    QFETCH(QStringList, expected);

    ListWindow l(state == QLatin1String("empty") ? QStringList{} : QStringList{"A", "B", "C"});
    // click(1) selects B; the busy state needs a selection too, so that only the busy pointer
    // prevents the removal.
    if (state == QLatin1String("selected") || state == QLatin1String("busy"))
        l.click(1);
    if (state == QLatin1String("busy"))
        l.w->setPointer(Pointer::Busy);

    if (trigger == QLatin1String("Delete"))
        QTest::keyClick(l.list(), Qt::Key_Delete);
    else if (trigger == QLatin1String("Backspace"))
        QTest::keyClick(l.list(), Qt::Key_Backspace);
    else
        l.doubleClickAt(l.belowRows()); // where the double-click lands does not matter
    QCOMPARE(l.rows(), expected);
    // The removal leaves the pointer as it was: Busy stays Busy, and otherwise it is Default.
    QCOMPARE(l.w->pointer(), state == QLatin1String("busy") ? Pointer::Busy : Pointer::Default);
}

// Row 1 is clicked first. Ctrl+click 3 then selects B and D, leaving A, C, E, F; Shift+click 3
// selects B to D, leaving A, E, F; Shift+Down selects B and C, leaving A, D, E, F.
void TestListInteractions::severalRowsSelectedAndRemoved_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("Ctrl+click") << "ctrl" << false << QStringList{"A", "C", "E", "F"};
    QTest::newRow("Shift+click") << "shift" << false << QStringList{"A", "E", "F"};
    // The second Ctrl+click takes B back out of the selection, so only D is removed.
    QTest::newRow("Ctrl+click again deselects")
        << "ctrl twice" << false << QStringList{"A", "B", "C", "E", "F"};
    QTest::newRow("Ctrl+A") << "all" << false << QStringList{};
    QTest::newRow("Shift+Down") << "shift down" << false << QStringList{"A", "D", "E", "F"};
    // With the pointer busy, Delete removes nothing even with every row selected.
    QTest::newRow("busy") << "all" << true << QStringList{"A", "B", "C", "D", "E", "F"};
}

void TestListInteractions::severalRowsSelectedAndRemoved()
{
    QFETCH(QString, selection);
    QFETCH(bool, busy);
    QFETCH(QStringList, expected);

    ListWindow l({"A", "B", "C", "D", "E", "F"});
    // Focus on the list so the key clicks below reach it.
    l.list()->setFocus();
    l.click(1);
    if (selection == QLatin1String("ctrl") || selection == QLatin1String("ctrl twice")) {
        QTest::mouseClick(l.viewport(), Qt::LeftButton, Qt::ControlModifier, l.rowPoint(3));
        if (selection == QLatin1String("ctrl twice"))
            QTest::mouseClick(l.viewport(), Qt::LeftButton, Qt::ControlModifier, l.rowPoint(1));
    } else if (selection == QLatin1String("shift")) {
        QTest::mouseClick(l.viewport(), Qt::LeftButton, Qt::ShiftModifier, l.rowPoint(3));
    } else if (selection == QLatin1String("shift down")) {
        QTest::keyClick(l.list(), Qt::Key_Down, Qt::ShiftModifier);
    } else {
        QTest::keyClick(l.list(), Qt::Key_A, Qt::ControlModifier);
    }
    // A Ctrl or Shift click carries no row: moving with the button held reorders nothing.
    l.moveAt(l.rowPoint(4), Qt::LeftButton);
    QCOMPARE(l.rows(), (QStringList{"A", "B", "C", "D", "E", "F"}));
    if (busy)
        l.w->setPointer(Pointer::Busy);
    QTest::keyClick(l.list(), Qt::Key_Delete);
    QCOMPARE(l.rows(), expected);
    // The busy case stops here, before the double-click check.
    if (busy)
        return;
    // A double-click removes the row under the pointer, whatever else is selected.
    if (expected.size() >= 3) {
        l.list()->selectAll();
        // On A, C, E, F this removes only E, leaving A, C, F.
        l.doubleClickAt(l.rowPoint(2));
        expected.removeAt(2);
        QCOMPARE(l.rows(), expected);
    }
}

void TestListInteractions::shiftRangeStartsAtTheLastPlainChoice_data()
{
    // Steps: a number clicks that row, "down" presses Down, "shift N" Shift+clicks row N,
    // "shift down" presses Shift+Down, "ctrl N" Ctrl+clicks row N.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected"); // after Delete

    // Click 1, Down to 2, then a plain click on 4 sets the start; Shift+Down selects 4 and 5, so E
    // and F go.
    QTest::newRow("Shift+Down from a click after a key move")
        << QStringList{"1", "down", "4", "shift down"} << QStringList{"A", "B", "C", "D"};
    // The Down key moves the start to row 2, so Shift+click 4 selects rows 2 to 4 and removes C,
    // D, E.
    QTest::newRow("Shift+click from a key move")
        << QStringList{"1", "down", "shift 4"} << QStringList{"A", "B", "F"};
    // The second Shift+click still starts at row 1, so only rows 1 and 2 are selected: B and C go.
    QTest::newRow("a second Shift+click keeps the start")
        << QStringList{"1", "shift 3", "shift 2"} << QStringList{"A", "D", "E", "F"};
    // Row 0 stays selected and the range runs from the Ctrl+clicked row 3 to row 5, so only B and
    // C remain.
    QTest::newRow("Shift+click from a Ctrl+click")
        << QStringList{"0", "ctrl 3", "shift 5"} << QStringList{"B", "C"};
}

void TestListInteractions::shiftRangeStartsAtTheLastPlainChoice()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);

    ListWindow l({"A", "B", "C", "D", "E", "F"});
    l.list()->setFocus();
    for (const QString& step : std::as_const(steps)) {
        // The last space-separated word: "4" for "shift 4", or the whole step when it has no
        // space.
        const QString last = step.section(QLatin1Char(' '), -1);
        if (step == QLatin1String("down"))
            QTest::keyClick(l.list(), Qt::Key_Down);
        else if (step == QLatin1String("shift down"))
            QTest::keyClick(l.list(), Qt::Key_Down, Qt::ShiftModifier);
        else if (step.startsWith(QLatin1String("shift ")))
            QTest::mouseClick(l.viewport(), Qt::LeftButton, Qt::ShiftModifier, l.rowPoint(last.toInt()));
        else if (step.startsWith(QLatin1String("ctrl ")))
            QTest::mouseClick(l.viewport(), Qt::LeftButton, Qt::ControlModifier, l.rowPoint(last.toInt()));
        else
            l.click(step.toInt());
    }
    QTest::keyClick(l.list(), Qt::Key_Delete);
    QCOMPARE(l.rows(), expected);
}

void TestListInteractions::listPointerDuringDrag_data()
{
    QTest::addColumn<QString>("dragIcon"); // what the application folder holds as drag.ico
    QTest::newRow("the program's own icon") << "shipped";
    QTest::newRow("no drag.ico") << "missing";
    QTest::newRow("drag.ico is no icon") << "garbage";
}

void TestListInteractions::listPointerDuringDrag()
{
    QFETCH(QString, dragIcon);

    // A fresh empty folder serves as the application folder; the "missing" case leaves it empty.
    QTemporaryDir app;
    if (dragIcon == QLatin1String("shipped")) {
        QVERIFY(
            QFile::copy(buildApplicationFolder() + QStringLiteral("/drag.ico"), app.filePath("drag.ico")));
    } else if (dragIcon == QLatin1String("garbage")) {
        // An icon's directory header, then nothing an icon reader can use.
        QFile file(app.filePath("drag.ico"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\x00\x00\x01\x00\x01\x00", 6) + QByteArray(40, 'x'));
    }
    ListWindow l({"A", "B", "C"}, app.path());
    QVERIFY(!l.viewport()->testAttribute(Qt::WA_SetCursor)); // the standard pointer at start

    l.press(0);
    // Qt's own item dragging and editing are off, so the reordering seen here is not Qt's drag and
    // drop.
    QVERIFY(!l.list()->dragEnabled());
    QCOMPARE(l.list()->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(l.list()->editTriggers(), QAbstractItemView::NoEditTriggers);
    if (dragIcon == QLatin1String("shipped")) {
        // The shipped icon becomes a 32 by 32 bitmap pointer with its hotspot at the top-left
        // corner.
        QCOMPARE(l.viewport()->cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(l.viewport()->cursor().pixmap().size(), QSize(32, 32));
        QCOMPARE(l.viewport()->cursor().hotSpot(), QPoint(0, 0));
    } else {
        // A missing or unreadable icon leaves the list's pointer unset.
        QVERIFY(!l.viewport()->testAttribute(Qt::WA_SetCursor));
    }
    l.moveTo(1); // the drag works with or without its pointer
    QCOMPARE(l.rows(), (QStringList{"B", "A", "C"}));
    l.release();
    // The release brings back the arrow.
    QCOMPARE(l.viewport()->cursor().shape(), Qt::ArrowCursor);

    // The window pointer is apart from the list's own.
    QCOMPARE(l.w->pointer(), Pointer::Default);
}

void TestListInteractions::windowPointerFollowsTheMouse_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<Pointer>("before");
    QTest::addColumn<Pointer>("after");

    // PushButton1 to PushButton7 each turn the default pointer into the hand.
    for (int i = 1; i <= 7; ++i) {
        const QByteArray button = "PushButton" + QByteArray::number(i);
        QTest::addRow("%s shows the hand", button.constData())
            << QString::fromLatin1(button) << Pointer::Default << Pointer::Hand;
    }
    for (const char* surface : {"Form1", "Frame1", "Frame2", "Frame5", "ListView1"})
        QTest::addRow("%s shows the default", surface) << surface << Pointer::Hand << Pointer::Default;
    // These controls change nothing: the hand shown before stays.
    for (const char* quiet : {"Option1", "ProgressBar1"})
        QTest::addRow("%s keeps the last pointer", quiet) << quiet << Pointer::Hand << Pointer::Hand;
    // While the pointer is busy, no control changes it.
    for (const char* any : {"PushButton2", "PushButton7", "Form1", "Frame1", "Frame5", "ListView1"})
        QTest::addRow("%s keeps the hourglass", any) << any << Pointer::Busy << Pointer::Busy;
}

void TestListInteractions::windowPointerFollowsTheMouse()
{
    QFETCH(QString, target);
    QFETCH(Pointer, before);
    QFETCH(Pointer, after);

    ListWindow l({"A", "B"});
    // Form1 is the window's form itself, which findChild on the main window does not return.
    QWidget* widget = target == QLatin1String("Form1") ? l.w.form.get() : l.w->findChild<QWidget*>(target);
    QVERIFY(widget);
    // A spot of the control's own: frames and the window hold other controls.
    QPoint spot = QPoint(3, widget->height() / 2);
    if (target == QLatin1String("Form1"))
        spot = QPoint(2, 2);
    else if (target == QLatin1String("ListView1"))
        spot = l.w->mapFromGlobal(l.viewport()->mapToGlobal(l.rowPoint(1)));
    else
        spot = widget->mapTo(l.w.form.get(), spot);
    // Checks that the spot really lands on the target, where a null childAt means the form itself.
    // The list is left out because childAt returns its viewport, a child of the view.
    if (target != QLatin1String("ListView1"))
        QCOMPARE(l.w->childAt(spot) ? l.w->childAt(spot) : l.w.form.get(), widget);

    l.w->setPointer(before);
    // A move of the real window's mouse position, so the window's own hover handling picks the
    // pointer.
    QTest::mouseMove(l.w->windowHandle(), spot);
    QCOMPARE(l.w->pointer(), after);
    // The busy pointer shows as the wait cursor.
    if (after == Pointer::Busy)
        QCOMPARE(l.w->cursor().shape(), Qt::WaitCursor);
}

void TestListInteractions::handThenSurfaceThenBusy()
{
    ListWindow l({"A"});
    QWidget* form = l.w.form.get();
    // The centre of the Add Files button, in the form's coordinates.
    const QPoint onButton =
        l.w.control<QPushButton>(ObjectName::AddFilesButton)
            ->mapTo(form, l.w.control<QPushButton>(ObjectName::AddFilesButton)->rect().center());
    const QPoint onSurface(2, 2);

    QTest::mouseMove(l.w->windowHandle(), onButton);
    QCOMPARE(l.w->pointer(), Pointer::Hand);
    // The window's cursor must be the same shape as the hand cursor the window provides.
    QCOMPARE(l.w->cursor().shape(), l.w->handCursor().shape());
    QTest::mouseMove(l.w->windowHandle(), onSurface);
    QCOMPARE(l.w->pointer(), Pointer::Default);

    // Busy work shows the hourglass; only that work puts it back.
    l.w->setPointer(Pointer::Busy);
    QTest::mouseMove(l.w->windowHandle(), onButton);
    QTest::mouseMove(l.w->windowHandle(), onSurface);
    QCOMPARE(l.w->pointer(), Pointer::Busy);
    // Only setting Default ends the busy state; after it, moving over the button shows the hand
    // again.
    l.w->setPointer(Pointer::Default);
    QTest::mouseMove(l.w->windowHandle(), onButton);
    QCOMPARE(l.w->pointer(), Pointer::Hand);
}

// Creates the application object and runs every test slot of the class.
QTEST_MAIN(TestListInteractions)
#include "tst_listinteractions.moc"
