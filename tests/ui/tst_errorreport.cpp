// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestWindow.h"
#include "engine/FileHelpers.h"
#include "engine/QuillmoorError.h"
#include "filelist/FileListModel.h"
#include "ui/ErrorReport.h"
#include "ui/FileListView.h"
#include "ui/QtDialogs.h"
#include "ui/StepRunner.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <stdexcept>

using namespace quillmoor;

namespace {

// The closing sentence of every error report. Each expected text below appends it after the two
// bare CRs that follow the "at line N" part.
const QString SupportRequest =
    QStringLiteral("Please email screenshot of this message to support@marrowby.example");

// What a modal box showed before the test closed it.
struct SeenBox {
    // The message box's window title. Error reports use a fixed title; plain messages keep the
    // title their caller passes.
    QString title;
    // The box's text as Qt holds it, after QtDialogs has converted the line breaks for display. So
    // it holds LF where the report itself has CR or CRLF.
    QString text;
    // Starts at NoIcon, so a box that was never seen cannot match the Warning icon an error report
    // must show.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The button labels in the box's order, with mnemonic ampersands removed so they compare as
    // plain words such as "OK".
    QStringList buttons;
};

// Closes the next modal message box with its first button, recording what it showed.
void closeNextBox(SeenBox& seen)
{
    // A zero-delay single shot fires only once an event loop runs, and the show call's own modal
    // loop provides one, so the box is already open when this lambda runs. The helper must
    // therefore be called before the blocking show call. `seen` is captured by reference, so it
    // must outlive that call.
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // With no modal message box open at that moment, nothing is recorded and nothing is
        // clicked.
        if (!box)
            return;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        // An '&' in a button label marks a keyboard mnemonic. Stripping it makes the compared
        // labels independent of accelerators.
        for (QAbstractButton* b : box->buttons())
            seen.buttons.append(b->text().remove(QLatin1Char('&')));
        // Clicking the first button ends the modal loop, which lets the test's show call return.
        box->buttons().first()->click();
    });
}

} // namespace

// Tests how reports are worded and shown, how StepRunner turns each failing step into its own
// report while later steps still run, and how the Help and Clear List buttons behave.
class TestErrorReport : public QObject {
    Q_OBJECT

private slots:
    void reportText_data();
    void reportText();
    void tagLiterals_data();
    void tagLiterals();
    void reportShownAsFourLines();
    void realBoxes();

    void twoFailingStepsGiveTwoReports();
    void failureInCalledHelperIsCallersStep();
    void failedStepKeepsOldValue();

    void helpMessage();
    void clearList_data();
    void clearList();
};

// Each row calls buildErrorReportText with the ClearList tag. The expected text is the
// description, CRLF, the tag, "at line N", two bare CRs, then the support sentence.
void TestErrorReport::reportText_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ordinary")
        << "Permission denied" << 100
        << "Permission denied\r\nin Quillmoor2021/08/31.Form1.PushButton4_Click at line 100"
           "\r\r" +
               SupportRequest;
    // An empty description still leaves its CRLF, so the report starts with a line break.
    QTest::newRow("empty description")
        << "" << 100 << "\r\nin Quillmoor2021/08/31.Form1.PushButton4_Click at line 100\r\r" + SupportRequest;
    // The description goes in as given: its leading space and its own trailing CRLF stay, and '%'
    // is not read as an argument placeholder. Here the description's CRLF is followed directly by
    // the report's own CRLF.
    QTest::newRow("description kept unchanged")
        << " 50% done\r\n"
        << 7
        << " 50% done\r\n\r\nin Quillmoor2021/08/31.Form1.PushButton4_Click at line 7\r\r" + SupportRequest;
    // 2147483647 is the largest int. It appears in full, with no digit grouping and no wraparound.
    QTest::newRow("large number")
        << "x" << 2147483647
        << "x\r\nin Quillmoor2021/08/31.Form1.PushButton4_Click at line 2147483647\r\r" + SupportRequest;
}

void TestErrorReport::reportText()
{
    QFETCH(QString, description);
    QFETCH(int, line);
    QFETCH(QString, expected);
    QCOMPARE(buildErrorReportText(ErrorTag::ClearList, line, description), expected);
}

