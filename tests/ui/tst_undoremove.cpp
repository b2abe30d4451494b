// SPDX-License-Identifier: GPL-3.0-or-later
// Ctrl+Z and "Undo Remove" bring back the rows last removed, in their places, with their status.
#include "TestWindow.h"
#include "filelist/FileListModel.h"
#include "ui/FileListView.h"
#include "ui/ObjectNames.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace quillmoor;

namespace {

// Checks that removals from the file list (double-click, Delete on a selection, Remove Converted
// Files and Clear List) are undone by Ctrl+Z or the list menu's Undo Remove. The rows must come
// back in their old places with their converted status and selected, and only the last removal is
// undone. Each test starts from these five paths. markConverted gives a row an outcome so that its
// status can be followed through removal and undo. rowsAddedSinceStayAfter drives FileListModel
// directly, and folderBoxKeepsItsOwnUndo checks that Ctrl+Z inside the output folder box edits the
// text instead.
const QStringList Rows = {"/music/a.mp3", "/music/b.mp3", "/music/c.mp3", "/music/d.mp3", "/music/e.mp3"};

// A row without an outcome shows an empty status.
QString statusOf(const FileListModel& list, int row)
{
    return list.data(list.index(row, FileListModel::StatusColumn), Qt::DisplayRole).toString();
}

void markConverted(FileListModel& list, int row)
{
    FileOutcome outcome;
    outcome.source = list.rows().at(row);
    // The result is "/out/" plus the file name, e.g. "/music/b.mp3" becomes "/out/b.mp3", which
    // undoBringsRowsBack checks after undo.
    outcome.result = QStringLiteral("/out/") + outcome.source.section(QLatin1Char('/'), -1);
    outcome.converted = true;
    // The outcome is addressed by the row's handle, not its index.
    list.setOutcome(list.handle(row), outcome);
}

} // namespace

class TestUndoRemove : public QObject {
    Q_OBJECT

private slots:
    void undoBringsRowsBack_data();
    void undoBringsRowsBack();
    void undoFromTheMenu();
    void rowsAddedSinceStayAfter();
    void folderBoxKeepsItsOwnUndo();

private:
    // Given to every TestWindow as its application folder, and lives as long as the test object.
    QTemporaryDir m_appFolder;
};

void TestUndoRemove::undoBringsRowsBack_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("left");
    // Double-clicking row 1 removes b. Delete on rows 0, 2 and 4 leaves b and d. Removing
    // converted files drops b and d. Clear List leaves nothing.
    QTest::newRow("double-click") << "double-click" << QStringList{Rows[0], Rows[2], Rows[3], Rows[4]};
    QTest::newRow("Delete") << "Delete" << QStringList{Rows[1], Rows[3]};
    QTest::newRow("Remove Converted Files") << "converted" << QStringList{Rows[0], Rows[2], Rows[4]};
    QTest::newRow("Clear List") << "clear" << QStringList{};
}

