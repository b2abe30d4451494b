// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mp3Fixtures.h"
#include "ProgramRuns.h"
#include "TestPaths.h"
#include "engine/ResultEstimate.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmoor;
using namespace Mp3Fixtures;

namespace {

// Path of the built program, which each row runs to make a real result with the real sox.
const QString Program = TestPaths::program();

} // namespace

// The estimate of a result's size against the result the real program makes with the real sox.
class TestResultEstimate : public QObject {
    Q_OBJECT

private:
    // Holds every source made in initTestCase, shared by all rows and removed with the test
    // object.
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    // Makes the sources once: VBR at 44.1 kHz stereo, 22.05 kHz mono and 8 kHz mono, a 128 kbps
    // CBR file, and the VBR audio between a leading ID3v2 and a trailing ID3v1 tag.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(makeVbrMp3(path(QStringLiteral("vbr.mp3")), 44100, 2, 6.0));
        QVERIFY(makeVbrMp3(path(QStringLiteral("mono22.mp3")), 22050, 1, 4.0));
        QVERIFY(makeVbrMp3(path(QStringLiteral("mpeg25.mp3")), 8000, 1, 4.0));
        QVERIFY(makeCbrMp3(path(QStringLiteral("cbr128.mp3")), 128, 44100, 2, 5.0));
        QVERIFY(writeAll(path(QStringLiteral("tagged.mp3")),
                         id3v2Tag(2000) + readAll(path(QStringLiteral("vbr.mp3"))) + id3v1Tag()));
    }

    // Rows cover target rates above, at and below the source, two rates whose row names say they
    // need resampling, lower sample rates, a CBR file kept at its own rate, and tags on both sides
    // of the audio.
    void estimateIsWithinTwoPercent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("bitRate");
        QTest::newRow("VBR 44.1 kHz at 128") << "vbr.mp3" << 128;
        QTest::newRow("VBR 44.1 kHz at 320") << "vbr.mp3" << 320;
        QTest::newRow("VBR 44.1 kHz at 32") << "vbr.mp3" << 32;
        QTest::newRow("VBR resampled for 144") << "vbr.mp3" << 144;
        QTest::newRow("VBR resampled for 8") << "vbr.mp3" << 8;
        QTest::newRow("mono 22.05 kHz at 64") << "mono22.mp3" << 64;
        QTest::newRow("MPEG-2.5 at 32") << "mpeg25.mp3" << 32;
        QTest::newRow("CBR 128 at 192") << "cbr128.mp3" << 192;
        QTest::newRow("CBR 128 copied at 128") << "cbr128.mp3" << 128;
        QTest::newRow("tags before and after") << "tagged.mp3" << 96;
    }
    void estimateIsWithinTwoPercent()
    {
        QFETCH(QString, name);
        QFETCH(int, bitRate);
        const QString source = path(name);
        // The estimate is made only from facts read off the source, before anything is converted.
        const qint64 estimate = estimatedResultBytes(readSourceFacts(source), bitRate);

        QTemporaryDir out;
        QProcess program;
        program.start(Program,
                      {QStringLiteral("--convert"), QStringLiteral("--quiet"), QStringLiteral("--bitrate"),
                       QString::number(bitRate), QStringLiteral("--output-folder"), out.path(), source});
        const ProgramRuns::Finished finished = ProgramRuns::waitForProgram(program);
        QVERIFY2(finished.exitCode == 0, qPrintable(finished.err));
        // The result keeps the source's file name inside the output folder.
        const qint64 real = QFileInfo(out.filePath(name)).size();
        QVERIFY(real > 0);
        // Two percent without floating point: |estimate − real| × 50 ≤ real, so a 100,000-byte
        // result allows an error of at most 2,000 bytes.
        QVERIFY2(qAbs(estimate - real) * 50 <= real,
                 qPrintable(QStringLiteral("estimated %1 bytes, made %2").arg(estimate).arg(real)));
    }

    // Units step by 1000, not 1024: 8,340 bytes is 8.34 kB, shown as 8.3 kB (it would be 8.1 with
    // 1024), and 412,345,678 bytes shows as 412 MB with no decimal.
    void sizeTexts_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("bytes") << qint64(830) << "830 bytes";
        QTest::newRow("kilobytes with a decimal") << qint64(8'340) << "8.3 kB";
        QTest::newRow("megabytes") << qint64(412'345'678) << "412 MB";
        QTest::newRow("gigabytes with a decimal") << qint64(1'234'000'000) << "1.2 GB";
    }
    void sizeTexts()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(roundedSizeText(bytes), text);
    }
};

QTEST_GUILESS_MAIN(TestResultEstimate)
#include "tst_resultestimate.moc"
