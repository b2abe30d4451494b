// SPDX-License-Identifier: GPL-3.0-or-later
// Whole names in the list: paths cut in their middle, each row's tooltip with its full path and
// status, the hint on the list's empty area and its header.
#include "TestWindow.h"
#include "filelist/FileListModel.h"
#include "ui/FileListView.h"

#include <QHeaderView>
#include <QProxyStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

using namespace quillmoor;

namespace {

// The text expected both below the rows and on the header.
const QString Hint =
    QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | line to "
                   "right and out of window to reveal full names.");
// Long enough that the path column has to cut it.
const QString LongPath = QStringLiteral("/home/user/Music/Field recordings/2024 Autumn/Coastal walk/"
                                        "Pink noise wash (48 kHz stereo, second take).mp3");

// The tooltip that a pause of the pointer at `pos` of `widget` brings up, or an empty text.
QString toolTipAt(QWidget* widget, const QPoint& pos)
{
    // Hidden first, so isVisible reflects only this event's result.
    QToolTip::hideText();
    // A synthetic help event stands for a pause of the pointer at pos.
    QHelpEvent help(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    QCoreApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Records the cut of each column's text as the list asks the style to draw its cells.
class ElideRecorder : public QProxyStyle {
public:
    // Mutable because drawControl is const. It is keyed by column, so each later draw of a column
    // overwrites the earlier one.
    mutable QMap<int, Qt::TextElideMode> modes;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        // Only item cells carry an elide mode; every other element is passed on unrecorded.
        if (element == CE_ItemViewItem)
            if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option))
                modes.insert(item->index.column(), item->textElideMode);
        // Drawing is forwarded so the view still paints normally.
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace

class TestListToolTips : public QObject {
    Q_OBJECT

private slots:
    void rowToolTip_data();
    void rowToolTip();
    void toolTipsShown();
    void pathsLoseTheirMiddle();

private:
    // One temporary application folder, shared by every test of this object for its whole life.
    QTemporaryDir m_appFolder;
};

void TestListToolTips::rowToolTip_data()
{
    QTest::addColumn<bool>("converted");
    QTest::addColumn<FailureKind>("failure");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("toolTip");

    // The name the converted file was saved under, which appears in the tooltip's "Converted as"
    // and "Result" lines.
    const QString out = QStringLiteral("/out/Pink noise wash (48 kHz stereo, second take) (2).mp3");
    // The tooltip is the path, then "Not converted:" with the reason, then the encoder's own words
    // on a line of their own.
    QTest::newRow("not converted, with the encoder's words")
        << false << FailureKind::EncoderFailed << QStringLiteral("the encoder could not convert it")
        << QStringLiteral("sox FAIL formats: can't open input file: premature end of stream") << QString()
        << QString()
        << LongPath +
               QStringLiteral("\nNot converted: the encoder could not convert it\nsox FAIL formats: can't "
                              "open input file: premature end of stream");
    // With no detail, the tooltip ends after the reason line.
    QTest::newRow("not converted, the reason says it all")
        << false << FailureKind::NotMp3 << QStringLiteral("not an MP3 file") << QString() << QString()
        << QString() << LongPath + QStringLiteral("\nNot converted: not an MP3 file");
    // A file saved under another name gets a "Converted as" line, the note, then "Result:" with
    // the full output path.
    QTest::newRow("converted under another name, with a note")
        << true << FailureKind::None << QString() << QString()
        << QStringLiteral("its cover picture was too large to copy") << out
        << LongPath +
               QStringLiteral(
                   "\nConverted as Pink noise wash (48 kHz stereo, second take) (2).mp3\nits cover "
                   "picture was too large to copy\nResult: ") +
               out;
    // A stopped file shows only "Stopped" after its path, not its reason.
    QTest::newRow("stopped") << false << FailureKind::Stopped
                             << QStringLiteral("stopped before it was converted") << QString() << QString()
                             << QString() << LongPath + QStringLiteral("\nStopped");
}

void TestListToolTips::rowToolTip()
{
    QFETCH(bool, converted);
    QFETCH(FailureKind, failure);
    QFETCH(QString, reason);
    QFETCH(QString, detail);
    QFETCH(QString, note);
    QFETCH(QString, result);
    QFETCH(QString, toolTip);

    FileListModel list;
    list.addFileRow(LongPath);
    // A row no run has taken tells its path.
    QCOMPARE(list.data(list.index(0, FileListModel::PathColumn), Qt::ToolTipRole).toString(), LongPath);

    FileOutcome outcome;
    outcome.source = LongPath;
    outcome.converted = converted;
    outcome.failure = {failure, 0, detail};
    // Checks that the failure kind yields the reason text expected in the tooltip.
    QCOMPARE(plainReason(outcome.failure), reason);
    outcome.note = note;
    outcome.result = result;
    // Set only when a result path is given, which is the converted-under-another-name case.
    outcome.savedUnderAnotherName = !result.isEmpty();
    list.setOutcome(list.handle(0), outcome);
    // Both the path cell and the status cell carry the same tooltip.
    for (int column : {FileListModel::PathColumn, FileListModel::StatusColumn})
        QCOMPARE(list.data(list.index(0, column), Qt::ToolTipRole).toString(), toolTip);
}

void TestListToolTips::toolTipsShown()
{
    TestWindow w(m_appFolder.path());
    // Started up before rows are added, as the program does.
    w->startUp();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    // A path containing what looks like HTML tags.
    const QString markup = QStringLiteral("/music/<b>bold</b>.mp3");
    w->fileList()->addFileRow(LongPath);
    w->fileList()->addFileRow(markup);
    FileListView* view = w.control<FileListView>(ObjectName::FileList);

    // On a row, in either column: the row's own.
    const QRect first = view->visualRect(w->fileList()->index(0, FileListModel::PathColumn));
    const QRect status = view->visualRect(w->fileList()->index(0, FileListModel::StatusColumn));
    QCOMPARE(toolTipAt(view->viewport(), first.center()), LongPath);
    // The status cell shows the same tooltip as the path cell.
    QCOMPARE(toolTipAt(view->viewport(), status.center()), LongPath);
    // A name that looks like markup is shown as written.
    const QString shown = toolTipAt(
        view->viewport(), view->visualRect(w->fileList()->index(1, FileListModel::PathColumn)).center());
    // The shown text must hold the escaped markup, so the tags appear as written instead of
    // turning text bold.
    QVERIFY2(shown.contains(markup.toHtmlEscaped()), qPrintable(shown));

    // Below the rows and on the header: the hint.
    QCOMPARE(toolTipAt(view->viewport(), QPoint(20, view->viewport()->height() - 5)), Hint);
    QCOMPARE(toolTipAt(view->header()->viewport(), QPoint(20, view->header()->height() / 2)), Hint);
    // Hidden so no tooltip stays up after the test.
    QToolTip::hideText();
}

void TestListToolTips::pathsLoseTheirMiddle()
{
    TestWindow w(m_appFolder.path());
    w->startUp();
    w->fileList()->addFileRow(LongPath);
    FileOutcome outcome;
    outcome.source = LongPath;
    outcome.failure = {FailureKind::EncoderFailed, 0,
                       QStringLiteral("the encoder failed: can't open input file: premature end of stream")};
    // A failed outcome fills the status cell with text.
    w->fileList()->setOutcome(w->fileList()->handle(0), outcome);
    // How each cell is cut, as the style is asked to draw it.
    ElideRecorder* recorder = new ElideRecorder;
    w.control<FileListView>(ObjectName::FileList)->setStyle(recorder);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    // The Source column's text comes once the file has been looked at.
    QTRY_VERIFY(recorder->modes.size() == 3);
    // Paths are cut in their middle; the status and source texts are cut at their right end.
    QCOMPARE(recorder->modes.value(FileListModel::PathColumn), Qt::ElideMiddle);
    QCOMPARE(recorder->modes.value(FileListModel::StatusColumn), Qt::ElideRight);
    QCOMPARE(recorder->modes.value(FileListModel::SourceColumn), Qt::ElideRight);
    // The style is removed before it is deleted, so the view never draws with a deleted style.
    w.control<FileListView>(ObjectName::FileList)->setStyle(nullptr);
    delete recorder;
}

QTEST_MAIN(TestListToolTips)
#include "tst_listtooltips.moc"
