// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mp3Fixtures.h"
#include "mp3/Mp3FrameReader.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace quillmoor;
using namespace Mp3Fixtures;

namespace {

// A frame header for layer III without CRC: version bits 3 (MPEG-1), 2 (MPEG-2) or 0 (MPEG-2.5).
QByteArray header(int versionBits, int bitRateIndex, int sampleRateIndex, bool mono)
{
    // Byte 1 packs the last three sync bits (0xE0), the version, layer bits 01 for layer III and a
    // set protection bit meaning no CRC. Byte 2 holds the bit rate index in its top nibble and the
    // sample rate index below it, with padding clear. The top two bits of byte 3 are the channel
    // mode, 11 for mono. For example, header(3, 9, 0, false) gives FF FB 90 00.
    QByteArray h(4, '\0');
    h[0] = char(0xFF);
    h[1] = char(0xE0 | (versionBits << 3) | (1 << 1) | 1);
    h[2] = char((bitRateIndex << 4) | (sampleRateIndex << 2));
    h[3] = char(mono ? 0xC0 : 0x00);
    return h;
}

// Builds one whole frame of zero bytes behind a header. It asks the reader's own parser for the
// frame's length, so the test and the reader always agree on frame sizes. A tag block, if given,
// is written sideInfoLength bytes into the body, past the side info, where the scan is expected to
// find a Xing or Info block.
QByteArray frame(int versionBits, int bitRateIndex, int sampleRateIndex, bool mono,
                 const QByteArray& tag = {})
{
    const QByteArray h = header(versionBits, bitRateIndex, sampleRateIndex, mono);
    const auto parsed = Mp3FrameHeader::parse(reinterpret_cast<const unsigned char*>(h.constData()));
    Q_ASSERT(parsed);
    // frameLength includes the 4 header bytes, which is why the body is 4 shorter. replace() with
    // an equal length overwrites in place, so the frame keeps its size as long as the tag fits.
    QByteArray body(parsed->frameLength - 4, '\0');
    if (!tag.isEmpty())
        body.replace(parsed->sideInfoLength, tag.size(), tag);
    return h + body;
}

// The block is the 4-byte name, then a flags word whose only set bit says a frame count follows,
// then that count big-endian. For example, xingBlock("Info", 100) ends in 00 00 00 64, 12 bytes in
// all.
QByteArray xingBlock(const char* name, quint32 frames)
{
    QByteArray block(name, 4);
    block += QByteArray::fromHex("00000001"); // frame count present
    for (int shift = 24; shift >= 0; shift -= 8)
        block += char((frames >> shift) & 0xFF);
    return block;
}

} // namespace