// Each tag constant is compared with its literal text. Every tag ends in a space, and that space
// is where "at line N" is joined on.
void TestErrorReport::tagLiterals_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("literal");

    QTest::newRow("PushButton1") << ErrorTag::AddFiles << "in Quillmoor2021/08/31.Form1.PushButton1_Click ";
    QTest::newRow("PushButton2") << ErrorTag::StartConverting
                                 << "in Quillmoor2021/08/31.Form1.PushButton2_Click ";
    QTest::newRow("PushButton3") << ErrorTag::AddFolder << "in Quillmoor2021/08/31.Form1.PushButton3_Click ";
    QTest::newRow("PushButton4") << ErrorTag::ClearList << "in Quillmoor2021/08/31.Form1.PushButton4_Click ";
    QTest::newRow("PushButton5") << ErrorTag::LoadSamples
                                 << "in Quillmoor2021/08/31.Form1.PushButton5_Click ";
    QTest::newRow("PushButton6") << ErrorTag::ShowHelp << "in Quillmoor2021/08/31.Form1.PushButton6_Click ";
    QTest::newRow("PushButton7") << ErrorTag::ChooseOutputFolder
                                 << "in Quillmoor2021/08/31.Form1.PushButton7_Click ";
    QTest::newRow("Form_Load") << ErrorTag::StartUp << "in Quillmoor2021/08/31.Form1.Form_Load ";
    QTest::newRow("Form_QueryUnload") << ErrorTag::Close << "in Quillmoor2021/08/31.Form1.Form_QueryUnload ";
    QTest::newRow("GetSubDirectories2016")
        << ErrorTag::FolderScan << "in Larkspan2021/08/31.AddFolder.GetSubDirectories2016 ";
}

void TestErrorReport::tagLiterals()
{
    QFETCH(QString, tag);
    QFETCH(QString, literal);
    QCOMPARE(tag, literal);
}

void TestErrorReport::reportShownAsFourLines()
{
    // On screen every bare CR breaks the line; the message itself keeps its CRs.
    const QString text = buildErrorReportText(ErrorTag::ClearList, 100, QStringLiteral("Disk gone"));
    // displayText turns each CRLF into one LF and each bare CR into one LF. In "Disk
    // gone\r\n…100\r\r…", the CRLF gives one break and the CR pair gives an empty line, so the
    // split yields four parts.
    QCOMPARE(QtDialogs::displayText(text).split(QLatin1Char('\n')),
             (QStringList{"Disk gone", "in Quillmoor2021/08/31.Form1.PushButton4_Click at line 100", "",
                          SupportRequest}));
}

void TestErrorReport::realBoxes()
{
    // QtDialogs opens real QMessageBox windows, so each show call below blocks until
    // closeNextBox's timer clicks a button.
    QtDialogs dialogs;
    SeenBox report;
    closeNextBox(report);
    dialogs.showErrorReport(buildErrorReportText(ErrorTag::ShowHelp, 100, QStringLiteral("Boom")));
    QCOMPARE(report.title, QStringLiteral("Application Error"));
    QCOMPARE(report.icon, QMessageBox::Warning);
    QCOMPARE(report.buttons, QStringList{"OK"});
    // The box shows the display form of the report: CRLF and CR have both become LF.
    QCOMPARE(report.text,
             "Boom\nin Quillmoor2021/08/31.Form1.PushButton6_Click at line 100\n\n" + SupportRequest);

    SeenBox message;
    closeNextBox(message);
    // A plain message has no icon and keeps the caller's title, unlike a report's "Application
    // Error" title and warning icon.
    dialogs.showMessage(QStringLiteral("a\r\rb"), QStringLiteral("Quillmoor"));
    QCOMPARE(message.title, QStringLiteral("Quillmoor"));
    QCOMPARE(message.icon, QMessageBox::NoIcon);
    QCOMPARE(message.buttons, QStringList{"OK"});
    QCOMPARE(message.text, QStringLiteral("a\n\nb"));
}

// Each run catches what its step throws, returns false and files one report. That is why steps 102
// and 104 fail separately and step 106 still runs. A QuillmoorError and a std::runtime_error both
// supply their message as the description.
void TestErrorReport::twoFailingStepsGiveTwoReports()
{
    TestWindow window;
    QStringList ran;
    StepRunner steps(window.form.get(), ErrorTag::StartConverting);
    QVERIFY(steps.run(100, [&] { ran << "100"; }));
    QVERIFY(!steps.run(102, [&] {
        ran << "102";
        throw QuillmoorError(ErrorNumber::FileNotFound, QStringLiteral("File not found"));
    }));
    QVERIFY(!steps.run(104, [&] {
        ran << "104";
        throw std::runtime_error("bad allocation of something");
    }));
    QVERIFY(steps.run(106, [&] { ran << "106"; }));

    QCOMPARE(ran, (QStringList{"100", "102", "104", "106"}));
    // The window's dialogs are fakes that record what would have been shown; errorReports returns
    // the report texts in the order they were filed.
    const QStringList reports = window.dialogs.errorReports();
    QCOMPARE(reports.size(), 2);
    QCOMPARE(reports[0], "File not found\r\nin Quillmoor2021/08/31.Form1.PushButton2_Click at line 102\r\r" +
                             SupportRequest);
    QCOMPARE(reports[1],
             "bad allocation of something\r\nin Quillmoor2021/08/31.Form1.PushButton2_Click at line "
             "104\r\r" +
                 SupportRequest);
    // The first recorded box is the report for step 102, shown with the fixed error title.
    QCOMPARE(window.dialogs.shown[0].title, QStringLiteral("Application Error"));
}

