// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/FileListModel.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QTest>

using namespace quillmoor;

namespace {

// A list of the given rows; the second row waits and the fourth is converting, so that statuses
// can be followed.
struct List {
    // Rows are added in the given order; then row 1 is set waiting and row 3 converting at 40
    // percent, so the rows differ in state and a state that stays at a position instead of
    // following its path shows up in the comparisons. The other rows keep whatever state
    // addFileRow gives them.
    explicit List(const QStringList& rows = {"A", "B", "C", "D", "E"})
    {
        for (const QString& row : rows)
            model.addFileRow(row);
        model.setWaiting(model.handle(1));
        model.setConverting(model.handle(3), 40);
    }
    // Each row as "path:state".
    QStringList rowsWithState() const
    {
        QStringList shown;
        // Goes by position, so the list shows order as well as each path's state as its integer
        // value, for example "D:" followed by the Converting value.
        for (int p = 0; p < model.count(); ++p)
            shown << model.rows().at(p) + QLatin1Char(':') + QString::number(int(model.status(p).state));
        return shown;
    }

    FileListModel model;
    // Declared after model, so it is built after the model and destroyed before it; it watches the
    // model's signals and structure for the whole test and fails the QtTest case on any breach.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};
};

// Builds the same "path:state" form as rowsWithState for one expected row.
QString withState(const QString& path, FileListModel::State state)
{
    return path + QLatin1Char(':') + QString::number(int(state));
}

} // namespace

class TestFileListModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void moveRowsCarriesWholeRows_data();
    void moveRowsCarriesWholeRows();
    void moveRowsRefusesWhatIsNoMove_data();
    void moveRowsRefusesWhatIsNoMove();
    void swapRowsExchangesTwoRows_data();
    void swapRowsExchangesTwoRows();
};

void TestFileListModel::moveRowsCarriesWholeRows_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("destination");
    QTest::addColumn<QStringList>("expected");

    // The destination counts positions before the move, as Qt's moveRows does: in "one row down",
    // B at 1 goes before E at 4, giving A C D B E; destination 5, the row count, means after the
    // last row.
    QTest::newRow("one row down") << 1 << 1 << 4 << QStringList{"A", "C", "D", "B", "E"};
    QTest::newRow("one row up") << 3 << 1 << 0 << QStringList{"D", "A", "B", "C", "E"};
    QTest::newRow("to the end") << 0 << 1 << 5 << QStringList{"B", "C", "D", "E", "A"};
    QTest::newRow("two rows down") << 0 << 2 << 4 << QStringList{"C", "D", "A", "B", "E"};
    QTest::newRow("two rows up") << 3 << 2 << 1 << QStringList{"A", "D", "E", "B", "C"};
}

void TestFileListModel::moveRowsCarriesWholeRows()
{
    QFETCH(int, source);
    QFETCH(int, count);
    QFETCH(int, destination);
    QFETCH(QStringList, expected);

    List list;
    const QStringList before = list.rowsWithState();
    // The handle is taken before the move; setConverting on it afterwards must reach the row at
    // its new position.
    const FileListModel::RowHandle moved = list.model.handle(source);
    const QPersistentModelIndex movedIndex(list.model.index(source, FileListModel::StatusColumn));
    QItemSelectionModel selection(&list.model);
    selection.select(list.model.index(source),
                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    QVERIFY(list.model.moveRows(QModelIndex(), source, count, QModelIndex(), destination));
    QCOMPARE(list.model.rows(), expected);
    // Each path keeps its status.
    QStringList after = list.rowsWithState();
    QStringList sortedBefore = before;
    // Both are sorted because the order changed; equal sorted lists mean every path kept its own
    // state.
    std::sort(after.begin(), after.end());
    std::sort(sortedBefore.begin(), sortedBefore.end());
    QCOMPARE(after, sortedBefore);
    // The moved row's index, selection and handle follow it.
    const int now = int(expected.indexOf(before.at(source).section(QLatin1Char(':'), 0, 0)));
    QCOMPARE(movedIndex.row(), now);
    QCOMPARE(movedIndex.column(), int(FileListModel::StatusColumn));
    QCOMPARE(selection.selectedRows().size(), 1);
    QCOMPARE(selection.selectedRows().first().row(), now);
    list.model.setConverting(moved, 7);
    QCOMPARE(list.model.status(now).state, FileListModel::State::Converting);
    QCOMPARE(list.model.status(now).percent, 7);
}

void TestFileListModel::moveRowsRefusesWhatIsNoMove_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("destination");

    // Each case is refused: a destination equal to source or source+count moves nothing, 3 lies
    // inside rows 1..3, count is 0, 4+2 runs past 5 rows, 6 is past the count, and the source is
    // negative.
    QTest::newRow("onto itself") << 1 << 1 << 1;
    QTest::newRow("just after itself") << 1 << 1 << 2;
    QTest::newRow("into its own span") << 1 << 3 << 3;
    QTest::newRow("no rows") << 1 << 0 << 4;
    QTest::newRow("past the end") << 4 << 2 << 0;
    QTest::newRow("destination past the end") << 0 << 1 << 6;
    QTest::newRow("negative source") << -1 << 1 << 3;
}

