// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestPaths.h"
#include "TestWindow.h"
#include "app/SampleFiles.h"
#include "app/SettingsStore.h"
#include "filelist/FileListModel.h"
#include "ui/CloseRequestFilter.h"
#include "ui/FileListView.h"
#include "ui/QtDialogs.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include <xcb/xcb.h>

using namespace quillmoor;

namespace {

// An application folder without skin, hand pointer or samples.
QString bareApplicationFolder(const QTemporaryDir& root)
{
    // Only the empty folder is made, so start-up finds no skin file, hand cursor file or Samples
    // folder in it.
    const QString app = root.filePath(QStringLiteral("app"));
    QDir().mkpath(app);
    return app;
}

// The first start's output folder: the desktop of the XDG user directories, or the home folder
// where there is no such folder.
QString desktopWithSeparator()
{
    // Falls back to home only when the desktop location is not a folder and home is; for example,
    // with no desktop folder the result is "$HOME/". A separator is always appended.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!QFileInfo(desktop).isDir() && QFileInfo(QDir::homePath()).isDir())
        return QDir::homePath() + QLatin1Char('/');
    return desktop + QLatin1Char('/');
}

} // namespace

// Each test starts a TestWindow and checks the controls, the dialogs it recorded and the values in
// its settings store.
class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstStartOnEmptyStore();
    void storedOptions_data();
    void storedOptions();
    void badStoredValuesAreReportedAndStartGoesOn_data();
    void badStoredValuesAreReportedAndStartGoesOn();
    void settingsFileThatIsNoSettingsIsReportedAsUnreadable();
    void restoresStoredBitRateAndFolder();
    void firstStartFolderExists_data();
    void firstStartFolderExists();
    void outputOptionsStoreEveryChange();
    void skinOnlyWhenItsFileExists();
    void windowCarriesTheProgramsIcon();
    void vendorSiteOnlyOnSeven();
    void closeEndsTheProgramWithoutQuestions();
    void closeRequestWhileABoxIsOpenEndsTheProgram();
};

