// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClickSources.h"
#include "Mp3Fixtures.h"
#include "mp3/ExactLength.h"
#include "mp3/InfoFrameWriter.h"
#include "mp3/LameTag.h"
#include "mp3/Mp3FrameReader.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace quillmoor;
using namespace Mp3Fixtures;

// What an encoder's first frame says about where the music lies (LAME tag, VBRI header), and the
// Info frame written onto a result, read back by the same reader and checked against the bytes.
class TestInfoFrame : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString makeSource(const QString& name, int sampleRate, int channels, qint64 samples,
                       const QList<qint64>& clicks, bool lameTag, bool id3Tags)
    {
        return makeClickSource(m_dir.path(), name, sampleRate, channels, samples, clicks, lameTag, id3Tags);
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // LAME's own tag, as sox writes it: its delay and padding, and both of its CRCs as this program
    // computes them.
    void readsLameTagOfTheRealEncoder()
    {
        const qint64 length = 44100 * 2 + 123;
        const QString source = makeSource(QStringLiteral("lame"), 44100, 2, length, {500}, true, false);
        QVERIFY(!source.isEmpty());
        const QByteArray bytes = readAll(source);
        const QByteArray frame = firstFrame(bytes);
        const auto info = readGaplessInfo(frame);
        QVERIFY(info);
        QCOMPARE(info->tagFrame, QStringLiteral("Xing"));
        QVERIFY(info->encoder.startsWith("LAME"));
        QCOMPARE(info->encoderDelay, LameEncoderDelay);
        const Mp3Scan scan = readMp3Frames(bytes);
        QCOMPARE(info->frames.value_or(-1), scan.frameCount);
        QCOMPARE(scan.frameCount * 1152 - info->encoderDelay - info->padding.value_or(0), length);
        QVERIFY(info->tagCrcMatches);
        // The music CRC (the two bytes before the tag's CRC) covers every frame after the tag frame.
        const qsizetype crcAt = 4 + 32 + 120 + 32;
        const quint16 musicCrc = quint16((quint8(frame[crcAt]) << 8) | quint8(frame[crcAt + 1]));
        QCOMPARE(lameCrc16(bytes.constData() + frame.size(), bytes.size() - frame.size()), musicCrc);

        const auto span = readMusicSpan(source, scan);
        QVERIFY(span);
        QCOMPARE(span->start, LameEncoderDelay + Mp3DecoderDelay);
        QCOMPARE(span->length, length);
    }

    // Tags that give less than a LAME tag, or that no longer fit the file.
    void musicSpanWithoutFullInformation_data()
    {
        QTest::addColumn<QByteArray>("change");
        QTest::addColumn<qint64>("start");
        QTest::newRow("no tag frame") << QByteArray("cut tag frame") << qint64(0);
        QTest::newRow("Xing frame of an encoder FFmpeg does not trust") << QByteArray("GOGO") << qint64(0);
        QTest::newRow("frames added after encoding")
            << QByteArray("append frames") << qint64(LameEncoderDelay + Mp3DecoderDelay);
    }
    // Without a padding that fits the file, the whole decoded stream after the start counts.
    void musicSpanWithoutFullInformation()
    {
        QFETCH(QByteArray, change);
        QFETCH(qint64, start);
        const QString source = makeSource(QStringLiteral("span"), 44100, 2, 44100, {500}, true, false);
        QVERIFY(!source.isEmpty());
        QByteArray bytes = readAll(source);
        const QByteArray frame = firstFrame(bytes);
        if (change == "cut tag frame")
            bytes = withoutTagFrame(bytes);
        else if (change == "GOGO")
            bytes.replace(4 + 32 + 120, 4, "GOGO");
        else
            bytes += audioFrames(bytes, 4);
        const QString path = m_dir.filePath(QStringLiteral("span-changed.mp3"));
        QVERIFY(writeAll(path, bytes));
        const Mp3Scan scan = readMp3Frames(path);
        QVERIFY(scan.valid);
        const auto span = readMusicSpan(path, scan);
        QVERIFY(span);
        QCOMPARE(span->start, start);
        QCOMPARE(span->start + span->length, scan.frameCount * 1152);
    }

    void readsVbriHeader()
    {
        // A 160 kbps MPEG-1 frame with "VBRI", version 1, delay 1105, quality 75, bytes, 250 frames.
        QByteArray frame(522, '\0');
        frame[0] = char(0xFF);
        frame[1] = char(0xFB);
        frame[2] = char(0xA0);
        frame[3] = char(0x00);
        frame.replace(36, 18,
                      QByteArray::fromHex("56425249"
                                          "0001"
                                          "0451"
                                          "004b"
                                          "00010000"
                                          "000000fa"));
        const auto info = readGaplessInfo(frame);
        QVERIFY(info);
        QCOMPARE(info->tagFrame, QStringLiteral("VBRI"));
        QCOMPARE(info->encoderDelay, 1105);
        QCOMPARE(info->frames.value_or(-1), 250);
        QVERIFY(!info->padding);
        // Nothing at all in an audio frame.
        frame.replace(36, 4, "xxxx");
        QVERIFY(!readGaplessInfo(frame));
    }

    void resampledLengthScales()
    {
        const MusicSpan music{22050, 0, 110263};
        QCOMPARE(resultMusicSamples(music, std::nullopt), 110263);
        QCOMPARE(resultMusicSamples(music, 22050), 110263);
        QCOMPARE(resultMusicSamples(music, 32000), 160019); // 160018.6, as sox's rate effect gives it
    }

    // The Info frame on a result of the real encoder: what it announces, and that it stays out of
    // the audio (one bit rate) even where the stream's own frames are too small to hold it.
    void infoFrameOfAResult_data()
    {
        QTest::addColumn<int>("bitRate");
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("channels");
        QTest::newRow("128 kbps, 44.1 kHz stereo") << 128 << 44100 << 2;
        QTest::newRow("8 kbps, 8 kHz mono: a larger Info frame") << 8 << 8000 << 1;
        QTest::newRow("32 kbps, 48 kHz stereo: a larger Info frame") << 32 << 48000 << 2;
    }
    void infoFrameOfAResult()
    {
        QFETCH(int, bitRate);
        QFETCH(int, sampleRate);
        QFETCH(int, channels);
        const QString path = m_dir.filePath(QStringLiteral("cbr-%1-%2.mp3").arg(bitRate).arg(sampleRate));
        QVERIFY(makeCbrMp3(path, bitRate, sampleRate, channels, 1.5));
        const QByteArray encoded = readAll(path);
        const Mp3Scan before = readMp3Frames(encoded);
        QVERIFY(before.tagFrame.isEmpty());
        const int frameSamples = before.version == MpegVersion::Mpeg1 ? 1152 : 576;
        const qint64 music = before.frameCount * frameSamples - LameEncoderDelay - LameMinimumPadding - 10;

        const auto tagged = withInfoFrame(encoded, music);
        QVERIFY(tagged);
        const Mp3Scan after = readMp3Frames(*tagged);
        QVERIFY2(after.valid, after.problem.name());
        QCOMPARE(after.tagFrame, QStringLiteral("Info"));
        QCOMPARE(after.frameCount, before.frameCount);
        QCOMPARE(after.bitRates, QList<int>{bitRate});
        const QByteArray frame = firstFrame(*tagged);
        QCOMPARE(tagged->mid(frame.size()), encoded);

        const auto info = readGaplessInfo(frame);
        QVERIFY(info);
        QCOMPARE(info->frames.value_or(-1), before.frameCount);
        QCOMPARE(info->encoderDelay, LameEncoderDelay);
        QCOMPARE(info->padding.value_or(-1), LameMinimumPadding + 10);
        QVERIFY(info->tagCrcMatches);
        QVERIFY(info->encoder.startsWith("LAME"));
        if (encoded.contains("LAME3."))
            QVERIFY(info->encoder.startsWith("LAME3."));

        // Written again, the frame takes the place of the one there, not a second place.
        QCOMPARE(withInfoFrame(*tagged, music).value_or(QByteArray()), *tagged);
        // More music than the frames hold, or a frame less than they hold: the encoder was fed
        // another length, and the result is left alone.
        QVERIFY(!withInfoFrame(encoded, music + 11));
        QVERIFY(!withInfoFrame(encoded, music - frameSamples));
    }

    // A result file gains the Info frame in place, read and moved in pieces: its bytes end as
    // withInfoFrame gives them, with a music CRC that holds over every piece; a result of another
    // length is left as it was.
    void infoFrameWrittenInPlace_data()
    {
        QTest::addColumn<QString>("start");
        QTest::newRow("no tag frame: the audio moves towards the end") << QStringLiteral("none");
        QTest::newRow("its own Info frame: rewritten where it stands") << QStringLiteral("own");
        QTest::newRow("a larger tag frame: the audio moves towards the start") << QStringLiteral("larger");
        QTest::newRow("another length: left as it was") << QStringLiteral("other length");
    }
    void infoFrameWrittenInPlace()
    {
        QFETCH(QString, start);
        // 80 s at 128 kbps, longer than the pieces the file is read in, between ID3v2 and ID3v1 tags.
        const QString second = m_dir.filePath(QStringLiteral("second-128.mp3"));
        QVERIFY(makeCbrMp3(second, 128, 44100, 2, 1.0));
        const QByteArray encoded = readAll(second).repeated(80);
        const Mp3Scan scan = readMp3Frames(encoded);
        QVERIFY(scan.valid && scan.tagFrame.isEmpty());
        QVERIFY(encoded.size() > 1200 * 1024);
        const qint64 music = scan.frameCount * 1152 - LameEncoderDelay - LameMinimumPadding - 10;
        QByteArray audio = encoded;
        if (start != QLatin1String("none") && start != QLatin1String("other length"))
            audio = withInfoFrame(encoded, music).value_or(QByteArray());
        if (start == QLatin1String("larger")) {
            // The same frame announced as a 320 kbps one, its extra bytes zero.
            const qsizetype length = firstFrame(audio).size();
            audio[2] = char((14 << 4) | (audio[2] & 0x0C));
            audio.insert(length, QByteArray(144000 * 320 / 44100 - length, '\0'));
            QCOMPARE(firstFrame(audio).size(), 144000 * 320 / 44100);
            QCOMPARE(readMp3Frames(audio).tagFrame, QStringLiteral("Info"));
        }
        const QByteArray before = id3v2Tag(300) + audio + id3v1Tag();
        const QString path = m_dir.filePath(QStringLiteral("in-place-%1.mp3").arg(start));
        QVERIFY(writeAll(path, before));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

        if (start == QLatin1String("other length")) {
            const InfoFrameOutcome outcome = writeInfoFrame(path, music + 11);
            QVERIFY(!outcome.written);
            QCOMPARE(outcome.samplesAdded.value_or(-1), scan.frameCount * 1152 - music - 11);
            QCOMPARE(readAll(path), before);
            return;
        }
        const std::optional<QByteArray> expected = withInfoFrame(before, music);
        QVERIFY(expected);
        const InfoFrameOutcome outcome = writeInfoFrame(path, music);
        QVERIFY(outcome.written);
        QCOMPARE(outcome.samplesAdded.value_or(-1), 0);
        const QByteArray after = readAll(path);
        QCOMPARE(after.size(), expected->size());
        QVERIFY(after == *expected);
        QCOMPARE(QFileInfo(path).permissions() & (QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        const QByteArray frame = firstFrame(after);
        const auto info = readGaplessInfo(frame);
        QVERIFY(info && info->tagCrcMatches);
        QCOMPARE(info->padding.value_or(-1), LameMinimumPadding + 10);
        const Mp3Scan written = readMp3Frames(after);
        QCOMPARE(written.frameCount, scan.frameCount);
        const QByteArray frames =
            after.mid(written.firstAudioFrameOffset, written.audioEnd - written.firstAudioFrameOffset);
        QCOMPARE(frames, encoded);
        const qsizetype crcAt = 4 + 32 + 120 + 32; // header, stereo side information, Xing block
        const quint16 crc = quint16((quint8(frame[crcAt]) << 8) | quint8(frame[crcAt + 1]));
        QCOMPARE(crc, lameCrc16(frames.constData(), frames.size()));
    }
};

QTEST_GUILESS_MAIN(TestInfoFrame)
#include "tst_infoframe.moc"
