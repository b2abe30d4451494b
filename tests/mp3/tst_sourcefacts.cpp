// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mp3Fixtures.h"
#include "mp3/SourceFacts.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace quillmoor;
using namespace Mp3Fixtures;

namespace {

// The samples FFmpeg decodes from the file (its gapless trimming applied), mixed down to one channel.
qint64 ffmpegSamples(const QString& path)
{
    QByteArray pcm;
    if (!runTool(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                  QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("s16le"),
                  QStringLiteral("-")},
                 &pcm))
        return -1;
    return pcm.size() / 2;
}

} // namespace

class TestSourceFacts : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(makeVbrMp3(path(QStringLiteral("xing.mp3"))));
        const QString wav = path(QStringLiteral("tone.wav"));
        QVERIFY(
            runSox({QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
                    QStringLiteral("2"), wav, QStringLiteral("synth"), QStringLiteral("3"),
                    QStringLiteral("sine"), QStringLiteral("200-3000"), QStringLiteral("synth"),
                    QStringLiteral("3"), QStringLiteral("pinknoise"), QStringLiteral("mix")}));
        // LAME's -t leaves the Xing frame out.
        QVERIFY(makeLameMp3(wav, path(QStringLiteral("noxing.mp3")),
                            {QStringLiteral("-V2"), QStringLiteral("-t")}));
        QVERIFY(makeLameMp3(wav, path(QStringLiteral("info.mp3")),
                            {QStringLiteral("-b"), QStringLiteral("128")}));
        QVERIFY(makeCbrMp3(path(QStringLiteral("cbr.mp3")), 128));
        QVERIFY(makeVbrMp3(path(QStringLiteral("mono22.mp3")), 22050, 1));
        QVERIFY(makeVbrMp3(path(QStringLiteral("mpeg25.mp3")), 8000, 1));
        const QByteArray vbr = readAll(path(QStringLiteral("xing.mp3")));
        QVERIFY(writeAll(path(QStringLiteral("tagged.mp3")), id3v2Tag(300) + vbr + apeTag() + id3v1Tag()));
        QVERIFY(writeAll(path(QStringLiteral("junk.mp3")),
                         vbr + QByteArray("left over by a tool ").repeated(150)));
        QVERIFY(writeAll(path(QStringLiteral("text.mp3")), "These are not the notes you are looking for.\n"));
        QCOMPARE(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.mp3"))).constData(), 0600), 0);
    }

    void factsOfFiles_data()
    {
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
        if (kind != SourceFacts::Kind::Mp3)
            return;
        QCOMPARE(facts.isVariableBitRate(), variable);
        QCOMPARE(facts.sampleRate, sampleRate);
        QCOMPARE(facts.channels, channels);
        QCOMPARE(facts.fromHeader, fromHeader);
        QCOMPARE(facts.fileSize, QFileInfo(file).size());

        const SourceFacts walked = readSourceFacts(file, FactsReading::EveryFrame);
        QVERIFY(!walked.fromHeader);
        QCOMPARE(walked.isVariableBitRate(), variable);
        QCOMPARE(walked.audioFrames, facts.audioFrames);
        QVERIFY(qAbs(walked.musicSamples - facts.musicSamples) <= facts.samplesPerFrame);
        QCOMPARE(walked.tagBytes, facts.tagBytes);
        QVERIFY(qAbs(walked.audioBytes - facts.audioBytes) <= 1441);
        QVERIFY2(qAbs(walked.averageKbps - facts.averageKbps) <= facts.averageKbps / 100,
                 qPrintable(QStringLiteral("%1 %2").arg(walked.averageKbps).arg(facts.averageKbps)));
        if (!variable)
            QCOMPARE(walked.bitRate, 128);
        QCOMPARE(facts.fileSize,
                 facts.tagBytes + facts.audioBytes + (name == QLatin1String("junk.mp3") ? 20 * 150 : 0));

        const qint64 decoded = ffmpegSamples(file);
        QVERIFY(decoded > 0);
        QVERIFY2(qAbs(decoded - facts.musicSamples) <= facts.samplesPerFrame,
                 qPrintable(QStringLiteral("FFmpeg %1, read %2").arg(decoded).arg(facts.musicSamples)));
        QVERIFY(qAbs(facts.seconds() - 3.0) < 0.1);
    }
};

QTEST_GUILESS_MAIN(TestSourceFacts)
#include "tst_sourcefacts.moc"