void TestStartup::firstStartOnEmptyStore()
{
    TestWindow w; // the build's application folder: skin, pointers and samples beside the program
    w->startUp();
    // A first start on an empty store shows no dialog at all.
    QVERIFY(w.dialogs.shown.isEmpty());
    QCOMPARE(w->windowTitle(), QStringLiteral("Quillmoor"));
    QCOMPARE(w->applicationTitle(), QStringLiteral("Quillmoor"));
    const auto* box = w.control<QComboBox>(ObjectName::BitRateBox);
    // 18 entries, highest rate first, from 320 down to 8.
    QCOMPARE(box->count(), 18);
    QCOMPARE(box->itemText(0), QStringLiteral("320 kbps"));
    QCOMPARE(box->itemText(17), QStringLiteral("8 kbps"));
    QCOMPARE(box->currentText(), QStringLiteral("256 kbps"));
    // Each entry carries its rate: what is chosen is never read back from the entry's words.
    for (int i = 0; i < box->count(); ++i)
        QCOMPARE(box->itemText(i), QStringLiteral("%1 kbps").arg(box->itemData(i).toInt()));
    // itemData of the default entry is 256, matching its text "256 kbps".
    QCOMPARE(box->currentData().toInt(), 256);
    QCOMPARE(w.control<QLineEdit>(ObjectName::OutputFolderEdit)->text(), desktopWithSeparator());
    QVERIFY(w.control<QRadioButton>(ObjectName::SaveToFolderOption)->isChecked());
    QVERIFY(!w.control<QRadioButton>(ObjectName::SaveBesideOriginalOption)->isChecked());
    QVERIFY(w.control<QGroupBox>(ObjectName::OutputFolderFrame)->isEnabled());
    const auto* list = w.control<FileListView>(ObjectName::FileList);
    QCOMPARE(list->model()->columnCount(), 3);
    QCOMPARE(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Status"));
    // Every column in sight, also beside a scroll bar.
    const int sections =
        list->header()->sectionSize(0) + list->header()->sectionSize(1) + list->header()->sectionSize(2);
    QVERIFY(sections <=
            list->width() - 2 * list->frameWidth() - list->verticalScrollBar()->sizeHint().width());

    // What the store holds agrees with the controls.
    SettingsStore& s = *w.settings;
    // The store keeps the bit rate as the entry's text and each option as "True" or "False".
    QCOMPARE(s.loadSetting(QStringLiteral("kbps"), {}), QStringLiteral("256 kbps"));
    QCOMPARE(s.loadSetting(QStringLiteral("Text1"), {}), desktopWithSeparator());
    QCOMPARE(s.loadSetting(QStringLiteral("Option1"), {}), QStringLiteral("True"));
    QCOMPARE(s.loadSetting(QStringLiteral("Option2"), {}), QStringLiteral("False"));
    // The Snapshot value is scrambled; once unscrambled it names files in the build folder's
    // Samples.
    const QString recorded =
        SampleFiles::unscrambleText(s.loadSetting(SettingsKeys::Snapshot, {}), SampleFiles::ScramblingKey);
    QVERIFY(recorded.contains(buildApplicationFolder() + QStringLiteral("/Samples/")));
}

void TestStartup::firstStartFolderExists_data()
{
    // Each row gives a user-dirs.dirs line, a folder to make under home and the expected text
    // after home plus '/'. An empty expected means the home folder itself.
    QTest::addColumn<QString>("userDirs"); // the desktop line of user-dirs.dirs, empty for no file
    QTest::addColumn<QString>("makeFolder");
    QTest::addColumn<QString>("expected"); // below the home folder

    QTest::newRow("the desktop under its own name") << "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\""
                                                    << "Schreibtisch"
                                                    << "Schreibtisch/";
    QTest::newRow("no user directories, no Desktop: home") << ""
                                                           << ""
                                                           << "";
    QTest::newRow("no user directories, a Desktop") << ""
                                                    << "Desktop"
                                                    << "Desktop/";
    QTest::newRow("the named desktop is missing: home") << "XDG_DESKTOP_DIR=\"$HOME/Bureau\""
                                                        << ""
                                                        << "";
}

void TestStartup::firstStartFolderExists()
{
    QFETCH(QString, userDirs);
    QFETCH(QString, makeFolder);
    QFETCH(QString, expected);

    // The test's own home and configuration folders, set by the test run.
    const QString home = QDir::homePath();
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QVERIFY(QDir().mkpath(home));
    QVERIFY(QDir().mkpath(config));
    const QString userDirsFile = config + QStringLiteral("/user-dirs.dirs");
    // Runs before the row and again on leaving it through the scope guard, so rows never see each
    // other's files.
    auto removeFixtures = [&] {
        QFile::remove(userDirsFile);
        for (const char* folder : {"Schreibtisch", "Desktop", "Bureau"})
            QDir(home + QLatin1Char('/') + QLatin1String(folder)).removeRecursively();
    };
    removeFixtures();
    const auto cleanUp = qScopeGuard(removeFixtures);
    if (!userDirs.isEmpty()) {
        QFile file(userDirsFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Written with a trailing newline as a single line of the file.
        file.write(userDirs.toUtf8() + "\n");
    }
    if (!makeFolder.isEmpty())
        QVERIFY(QDir(home).mkpath(makeFolder));

    QTemporaryDir root;
    TestWindow w(bareApplicationFolder(root));
    w->startUp();
    // For example, the Schreibtisch row expects "$HOME/Schreibtisch/". When the named desktop is
    // missing, the result is "$HOME/".
    QCOMPARE(w.control<QLineEdit>(ObjectName::OutputFolderEdit)->text(), home + QLatin1Char('/') + expected);
    // In every row the chosen folder exists.
    QVERIFY(QFileInfo(w.control<QLineEdit>(ObjectName::OutputFolderEdit)->text()).isDir());
}

void TestStartup::storedOptions_data()
{
    QTest::addColumn<QString>("option1");
    QTest::addColumn<QString>("option2");
    QTest::addColumn<bool>("checked1");
    QTest::addColumn<bool>("checked2");
    // Stored texts and the radio states expected from them. Both "True" leaves the second checked,
    // and "0" reads as false while "-1" reads as true.
    QTest::newRow("first") << "True"
                           << "False" << true << false;
    QTest::newRow("second") << "False"
                            << "True" << false << true;
    QTest::newRow("neither") << "False"
                             << "False" << false << false;
    QTest::newRow("both: the second wins") << "True"
                                           << "True" << false << true;
    QTest::newRow("numbers") << "0"
                             << "-1" << false << true;
}

void TestStartup::storedOptions()
{
    QFETCH(QString, option1);
    QFETCH(QString, option2);
    QFETCH(bool, checked1);
    QFETCH(bool, checked2);
    QTemporaryDir root;
    TestWindow w(bareApplicationFolder(root));
    // Stored before startUp so that start-up reads them.
    w.settings->storeSetting(QStringLiteral("Option1"), option1);
    w.settings->storeSetting(QStringLiteral("Option2"), option2);
    w->startUp();
    QVERIFY(w.dialogs.errorReports().isEmpty());
    QCOMPARE(w.control<QRadioButton>(ObjectName::SaveToFolderOption)->isChecked(), checked1);
    QCOMPARE(w.control<QRadioButton>(ObjectName::SaveBesideOriginalOption)->isChecked(), checked2);
    // The folder frame is enabled exactly when the first option is checked.
    QCOMPARE(w.control<QGroupBox>(ObjectName::OutputFolderFrame)->isEnabled(), checked1);
    // Afterwards the store matches the buttons. In the "both" row, Option1 was stored as True but
    // reads back false.
    QCOMPARE(SettingsStore::textToTruth(w.settings->loadSetting(QStringLiteral("Option1"), {})), checked1);
    QCOMPARE(SettingsStore::textToTruth(w.settings->loadSetting(QStringLiteral("Option2"), {})), checked2);
}

void TestStartup::badStoredValuesAreReportedAndStartGoesOn_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // The line number that the error report must quote for each bad key.
    QTest::addColumn<int>("line");
    QTest::newRow("bit rate not an entry") << "kbps"
                                           << "100 kbps" << 172;
    QTest::newRow("junk in Option1") << "Option1"
                                     << "perhaps" << 176;
    QTest::newRow("junk in Option2") << "Option2"
                                     << "yes please" << 178;
}

void TestStartup::badStoredValuesAreReportedAndStartGoesOn()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, line);
    QTemporaryDir root;
    TestWindow w(bareApplicationFolder(root));
    w.settings->storeSetting(key, value);
    // A valid folder is stored so the test can see that a step after the failing one still ran.
    w.settings->storeSetting(QStringLiteral("Text1"), QStringLiteral("/srv/out/"));
    w->startUp();
    const QStringList reports = w.dialogs.errorReports();
    // Exactly one report, even though start-up goes on after the failure.
    QCOMPARE(reports.size(), 1);
    QVERIFY2(reports[0].contains(
                 QStringLiteral("in Quillmoor2021/08/31.Form1.Form_Load at line %1\r\r").arg(line)),
             qPrintable(reports[0]));
    // The steps after the failed one still ran.
    QCOMPARE(w.control<QLineEdit>(ObjectName::OutputFolderEdit)->text(), QStringLiteral("/srv/out/"));
    if (key == QLatin1String("kbps")) {
        // A bit rate that matches no entry leaves the box with no current entry but keeps all 18
        // entries.
        QCOMPARE(w.control<QComboBox>(ObjectName::BitRateBox)->currentIndex(), -1);
        QCOMPARE(w.control<QComboBox>(ObjectName::BitRateBox)->count(), 18);
    } else {
        // The button keeps its state and the store is brought in line with the buttons.
        QVERIFY(w.control<QRadioButton>(ObjectName::SaveToFolderOption)->isChecked());
        QCOMPARE(w.settings->loadSetting(QStringLiteral("Option1"), {}), QStringLiteral("True"));
        QCOMPARE(w.settings->loadSetting(QStringLiteral("Option2"), {}), QStringLiteral("False"));
    }
}

