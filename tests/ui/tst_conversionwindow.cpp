// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mp3Fixtures.h"
#include "TestWindow.h"
#include "app/SettingsKeys.h"
#include "engine/EncoderStaging.h"
#include "filelist/FileListModel.h"
#include "mp3/Mp3FrameReader.h"
#include "ui/ProgressBar.h"
#include "ui/QtDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>

#include <memory>

using namespace quillmoor;
using namespace Mp3Fixtures;

namespace {
// The buttons of the question before originals are replaced.
constexpr int ReplaceOriginals = 0;
} // namespace

// Drives whole conversion runs through the main window. A test can set QUILLMOOR_SOX to a shell
// script that stands in for the encoder, so it can hold a run in place, report progress or copy a
// fixed result.
class TestConversionWindow : public QObject {
    Q_OBJECT

private:
    // Made once for the whole test case: a VBR input that every listed file copies, and a 128 kbps
    // CBR file that the scripts copy as their result.
    QTemporaryDir m_fixtures;
    QString m_vbr;
    QString m_cbr128;
    // Both are made fresh in init and dropped in cleanup, so no test sees another's files.
    std::unique_ptr<OwnTempFolder> m_temp;
    std::unique_ptr<QTemporaryDir> m_work;

    // Copies the VBR fixture into the work folder under each name and lists it. It then creates
    // "out" and points the window there with the given bit rate, 128 kbps by default. A failed
    // check returns from this helper only, but QTest still records the failure.
    void prepare(TestWindow& w, const QStringList& names, const QString& bitRate = QStringLiteral("128 kbps"))
    {
        for (const QString& name : names) {
            const QString path = m_work->filePath(name);
            QVERIFY(QFile::copy(m_vbr, path));
            w->fileList()->addFileRow(path);
        }
        QVERIFY(QDir().mkpath(m_work->filePath(QStringLiteral("out"))));
        w.chooseBitRate(bitRate);
        w.control<QRadioButton>(ObjectName::SaveToFolderOption)->setChecked(true);
        w.control<QLineEdit>(ObjectName::OutputFolderEdit)->setText(m_work->filePath(QStringLiteral("out")));
    }

private slots:
    void initTestCase()
    {
        m_vbr = m_fixtures.filePath(QStringLiteral("vbr.mp3"));
        m_cbr128 = m_fixtures.filePath(QStringLiteral("cbr128.mp3"));
        QVERIFY(makeVbrMp3(m_vbr));
        QVERIFY(makeCbrMp3(m_cbr128, 128));
    }
    void init()
    {
        // Clearing the variable means a test uses the default encoder unless it installs its own
        // script.
        qunsetenv("QUILLMOOR_SOX");
        m_temp = std::make_unique<OwnTempFolder>();
        m_work = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        // Cleared again so a script set by one test cannot leak into the next.
        qunsetenv("QUILLMOOR_SOX");
        m_work.reset();
        m_temp.reset();
    }