// Each slot builds or reads its own input. The one exception is m_vbr and its scan m_vbrScan, made
// once in initTestCase; the tag and damage tests compare against them.
class TestMp3FrameReader : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_vbr; // 3 s, 44.1 kHz stereo, VBR with a Xing frame
    Mp3Scan m_vbrScan;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_vbr = m_dir.filePath(QStringLiteral("vbr.mp3"));
        QVERIFY(makeVbrMp3(m_vbr));
        // The file is scanned once here, so later slots can compare frame counts and bit rates
        // against an untouched copy.
        m_vbrScan = readMp3Frames(m_vbr);
    }

    // There are two rows per MPEG version, one stereo and one mono. The sample rate alone decides
    // which version the encoder must write.
    void realFilesFromSox_data()
    {
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<MpegVersion>("version");
        QTest::newRow("MPEG-1 44.1 kHz stereo") << 44100 << 2 << MpegVersion::Mpeg1;
        QTest::newRow("MPEG-1 32 kHz mono") << 32000 << 1 << MpegVersion::Mpeg1;
        QTest::newRow("MPEG-2 22.05 kHz stereo") << 22050 << 2 << MpegVersion::Mpeg2;
        QTest::newRow("MPEG-2 16 kHz mono") << 16000 << 1 << MpegVersion::Mpeg2;
        QTest::newRow("MPEG-2.5 8 kHz stereo") << 8000 << 2 << MpegVersion::Mpeg25;
        QTest::newRow("MPEG-2.5 12 kHz mono") << 12000 << 1 << MpegVersion::Mpeg25;
    }
    void realFilesFromSox()
    {
        QFETCH(int, sampleRate);
        QFETCH(int, channels);
        QFETCH(MpegVersion, version);
        // Each row builds its file name from rate and channels, so rows never overwrite each other
        // in the shared directory.
        const QString path = m_dir.filePath(QStringLiteral("real-%1-%2.mp3").arg(sampleRate).arg(channels));
        QVERIFY(makeVbrMp3(path, sampleRate, channels, 3.0));
        const Mp3Scan scan = readMp3Frames(path);
        QVERIFY2(scan.valid, scan.problem.name());
        QCOMPARE(scan.version, version);
        QCOMPARE(scan.sampleRate, sampleRate);
        QCOMPARE(scan.channels, channels);
        // An offset of 0 asserts that nothing, not even an ID3v2 tag, comes before the first
        // frame.
        QCOMPARE(scan.firstFrameOffset, 0);
        QCOMPARE(scan.tagFrame, QStringLiteral("Xing"));
        // The Xing frame announces the audio frames, and is not one of them.
        QCOMPARE(scan.declaredFrames, scan.frameCount);
        // The encoder adds its delay and padding: a few frames, longer ones at low sample rates.
        QVERIFY2(qAbs(scan.durationSeconds - 3.0) < 0.2, qPrintable(QString::number(scan.durationSeconds)));
        // bitRates holds each distinct rate once; builtStreams expects a single entry for 100
        // equal frames. More than one entry therefore shows the rates really vary.
        QVERIFY2(scan.bitRates.size() > 1, "the source is meant to be variable bit rate");
        // junkBytes counts bytes the walk had to skip to find a frame, and plain encoder output
        // has none.
        QCOMPARE(scan.junkBytes, 0);
    }

    // before is put ahead of the reference file and after behind it. The rows cover chained ID3v2
    // tags, ID3v1, both APE versions, both Lyrics3 versions and an ID3v2.4 tag appended with its
    // footer.
    void tagsAroundTheFrames_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("ID3v2") << id3v2Tag(300) << QByteArray();
        QTest::newRow("two ID3v2 tags") << id3v2Tag(50) + id3v2Tag(70) << QByteArray();
        QTest::newRow("ID3v1") << QByteArray() << id3v1Tag();
        QTest::newRow("APE") << QByteArray() << apeTag();
        QTest::newRow("ID3v2, APE and ID3v1") << id3v2Tag(100) << apeTag() + id3v1Tag();
        QTest::newRow("APEv1 and ID3v1") << QByteArray() << apeTag(true) + id3v1Tag();
        QTest::newRow("Lyrics3v2 and ID3v1") << QByteArray() << lyrics3v2Tag() + id3v1Tag();
        QTest::newRow("APE, Lyrics3v2 and ID3v1") << QByteArray() << apeTag() + lyrics3v2Tag() + id3v1Tag();
        // Lyrics3 version 1 is built inline as LYRICSBEGIN, the text and LYRICSEND, followed by an
        // ID3v1 tag.
        QTest::newRow("Lyrics3 (version 1) and ID3v1")
            << QByteArray() << QByteArray("LYRICSBEGINLa la la\nthe end\nLYRICSEND") + id3v1Tag();
        QTest::newRow("ID3v2.4 with footer appended") << QByteArray() << appendedId3v24Tag();
        // The header's footer flag is set but the footer bytes are absent, and the first frame
        // must still be found right after the tag.
        QTest::newRow("ID3v2.4 footer flag without footer") << id3v24TagWithoutItsFooter() << QByteArray();
    }
    void tagsAroundTheFrames()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const Mp3Scan scan = readMp3Frames(before + readAll(m_vbr) + after);
        QVERIFY2(scan.valid, scan.problem.name());
        // Leading tags are skipped whole: the first frame starts exactly where the prepended bytes
        // end, with nothing counted as junk.
        QCOMPARE(scan.firstFrameOffset, before.size());
        QCOMPARE(scan.tagFrame, QStringLiteral("Xing"));
        // Tags around the frames must not change what is counted as audio.
        QCOMPARE(scan.frameCount, m_vbrScan.frameCount);
        QCOMPARE(scan.bitRates, m_vbrScan.bitRates);
        // Every byte after the frames is a tag.
        qint64 tagBytes = 0;
        // Each trailing tag must start where the previous one ended, the first at audioEnd.
        // Summing lengths while checking offsets therefore proves there are no gaps. Rows with
        // nothing after leave the list empty and the sum at 0.
        for (const TrailingTag& tag : scan.trailingTags) {
            QCOMPARE(tag.offset, scan.audioEnd + tagBytes);
            tagBytes += tag.length;
        }
        QCOMPARE(tagBytes, after.size());
        QCOMPARE(scan.trailingJunkBytes, 0);
        QCOMPARE(scan.junkBytes, 0);
    }

    void damagedFiles()
    {
        const QByteArray bytes = readAll(m_vbr);

        // Dropping the last 100 bytes leaves the final frame partial. That frame is not counted,
        // and the scan reports LastFrameCutShort instead of valid.
        const Mp3Scan truncated = readMp3Frames(bytes.left(bytes.size() - 100));
        QVERIFY(!truncated.valid);
        QVERIFY(truncated.truncatedLastFrame);
        QCOMPARE(truncated.frameCount, m_vbrScan.frameCount - 1);
        QCOMPARE(truncated.problem.kind, Mp3Problem::Kind::LastFrameCutShort);

        // Text in the middle: the walk finds its way back to the frames after it.
        const qsizetype middle = m_vbrScan.firstFrameOffset + 20000;
        QByteArray spliced = bytes;
        // This only checks that the file opens with a frame header. The walk below starts at
        // offset 0 and dereferences every parse result.
        const auto h = Mp3FrameHeader::parse(reinterpret_cast<const unsigned char*>(bytes.constData()));
        QVERIFY(h);
        // Cut at a frame boundary found by walking.
        qsizetype at = 0;
        // Adds frame lengths until reaching the first frame start at or past middle. With 417-byte
        // frames it would stop at 48 × 417 = 20016.
        while (at < middle) {
            at += Mp3FrameHeader::parse(reinterpret_cast<const unsigned char*>(bytes.constData() + at))
                      ->frameLength;
        }
        // Inserts 777 bytes of text at a frame boundary, so no frame is split. Every frame is
        // still found and exactly the inserted bytes count as junk, yet the scan is no longer
        // valid.
        spliced.insert(at, QByteArray(777, 'x'));
        const Mp3Scan garbled = readMp3Frames(spliced);
        QVERIFY(!garbled.valid);
        QCOMPARE(garbled.junkBytes, 777);
        QCOMPARE(garbled.frameCount, m_vbrScan.frameCount);

        // Bytes after the last frame end the music; they are no part of it.
        const Mp3Scan junkAtEnd = readMp3Frames(bytes + QByteArray(50, 'y') + id3v1Tag());
        QVERIFY2(junkAtEnd.valid, junkAtEnd.problem.name());
        QCOMPARE(junkAtEnd.trailingJunkBytes, 50);
        QCOMPARE(junkAtEnd.audioEnd, bytes.size());
        QCOMPARE(junkAtEnd.frameCount, m_vbrScan.frameCount);
        QCOMPARE(junkAtEnd.trailingTags.size(), 1);

        // Junk ahead of the first frame is treated differently: all frames are found from offset
        // 33, but the scan is invalid.
        const Mp3Scan junkAtStart = readMp3Frames(QByteArray(33, 'z') + bytes);
        QVERIFY(!junkAtStart.valid);
        QCOMPARE(junkAtStart.firstFrameOffset, 33);
        QCOMPARE(junkAtStart.frameCount, m_vbrScan.frameCount);
    }

    // No row may yield audio: an empty buffer, plain text, a run of sync bytes, one header with
    // too few bytes after it for the frame it announces, well-formed layer II frames, and an ID3v2
    // tag whose stated size runs past the data.
    void notMp3_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("This is not an MP3 file at all.\n").repeated(100);
        QTest::newRow("sync bytes only") << QByteArray(5000, char(0xFF));
        QTest::newRow("one lone header") << header(3, 9, 0, false) + QByteArray(100, 'a');
        QTest::newRow("layer II frames") << [] {
            QByteArray f = frame(3, 9, 0, false);
            // Clears the two layer bits (0x06) and writes 10, meaning layer II, leaving the rest
            // of the header as built. Ten such frames in a row must still be rejected.
            f[1] = char((f[1] & ~0x06) | (2 << 1)); // layer II
            return f.repeated(10);
        }();
        QTest::newRow("ID3v2 tag cut short") << id3v2Tag(1000).left(500);
    }
    // problem is tested only for truth, so some problem kind must be set.
    void notMp3()
    {
        QFETCH(QByteArray, bytes);
        const Mp3Scan scan = readMp3Frames(bytes);
        QVERIFY(!scan.valid);
        QVERIFY(!scan.hasAudio());
        QVERIFY(scan.problem);
    }

    // Hand-made streams pin the header arithmetic for each version and the tag frames.
    void builtStreams_data()
    {
        // Each row is a byte stream plus what the scan must report. frames counts audio frames
        // only, so a leading tag frame is never included. duration is frames times samples per
        // frame (1152 for MPEG-1, 576 otherwise) divided by the rate.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<MpegVersion>("version");
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("bitRate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QString>("tagFrame");
        QTest::addColumn<int>("frames");
        QTest::addColumn<double>("duration");
        // MPEG-1 128 kbps 44.1 kHz stereo with an Info frame (as LAME writes for CBR).
        QTest::newRow("MPEG-1 Info") << frame(3, 9, 0, false, xingBlock("Info", 100)) +
                                            frame(3, 9, 0, false).repeated(100)
                                     << MpegVersion::Mpeg1 << 44100 << 128 << 2 << QStringLiteral("Info")
                                     << 100 << 100 * 1152.0 / 44100;
        // For MPEG-1, bit rate index 5 and rate index 2 mean 64 kbps at 32 kHz. Mono also uses a
        // shorter side info, which moves where frame() places the Xing block.
        QTest::newRow("MPEG-1 mono Xing")
            << frame(3, 5, 2, true, xingBlock("Xing", 40)) + frame(3, 5, 2, true).repeated(40)
            << MpegVersion::Mpeg1 << 32000 << 64 << 1 << QStringLiteral("Xing") << 40 << 40 * 1152.0 / 32000;
        // Version bits 2 with bit rate index 13 and rate index 1 give 144 kbps at 24 kHz. With no
        // tag frame, tagFrame is empty, and the duration is 50 × 576 / 24000 = 1.2 s.
        QTest::newRow("MPEG-2 144 kbps 24 kHz") << frame(2, 13, 1, false).repeated(50) << MpegVersion::Mpeg2
                                                << 24000 << 144 << 2 << QString() << 50 << 50 * 576.0 / 24000;
        // These are the lowest MPEG-2.5 rates: index 1 is 8 kbps and rate index 2 is 8 kHz, so 30
        // frames last 2.16 s.
        QTest::newRow("MPEG-2.5 8 kbps 8 kHz mono")
            << frame(0, 1, 2, true).repeated(30) << MpegVersion::Mpeg25 << 8000 << 8 << 1 << QString() << 30
            << 30 * 576.0 / 8000;
        // For MPEG-2.5, bit rate index 8 is 64 kbps and rate index 0 is 11.025 kHz.
        QTest::newRow("MPEG-2.5 64 kbps 11.025 kHz")
            << frame(0, 8, 0, false).repeated(30) << MpegVersion::Mpeg25 << 11025 << 64 << 2 << QString()
            << 30 << 30 * 576.0 / 11025;
    }
    void builtStreams()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(MpegVersion, version);
        QFETCH(int, sampleRate);
        QFETCH(int, bitRate);
        QFETCH(int, channels);
        QFETCH(QString, tagFrame);
        QFETCH(int, frames);
        QFETCH(double, duration);
        const Mp3Scan scan = readMp3Frames(bytes);
        QVERIFY2(scan.valid, scan.problem.name());
        QCOMPARE(scan.version, version);
        QCOMPARE(scan.sampleRate, sampleRate);
        QCOMPARE(scan.channels, channels);
        // Expects a single entry, because every frame in these streams has the same bit rate.
        QCOMPARE(scan.bitRates, QList<int>{bitRate});
        QCOMPARE(scan.tagFrame, tagFrame);
        QCOMPARE(scan.frameCount, frames);
        // declaredFrames is -1 when no tag frame declares a count.
        QCOMPARE(scan.declaredFrames, tagFrame.isEmpty() ? -1 : frames);
        // The 1e-9 bound means duration is plain frames × samples per frame / rate, with no delay
        // or padding taken off.
        QVERIFY(qAbs(scan.durationSeconds - duration) < 1e-9);
    }

    void onlyRegularFilesAreRead()
    {
        const QString fifo = m_dir.filePath(QStringLiteral("pipe.mp3"));
        // mkfifo returns 0 on success; the pipe lives in the temporary directory and goes with it.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // Nobody writes to the pipe: a reader that opened it for reading would never return.
        const Mp3Scan pipe = readMp3Frames(fifo);
        QVERIFY(!pipe.valid);
        QCOMPARE(pipe.problem.kind, Mp3Problem::Kind::NotRegularFile);

        // A directory is not a regular file either, while a path that does not exist gets its own
        // kind.
        const Mp3Scan folder = readMp3Frames(m_dir.path());
        QCOMPARE(folder.problem.kind, Mp3Problem::Kind::NotRegularFile);
        const Mp3Scan missing = readMp3Frames(m_dir.filePath(QStringLiteral("none.mp3")));
        QCOMPARE(missing.problem.kind, Mp3Problem::Kind::FileMissing);
    }

    // Tracks cut from an encoded stream open with frames whose main data lies before the cut: the
    // count of frames libmad leaves out is checked against sox, which decodes through libmad, on
    // copies of each track's frames (as the encoder reads them), with its 8 bytes after them.
    void framesWithoutReservoirAsSoxDecodes_data()
    {
        // The rows are three VBR presets and a constant 320 kbps stream, with one row mono at
        // 22.05 kHz. quality is passed to lame as its option.
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QString>("quality");
        QTest::newRow("44.1 kHz stereo, -V2") << 44100 << 2 << QStringLiteral("-V2");
        QTest::newRow("48 kHz stereo, -V0") << 48000 << 2 << QStringLiteral("-V0");
        QTest::newRow("44.1 kHz stereo, 320 kbps") << 44100 << 2 << QStringLiteral("-b320");
        QTest::newRow("22.05 kHz mono, -V5") << 22050 << 1 << QStringLiteral("-V5");
    }
    void framesWithoutReservoirAsSoxDecodes()
    {
        QFETCH(int, sampleRate);
        QFETCH(int, channels);
        QFETCH(QString, quality);
        // Fails instead of skipping, so a machine without lame cannot pass silently.
        if (QStandardPaths::findExecutable(QStringLiteral("lame")).isEmpty())
            QFAIL("lame is missing: the set-up (make test) installs it");
        // Names carry the rate and quality, so rows keep separate files.
        const QString name = QStringLiteral("album-%1-%2").arg(sampleRate).arg(quality);
        const QString wav = m_dir.filePath(name + QStringLiteral(".wav"));
        const QString mp3 = m_dir.filePath(name + QStringLiteral(".mp3"));
        // sox writes 9 s of 16-bit audio: a 200–5000 Hz sine sweep mixed with pink noise.
        QVERIFY(runSox({QStringLiteral("-r"), QString::number(sampleRate), QStringLiteral("-c"),
                        QString::number(channels), QStringLiteral("-n"), QStringLiteral("-b"),
                        QStringLiteral("16"), wav, QStringLiteral("synth"), QStringLiteral("9"),
                        QStringLiteral("sine"), QStringLiteral("200-5000"), QStringLiteral("synth"),
                        QStringLiteral("9"), QStringLiteral("pinknoise"), QStringLiteral("mix")}));
        QVERIFY(makeLameMp3(wav, mp3, {quality}));
        qint64 cutTracksWithout = 0;
        // Cutting at two lengths gives two sets of boundaries, and each cut of the 9 s stream must
        // yield at least three tracks.
        for (double seconds : {1.3, 2.2}) {
            const QStringList tracks =
                cutWithSegmentMuxer(mp3, seconds, m_dir.path(), name + QStringLiteral("-%1-").arg(seconds));
            QVERIFY(tracks.size() >= 3);
            for (const QString& track : tracks) {
                const QByteArray bytes = readAll(track);
                const Mp3Scan scan = readMp3Frames(bytes);
                QVERIFY2(scan.valid, scan.problem.name());
                // Only the first track begins where the stream began, so its first frame takes no
                // main data from before it. Every later track must open with a frame whose main
                // data begins before the cut.
                if (track == tracks.first())
                    QCOMPARE(scan.firstMainDataBegin, 0);
                else
                    QVERIFY(scan.firstMainDataBegin > 0);
                // Writes only the audio frames, from the first audio frame (past any tag frame) up
                // to audioEnd, plus 8 zero bytes. sox thus decodes the same frames the scan
                // counted.
                const QString frames = track + QStringLiteral(".frames");
                QVERIFY(writeAll(frames, bytes.mid(scan.firstAudioFrameOffset,
                                                   scan.audioEnd - scan.firstAudioFrameOffset) +
                                             QByteArray(8, '\0')));
                QString printed;
                // --ignore-length stops sox from trusting a stated length, and stat prints
                // statistics, including Samples read, into printed.
                QVERIFY(runSox({QStringLiteral("--ignore-length"), QStringLiteral("-t"),
                                QStringLiteral("mp3"), frames, QStringLiteral("-n"), QStringLiteral("stat")},
                               &printed));
                const QRegularExpression samplesRead(QStringLiteral("Samples read:\\s+(\\d+)"));
                // Samples read counts every channel, so dividing by channels gives samples per
                // channel. If the line is missing, captured() is empty and reads as 0.
                const qint64 decoded = samplesRead.match(printed).captured(1).toLongLong() / channels;
                const int frameSamples = scan.version == MpegVersion::Mpeg1 ? 1152 : 576;
                // Each frame that libmad decodes adds a full frame of samples. For example, 100
                // frames with 2 left out at MPEG-1 must give 98 × 1152 = 112896.
                QVERIFY2(decoded == (scan.frameCount - scan.framesWithoutReservoir) * frameSamples,
                         qPrintable(QStringLiteral("%1: sox decodes %2 samples of %3 frames, %4 left out")
                                        .arg(track)
                                        .arg(decoded)
                                        .arg(scan.frameCount)
                                        .arg(scan.framesWithoutReservoir)));
                if (scan.framesWithoutReservoir > 0)
                    ++cutTracksWithout;
            }
        }
        // At least one track across both cuts must have frames left out; otherwise the check above
        // never tested a nonzero count.
        QVERIFY(cutTracksWithout > 0);
    }

    void longFileIsReadThroughAWindow()
    {
        // Larger than the reader's window, so the walk crosses refills.
        const QString path = m_dir.filePath(QStringLiteral("long.mp3"));
        // Writes 60 s at 48 kHz stereo; the check below requires the file to exceed 512 KiB.
        QVERIFY(makeVbrMp3(path, 48000, 2, 60.0));
        const Mp3Scan fromFile = readMp3Frames(path);
        // The in-memory overload sees all bytes at once, which makes it the reference for the
        // windowed file read.
        const Mp3Scan fromMemory = readMp3Frames(readAll(path));
        QVERIFY2(fromFile.valid, fromFile.problem.name());
        QVERIFY(fromFile.fileSize > 512 * 1024);
        // Equal counts and rate lists show that no frame is lost or read twice where a refill
        // splits the data.
        QCOMPARE(fromFile.frameCount, fromMemory.frameCount);
        QCOMPARE(fromFile.bitRates, fromMemory.bitRates);
        QVERIFY(qAbs(fromFile.durationSeconds - 60.0) < 0.1);
    }
};

QTEST_GUILESS_MAIN(TestMp3FrameReader)
#include "tst_mp3framereader.moc"