void TestStartup::settingsFileThatIsNoSettingsIsReportedAsUnreadable()
{
    QTemporaryDir root;
    const QString file = root.filePath(QStringLiteral("Marrowby.conf"));
    // The length is given explicitly because the literal holds NUL bytes; without it the
    // QByteArray would stop at the first one.
    const QByteArray junk("\x00\x01\x02\xff\xfe binary\n\x00\x00", 15);
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(junk);
    }
    // The window uses this file as its settings store.
    TestWindow w(bareApplicationFolder(root), file);
    w->startUp();

    // One message that says the file could not be read and where it was kept; no error report.
    QCOMPARE(w.dialogs.errorReports(), QStringList());
    const QStringList messages = w.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().contains(QStringLiteral("could not be read")), qPrintable(messages.first()));
    // The message names where the unreadable file was moved: its path with ".broken" appended.
    QVERIFY2(messages.first().contains(file + QStringLiteral(".broken")), qPrintable(messages.first()));
    QCOMPARE(w.dialogs.shown.first().title, w->applicationTitle());
    QFile aside(file + QStringLiteral(".broken"));
    QVERIFY(aside.open(QIODevice::ReadOnly));
    // The moved file keeps the original bytes unchanged.
    QCOMPARE(aside.readAll(), junk);

    // Start-up goes on with the defaults, and stores them in a new file.
    QCOMPARE(w.control<QComboBox>(ObjectName::BitRateBox)->currentText(), QStringLiteral("256 kbps"));
    QCOMPARE(w.control<QLineEdit>(ObjectName::OutputFolderEdit)->text(), desktopWithSeparator());
    QVERIFY(w.control<QRadioButton>(ObjectName::SaveToFolderOption)->isChecked());
    // A fresh store opened on the same path reads the default back, so start-up wrote a new file
    // there.
    QCOMPARE(SettingsStore(file).loadSetting(QStringLiteral("kbps"), {}), QStringLiteral("256 kbps"));
}