void TestUndoRemove::undoBringsRowsBack()
{
    QFETCH(QString, how);
    QFETCH(QStringList, left);

    TestWindow w(m_appFolder.path());
    w->startUp();
    FileListModel& list = *w->fileList();
    for (const QString& row : Rows)
        list.addFileRow(row);
    markConverted(list, 1);
    markConverted(list, 3);
    w->show();
    w->activateWindow();
    // Key clicks reach the view only once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
    FileListView* view = w.control<FileListView>(ObjectName::FileList);
    view->setFocus();

    if (how == QLatin1String("double-click")) {
        // Double-clicks the centre of row 1.
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(list.index(1)).center());
    } else if (how == QLatin1String("Delete")) {
        view->selectionModel()->select(list.index(0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->selectionModel()->select(list.index(2),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        view->selectionModel()->select(list.index(4),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::keyClick(view, Qt::Key_Delete);
    } else if (how == QLatin1String("converted")) {
        w->removeConvertedRows();
    } else {
        w.control<QPushButton>(ObjectName::ClearListButton)->click();
    }
    QCOMPARE(list.rows(), left);

    // Ctrl+Z is sent to the list view itself.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(list.rows(), Rows);
    // Each with its status, and the rows that came back selected.
    QCOMPARE(statusOf(list, 1), QStringLiteral("Converted"));
    QCOMPARE(statusOf(list, 3), QStringLiteral("Converted"));
    QCOMPARE(statusOf(list, 0), QString());
    // The restored converted rows count again.
    QCOMPARE(list.convertedCount(), 2);
    QCOMPARE(list.status(1).resultPath, QStringLiteral("/out/b.mp3"));
    QStringList selected;
    for (const QModelIndex& row : view->selectionModel()->selectedRows())
        selected.append(list.rows().at(row.row()));
    selected.sort();
    QStringList removed = Rows;
    // Rows is already in order, so removing the kept paths gives the sorted list of removed paths
    // to compare with the selection.
    removed.removeIf([&](const QString& row) { return left.contains(row); });
    QCOMPARE(selected, removed);

    // Only the last removal comes back, once.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(list.rows(), Rows);
}

void TestUndoRemove::undoFromTheMenu()
{
    TestWindow w(m_appFolder.path());
    w->startUp();
    for (const QString& row : Rows)
        w->fileList()->addFileRow(row);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    FileListView* view = w.control<FileListView>(ObjectName::FileList);
    // Opens the list's context menu with the Menu key and returns its "Undo Remove" entry, or null
    // when the menu or the entry is missing.
    auto undoEntry = [&]() -> QAction* {
        QTest::keyClick(view, Qt::Key_Menu);
        auto* menu = w->findChild<QMenu*>(ObjectName::FileListMenu);
        if (!menu)
            return nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("Undo Remove"))
                return action;
        return nullptr;
    };
    auto closeMenu = [&] {
        if (auto* menu = w->findChild<QMenu*>(ObjectName::FileListMenu))
            menu->close();
        // Waits until the menu is gone, so the next undoEntry cannot find a stale one.
        QTRY_VERIFY(!w->findChild<QMenu*>(ObjectName::FileListMenu));
    };

    QAction* undo = undoEntry();
    QVERIFY(undo);
    QVERIFY(!undo->isEnabled()); // nothing removed yet
    // The entry's shortcut is the standard Undo sequence.
    QCOMPARE(undo->shortcut(), QKeySequence(QKeySequence::Undo));
    closeMenu();

    view->selectionModel()->select(w->fileList()->index(2),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(w->fileList()->count(), 4);
    undo = undoEntry();
    QVERIFY(undo && undo->isEnabled());
    undo->trigger();
    closeMenu();
    QCOMPARE(w->fileList()->rows(), Rows);
}

// Rows added after a removal stay after the rows that come back; a run's rows are not touched.
void TestUndoRemove::rowsAddedSinceStayAfter()
{
    FileListModel list;
    for (const QString& row : Rows)
        list.addFileRow(row);
    // Rows 3 and 1 (d and b) are removed, given out of order.
    list.removeRowsAt({3, 1});
    QCOMPARE(list.rows(), (QStringList{Rows[0], Rows[2], Rows[4]}));
    list.addFileRow(QStringLiteral("/music/f.mp3"));
    // The handle is to c, which moves from row 1 to row 2 when b comes back.
    const FileListModel::RowHandle kept = list.handle(1);
    // The returned indices are the places the rows came back to. f, added after the removal, moves
    // to row 5.
    QCOMPARE(list.restoreRemovedRows(), (QList<int>{1, 3}));
    QCOMPARE(list.rows(), Rows + QStringList{QStringLiteral("/music/f.mp3")});
    QVERIFY(!list.hasRemovedRows());
    // A handle held across the undo still reaches its row at its new place.
    FileOutcome converted;
    converted.source = Rows[2];
    converted.converted = true;
    list.setOutcome(kept, converted);
    QCOMPARE(statusOf(list, 2), QStringLiteral("Converted"));

    // Clear List of an empty list has nothing to bring back.
    FileListModel empty;
    // Clearing an empty list records no removal.
    empty.removeAllRows();
    QVERIFY(!empty.hasRemovedRows());
}

void TestUndoRemove::folderBoxKeepsItsOwnUndo()
{
    TestWindow w(m_appFolder.path());
    w->startUp();
    for (const QString& row : Rows)
        w->fileList()->addFileRow(row);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
    w.control<QPushButton>(ObjectName::ClearListButton)->click();
    w.control<QLineEdit>(ObjectName::OutputFolderEdit)->setFocus();
    // Only the typed "x" is expected to be undone; Ctrl+Z in the box must leave the cleared list
    // empty.
    w.control<QLineEdit>(ObjectName::OutputFolderEdit)->setText(QStringLiteral("/out"));
    QTest::keyClicks(w.control<QLineEdit>(ObjectName::OutputFolderEdit), QStringLiteral("x"));
    QCOMPARE(w.control<QLineEdit>(ObjectName::OutputFolderEdit)->text(), QStringLiteral("/outx"));
    QTest::keyClick(w.control<QLineEdit>(ObjectName::OutputFolderEdit), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.control<QLineEdit>(ObjectName::OutputFolderEdit)->text(), QStringLiteral("/out"));
    QCOMPARE(w->fileList()->count(), 0);
    // Elsewhere in the window, Ctrl+Z brings the rows back.
    w.control<QPushButton>(ObjectName::StartButton)->setFocus();
    QTest::keyClick(w.control<QPushButton>(ObjectName::StartButton), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w->fileList()->rows(), Rows);
}

QTEST_MAIN(TestUndoRemove)
#include "tst_undoremove.moc"
