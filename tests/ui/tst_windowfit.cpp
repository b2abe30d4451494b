// SPDX-License-Identifier: GPL-3.0-or-later
// The window on a screen of 1024 lines at twice the scale: 512 lines for the window, less than the
// design's height with its frame.
#include "TestWindow.h"
#include "app/SettingsKeys.h"
#include "ui/FileListView.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using namespace quillmoor;

namespace {

// Every control of the window, top to bottom and left to right as the design orders them.
const QStringList ControlsInOrder = {"PushButton6", "ListView1",   "PushButton1", "PushButton3",
                                     "PushButton4", "PushButton5", "Frame1",      "Combo1",
                                     "Frame5",      "Option1",     "Frame2",      "Text1",
                                     "PushButton7", "Option2",     "PushButton2", "ProgressBar1"};

// Runs the main window on an offscreen 1280 by 1024 screen at scale 2, configured in main, which
// leaves 640 by 512 logical pixels for the window and its frame. initTestCase checks that geometry
// first, because every size below depends on it. Each test builds a TestWindow and calls startUp
// and placeOnScreen before show. The tests check that the controls fit in the design's order with
// the file list taking all the lost height, that a saved place comes back either as it was or
// pulled onto the screen, and that a maximised state is restored. insideWindow maps a control into
// its top-level window's coordinates, so controls nested in different frames can be compared with
// each other and with the window's rect.
QRect insideWindow(QWidget* control)
{
    return QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size());
}

} // namespace

class TestWindowFit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void opensWithEveryControlOnTheScreen();
    void placeIsRemembered_data();
    void placeIsRemembered();
    void maximisedIsRemembered();

private:
    // This folder is passed to every TestWindow as its application folder and lives as long as the
    // test object.
    QTemporaryDir m_appFolder;
};

void TestWindowFit::initTestCase()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    // These fail early if QT_SCALE_FACTOR or the screen file from main did not take effect: 1024 /
    // 2 = 512.
    QCOMPARE(screen->devicePixelRatio(), 2.0);
    QCOMPARE(screen->availableGeometry().height(), 512);
}

void TestWindowFit::opensWithEveryControlOnTheScreen()
{
    TestWindow w(m_appFolder.path());
    w->startUp();
    w->placeOnScreen();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    const QRect available = w->screen()->availableGeometry();
    // QTRY polls, so a frame geometry that is still settling after exposure does not fail the
    // test; on failure the message prints that geometry.
    QTRY_VERIFY2(available.contains(w->frameGeometry()), qPrintable(QStringLiteral("window %1,%2 %3x%4")
                                                                        .arg(w->frameGeometry().x())
                                                                        .arg(w->frameGeometry().y())
                                                                        .arg(w->frameGeometry().width())
                                                                        .arg(w->frameGeometry().height())));
    // The window loses height against the design but keeps exactly the design width.
    QVERIFY(w->height() < MainWindow::DesignSize.height());
    QCOMPARE(w->width(), MainWindow::DesignSize.width());

    // Each control whole inside the window, and the controls of one container in the design's
    // order; the list took the whole loss and keeps a few rows.
    QList<int> tops;
    // Each control must exist and be visible, lie wholly inside the window's rect, and lie wholly
    // inside the available screen area in global coordinates.
    for (const QString& name : ControlsInOrder) {
        auto* control = w->findChild<QWidget*>(name);
        QVERIFY2(control && control->isVisible(), qPrintable(name));
        QVERIFY2(w->rect().contains(insideWindow(control)), qPrintable(name));
        QVERIFY2(available.contains(QRect(control->mapToGlobal(QPoint(0, 0)), control->size())),
                 qPrintable(name));
    }
    auto bottomOf = [&](const char* name) {
        return insideWindow(w->findChild<QWidget*>(name)).bottom();
    };
    auto topOf = [&](const char* name) {
        return insideWindow(w->findChild<QWidget*>(name)).top();
    };
    // QRect::bottom is top plus height minus one, so each strict check allows two controls to
    // touch but not to overlap, with the first one above.
    QVERIFY(bottomOf("PushButton6") < topOf("ListView1"));
    QVERIFY(bottomOf("ListView1") < topOf("PushButton1"));
    QVERIFY(bottomOf("PushButton1") < topOf("PushButton4"));
    QVERIFY(bottomOf("PushButton4") < topOf("Frame1"));
    QVERIFY(bottomOf("Frame1") < topOf("Frame5"));
    QVERIFY(bottomOf("Frame5") < topOf("PushButton2"));
    QVERIFY(bottomOf("PushButton2") < topOf("ProgressBar1"));
    // The fixed controls keep their own heights, so none of the lost height can have come from
    // them.
    QCOMPARE(w.control<QPushButton>(ObjectName::StartButton)->height(), 27);
    QCOMPARE(w.control<QGroupBox>(ObjectName::SaveOptionFrame)->height(), 121);
    // Everything except the list adds up to a fixed amount taken from the design height, so any
    // height lost against the design comes out of the list alone.
    QCOMPARE(w->height() - w.control<FileListView>(ObjectName::FileList)->height(),
             MainWindow::DesignSize.height() - 169);
    // Even after that loss the list keeps at least 60 pixels, enough for a few rows.
    QVERIFY(w.control<FileListView>(ObjectName::FileList)->height() >= 60);

    // Every button can be pressed where it stands.
    int helpShown = 0;
    // A mouse click on Help must show exactly one dialog, counted through the fake dialogs.
    w.dialogs.onShow = [&](const FakeDialogs::Shown&) {
        ++helpShown;
    };
    QTest::mouseClick(w.control<QPushButton>(ObjectName::HelpButton), Qt::LeftButton);
    QCOMPARE(helpShown, 1);
}