void TestStartup::restoresStoredBitRateAndFolder()
{
    QTemporaryDir root;
    TestWindow w(bareApplicationFolder(root));
    w.settings->storeSetting(QStringLiteral("kbps"), QStringLiteral("8 kbps"));
    // A folder that does not exist is restored as stored, with no check and no dialog.
    w.settings->storeSetting(QStringLiteral("Text1"), QStringLiteral("/not/checked/at/all"));
    w->startUp();
    QCOMPARE(w.control<QComboBox>(ObjectName::BitRateBox)->currentText(), QStringLiteral("8 kbps"));
    QCOMPARE(w.control<QLineEdit>(ObjectName::OutputFolderEdit)->text(),
             QStringLiteral("/not/checked/at/all"));
    QVERIFY(w.dialogs.shown.isEmpty());
}

void TestStartup::outputOptionsStoreEveryChange()
{
    QTemporaryDir root;
    TestWindow w(bareApplicationFolder(root));
    w->startUp();
    // The window is shown and exposed so that mouse and key clicks reach the widgets.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    SettingsStore& s = *w.settings;

    auto* toFolder = w.control<QRadioButton>(ObjectName::SaveToFolderOption);
    auto* besideOriginal = w.control<QRadioButton>(ObjectName::SaveBesideOriginalOption);
    auto* folderFrame = w.control<QGroupBox>(ObjectName::OutputFolderFrame);
    auto* folderBox = w.control<QLineEdit>(ObjectName::OutputFolderEdit);
    auto* box = w.control<QComboBox>(ObjectName::BitRateBox);

    QTest::mouseClick(besideOriginal, Qt::LeftButton);
    QVERIFY(besideOriginal->isChecked());
    // Choosing to save beside the original disables the frame and the edit inside it, and both
    // option keys are rewritten at once.
    QVERIFY(!folderFrame->isEnabled());
    QVERIFY(!folderBox->isEnabled());
    QCOMPARE(s.loadSetting(QStringLiteral("Option1"), {}), QStringLiteral("False"));
    QCOMPARE(s.loadSetting(QStringLiteral("Option2"), {}), QStringLiteral("True"));
    QTest::mouseClick(toFolder, Qt::LeftButton);
    QVERIFY(folderFrame->isEnabled());
    QCOMPARE(s.loadSetting(QStringLiteral("Option1"), {}), QStringLiteral("True"));
    QCOMPARE(s.loadSetting(QStringLiteral("Option2"), {}), QStringLiteral("False"));

    // Every keystroke is stored, and so is the emptied box.
    folderBox->clear();
    folderBox->setFocus();
    QStringList seen;
    // One key per character; after each key, Text1 already holds the text typed so far.
    for (QChar c : QStringLiteral("/music")) {
        QTest::keyClick(folderBox, c.toLatin1());
        seen.append(s.loadSetting(QStringLiteral("Text1"), {}));
    }
    QCOMPARE(seen, QStringList({"/", "/m", "/mu", "/mus", "/musi", "/music"}));
    folderBox->selectAll();
    QTest::keyClick(folderBox, Qt::Key_Backspace);
    // Emptying the box stores an empty string rather than removing the key, so the "unset" default
    // does not come back.
    QCOMPARE(s.loadSetting(QStringLiteral("Text1"), QStringLiteral("unset")), QString());

    box->setFocus();
    // A change made in code is stored too, not only one made by the user.
    box->setCurrentIndex(box->findText(QStringLiteral("8 kbps")));
    QCOMPARE(s.loadSetting(QStringLiteral("kbps"), {}), QStringLiteral("8 kbps"));
    // The list runs from high to low rates, so Key_Up moves to the previous entry, the next higher
    // rate: from 8 to 16.
    QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(s.loadSetting(QStringLiteral("kbps"), {}), QStringLiteral("16 kbps"));
    // The box cannot be edited, so only listed entries can be chosen.
    QVERIFY(!box->isEditable());
}