void TestErrorReport::failureInCalledHelperIsCallersStep()
{
    // A helper without a report of its own passes its failure up; the report names the calling
    // procedure and the step that made the call, and the caller goes on after it.
    TestWindow window;
    // The target's parent folder "missing" is never created, so writing to it fails.
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("missing/sox"));
    auto stageTool = [&] {
        writeBytesToFile(QByteArray("tool"), target);
    };

    bool nextStepRan = false;
    StepRunner steps(window.form.get(), ErrorTag::FolderScan);
    steps.run(118, [&] { stageTool(); });
    steps.run(120, [&] { nextStepRan = true; });

    QVERIFY(nextStepRan);
    // lastErrorNumber still holds the failed step's number after step 120 has succeeded, so a
    // successful step does not clear it.
    QCOMPARE(steps.lastErrorNumber(), ErrorNumber::PathNotFound);
    const QStringList reports = window.dialogs.errorReports();
    QCOMPARE(reports.size(), 1);
    QVERIFY(reports[0].startsWith(target));
    QVERIFY(reports[0].endsWith("\r\nin Larkspan2021/08/31.AddFolder.GetSubDirectories2016 at line 118\r\r" +
                                SupportRequest));
}

void TestErrorReport::failedStepKeepsOldValue()
{
    TestWindow window;
    QString folder = QStringLiteral("/old/folder");
    int count = 3;
    // The lambda throws before returning, so the assignment in step 174 never takes place.
    auto failingLookup = []() -> QString {
        throw QuillmoorError(ErrorNumber::Overflow, QStringLiteral("Overflow"));
    };
    StepRunner steps(window.form.get(), ErrorTag::StartUp);
    // The failed step leaves `folder` as it was, while step 176 still runs and sets `count`.
    steps.run(174, [&] { folder = failingLookup(); });
    steps.run(176, [&] { count = 4; });
    QCOMPARE(folder, QStringLiteral("/old/folder"));
    QCOMPARE(count, 4);
    QCOMPARE(window.dialogs.errorReports().size(), 1);
}

void TestErrorReport::helpMessage()
{
    TestWindow window;
    // Help does not look at the busy pointer.
    for (const MainWindow::Pointer pointer : {MainWindow::Pointer::Default, MainWindow::Pointer::Busy}) {
        // Cleared on each pass, so each pointer state is checked against exactly one box.
        window.dialogs.shown.clear();
        window->setPointer(pointer);
        window.control<QPushButton>(ObjectName::HelpButton)->click();
        QCOMPARE(window.dialogs.shown.size(), 1);
        const FakeDialogs::Shown& shown = window.dialogs.shown.first();
        QCOMPARE(shown.kind, FakeDialogs::Shown::Message);
        QCOMPARE(shown.title, QStringLiteral("Quillmoor"));
        QCOMPARE(shown.text, QStringLiteral("Please make a backup of your MP3 files before working with this "
                                            "software.\r\rQuestions? Please contact Team Marrowby at "
                                            "https://www.marrowby.example/contact/"));
    }
}

// The pointer is carried as an int so the column needs only a built-in type; clearList casts it
// back to MainWindow::Pointer.
void TestErrorReport::clearList_data()
{
    QTest::addColumn<int>("pointer");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("rowsAfter");

    // Only the Busy pointer stops the list from being cleared; Hand clears it just as Default
    // does. An empty list stays empty either way.
    QTest::newRow("busy keeps every row") << int(MainWindow::Pointer::Busy) << 3 << 3;
    QTest::newRow("default pointer empties") << int(MainWindow::Pointer::Default) << 3 << 0;
    QTest::newRow("hand pointer is not busy") << int(MainWindow::Pointer::Hand) << 3 << 0;
    QTest::newRow("already empty") << int(MainWindow::Pointer::Default) << 0 << 0;
    QTest::newRow("busy and empty") << int(MainWindow::Pointer::Busy) << 0 << 0;
}

void TestErrorReport::clearList()
{
    QFETCH(int, pointer);
    QFETCH(int, rows);
    QFETCH(int, rowsAfter);
    TestWindow window;
    FileListModel* list = window->fileList();
    // i % 2 gives the paths 0, 1, 0 for three rows, so the same path is listed twice as separate
    // rows.
    for (int i = 0; i < rows; ++i)
        list->addFileRow(QStringLiteral("/music/%1.mp3").arg(i % 2)); // duplicates stay apart
    window->setPointer(MainWindow::Pointer(pointer));

    window.control<QPushButton>(ObjectName::ClearListButton)->click();

    QCOMPARE(list->count(), rowsAfter);
    // The view's model is checked as well, so the list model and what the view shows agree on the
    // row count.
    QCOMPARE(window.control<FileListView>(ObjectName::FileList)->model()->rowCount(), rowsAfter);
    if (rowsAfter > 0)
        QCOMPARE(list->rowText(3), QStringLiteral("/music/0.mp3"));
    // No confirmation, no message, and the pointer is left as it was.
    QCOMPARE(window.dialogs.shown.size(), 0);
    // The pointer is compared as an int, the same form the data column used.
    QCOMPARE(int(window->pointer()), pointer);
}

// Creates the application object and runs every private slot, each data row separately.
QTEST_MAIN(TestErrorReport)
#include "tst_errorreport.moc"
