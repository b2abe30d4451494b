// SPDX-License-Identifier: GPL-3.0-or-later
// Folder trees kept in the output folder, from every way the window gathers a folder, with the real
// encoder and the real window.
#include "Mp3Fixtures.h"
#include "ProgramRuns.h"
#include "TestWindow.h"
#include "engine/RunReport.h"
#include "filelist/FileListModel.h"
#include "ui/FileListView.h"
#include "ui/ObjectNames.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace quillmoor;
using namespace Mp3Fixtures;

namespace {

// Returns the first action whose text matches exactly, or null when none does, so a renamed menu
// entry fails the QVERIFY that follows.
QAction* menuAction(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace

// init and cleanup run around every test function and every data row, so each row gets an empty
// work folder, while the VBR source made in initTestCase lasts for the whole run.
class TestLibraryWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void foldersKept_data();
    void foldersKept();
    void keepFoldersInTheContextMenu();
    void statusTexts();

private:
    // Valid only between init and cleanup, since m_work is null outside them.
    QString work(const QString& name) const { return m_work->filePath(name); }

    QTemporaryDir m_fixtures;
    QString m_vbr;
    std::unique_ptr<OwnTempFolder> m_temp;
    std::unique_ptr<QTemporaryDir> m_work;
};

void TestLibraryWindow::initTestCase()
{
    m_vbr = m_fixtures.filePath(QStringLiteral("vbr.mp3"));
    // The one generated VBR file is copied into every tree a row builds, so no row needs to encode
    // its own input.
    QVERIFY(makeVbrMp3(m_vbr, 44100, 2, 2.0));
}

void TestLibraryWindow::init()
{
    m_temp = std::make_unique<OwnTempFolder>();
    m_work = std::make_unique<QTemporaryDir>();
}

void TestLibraryWindow::cleanup()
{
    m_work.reset();
    m_temp.reset();
}

void TestLibraryWindow::foldersKept_data()
{
    QTest::addColumn<QString>("gathering"); // drop, add all, open with
    // An empty value stores nothing and leaves the window's default in force; otherwise the text
    // "True" or "False" is stored as the setting.
    QTest::addColumn<QString>("keepFolders");
    QTest::addColumn<QStringList>("expected");
    const QStringList tree = {"Music/Album A/01 Intro.mp3", "Music/Album B/01 Intro.mp3", "single.mp3"};
    QTest::newRow("drop") << "drop"
                          << "" << tree;
    QTest::newRow("add all") << "add all"
                             << "True" << tree;
    QTest::newRow("open with") << "open with"
                               << "" << tree;
    // With folders not kept, both tracks land directly in the output folder and the second one
    // gets " (2)" because its name is already taken.
    QTest::newRow("KeepFolders=False")
        << "drop"
        << "False" << QStringList{"01 Intro (2).mp3", "01 Intro.mp3", "single.mp3"};
}

// Two albums with the same track names dropped, added with Add All or opened with the program: each
// keeps its folder; a file added by itself goes straight into the output folder. Rows keep their
// folder when they move.
void TestLibraryWindow::foldersKept()
{
    QFETCH(QString, gathering);
    QFETCH(QString, keepFolders);
    QFETCH(QStringList, expected);
    // Two albums share one track name, so kept folders are the only thing that keeps their outputs
    // apart.
    for (const char* name :
         {"Music/Album A/01 Intro.mp3", "Music/Album B/01 Intro.mp3", "loose/single.mp3"}) {
        QVERIFY(QDir().mkpath(QFileInfo(work(QLatin1String(name))).path()));
        QVERIFY(QFile::copy(m_vbr, work(QLatin1String(name))));
    }
    const QString out = work(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));

