// SPDX-License-Identifier: GPL-3.0-or-later
// What a run tells the desktop, heard by a stand-in notification service and taskbar on a private
// session bus of the test's own.
#include "Mp3Fixtures.h"
#include "TestWindow.h"
#include "filelist/FileListModel.h"
#include "ui/FileListView.h"

#include <QComboBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

using namespace quillmoor;
using namespace Mp3Fixtures;

// Stands in for the desktop's notification server and taskbar.
class StandInDesktop : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Holds the four arguments of a Notify call that the tests check.
    struct Notice {
        QString application, icon, summary, body;
    };
    QList<Notice> notices;
    QList<QVariantMap> launcherUpdates;
    QStringList launcherApplications;
    int markers = 0;

public slots:
    // Follows the argument order of the freedesktop notification method; the unnamed arguments are
    // ignored. The returned id is the count after appending, so ids start at 1.
    uint Notify(const QString& application, uint, const QString& icon, const QString& summary,
                const QString& body, const QStringList&, const QVariantMap&, int)
    {
        notices.append({application, icon, summary, body});
        return uint(notices.size());
    }
    // Called for every launcher Update signal. The application and its properties go into two
    // parallel lists, so index i of one matches index i of the other.
    void launcherUpdate(const QString& application, const QVariantMap& properties)
    {
        launcherApplications.append(application);
        launcherUpdates.append(properties);
    }
    // Counts the marker signals that waitForWhatTheWindowSent sends.
    void marker() { ++markers; }
};

namespace {
// Shared by the sender in waitForWhatTheWindowSent and the subscription in initTestCase, so that
// both name the same signal.
const QString MarkerInterface = QStringLiteral("org.quillmoor.TestMarker");
}

class TestDesktopSession : public QObject {
    Q_OBJECT

private:
    // The private dbus-daemon. It lives for the whole test case and is stopped in cleanupTestCase.
    QProcess m_bus;
    QTemporaryDir m_fixtures;
    // Made once in initTestCase; each test copies it into its own folder.
    QString m_vbr;
    std::unique_ptr<StandInDesktop> m_desktop;
    // Replaced before every test in init.
    std::unique_ptr<OwnTempFolder> m_temp;

