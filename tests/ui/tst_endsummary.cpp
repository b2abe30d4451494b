// SPDX-License-Identifier: GPL-3.0-or-later
// The window's end message: counts per group and a few names, every file in its details, and a box
// that stays within the screen however many files the run had.
#include "engine/RunReport.h"
#include "ui/QtDialogs.h"
#include "ui/ReportDialog.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using namespace quillmoor;

namespace {

QString pathOf(int i)
{
    // The number is padded to four digits, so 7 becomes "0007"; the long path tests the details
    // box's width.
    return QStringLiteral(
               "/home/user/Music/Field recordings/Coastal walk/Pink noise wash %1 (48 kHz stereo).mp3")
        .arg(i, 4, 10, QLatin1Char('0'));
}

FileOutcome convertedFile(int i)
{
    FileOutcome outcome;
    outcome.index = i;
    outcome.source = pathOf(i);
    // The result keeps only the source's file name, the last part after a slash, under /out/.
    outcome.result = QStringLiteral("/out/") + pathOf(i).section(QLatin1Char('/'), -1);
    outcome.converted = true;
    outcome.bitRate = 128;
    return outcome;
}

// Only the failure kind is set, so converted keeps its default.
FileOutcome notConverted(int i, FailureKind kind)
{
    FileOutcome outcome;
    outcome.index = i;
    outcome.source = pathOf(i);
    outcome.failure = {kind};
    outcome.bitRate = 128;
    return outcome;
}

// A run of 5,000 files stopped after 339.
QList<FileOutcome> stoppedRun()
{
    QList<FileOutcome> outcomes;
    for (int i = 0; i < 5000; ++i)
        outcomes.append(i < 339 ? convertedFile(i) : notConverted(i, FailureKind::Stopped));
    return outcomes;
}

} // namespace

class TestEndSummary : public QObject {
    Q_OBJECT

private slots:
    void summary_data();
    void summary();
    void stoppedRunFitsTheScreen();
    void actionButtonClosesTheMessage_data();
    void actionButtonClosesTheMessage();
};

void TestEndSummary::summary_data()
{
    QTest::addColumn<QList<FileOutcome>>("outcomes");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<QString>("text");

    QTest::newRow("stopped after 339 of 5,000")
        << stoppedRun() << true << "Stopped: 339 converted, 4,661 not started.";

    // 25 files that are not MP3s plus one converted file, to exceed the number of names a group
    // lists.
    QList<FileOutcome> failures;
    for (int i = 0; i < 25; ++i)
        failures.append(notConverted(i, FailureKind::NotMp3));
    failures.append(convertedFile(25));
    QTest::newRow("a few names of each group, then how many more")
        << failures << false
        << "Done.\r1 of 26 files converted.\r\rNot converted (25):\r"
           "Pink noise wash 0000 (48 kHz stereo).mp3: not an MP3 file\r"
           "Pink noise wash 0001 (48 kHz stereo).mp3: not an MP3 file\r"
           "Pink noise wash 0002 (48 kHz stereo).mp3: not an MP3 file\rand 22 more.";

    FileOutcome renamed = convertedFile(0);
    // A renamed file counts as converted and also gets its own group, naming the result after
    // "as".
    renamed.savedUnderAnotherName = true;
    renamed.result = QStringLiteral("/out/a (2).mp3");
    FileOutcome skipped = notConverted(1, FailureKind::NameTaken);
    // Only the Stopped file counts as not started; the NameTaken and Damaged files add to neither
    // count but get a group each.
    QTest::newRow("stopped with groups")
        << QList<FileOutcome>{renamed, skipped, notConverted(2, FailureKind::Damaged),
                              notConverted(3, FailureKind::Stopped)}
        << true
        << "Stopped: 1 converted, 1 not started.\r\rSaved under another name (1):\r"
           "Pink noise wash 0000 (48 kHz stereo).mp3 as a (2).mp3\r\r"
           "Skipped, a file of that name is already there (1):\rPink noise wash 0001 (48 kHz stereo).mp3\r\r"
           "Not converted (1):\rPink noise wash 0002 (48 kHz stereo).mp3: damaged or incomplete";

    // With nothing to group, only the two header lines remain.
    QTest::newRow("every file converted") << QList<FileOutcome>{convertedFile(0), convertedFile(1)} << false
                                          << "Done.\r2 of 2 files converted.";
}

void TestEndSummary::summary()
{
    QFETCH(QList<FileOutcome>, outcomes);
    QFETCH(bool, stopped);
    QFETCH(QString, text);
    QCOMPARE(endSummary(outcomes, stopped), text);
}