    TestWindow w;
    if (!keepFolders.isEmpty())
        w.settings->storeSetting(QStringLiteral("KeepFolders"), keepFolders);
    w.chooseBitRate(QStringLiteral("96 kbps"));
    w.control<QRadioButton>(ObjectName::SaveToFolderOption)->setChecked(true);
    w.control<QLineEdit>(ObjectName::OutputFolderEdit)->setText(out);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));

    const QString music = work(QStringLiteral("Music"));
    const QString single = work(QStringLiteral("loose/single.mp3"));
    if (gathering == QLatin1String("drop")) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(music), QUrl::fromLocalFile(single)});
        w->dropFiles(&data);
    } else if (gathering == QLatin1String("add all")) {
        // The answers are queued before the click because the button's input and folder dialogs
        // take them while it runs.
        w.dialogs.inputAnswers.enqueue(QStringLiteral("mp3"));
        w.dialogs.folderAnswers.enqueue(music);
        w.control<QPushButton>(ObjectName::AddFolderButton)->click();
        // The loose file is added as a row of its own, with no base folder, so it must come out at
        // the top of the output folder.
        w->fileList()->addFileRow(single);
    } else {
        w->addCommandLinePaths({music, single});
    }
    QCOMPARE(w->fileList()->count(), 3);
    // After the swap, the row at 2 still reports the Music folder and the row at 0 reports none,
    // so a base folder moves with its row.
    w->fileList()->swapRows(1, 3);
    QCOMPARE(w->fileList()->baseFolder(2), music);
    QCOMPARE(w->fileList()->baseFolder(0), QString());

    w.control<QPushButton>(ObjectName::StartButton)->click();
    // The real encoder runs here, so the wait is allowed up to 60 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!w->isConverting(), 60000);
    QCOMPARE(ProgramRuns::filesBelow(out), expected);
    // Exactly one message box, the end report, whose lines are separated by "\r".
    QCOMPARE(w.dialogs.messages().size(), 1);
    QVERIFY2(w.dialogs.messages().first().startsWith(QStringLiteral("Done.\r3 of 3 files converted.")),
             qPrintable(w.dialogs.messages().first()));
}

// The context menu's checkable entry is the KeepFolders setting.
void TestLibraryWindow::keepFoldersInTheContextMenu()
{
    TestWindow w;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    // A fresh window starts checked, so three triggers walk checked, unchecked, checked; after
    // each one the stored value is the opposite of what was shown.
    for (const bool expected : {true, false, true}) {
        QTest::keyClick(w.control<FileListView>(ObjectName::FileList), Qt::Key_Menu);
        QMenu* menu = w->findChild<QMenu*>(ObjectName::FileListMenu);
        QVERIFY(menu);
        QAction* keep = menuAction(menu, QStringLiteral("Keep Folders in the Output Folder"));
        QVERIFY(keep);
        QVERIFY(keep->isCheckable());
        QCOMPARE(keep->isChecked(), expected);
        keep->trigger();
        // Waiting for the menu to be gone keeps the next lookup by name from finding the old menu.
        menu->close();
        QTRY_VERIFY(!w->findChild<QMenu*>(ObjectName::FileListMenu));
        QCOMPARE(w.settings->loadSetting(QStringLiteral("KeepFolders"), QString()),
                 expected ? QStringLiteral("False") : QStringLiteral("True"));
    }
}

// What a row says of a file already at the rate, one resampled and one skipped.
void TestLibraryWindow::statusTexts()
{
    FileOutcome outcome;
    outcome.source = QStringLiteral("/m/a.mp3");
    outcome.result = QStringLiteral("/out/a.mp3");
    outcome.bitRate = 128;
    outcome.converted = true;
    outcome.alreadyAtRate = true;
    QCOMPARE(FileListModel::outcomeText(outcome), QStringLiteral("Already 128 kbps"));
    outcome.alreadyAtRate = false;
    outcome.bitRate = 144;
    // The rate is shown with a thousands separator, so 24000 reads "24,000 Hz".
    outcome.resampledTo = 24000;
    QCOMPARE(FileListModel::outcomeText(outcome), QStringLiteral("Converted, resampled to 24,000 Hz"));
    // Two outcomes resampled to the same rate give a single note at the end of the report.
    QCOMPARE(
        endMessage({outcome, outcome}, false),
        QStringLiteral(
            "Done.\r2 of 2 files converted.\r\rResampled to 24,000 Hz: 144 kbps exists only at that rate."));
    FileOutcome skipped;
    skipped.source = QStringLiteral("/m/b.mp3");
    skipped.failure = {FailureKind::NameTaken};
    QCOMPARE(FileListModel::outcomeText(skipped),
             QStringLiteral("Skipped: a file of that name is already there"));
    // A file skipped because its name is taken still counts as having gone well.
    QVERIFY(wentWell(skipped));
}

QTEST_MAIN(TestLibraryWindow)
#include "tst_librarywindow.moc"
