#include "Mp3Fixtures.h"
#include "TestWindow.h"
#include "engine/EncoderStaging.h"
#include "engine/Mp3FrameReader.h"
#include "filelist/FileListModel.h"
#include "ui/ProgressBar.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace quillmoor;
using namespace Mp3Fixtures;

class TestConversionWindow : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_fixtures;
    QString m_vbr;
    QString m_cbr128;
    std::unique_ptr<OwnTempFolder> m_temp;
    std::unique_ptr<QTemporaryDir> m_work;

    void prepare(TestWindow& w, const QStringList& names, const QString& bitRate = QStringLiteral("128 kbps"))
    {
        for (const QString& name : names) {
            const QString path = m_work->filePath(name);
            QVERIFY(QFile::copy(m_vbr, path));
            w->fileList()->AddFileRow(path);
        }
        QVERIFY(QDir().mkpath(m_work->filePath(QStringLiteral("out"))));
        w->Combo1->addItem(bitRate);
        w->Combo1->setCurrentText(bitRate);
        w->Option1->setChecked(true);
        w->Text1->setText(m_work->filePath(QStringLiteral("out")));
    }

private slots:
    void initTestCase()
    {
        m_vbr = m_fixtures.filePath(QStringLiteral("vbr.mp3"));
        m_cbr128 = m_fixtures.filePath(QStringLiteral("cbr128.mp3"));
        QVERIFY(MakeVbrMp3(m_vbr));
        QVERIFY(MakeCbrMp3(m_cbr128, 128));
    }
    void init()
    {
        qunsetenv("QUILLMOOR_SOX");
        m_temp = std::make_unique<OwnTempFolder>();
        m_work = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        qunsetenv("QUILLMOOR_SOX");
        m_work.reset();
        m_temp.reset();
    }

    void startConvertingConvertsEveryRow()
    {
        TestWindow w;
        prepare(w, {QStringLiteral("a.mp3"), QStringLiteral("b.mp3")});
        w->show();
        w->PushButton2->click();
        for (const char* name : {"out/a.mp3", "out/b.mp3"}) {
            const Mp3Scan scan = ReadMp3Frames(m_work->filePath(QLatin1String(name)));
            QVERIFY2(scan.valid, name);
            QCOMPARE(scan.bitRates, QList<int>{128});
        }
        QCOMPARE(w.dialogs.messages(), QStringList{QStringLiteral("Done.")});
        QCOMPARE(w.dialogs.shown.first().title, w->applicationTitle());
        QCOMPARE(w->ProgressBar1->value(), 0);
        QCOMPARE(w->ProgressBar1->text(), QStringLiteral("Progress Bar"));
        QCOMPARE(w->pointer(), Form1::Pointer::Default);
        QVERIFY(!w->IsConverting());
        QCOMPARE(w->fileList()->count(), 2);
    }

    void windowStaysLiveAndGuardedDuringARun()
    {
        // An encoder that waits until the test lets it finish, then writes a good result.
        const QString release = m_work->filePath(QStringLiteral("release"));
        const QString log = m_work->filePath(QStringLiteral("log"));
        const QString encoder = m_work->filePath(QStringLiteral("encoder.sh"));
        QVERIFY(WriteScript(
            encoder,
            QStringLiteral("echo run >> '%1'\nwhile [ ! -e '%2' ]; do sleep 0.01; done\n"
                           "out=; for a; do [ \"$a\" = trim ] && break; out=\"$a\"; done\ncp '%3' \"$out\"")
                .arg(log, release, m_cbr128)));
        qputenv("QUILLMOOR_SOX", QFile::encodeName(encoder));

        TestWindow w;
        prepare(w, {QStringLiteral("a.mp3")});
        w->show();
        bool checked = false;
        int ticks = 0;
        QTimer during;
        QObject::connect(&during, &QTimer::timeout, [&] {
            if (++ticks < 10 || checked)
                return;
            checked = true;
            QVERIFY(w->IsConverting());
            QCOMPARE(w->pointer(), Form1::Pointer::Busy);
            QCOMPARE(w->ProgressBar1->value(), 100);
            QVERIFY(w->ProgressBar1->text().startsWith(QStringLiteral("Processing: a.mp3")));
            w->PushButton2->click(); // turned away
            w->PushButton4->click(); // Clear List does nothing while busy
            QCOMPARE(w->fileList()->count(), 1);
            WriteAll(release, QByteArray());
        });
        during.start(5);
        w->PushButton2->click();
        during.stop();
        QVERIFY(checked);
        QCOMPARE(ReadAll(log), QByteArray("run\n"));
        QCOMPARE(w.dialogs.messages(), QStringList{QStringLiteral("Done.")});
        QVERIFY(!w->IsConverting());
        QCOMPARE(w->pointer(), Form1::Pointer::Default);
    }

    void failedStepShowsTheErrorReport()
    {
        TestWindow w;
        prepare(w, {QStringLiteral("a.mp3")}, QStringLiteral("40000 kbps"));
        w->PushButton2->click();
        QCOMPARE(w.dialogs.errorReports().size(), 1);
        QVERIFY(w.dialogs.errorReports()[0].startsWith(
            QStringLiteral("Overflow\r\nin Quillmoor2021/08/31.Form1.PushButton2_Click at line 176\r\r")));
        QCOMPARE(w.dialogs.messages(),
                 QStringList{QStringLiteral("Done.\r\r") + m_work->filePath(QStringLiteral("a.mp3")) +
                             QStringLiteral(": an error was reported: Overflow")});
        QVERIFY(QDir(m_work->filePath(QStringLiteral("out"))).isEmpty());
        QVERIFY(!w->IsConverting());
    }
};

QTEST_MAIN(TestConversionWindow)
#include "tst_conversionwindow.moc"