void TestStartup::skinOnlyWhenItsFileExists()
{
    QTemporaryDir root;
    TestWindow bare(bareApplicationFolder(root));
    bare->startUp();
    // Without a skin file the window and frames are white, the style sheet has no button rules,
    // and the hand cursor is the standard pointing hand.
    QCOMPARE(bare->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(bare.control<QGroupBox>(ObjectName::SaveOptionFrame)->palette().color(QPalette::Window),
             QColor(Qt::white));
    QVERIFY(!bare->styleSheet().contains(QStringLiteral("QPushButton")));
    QCOMPARE(bare->handCursor().shape(), Qt::PointingHandCursor);

    TestWindow skinned; // the build's folder ships x/o.cjs and HAND-M.CUR
    skinned->startUp();
    // With the skin, the window, frame and radio button all take the application's button colour.
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    QCOMPARE(skinned->palette().color(QPalette::Window), buttonFace);
    QCOMPARE(skinned.control<QGroupBox>(ObjectName::SaveOptionFrame)->palette().color(QPalette::Window),
             buttonFace);
    QCOMPARE(skinned.control<QRadioButton>(ObjectName::SaveToFolderOption)->palette().color(QPalette::Window),
             buttonFace);
    QVERIFY(skinned->styleSheet().contains(QStringLiteral("QPushButton")));
    // The hand cursor is loaded from the shipped cursor file, so its shape is a bitmap.
    QCOMPARE(skinned->handCursor().shape(), Qt::BitmapCursor);
    QVERIFY(skinned.dialogs.shown.isEmpty());
}

void TestStartup::windowCarriesTheProgramsIcon()
{
    // From the program itself when no theme has it: window managers read every size of it.
    TestWindow w;
    w->startUp();
    const QIcon icon = w->windowIcon();
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.pixmap(QSize(48, 48)).size(), QSize(48, 48));
    // The 16-pixel image must equal the packaged PNG, converted to the same image format so that a
    // format difference alone cannot fail the check.
    QCOMPARE(icon.pixmap(QSize(16, 16)).toImage(),
             QImage(TestPaths::sourceDir() + QStringLiteral("/packaging/icons/quillmoor-16.png"))
                 .convertToFormat(icon.pixmap(QSize(16, 16)).toImage().format()));
}

void TestStartup::vendorSiteOnlyOnSeven()
{
    QTemporaryDir root;
    // Each draw other than 7 opens nothing. Every window reuses the same bare folder, since mkpath
    // accepts a folder that already exists.
    for (int draw : {1, 6, 8, 100}) {
        TestWindow w(bareApplicationFolder(root));
        w.randomValue = draw;
        w->startUp();
        QVERIFY(w.dialogs.openedUrls.isEmpty());
    }
    TestWindow lucky(bareApplicationFolder(root));
    lucky.randomValue = 7;
    lucky->startUp();
    // A draw of 7 opens exactly one page.
    QCOMPARE(lucky.dialogs.openedUrls, QList<QUrl>({QUrl(QStringLiteral("https://www.marrowby.example/"))}));
}