    // Presses Start Converting and waits for the run to end.
    static void convert(TestWindow& w)
    {
        // The click starts the run, and the wait allows up to 60 s for it to end.
        w.control<QPushButton>(ObjectName::StartButton)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w->isConverting(), 60000);
    }

    // Uses the default encoder: each VBR input must come out as a valid file whose only bit rate
    // is 128. Afterwards the bar, pointer and button are back at rest, and the list keeps both
    // rows.
    void startConvertingConvertsEveryRow()
    {
        TestWindow w;
        prepare(w, {QStringLiteral("a.mp3"), QStringLiteral("b.mp3")});
        w->show();
        convert(w);
        for (const char* name : {"out/a.mp3", "out/b.mp3"}) {
            const Mp3Scan scan = readMp3Frames(m_work->filePath(QLatin1String(name)));
            QVERIFY2(scan.valid, name);
            QCOMPARE(scan.bitRates, QList<int>{128});
        }
        QCOMPARE(w.dialogs.messages(), QStringList{QStringLiteral("Done.\r2 of 2 files converted.")});
        QCOMPARE(w.dialogs.shown.first().kind, FakeDialogs::Shown::Message);
        QCOMPARE(w.dialogs.shown.first().title, w->applicationTitle());
        QCOMPARE(w.control<ProgressBar>(ObjectName::ProgressBar)->value(), 0);
        QCOMPARE(w.control<ProgressBar>(ObjectName::ProgressBar)->text(), QStringLiteral("Progress Bar"));
        QCOMPARE(w->pointer(), MainWindow::Pointer::Default);
        QCOMPARE(w.control<QPushButton>(ObjectName::StartButton)->text().remove(QLatin1Char('&')),
                 QStringLiteral("Start Converting"));
        QCOMPARE(w->fileList()->count(), 2);
    }

    // The run converts the rows and options as they were at the press, whatever changes meanwhile.
    void runConvertsWhatWasListedAtThePress()
    {
        const QString release = m_work->filePath(QStringLiteral("release"));
        // The script waits until the release file exists. It then takes the last argument before
        // "trim" as the output path and copies the CBR fixture there. This holds the run on the
        // first file until the test writes release.
        QVERIFY(writeScript(
            m_work->filePath(QStringLiteral("encoder.sh")),
            QStringLiteral("while [ ! -e '%1' ]; do sleep 0.01; done\n"
                           "out=; for a; do [ \"$a\" = trim ] && break; out=\"$a\"; done\ncp '%2' \"$out\"")
                .arg(release, m_cbr128)));
        qputenv("QUILLMOOR_SOX", QFile::encodeName(m_work->filePath(QStringLiteral("encoder.sh"))));
        TestWindow w;
        prepare(w, {QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.mp3")});
        const QString other = m_work->filePath(QStringLiteral("other"));
        QVERIFY(QDir().mkpath(other));
        w->show();
        w.control<QPushButton>(ObjectName::StartButton)->click();
        // Waits until the run is inside a.mp3, so every change below happens mid-run.
        QTRY_VERIFY_WITH_TIMEOUT(w.control<ProgressBar>(ObjectName::ProgressBar)
                                     ->text()
                                     .startsWith(QStringLiteral("Processing: a.mp3")),
                                 120000);
        QVERIFY(w->isConverting());
        QCOMPARE(w->pointer(), MainWindow::Pointer::Busy);
        QCOMPARE(w.control<QPushButton>(ObjectName::StartButton)->text().remove(QLatin1Char('&')),
                 QStringLiteral("Stop Converting"));
        // Rows moved, removed and added, and every option changed: all for the next run.
        w->fileList()->setRowText(1, m_work->filePath(QStringLiteral("c.mp3")));
        w->fileList()->removeFileRow(3);
        w->fileList()->addFileRow(m_work->filePath(QStringLiteral("d.mp3")));
        w.control<QLineEdit>(ObjectName::OutputFolderEdit)->setText(other);
        w.control<QRadioButton>(ObjectName::SaveBesideOriginalOption)->setChecked(true);
        w.chooseBitRate(QStringLiteral("64 kbps"));
        // Writing release lets the script finish. Since the file now exists, the later files pass
        // the wait loop at once.
        QVERIFY(writeAll(release, QByteArray()));
        QTRY_VERIFY_WITH_TIMEOUT(!w->isConverting(), 60000);
        QCOMPARE(w.dialogs.messages(), QStringList{QStringLiteral("Done.\r3 of 3 files converted.")});
        // Only a, b and c land in "out", and "other" stays empty, so the snapshot taken at the
        // press was used. The bit rate is not checked here because the script copies the same
        // fixture whatever rate it is given.
        QCOMPARE(QDir(m_work->filePath(QStringLiteral("out"))).entryList(QDir::Files),
                 (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.mp3")}));
        QVERIFY(QDir(other).isEmpty());
        QCOMPARE(w->pointer(), MainWindow::Pointer::Default);
    }

    // The script uses exec, so the process the program stops is the sleep itself, not a shell
    // waiting on it.
    void stopButtonStopsTheRun()
    {
        // Waits longer than any test may take: only a stop ends it.
        QVERIFY(
            writeScript(m_work->filePath(QStringLiteral("encoder.sh")), QStringLiteral("exec sleep 600")));
        qputenv("QUILLMOOR_SOX", QFile::encodeName(m_work->filePath(QStringLiteral("encoder.sh"))));
        TestWindow w;
        prepare(w, {QStringLiteral("a.mp3"), QStringLiteral("b.mp3")});
        const QByteArray before = readAll(m_work->filePath(QStringLiteral("a.mp3")));
        w->show();
        w.control<QPushButton>(ObjectName::StartButton)->click();
        QTRY_VERIFY_WITH_TIMEOUT(w.control<ProgressBar>(ObjectName::ProgressBar)
                                     ->text()
                                     .startsWith(QStringLiteral("Processing: ")),
                                 120000);
        // The same button, now captioned "Stop Converting", ends the run.
        w.control<QPushButton>(ObjectName::StartButton)->click(); // now "Stop Converting"
        QTRY_VERIFY_WITH_TIMEOUT(!w->isConverting(), 120000);
        QCOMPARE(w.dialogs.shown.last().kind, FakeDialogs::Shown::Warning);
        // Counted, not listed: the details name them.
        QCOMPARE(w.dialogs.messages(), QStringList{QStringLiteral("Stopped: 0 converted, 2 not started.")});
        // The details list one line per file, in list order, each as the path followed by ":
        // Stopped".
        QCOMPARE(w.dialogs.shown.last().extra,
                 m_work->filePath(QStringLiteral("a.mp3")) + QStringLiteral(": Stopped\n") +
                     m_work->filePath(QStringLiteral("b.mp3")) + QStringLiteral(": Stopped"));
        // The original is unchanged byte for byte, and "out" stays empty: a stopped run leaves no
        // partial result.
        QCOMPARE(readAll(m_work->filePath(QStringLiteral("a.mp3"))), before);
        QVERIFY(QDir(m_work->filePath(QStringLiteral("out"))).isEmpty());
        QCOMPARE(w.control<QPushButton>(ObjectName::StartButton)->text().remove(QLatin1Char('&')),
                 QStringLiteral("Start Converting"));
        QCOMPARE(w.control<ProgressBar>(ObjectName::ProgressBar)->text(), QStringLiteral("Progress Bar"));
    }

    // The bar shows the share of the batch's audio done, never going back, and the time left once
    // the estimate is steady.
    void barShowsTheEstimate()
    {
        // Reports progress up to 90 % of its first second, and goes on reporting it until released.
        const QString release = m_work->filePath(QStringLiteral("release"));
        // The script prints lines in the encoder's progress format to stderr, one every 0.1 s. For
        // example, with s at 3 it prints "In:30%  00:00:00.30 [00:00:01.00]". s stops rising at 9,
        // so the reports hold at 90 % until release appears.
        QVERIFY(writeScript(
            m_work->filePath(QStringLiteral("encoder.sh")),
            QStringLiteral("s=1; while [ ! -e '%2' ]; do printf 'In:%s0%%  00:00:00.%s0 [00:00:01.00] "
                           "Out:0\\r' $s $s >&2; [ $s -lt 9 ] && s=$((s + 1)); sleep 0.1; done\n"
                           "out=; for a; do [ \"$a\" = trim ] && break; out=\"$a\"; done\ncp '%1' \"$out\"")
                .arg(m_cbr128, release)));
        qputenv("QUILLMOOR_SOX", QFile::encodeName(m_work->filePath(QStringLiteral("encoder.sh"))));
        TestWindow w;
        prepare(w, {QStringLiteral("a.mp3")});
        QList<int> values;
        // Records every value the bar takes, so the order can be checked after the run.
        QObject::connect(w.control<ProgressBar>(ObjectName::ProgressBar), &QProgressBar::valueChanged,
                         [&](int value) { values.append(value); });
        w.control<QPushButton>(ObjectName::StartButton)->click();
        // "about 0:" appears only once a time-left estimate is shown; failing to see it prints the
        // bar's text.
        QTRY_VERIFY2_WITH_TIMEOUT(w.control<ProgressBar>(ObjectName::ProgressBar)
                                      ->text()
                                      .startsWith(QStringLiteral("Processing: a.mp3 (0 of 1 done, about 0:")),
                                  qPrintable(w.control<ProgressBar>(ObjectName::ProgressBar)->text()),
                                  120000);
        QVERIFY(writeAll(release, QByteArray()));
        QTRY_VERIFY_WITH_TIMEOUT(!w->isConverting(), 120000);
        QCOMPARE(w.dialogs.messages(), QStringList{QStringLiteral("Done.\r1 of 1 files converted.")});
        // The zeros from before the start and from the reset at the end are dropped. What remains
        // must be non-empty and never decrease.
        values.removeAll(0); // before the first file starts and after the end
        QVERIFY(!values.isEmpty());
        QVERIFY(std::is_sorted(values.cbegin(), values.cend()));
    }

    void refusalsRunNothing_data()
    {
        QTest::addColumn<QString>("bitRate");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("message");
        // A rate too large to handle must produce an error report that begins with this text and
        // no message. An empty rate gets only the plain request for a rate.
        QTest::newRow("overflow")
            << QStringLiteral("40000 kbps")
            << QStringLiteral("Overflow\r\nin Quillmoor2021/08/31.Form1.PushButton2_Click at line 176\r\r")
            << QString();
        QTest::newRow("no bit rate") << QString() << QString() << QStringLiteral("Please select a bit rate.");
    }
    void refusalsRunNothing()
    {
        QFETCH(QString, bitRate);
        QFETCH(QString, report);
        QFETCH(QString, message);
        TestWindow w;
        prepare(w, {QStringLiteral("a.mp3")}, bitRate);
        w.control<QPushButton>(ObjectName::StartButton)->click();
        // Either refusal must leave "out" empty, no run active and the normal pointer.
        QCOMPARE(w.dialogs.errorReports().size(), report.isEmpty() ? 0 : 1);
        if (!report.isEmpty())
            QVERIFY(w.dialogs.errorReports()[0].startsWith(report));
        QCOMPARE(w.dialogs.messages(), message.isEmpty() ? QStringList() : QStringList{message});
        QVERIFY(QDir(m_work->filePath(QStringLiteral("out"))).isEmpty());
        QVERIFY(!w->isConverting());
        QCOMPARE(w->pointer(), MainWindow::Pointer::Default);
    }

    // The output folder is checked only when the results go there; a missing one is named, and
    // made when the user says so.
    void missingOutputFolder_data()
    {
        QTest::addColumn<bool>("besideOriginal");
        QTest::addColumn<QString>("folder"); // below the work folder
        QTest::addColumn<int>("answer");     // -1: the default
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("converted");
        // With results beside the originals the missing folder is never asked about. The queued
        // ReplaceOriginals answers the question asked before originals are replaced.
        QTest::newRow("results beside the originals")
            << true << "gone" << int(ReplaceOriginals) << false << true;
        // -1 queues nothing, so the question takes its default, Cancel, and no run happens.
        QTest::newRow("Cancel, the default") << false << "gone" << -1 << true << false;
        // Answer 0 picks Create Folder. The nested path must be made along with its missing
        // parent.
        QTest::newRow("Create Folder") << false << "gone/deeper" << 0 << true << true;
    }
    void missingOutputFolder()
    {
        QFETCH(bool, besideOriginal);
        QFETCH(QString, folder);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, converted);
        TestWindow w;
        prepare(w, {QStringLiteral("a.mp3")});
        const QString missing = m_work->filePath(folder);
        w.control<QLineEdit>(ObjectName::OutputFolderEdit)->setText(missing);
        w.control<QRadioButton>(ObjectName::SaveBesideOriginalOption)->setChecked(besideOriginal);
        if (answer >= 0)
            w.dialogs.choiceAnswers.enqueue(answer);
        convert(w);

        const QStringList questions = w.dialogs.texts(FakeDialogs::Shown::Question);
        if (asked) {
            QCOMPARE(questions,
                     QStringList{QStringLiteral("Folder does not exist:\r%1\r\rPlease select another "
                                                "folder, or create this one.")
                                     .arg(missing)});
            // The question's buttons are listed separated by "|", with the default in brackets.
            QCOMPARE(w.dialogs.shown.first().extra, QStringLiteral("Create Folder|[Cancel]"));
        }
        QCOMPARE(w.dialogs.messages(),
                 converted ? QStringList{QStringLiteral("Done.\r1 of 1 files converted.")} : QStringList());
        const QString result =
            besideOriginal ? m_work->filePath(QStringLiteral("a.mp3")) : missing + "/a.mp3";
        if (converted)
            QCOMPARE(readMp3Frames(result).bitRates, QList<int>{128});
        // The folder exists afterwards only when the user created it.
        QCOMPARE(QFileInfo(missing).isDir(), converted && !besideOriginal);
        QVERIFY(!w->isConverting());
    }

    // A folder whose results would land in itself is refused: every run would convert the last
    // one's results again.
    void folderReceivingItsOwnResultsIsRefused()
    {
        TestWindow w;
        prepare(w, {});
        const QString album = m_work->filePath(QStringLiteral("Album"));
        QVERIFY(QDir().mkpath(album) && QFile::copy(m_vbr, album + QStringLiteral("/a.mp3")));
        w->fileList()->addFileRow(album + QStringLiteral("/a.mp3"), album);
        // The output folder is the parent of Album; the refusal must name both Album and that
        // parent.
        w.control<QLineEdit>(ObjectName::OutputFolderEdit)->setText(m_work->path());
        const QByteArray before = readAll(album + QStringLiteral("/a.mp3"));
        convert(w);
        QCOMPARE(
            w.dialogs.messages(),
            QStringList{QStringLiteral("The results of %1 would be saved in that very folder (the output "
                                       "folder is %2). Please select another folder.")
                            .arg(album, m_work->path())});
        // Album still holds only its original, unchanged, so nothing ran.
        QCOMPARE(QDir(album).entryList(QDir::Files), QStringList{QStringLiteral("a.mp3")});
        QCOMPARE(readAll(album + QStringLiteral("/a.mp3")), before);
    }

    // With no folder named there is nothing to create.
    void emptyOutputFolderIsRefused()
    {
        TestWindow w;
        prepare(w, {QStringLiteral("a.mp3")});
        // With the folder box cleared the run must be refused with a message, and no create-folder
        // question is asked.
        w.control<QLineEdit>(ObjectName::OutputFolderEdit)->setText(QString());
        convert(w);
        QCOMPARE(w.dialogs.messages(),
                 QStringList{QStringLiteral("Folder does not exist. Please select another folder.")});
        QVERIFY(w.dialogs.texts(FakeDialogs::Shown::Question).isEmpty());
    }
};

QTEST_MAIN(TestConversionWindow)
#include "tst_conversionwindow.moc"
