// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mp3Fixtures.h"
#include "engine/EncoderCommand.h"
#include "engine/EncoderOutput.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmoor;
using namespace Mp3Fixtures;

Q_DECLARE_METATYPE(quillmoor::EncoderMessage)

// The encoder's messages as the conversion reads them, from the real sox given inputs and outputs
// it cannot handle: each case must yield the message the conversion decides from.
class TestEncoderOutput : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_good;

    // What the encoder prints converting `source` to `output`, as a run starts it.
    static QByteArray encoderOutput(const QString& source, const QString& output)
    {
        QProcess sox;
        sox.setProcessChannelMode(QProcess::MergedChannels);
        sox.setStandardInputFile(QProcess::nullDevice());
        sox.start(QStringLiteral("sox"), encoderArguments(source, 128, output));
        if (!sox.waitForFinished(120000))
            return {};
        return sox.readAll();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_good = m_dir.filePath(QStringLiteral("good.mp3"));
        QVERIFY(makeCbrMp3(m_good, 192, 44100, 2, 2.0));
        // A result's name that leads to a device where every write finds the disk full.
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), m_dir.filePath(QStringLiteral("full.mp3"))));
    }

    void messagesOfTheRealEncoder_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<EncoderMessage>("expected");
        const QString result = m_dir.filePath(QStringLiteral("result.mp3"));
        QTest::newRow("text, not MP3")
            << QByteArray("hello, this is no audio\n") << result << EncoderMessage::InputNotDecoded;
        QTest::newRow("empty file") << QByteArray() << result << EncoderMessage::InputNotDecoded;
        QByteArray damaged = readAll(m_good);
        for (qsizetype i = 2000; i < 30000 && i < damaged.size(); ++i)
            damaged[i] = char((i * 7919) % 251);
        QTest::newRow("damaged MP3") << damaged << result << EncoderMessage::InputNotDecoded;
        QTest::newRow("a tag and no audio") << id3v2Tag() << result << EncoderMessage::InputNotDecoded;
        // sox says only that the write failed ("File write failed: Unknown error -1").
        QTest::newRow("no room for the result")
            << readAll(m_good) << m_dir.filePath(QStringLiteral("full.mp3")) << EncoderMessage::WriteFailed;
        QTest::newRow("output folder missing")
            << readAll(m_good) << m_dir.filePath(QStringLiteral("gone/result.mp3")) << EncoderMessage::None;
    }
    void messagesOfTheRealEncoder()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, output);
        QFETCH(EncoderMessage, expected);
        const QString source = m_dir.filePath(QStringLiteral("input.mp3"));
        QVERIFY(writeAll(source, input));
        const QByteArray printed = encoderOutput(source, output);
        EncoderMessage said = EncoderMessage::None;
        for (const QString& line : encoderMessageLines(printed))
            if ((said = encoderMessageOf(line)) != EncoderMessage::None)
                break;
        QVERIFY2(said == expected, printed.constData());
    }

    // Words inside a quoted file name are the user's, not the encoder's.
    void fileNamesAreNotRead_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<EncoderMessage>("expected");
        QTest::newRow("name holds a message")
            << QStringLiteral(
                   "sox FAIL formats: can't open output file `/music/nomad decoder.mp3': Permission "
                   "denied")
            << EncoderMessage::NoPermission;
        QTest::newRow("only the name holds one")
            << QStringLiteral("sox WARN sox: `/music/Mad World.mp3' output clipped 3 samples")
            << EncoderMessage::None;
    }
    void fileNamesAreNotRead()
    {
        QFETCH(QString, line);
        QFETCH(EncoderMessage, expected);
        QCOMPARE(encoderMessageOf(line), expected);
    }
};

QTEST_GUILESS_MAIN(TestEncoderOutput)
#include "tst_encoderoutput.moc"