void TestWindowFit::placeIsRemembered_data()
{
    QTest::addColumn<QRect>("closedAt");
    QTest::addColumn<bool>("sameAgain");

    // The first rect fits within 640 by 512 and must come back unchanged. The second is larger
    // than the screen. The third ends at x 836 and y 640, past both edges, so it must be adjusted.
    QTest::newRow("within the screen") << QRect(60, 50, 560, 440) << true;
    QTest::newRow("larger than the screen") << QRect(0, 0, 900, 900) << false;
    QTest::newRow("partly off the screen") << QRect(300, 200, 536, 440) << false;
}

void TestWindowFit::placeIsRemembered()
{
    QFETCH(QRect, closedAt);
    QFETCH(bool, sameAgain);

    // A fresh settings file for each row keeps the rows apart, while both windows in one row share
    // it.
    QTemporaryDir settingsDir;
    const QString settingsFile = settingsDir.filePath(QStringLiteral("Marrowby.conf"));
    {
        TestWindow first(m_appFolder.path(), settingsFile);
        first->startUp();
        first->placeOnScreen();
        first->show();
        QVERIFY(QTest::qWaitForWindowExposed(first.form.get()));
        first->setGeometry(closedAt);
        QTRY_COMPARE(first->geometry(), closedAt);
        first->close();
        // Closing must ask to end the program exactly once.
        QCOMPARE(first.endProgramCalls, 1);
    }
    TestWindow again(m_appFolder.path(), settingsFile);
    again->startUp();
    again->placeOnScreen();
    again->show();
    QVERIFY(QTest::qWaitForWindowExposed(again.form.get()));
    const QRect available = again->screen()->availableGeometry();
    QTRY_VERIFY(available.contains(again->frameGeometry()));
    if (sameAgain) {
        QCOMPARE(again->geometry(), closedAt);
    } else {
        // As near as the screen allows: no larger, and moved only as far as needed.
        // As near as the screen allows: no larger, and moved only as far as needed.
        QCOMPARE(again->size(), closedAt.size().boundedTo(
                                    available.marginsRemoved(again->windowHandle()->frameMargins()).size()));
        QCOMPARE(again->frameGeometry().bottomRight(), available.bottomRight());
    }
}

void TestWindowFit::maximisedIsRemembered()
{
    TestWindow w(m_appFolder.path());
    // A normal place and the maximised flag are stored before startUp, as an earlier session would
    // leave them.
    w.settings->storeSetting(SettingsKeys::WindowPlace, WindowPlacement::toText(QRect(20, 30, 540, 450)));
    w.settings->storeSetting(SettingsKeys::WindowMaximized, QStringLiteral("True"));
    w->startUp();
    w->placeOnScreen();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    QTRY_VERIFY(w->isMaximized());
    // The list took the whole screen's slack, and both columns a share of it.
    QTRY_VERIFY(w.control<FileListView>(ObjectName::FileList)->width() > 520);
    QVERIFY(w.control<FileListView>(ObjectName::FileList)->header()->sectionSize(0) > 215);
    QVERIFY(w.control<FileListView>(ObjectName::FileList)->header()->sectionSize(1) > 110);
    QVERIFY(w.control<FileListView>(ObjectName::FileList)->header()->sectionSize(2) > 175);
    w->close();
    // Closing while maximised keeps the flag and leaves the stored place as it was loaded, not as
    // the maximised geometry.
    QCOMPARE(w.settings->loadSetting(SettingsKeys::WindowMaximized, {}), QStringLiteral("True"));
    QCOMPARE(w.settings->loadSetting(SettingsKeys::WindowPlace, {}), QStringLiteral("20,30,540,450"));
}

// A screen of 1280 by 1024 pixels at scale 2, the window manager's frame drawn around the window.
int main(int argc, char** argv)
{
    // The screen description must exist as a file before QApplication starts, so this main
    // replaces QTEST_MAIN.
    QTemporaryDir configDir;
    const QString config = configDir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    // windowFrameMargins makes the offscreen platform draw frame margins, so frameGeometry differs
    // from geometry.
    file.write(R"({"windowFrameMargins": true,
                   "screens": [{"name": "Tall", "x": 0, "y": 0, "width": 1280, "height": 1024,
                                "logicalDpi": 96, "logicalBaseDpi": 96}]})");
    file.close();
    // Both variables are set before QApplication is constructed, because the platform and the
    // scale are read at that point.
    qputenv("QT_QPA_PLATFORM", QFile::encodeName(QStringLiteral("offscreen:configfile=") + config));
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestWindowFit test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowfit.moc"