void TestFileListModel::moveRowsRefusesWhatIsNoMove()
{
    QFETCH(int, source);
    QFETCH(int, count);
    QFETCH(int, destination);

    List list;
    const QStringList before = list.rowsWithState();
    QVERIFY(!list.model.moveRows(QModelIndex(), source, count, QModelIndex(), destination));
    QCOMPARE(list.rowsWithState(), before);
    // A row is no parent: nothing moves below one.
    QVERIFY(!list.model.moveRows(list.model.index(0), 0, 1, QModelIndex(), 3));
    QCOMPARE(list.rowsWithState(), before);
}

void TestFileListModel::swapRowsExchangesTwoRows_data()
{
    QTest::addColumn<int>("i"); // 1-based, as the program's own calls number rows
    QTest::addColumn<int>("j");
    QTest::addColumn<QStringList>("expected");

    // The order of i and j does not matter, and one row given twice leaves the list as it was.
    QTest::newRow("neighbours") << 2 << 3 << QStringList{"A", "C", "B", "D", "E"};
    QTest::newRow("neighbours, given upwards") << 3 << 2 << QStringList{"A", "C", "B", "D", "E"};
    QTest::newRow("far apart") << 1 << 4 << QStringList{"D", "B", "C", "A", "E"};
    QTest::newRow("far apart, given upwards") << 5 << 2 << QStringList{"A", "E", "C", "D", "B"};
    QTest::newRow("the same row") << 3 << 3 << QStringList{"A", "B", "C", "D", "E"};
}

void TestFileListModel::swapRowsExchangesTwoRows()
{
    QFETCH(int, i);
    QFETCH(int, j);
    QFETCH(QStringList, expected);

    List list;
    // The test numbers rows from 1, while index and status count from 0.
    const QPersistentModelIndex first(list.model.index(i - 1));
    const QPersistentModelIndex second(list.model.index(j - 1));
    const FileListModel::State firstState = list.model.status(i - 1).state;
    const FileListModel::State secondState = list.model.status(j - 1).state;

    list.model.swapRows(i, j);
    QCOMPARE(list.model.rows(), expected);
    // The state travels with the row: the state read at i now sits at j, and the reverse.
    QCOMPARE(list.rowsWithState().at(j - 1), withState(expected.at(j - 1), firstState));
    QCOMPARE(list.rowsWithState().at(i - 1), withState(expected.at(i - 1), secondState));
    // Each row's persistent index goes where the row went; the rows between stay.
    QCOMPARE(first.row(), j - 1);
    QCOMPARE(second.row(), i - 1);
    const QStringList untouched = {"A", "B", "C", "D", "E"};
    // Rows between the two must not shift, as they would if the swap were done as two moves.
    for (int p = 0; p < 5; ++p)
        if (p != i - 1 && p != j - 1)
            QCOMPARE(list.model.rows().at(p), untouched.at(p));
}

QTEST_GUILESS_MAIN(TestFileListModel)
#include "tst_filelistmodel.moc"