void TestStartup::closeEndsTheProgramWithoutQuestions()
{
    QTemporaryDir root;
    TestWindow w(bareApplicationFolder(root));
    w->startUp();
    // A file in the list does not make closing ask anything.
    w->fileList()->addFileRow(QStringLiteral("/music/a.mp3"));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    const QString before = w.settings->loadSetting(QStringLiteral("kbps"), {});
    // Closing calls the test's endProgram exactly once, shows no dialog and leaves the stored bit
    // rate as it was.
    w->close();
    QCOMPARE(w.endProgramCalls, 1);
    QVERIFY(w.dialogs.shown.isEmpty());
    QCOMPARE(w.settings->loadSetting(QStringLiteral("kbps"), {}), before);
}

void TestStartup::closeRequestWhileABoxIsOpenEndsTheProgram()
{
    QTemporaryDir root;
    TestWindow w(bareApplicationFolder(root));
    w->startUp();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    // The offscreen platform has no X11 display: the filter gets atoms of its own and is handed the
    // window system's messages directly.
    const CloseRequestFilter::Atoms atoms{301, 302};
    // The filter watches this window with the given atoms and calls the window's close handling
    // when it takes a request.
    CloseRequestFilter filter(w.form.get(), atoms, [&] { w->handleCloseRequest(); });
    // Cut to 32 bits, the width of an xcb window id.
    const auto mainWindow = static_cast<quint32>(w->winId());
    // Builds a 32-bit-format client message carrying the protocol in its first data word, and
    // returns whether the filter took the event.
    auto request = [&](quint32 window, quint32 type, quint32 protocol) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = type;
        event.data.data32[0] = protocol;
        return filter.nativeEventFilter("xcb_generic_event_t", &event, nullptr);
    };

    // Without a box Qt delivers the close event itself.
    QVERIFY(!request(mainWindow, atoms.protocols, atoms.deleteWindow));

    // While the Help box is open: other messages and other windows are left alone, the close
    // request for the main window runs its close reaction inside the box's loop.
    QtDialogs boxes;
    boxes.setParentWidget(w.form.get());
    bool othersLeftAlone = false;
    bool taken = false;
    bool endedWhileBoxOpen = false;
    // Runs only once the event loop started by showMessage is processing events, that is, while
    // the box is open.
    QTimer::singleShot(0, w.form.get(), [&] {
        // Each of the three messages differs in one field: another window, a protocol that is
        // neither atom, or a type that is neither atom.
        othersLeftAlone = !request(mainWindow + 1, atoms.protocols, atoms.deleteWindow) &&
                          !request(mainWindow, atoms.protocols, 303) &&
                          !request(mainWindow, 303, atoms.deleteWindow);
        QCOMPARE(w.endProgramCalls, 0);
        taken = request(mainWindow, atoms.protocols, atoms.deleteWindow);
    });
    // Closes the box once the close reaction has run (or when it hangs, so the test ends).
    QTimer watcher;
    const QDeadlineTimer hang(120000);
    // Checked every 10 ms. It waits until endProgram has been called or the 120-second deadline
    // has passed, then closes the box.
    connect(&watcher, &QTimer::timeout, w.form.get(), [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || (w.endProgramCalls == 0 && !hang.hasExpired()))
            return;
        // Records whether the program was ended while the box was still on screen.
        endedWhileBoxOpen = w.endProgramCalls == 1 && box->isVisible();
        box->close(); // the test's endProgram only counts
    });
    watcher.start(10);
    // Blocks until the watcher closes the box.
    boxes.showMessage(QStringLiteral("Help"), w->applicationTitle());
    watcher.stop();
    QVERIFY(othersLeftAlone);
    QVERIFY(taken);
    QVERIFY(endedWhileBoxOpen);
    QCOMPARE(w.endProgramCalls, 1);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