    // Messages from one connection arrive in the order they were sent: once a marker sent now on the
    // window's connection has arrived, everything the window sent before it has arrived too.
    void waitForWhatTheWindowSent()
    {
        // Markers are never cleared in init, so the wait compares against the count taken here.
        const int before = m_desktop->markers;
        // Sent on the default session bus connection, so it queues behind anything the window has
        // already sent there.
        QVERIFY(QDBusConnection::sessionBus().send(
            QDBusMessage::createSignal(QStringLiteral("/"), MarkerInterface, QStringLiteral("Marker"))));
        QTRY_COMPARE_WITH_TIMEOUT(m_desktop->markers, before + 1, 120000);
    }

private slots:
    void initTestCase()
    {
        m_vbr = m_fixtures.filePath(QStringLiteral("vbr.mp3"));
        QVERIFY(makeVbrMp3(m_vbr, 44100, 2, 20.0));
        // With --print-address the daemon writes its address as its first line; with --nofork it
        // stays a child process that terminate can stop.
        m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                    QStringLiteral("--print-address")});
        QVERIFY(m_bus.waitForStarted());
        // The address may arrive only after the process starts, so the test waits for a whole
        // line.
        QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), 120000);
        const QByteArray address = m_bus.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        // The window reaches the session bus at its first use, which is after this.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);

        m_desktop = std::make_unique<StandInDesktop>();
        QDBusConnection service =
            QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("standin"));
        QVERIFY(service.isConnected());
        // Owning the well-known name routes Notify calls addressed to it to this connection.
        QVERIFY(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
        QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), m_desktop.get(),
                                       QDBusConnection::ExportAllSlots));
        // Empty service and path match the signal from any sender and any object path.
        QVERIFY(service.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                QStringLiteral("Update"), m_desktop.get(),
                                SLOT(launcherUpdate(QString, QVariantMap))));
        QVERIFY(service.connect(QString(), QString(), MarkerInterface, QStringLiteral("Marker"),
                                m_desktop.get(), SLOT(marker())));
    }
    void cleanupTestCase()
    {
        // The connection is closed before the daemon goes away.
        QDBusConnection::disconnectFromBus(QStringLiteral("standin"));
        m_bus.terminate();
        m_bus.waitForFinished();
    }
    void init()
    {
        m_temp = std::make_unique<OwnTempFolder>();
        // Clears what the previous test collected, so each test sees only its own run.
        m_desktop->notices.clear();
        m_desktop->launcherUpdates.clear();
        m_desktop->launcherApplications.clear();
    }

    void notifiesOnlyWhenInactive_data()
    {
        QTest::addColumn<bool>("active");
        QTest::newRow("window active") << true;
        QTest::newRow("another window active") << false;
    }
    void notifiesOnlyWhenInactive()
    {
        QFETCH(bool, active);
        QTemporaryDir work;
        TestWindow w;
        const QString source = work.filePath(QStringLiteral("a.mp3"));
        QVERIFY(QFile::copy(m_vbr, source));
        w->fileList()->addFileRow(source);
        w.chooseBitRate(QStringLiteral("128 kbps"));
        // Saves into a folder made for this test, which keeps the output away from the source
        // copy.
        w.control<QRadioButton>(ObjectName::SaveToFolderOption)->setChecked(true);
        QVERIFY(QDir(work.path()).mkdir(QStringLiteral("out")));
        w.control<QLineEdit>(ObjectName::OutputFolderEdit)->setText(work.filePath(QStringLiteral("out")));
        // A second top-level window, which takes the focus in the inactive case.
        QWidget other;
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        if (active) {
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
        } else {
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
        }

        w.control<QPushButton>(ObjectName::StartButton)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w->isConverting(), 60000);
        // The window's own message joins its summary and its body with a carriage return.
        QCOMPARE(w.dialogs.messages(), QStringList{QStringLiteral("Done.\r1 of 1 files converted.")});

        // The taskbar's bar goes up while the run goes, and away at its end.
        waitForWhatTheWindowSent();
        // The last update must hide the bar.
        QVERIFY(!m_desktop->launcherUpdates.isEmpty() &&
                !m_desktop->launcherUpdates.last().value(QStringLiteral("progress-visible")).toBool());
        const QList<QVariantMap> updates = m_desktop->launcherUpdates;
        QVERIFY(updates.size() >= 2);
        double last = -1;
        // Every update except the last must show the bar, with progress that never falls and stays
        // at or below 1; last starts at -1, so the first value only needs to be non-negative.
        for (qsizetype i = 0; i + 1 < updates.size(); ++i) {
            QVERIFY(updates[i].value(QStringLiteral("progress-visible")).toBool());
            const double progress = updates[i].value(QStringLiteral("progress")).toDouble();
            QVERIFY(progress >= last && progress <= 1.0);
            last = progress;
        }
        // The launcher entry names the application by its desktop file.
        QCOMPARE(m_desktop->launcherApplications.first(), QStringLiteral("application://quillmoor.desktop"));

        // While the window is active, the run ends with no notification at all.
        if (active) {
            QCOMPARE(m_desktop->notices.size(), 0);
            return;
        }
        QCOMPARE(m_desktop->notices.size(), 1);
        const StandInDesktop::Notice& notice = m_desktop->notices.first();
        QCOMPARE(notice.application, QStringLiteral("Quillmoor"));
        QCOMPARE(notice.icon, QStringLiteral("quillmoor"));
        // The notification carries the message split at its carriage return: "Done." as summary,
        // the count as body.
        QCOMPARE(notice.summary, QStringLiteral("Done."));
        QCOMPARE(notice.body, QStringLiteral("1 of 1 files converted."));
    }
};

QTEST_MAIN(TestDesktopSession)
#include "tst_desktopsession.moc"
