// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mp3Fixtures.h"
#include "mp3/SourceFacts.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace quillmoor;
using namespace Mp3Fixtures;

namespace {

// The samples FFmpeg decodes from the file (its gapless trimming applied), mixed down to one channel.
qint64 ffmpegSamples(const QString& path)
{
    // Asks FFmpeg for raw 16-bit little-endian mono on standard output and captures those bytes.
    QByteArray pcm;
    if (!runTool(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                  QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("s16le"),
                  QStringLiteral("-")},
                 &pcm))
        return -1;
    // Each mono sample is two bytes, so 3 s at 44.1 kHz would be 264600 bytes, or 132300 samples.
    // -1 means the tool failed.
    return pcm.size() / 2;
}

} // namespace

// Every row reads a file made once in initTestCase; path() joins a name to the temporary
// directory.
class TestSourceFacts : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Creates the files the rows name; the missing row expects gone.mp3 not to exist.
        QVERIFY(makeFilesOfEveryKind(m_dir.path()));
    }

    void factsOfFiles_data()
    {
        // variable means the bit rate changes between frames. fromHeader means the facts came from
        // a tag frame rather than from walking every frame.
        QTest::addColumn<QString>("name");
        QTest::addColumn<SourceFacts::Kind>("kind");
        QTest::addColumn<bool>("variable");
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<bool>("fromHeader");
        QTest::addColumn<Mp3Problem::Kind>("problem");
        using Kind = SourceFacts::Kind;
        using Problem = Mp3Problem::Kind;
        QTest::newRow("VBR with a Xing frame")
            << "xing.mp3" << Kind::Mp3 << true << 44100 << 2 << true << Problem::None;
        QTest::newRow("VBR without a Xing frame")
            << "noxing.mp3" << Kind::Mp3 << true << 44100 << 2 << false << Problem::None;
        QTest::newRow("CBR with an Info frame")
            << "info.mp3" << Kind::Mp3 << false << 44100 << 2 << true << Problem::None;
        QTest::newRow("CBR without a tag frame")
            << "cbr.mp3" << Kind::Mp3 << false << 44100 << 2 << false << Problem::None;
        QTest::newRow("mono 22.05 kHz")
            << "mono22.mp3" << Kind::Mp3 << true << 22050 << 1 << true << Problem::None;
        QTest::newRow("MPEG-2.5") << "mpeg25.mp3" << Kind::Mp3 << true << 8000 << 1 << true << Problem::None;
        QTest::newRow("tags before and after")
            << "tagged.mp3" << Kind::Mp3 << true << 44100 << 2 << true << Problem::None;
        QTest::newRow("junk after the audio")
            << "junk.mp3" << Kind::Mp3 << true << 44100 << 2 << true << Problem::None;
        QTest::newRow("text named .mp3")
            << "text.mp3" << Kind::NotMp3 << false << 0 << 0 << false << Problem::NoAudioFrames;
        QTest::newRow("missing") << "gone.mp3" << Kind::Unreadable << false << 0 << 0 << false
                                 << Problem::FileMissing;
        QTest::newRow("named pipe") << "pipe.mp3" << Kind::Unreadable << false << 0 << 0 << false
                                    << Problem::NotRegularFile;
    }

    // Each file's facts, read from its headers where it has them, agree with a walk over every frame
    // and with the samples FFmpeg decodes, within one frame.
    void factsOfFiles()
    {
        QFETCH(QString, name);
        QFETCH(SourceFacts::Kind, kind);
        QFETCH(bool, variable);
        QFETCH(int, sampleRate);
        QFETCH(int, channels);
        QFETCH(bool, fromHeader);
        QFETCH(Mp3Problem::Kind, problem);
        const QString file = path(name);
        const SourceFacts facts = readSourceFacts(file);
        QCOMPARE(facts.kind, kind);
        QCOMPARE(facts.problem.kind, problem);
        // Rows that are not Mp3 end here, after kind and problem.
        if (kind != SourceFacts::Kind::Mp3)
            return;
        QCOMPARE(facts.isVariableBitRate(), variable);
        QCOMPARE(facts.sampleRate, sampleRate);
        QCOMPARE(facts.channels, channels);
        QCOMPARE(facts.fromHeader, fromHeader);
        QCOMPARE(facts.fileSize, QFileInfo(file).size());

        // EveryFrame forces a full walk, and its results are the reference the default reading
        // must agree with.
        const SourceFacts walked = readSourceFacts(file, FactsReading::EveryFrame);
        QVERIFY(!walked.fromHeader);
        QCOMPARE(walked.isVariableBitRate(), variable);
        // Frame and tag byte counts must match exactly. Samples may differ by one frame and
        // averageKbps by one percent, for example 1 kbps at 128.
        QCOMPARE(walked.audioFrames, facts.audioFrames);
        QVERIFY(qAbs(walked.musicSamples - facts.musicSamples) <= facts.samplesPerFrame);
        QCOMPARE(walked.tagBytes, facts.tagBytes);
        QVERIFY(qAbs(walked.audioBytes - facts.audioBytes) <= 1441);
        QVERIFY2(qAbs(walked.averageKbps - facts.averageKbps) <= facts.averageKbps / 100,
                 qPrintable(QStringLiteral("%1 %2").arg(walked.averageKbps).arg(facts.averageKbps)));
        if (!variable)
            QCOMPARE(walked.bitRate, 128);
        // Tags and audio account for the whole file, except in junk.mp3, whose 3000 bytes after
        // the audio are neither.
        QCOMPARE(facts.fileSize,
                 facts.tagBytes + facts.audioBytes + (name == QLatin1String("junk.mp3") ? 20 * 150 : 0));

        // FFmpeg applies gapless trimming, so agreement within one frame checks the delay and
        // padding behind musicSamples.
        const qint64 decoded = ffmpegSamples(file);
        QVERIFY(decoded > 0);
        QVERIFY2(qAbs(decoded - facts.musicSamples) <= facts.samplesPerFrame,
                 qPrintable(QStringLiteral("FFmpeg %1, read %2").arg(decoded).arg(facts.musicSamples)));
        // Every Mp3 row's file is expected to last 3 s.
        QVERIFY(qAbs(facts.seconds() - 3.0) < 0.1);
    }
};

QTEST_GUILESS_MAIN(TestSourceFacts)
#include "tst_sourcefacts.moc"
