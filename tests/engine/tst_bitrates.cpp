// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mp3Fixtures.h"
#include "RunRecorder.h"
#include "engine/ConversionRun.h"
#include "engine/EncoderStaging.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace quillmoor;
using namespace Mp3Fixtures;

// Every entry of the bit-rate box, from sources at every MP3 sample rate, mono and stereo: each
// result is constant bit rate at exactly the chosen rate.
class TestBitRates : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<OwnTempFolder> m_temp;
    QTemporaryDir m_dir;
    QStringList m_sources;
    // The sample rate of each source, at the same index as in m_sources.
    QList<int> m_sourceRates;

    // Every entry of the bit-rate box, highest first; each one becomes a row of everyEntryExactly.
    static const QList<int>& entries()
    {
        static const QList<int> rates = {320, 256, 224, 192, 160, 144, 128, 112, 96,
                                         80,  64,  56,  48,  40,  32,  24,  16,  8};
        return rates;
    }

private slots:
    void initTestCase()
    {
        m_temp = std::make_unique<OwnTempFolder>();
        // With the variable unset, runs use the program's own encoder and not a script set by some
        // earlier process.
        qunsetenv("QUILLMOOR_SOX");
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("src"))));
        // Nine sample rates, each in mono and stereo, make 18 sources, and every row converts all
        // of them.
        for (int rate : {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000}) {
            for (int channels : {1, 2}) {
                const QString path =
                    m_dir.filePath(QStringLiteral("src/%1Hz-%2ch.mp3").arg(rate).arg(channels));
                QVERIFY(makeVbrMp3(path, rate, channels, 2.0));
                m_sources.append(path);
                m_sourceRates.append(rate);
            }
        }
    }
    void cleanupTestCase() { m_temp.reset(); }

    void outputSampleRate_data()
    {
        QTest::addColumn<int>("bitRate");
        QTest::addColumn<int>("sourceRate");
        QTest::addColumn<int>("expected"); // 0: the source's rate carries it
        QTest::newRow("valid for MPEG-1") << 128 << 44100 << 0;
        QTest::newRow("valid for MPEG-2") << 144 << 22050 << 0;
        QTest::newRow("valid for MPEG-2.5") << 64 << 8000 << 0;
        // In these rows the source's rate cannot carry the bit rate, and the expected value is the
        // rate the result is resampled to: 8 kbps from 44.1 kHz goes to 24000.
        QTest::newRow("8 from 44.1 kHz") << 8 << 44100 << 24000;
        QTest::newRow("24 from 32 kHz") << 24 << 32000 << 24000;
        QTest::newRow("144 from 48 kHz") << 144 << 48000 << 24000;
        QTest::newRow("192 from 22.05 kHz") << 192 << 22050 << 32000;
        QTest::newRow("320 from 8 kHz") << 320 << 8000 << 32000;
        QTest::newRow("80 from 8 kHz") << 80 << 8000 << 16000;
        QTest::newRow("160 from 12 kHz") << 160 << 12000 << 16000;
        QTest::newRow("144 from 11.025 kHz") << 144 << 11025 << 16000;
        // These last rows have no rate at all, because the bit rate or the source rate is outside
        // what MP3 offers.
        QTest::newRow("no layer III rate") << 500 << 44100 << 0;
        QTest::newRow("zero") << 0 << 44100 << 0;
        QTest::newRow("no MP3 sample rate") << 8 << 96000 << 0;
    }
    void outputSampleRate()
    {
        QFETCH(int, bitRate);
        QFETCH(int, sourceRate);
        QFETCH(int, expected);
        // value_or(0) turns "no rate" into the 0 of the table.
        QCOMPARE(outputSampleRateFor(bitRate, sourceRate).value_or(0), expected);
    }

    void everyEntryExactly_data()
    {
        QTest::addColumn<int>("bitRate");
        for (int rate : entries())
            QTest::addRow("%d kbps", rate) << rate;
    }
    void everyEntryExactly()
    {
        QFETCH(int, bitRate);
        const QString out = m_dir.filePath(QStringLiteral("out%1").arg(bitRate));
        QVERIFY(QDir().mkpath(out));
        RunRecorder recorder;
        // Outcomes come in list order, so outcomes.at(i) below belongs to m_sources[i].
        QVERIFY(runToEnd(requestInto(out, m_sources, bitRate), recorder));
        QCOMPARE(recorder.notConverted(), QStringList());

        for (qsizetype i = 0; i < m_sources.size(); ++i) {
            const QString name = QFileInfo(m_sources[i]).fileName();
            const QString result = out + QLatin1Char('/') + name;
            const Mp3Scan source = readMp3Frames(m_sources[i]);
            const Mp3Scan scan = readMp3Frames(result);
            QVERIFY2(scan.valid,
                     qPrintable(name + QStringLiteral(": ") + QString::fromLatin1(scan.problem.name())));
            // The list of rates seen across the frames must hold exactly the chosen rate.
            QVERIFY2(scan.bitRates == QList<int>{bitRate}, qPrintable(name));
            QCOMPARE(scan.channels, source.channels);

            const auto resampled = outputSampleRateFor(bitRate, m_sourceRates[i]);
            // A resampled result must have the new rate; any other result keeps its source's rate.
            QCOMPARE(scan.sampleRate, resampled.value_or(m_sourceRates[i]));
            // The plain command whenever the source's rate carries the bit rate: no sample-rate option.
            const QString expected =
                QStringLiteral("\" --no-glob -S \"%1\" -C %2%3 -t mp3 \"/dev/fd/")
                    .arg(m_sources[i])
                    .arg(bitRate)
                    .arg(resampled ? QStringLiteral(" -r %1").arg(*resampled) : QString());
            // For 8 kbps from 44.1 kHz the command must hold `-C 8 -r 24000 -t mp3 "/dev/fd/`, and
            // for 128 kbps from 44.1 kHz only `-C 128 -t mp3 "/dev/fd/`; withoutExactLength is
            // applied to the command before the match.
            const QString command = withoutExactLength(recorder.outcomes.at(i).commandLine, m_sources[i]);
            QVERIFY2(command.contains(expected), qPrintable(command));
        }
    }

    void unreadableSourceIsNotEncoded()
    {
        const QString text = m_dir.filePath(QStringLiteral("text.mp3"));
        // The 14-byte line repeated 40 times gives 560 bytes that hold no MP3 frame.
        QVERIFY(writeAll(text, QByteArray("no audio here\n").repeated(40)));
        const QString out = m_dir.filePath(QStringLiteral("outText"));
        QVERIFY(QDir().mkpath(out));
        RunRecorder recorder;
        QVERIFY(runToEnd(requestInto(out, {text}, 8), recorder));
        // An empty command line means the encoder was never started for this file.
        QVERIFY(recorder.outcomes.at(0).commandLine.isEmpty());
        QCOMPARE(recorder.notConverted(), QStringList{text + QStringLiteral(": not an MP3 file")});
        QVERIFY(QDir(out).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBitRates)
#include "tst_bitrates.moc"