void TestEndSummary::stoppedRunFitsTheScreen()
{
    const QList<FileOutcome> outcomes = stoppedRun();
    QStringList lines;
    for (const FileOutcome& outcome : outcomes)
        lines.append(outcome.source + QStringLiteral(": Stopped"));
    // Joined with newlines and no trailing one, which matches the details box's plain text.
    const QString details = lines.join(QLatin1Char('\n'));
    QWidget window;
    window.resize(536, 538);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The bounds that every geometry check in the lambda uses.
    const QRect available = window.screen()->availableGeometry();

    QtDialogs dialogs;
    dialogs.setParentWidget(&window);
    bool looked = false;
    // showReport blocks in the box's own event loop, so this zero timer runs while the box is open
    // and finds it as the active modal widget.
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<ReportDialog*>(QApplication::activeModalWidget());
        QVERIFY(box);
        // Closed whatever the checks find, so that a failure does not leave the test waiting.
        const auto closeBox = qScopeGuard([box] { box->done(QDialog::Accepted); });
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QCOMPARE(box->message()->text(), QStringLiteral("Stopped: 339 converted, 4,661 not started."));
        QVERIFY(available.contains(box->frameGeometry()));
        // The details stay hidden until their button is pressed.
        QVERIFY(box->details()->isHidden());

        // Every file, one a line, in a box that scrolls and is wide enough for a path.
        box->detailsButton()->click();
        QVERIFY(box->details()->isVisible());
        // One block for each file.
        QCOMPARE(box->details()->blockCount(), 5000);
        QCOMPARE(box->details()->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(box->details()->toPlainText(), details);
        // The width of the first line at the details box's font; the viewport must be at least
        // this wide.
        const int pathWidth = box->details()->fontMetrics().horizontalAdvance(lines.first());
        QVERIFY2(
            box->details()->viewport()->width() >= pathWidth,
            qPrintable(QStringLiteral("%1 < %2").arg(box->details()->viewport()->width()).arg(pathWidth)));
        // Retried, because showing the details can resize and move the box after the click.
        QTRY_VERIFY(available.contains(box->frameGeometry()));
        QVERIFY(box->frameGeometry().height() <= available.height());
        QVERIFY(box->details()->verticalScrollBar()->maximum() > 0);
        // It can be resized, within the screen.
        QVERIFY(box->isSizeGripEnabled());
        QVERIFY(box->maximumHeight() <= available.height());
        // The minimum height is below the current height, so the box can still shrink.
        QVERIFY(box->minimumHeight() < box->height());
        QVERIFY(box->okButton()->isDefault());
        looked = true;
    });
    dialogs.showReport(endSummary(outcomes, true), QStringLiteral("Quillmoor"), details, true);
    // Fails if the timer never found the box.
    QVERIFY(looked);
}

void TestEndSummary::actionButtonClosesTheMessage_data()
{
    QTest::addColumn<bool>("pressAction");
    QTest::newRow("Open Output Folder") << true;
    QTest::newRow("OK") << false;
}

// The real box: the extra button stands beside OK, takes no Enter from it, and closes the box.
void TestEndSummary::actionButtonClosesTheMessage()
{
    QFETCH(bool, pressAction);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QtDialogs dialogs;
    dialogs.setParentWidget(&window);
    bool looked = false;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<ReportDialog*>(QApplication::activeModalWidget());
        QVERIFY(box);
        // Rejects the box if a check returns early, so showReportWithAction returns and the test
        // does not hang.
        auto close = qScopeGuard([&] { box->reject(); });
        QVERIFY(box->actionButton());
        QCOMPARE(box->actionButton()->text(), QStringLiteral("&Open Output Folder"));
        QVERIFY(box->actionButton()->isVisible());
        QVERIFY(box->okButton()->isDefault());
        QVERIFY(!box->actionButton()->isDefault());
        looked = true;
        // Dismissed once every check has passed, so the click below alone decides how the box
        // closes.
        close.dismiss();
        (pressAction ? box->actionButton() : box->okButton())->click();
    });
    // True only when the box was closed with the action button.
    const bool chosen = dialogs.showReportWithAction(QStringLiteral("Done.\r2 of 2 files converted."),
                                                     QStringLiteral("Quillmoor"), QStringLiteral("a\nb"),
                                                     false, QStringLiteral("&Open Output Folder"));
    QVERIFY(looked);
    QCOMPARE(chosen, pressAction);

    // With no action text, no extra button is made.
    ReportDialog plain(&window, QStringLiteral("Quillmoor"), QStringLiteral("Done."), QString(), false);
    QVERIFY(!plain.actionButton());
}

QTEST_MAIN(TestEndSummary)
#include "tst_endsummary.moc"
