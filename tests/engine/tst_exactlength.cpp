// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mp3Fixtures.h"
#include "RunRecorder.h"
#include "engine/ConversionRun.h"
#include "engine/EncoderStaging.h"
#include "mp3/ExactLength.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>
#include <tuple>

using namespace quillmoor;
using namespace Mp3Fixtures;

namespace {

// The one end-to-end conversion the tests need: source converted at bitRate into outputFolder by
// "Start Converting". Returns the result's path, or an empty text when the file was not converted.
QString convertOne(const QString& source, const QString& outputFolder, int bitRate,
                   QString* commandLine = nullptr)
{
    RunRecorder recorder;
    if (!RunToEnd(RequestInto(outputFolder, {source}, bitRate), recorder) || recorder.outcomes.size() != 1)
        return {};
    const FileOutcome& outcome = recorder.outcomes.first();
    if (commandLine)
        *commandLine = outcome.commandLine;
    if (!outcome.converted) {
        qWarning("%s", qPrintable(recorder.endMessage()));
        return {};
    }
    return outcome.result;
}

// A lossy coder smears a one-sample click over a few samples, but with these sources the loudest
// sample of every decode lands on the click's own sample (measured at each rate and bit rate here),
// so a result one sample early or late fails. A resampled click lies between two samples.
constexpr qint64 ClickTolerance = 0;
constexpr double ResampledClickTolerance = 1.0;
constexpr int ClickLevel = 30000;

// 16-bit PCM: a quiet tone with one loud sample (on every channel) at each of clicks.
bool writeClickWav(const QString& path, int sampleRate, int channels, qint64 samples,
                   const QList<qint64>& clicks)
{
    QByteArray pcm;
    pcm.reserve(samples * channels * 2);
    for (qint64 i = 0; i < samples; ++i) {
        const qint16 value = clicks.contains(i)
                                 ? qint16(ClickLevel)
                                 : qint16(2000 * std::sin(2 * M_PI * 440.0 * double(i) / sampleRate));
        for (int c = 0; c < channels; ++c) {
            pcm.append(char(value & 0xFF));
            pcm.append(char((value >> 8) & 0xFF));
        }
    }
    auto le32 = [](quint32 v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = char((v >> (8 * i)) & 0xFF);
        return b;
    };
    auto le16 = [](quint16 v) {
        return QByteArray(1, char(v & 0xFF)) + char(v >> 8);
    };
    QByteArray wav = "RIFF" + le32(quint32(36 + pcm.size())) + "WAVEfmt " + le32(16) + le16(1) +
                     le16(quint16(channels)) + le32(quint32(sampleRate)) +
                     le32(quint32(sampleRate * channels * 2)) + le16(quint16(channels * 2)) + le16(16) +
                     "data" + le32(quint32(pcm.size())) + pcm;
    return WriteAll(path, wav);
}

// The bytes of the file without its first frame (a Xing/Info frame).
QByteArray withoutTagFrame(const QByteArray& mp3)
{
    const Mp3Scan scan = ReadMp3Frames(mp3);
    const auto header = Mp3FrameHeader::parse(reinterpret_cast<const unsigned char*>(mp3.constData()) +
                                              scan.firstFrameOffset);
    return mp3.left(scan.firstFrameOffset) + mp3.mid(scan.firstFrameOffset + header->frameLength);
}

// The first count audio frames after the first frame.
QByteArray audioFrames(const QByteArray& mp3, int count)
{
    const auto* data = reinterpret_cast<const unsigned char*>(mp3.constData());
    const qint64 start = ReadMp3Frames(mp3).firstFrameOffset;
    qint64 pos = start + Mp3FrameHeader::parse(data + start)->frameLength;
    const qint64 from = pos;
    for (int i = 0; i < count; ++i)
        pos += Mp3FrameHeader::parse(data + pos)->frameLength;
    return mp3.mid(from, pos - from);
}

QByteArray firstFrame(const QByteArray& mp3)
{
    const Mp3Scan scan = ReadMp3Frames(mp3);
    const auto header = Mp3FrameHeader::parse(reinterpret_cast<const unsigned char*>(mp3.constData()) +
                                              scan.firstFrameOffset);
    return mp3.mid(scan.firstFrameOffset, header->frameLength);
}

enum class Decoder { FFmpeg, Mpg123 };

struct Decoded {
    qint64 samples = -1; // per channel
    // The loudest sample of the first channel in the first half and in the second half.
    qint64 click = -1;
    qint64 lateClick = -1;
};

// Decodes with the decoder as a listener's player would, gapless information honoured.
Decoded decode(Decoder decoder, const QString& path, int channels)
{
    QProcess process;
    if (decoder == Decoder::FFmpeg)
        process.start(QStringLiteral("ffmpeg"),
                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                       QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-")});
    else
        process.start(QStringLiteral("mpg123"), {QStringLiteral("-q"), QStringLiteral("-s"), path});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return {};
    const QByteArray pcm = process.readAllStandardOutput();
    const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
    Decoded decoded;
    decoded.samples = pcm.size() / 2 / channels;
    auto loudestIn = [&](qint64 from, qint64 to) {
        qint64 at = -1;
        int loudest = -1;
        for (qint64 i = from; i < to; ++i) {
            const int level = std::abs(int(samples[i * channels]));
            if (level > loudest) {
                loudest = level;
                at = i;
            }
        }
        return at;
    };
    decoded.click = loudestIn(0, decoded.samples / 2);
    decoded.lateClick = loudestIn(decoded.samples / 2, decoded.samples);
    return decoded;
}

const char* decoderName(Decoder decoder)
{
    return decoder == Decoder::FFmpeg ? "FFmpeg" : "mpg123";
}

// The encoder FFmpeg reads from a LAME tag; it takes it only when the tag's CRC checks out.
QString encoderFFmpegReads(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream_tags=encoder"), QStringLiteral("-of"),
                 QStringLiteral("default=noprint_wrappers=1:nokey=1"), path});
    probe.waitForFinished(60000);
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}

// What Mutagen reads from a result: the encoder it names and the length in seconds it gives.
struct MutagenView {
    QString encoder;
    double seconds = -1;
};

MutagenView readWithMutagen(const QString& path)
{
    // The system's Python, where the set-up installs Mutagen.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
                               ? QStringLiteral("/usr/bin/python3")
                               : QStringLiteral("python3");
    QByteArray printed;
    if (!RunTool(python,
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, mutagen.mp3\n"
                                 "info = mutagen.mp3.MP3(sys.argv[1]).info\n"
                                 "print(info.encoder_info)\nprint(repr(info.length))"),
                  path},
                 &printed))
        return {};
    const QStringList lines = QString::fromUtf8(printed).split(QLatin1Char('\n'));
    return lines.size() >= 2 ? MutagenView{lines[0].trimmed(), lines[1].toDouble()} : MutagenView{};
}

// The padding the Info frame of a result announces; -1 without one.
int announcedPadding(const QString& path)
{
    const auto info = ReadGaplessInfo(firstFrame(ReadAll(path)));
    return info && info->tagFrame == QLatin1String("Info") ? info->padding.value_or(-1) : -1;
}

} // namespace

class TestExactLength : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<OwnTempFolder> m_temp;
    QTemporaryDir m_dir;

    // A VBR source made by the real sox from a click file of the given length, with the LAME tag
    // sox writes or without it, and with ID3v2 and ID3v1 tags around it when asked.
    QString makeSource(const QString& name, int sampleRate, int channels, qint64 samples,
                       const QList<qint64>& clicks, bool lameTag, bool id3Tags)
    {
        const QString wav = m_dir.filePath(name + QStringLiteral(".wav"));
        const QString mp3 = m_dir.filePath(name + QStringLiteral(".mp3"));
        if (!writeClickWav(wav, sampleRate, channels, samples, clicks) ||
            !RunSox({wav, QStringLiteral("-C"), QStringLiteral("-4.2"), mp3}))
            return {};
        QByteArray bytes = ReadAll(mp3);
        if (ReadMp3Frames(bytes).tagFrame != QLatin1String("Xing"))
            return {}; // sox no longer writes the tag these tests are about
        if (!lameTag)
            bytes = withoutTagFrame(bytes);
        if (id3Tags)
            bytes = Id3v2Tag(300) + bytes + Id3v1Tag();
        return WriteAll(mp3, bytes) ? mp3 : QString();
    }

    // A source made by the LAME command-line encoder from a click file of the given length.
    QString makeLameSource(const QString& name, int sampleRate, int channels, qint64 samples,
                           const QList<qint64>& clicks)
    {
        const QString wav = m_dir.filePath(name + QStringLiteral(".wav"));
        const QString mp3 = m_dir.filePath(name + QStringLiteral(".mp3"));
        return writeClickWav(wav, sampleRate, channels, samples, clicks) &&
                       MakeLameMp3(wav, mp3, {QStringLiteral("-V2")})
                   ? mp3
                   : QString();
    }

    // Each result decodes, in FFmpeg and in mpg123, to as many samples as its source with the
    // clicks where the source has them; so the results of an album's tracks join as the tracks do.
    static void compareTracks(const QStringList& sources, const QStringList& results, int channels)
    {
        QCOMPARE(results.size(), sources.size());
        for (Decoder decoder : {Decoder::FFmpeg, Decoder::Mpg123}) {
            qint64 sourceTotal = 0, resultTotal = 0;
            for (qsizetype i = 0; i < sources.size(); ++i) {
                const Decoded original = decode(decoder, sources[i], channels);
                const Decoded converted = decode(decoder, results[i], channels);
                const QByteArray what =
                    QByteArray(decoderName(decoder)) + ", track " + QByteArray::number(i) + ": source " +
                    QByteArray::number(original.samples) + " samples, clicks at " +
                    QByteArray::number(original.click) + " and " + QByteArray::number(original.lateClick) +
                    "; result " + QByteArray::number(converted.samples) + ", clicks at " +
                    QByteArray::number(converted.click) + " and " + QByteArray::number(converted.lateClick);
                QVERIFY2(original.samples > 0, what);
                QVERIFY2(converted.samples == original.samples, what);
                QVERIFY2(converted.click == original.click && converted.lateClick == original.lateClick,
                         what);
                sourceTotal += original.samples;
                resultTotal += converted.samples;
            }
            QCOMPARE(resultTotal, sourceTotal);
        }
    }

private slots:
    void initTestCase()
    {
        for (const char* tool : {"ffmpeg", "mpg123", "lame"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QFAIL(qPrintable(QStringLiteral("%1 is missing: the set-up (make test) installs it")
                                     .arg(QString::fromLatin1(tool))));
        QVERIFY(m_dir.isValid());
    }
    void init()
    {
        qunsetenv("QUILLMOOR_SOX");
        m_temp = std::make_unique<OwnTempFolder>();
    }
    void cleanup() { m_temp.reset(); }

    // The result decodes, in FFmpeg and in mpg123, to exactly the source's samples with the click
    // where it was; a resampled result to the scaled length within one sample.
    void resultHasTheSourcesSamples_data()
    {
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<bool>("lameTag");
        QTest::addColumn<bool>("id3Tags");
        QTest::addColumn<int>("bitRate");
        QTest::addColumn<int>("resultRate");
        QTest::newRow("44.1 kHz stereo, LAME tag, 128") << 44100 << 2 << true << false << 128 << 44100;
        QTest::newRow("44.1 kHz stereo, LAME tag, 320") << 44100 << 2 << true << false << 320 << 44100;
        QTest::newRow("44.1 kHz mono, no tag, 128") << 44100 << 1 << false << false << 128 << 44100;
        QTest::newRow("44.1 kHz stereo, LAME and ID3 tags, 128")
            << 44100 << 2 << true << true << 128 << 44100;
        QTest::newRow("48 kHz stereo, no tag, 320") << 48000 << 2 << false << false << 320 << 48000;
        QTest::newRow("48 kHz mono, LAME tag, 128") << 48000 << 1 << true << false << 128 << 48000;
        QTest::newRow("22.05 kHz MPEG-2 mono, LAME tag, 128") << 22050 << 1 << true << false << 128 << 22050;
        QTest::newRow("22.05 kHz MPEG-2 stereo, no tag, 128") << 22050 << 2 << false << false << 128 << 22050;
        QTest::newRow("22.05 kHz stereo, LAME tag, 320: resampled")
            << 22050 << 2 << true << false << 320 << 32000;
        QTest::newRow("22.05 kHz mono, no tag, 320: resampled")
            << 22050 << 1 << false << false << 320 << 32000;
    }
    void resultHasTheSourcesSamples()
    {
        QFETCH(int, sampleRate);
        QFETCH(int, channels);
        QFETCH(bool, lameTag);
        QFETCH(bool, id3Tags);
        QFETCH(int, bitRate);
        QFETCH(int, resultRate);

        // 4.3 s, a click at an odd place and one in the last frame's music: none falls on a frame
        // boundary, and the late one is lost with the source's last frame.
        const qint64 length = qint64(sampleRate) * 43 / 10;
        const qint64 clickAt = length / 3 + 17;
        const qint64 lateClickAt = length - 100;
        const QString name = QStringLiteral("src-%1-%2-%3-%4-%5")
                                 .arg(sampleRate)
                                 .arg(channels)
                                 .arg(lameTag)
                                 .arg(id3Tags)
                                 .arg(bitRate);
        const QString source =
            makeSource(name, sampleRate, channels, length, {clickAt, lateClickAt}, lameTag, id3Tags);
        QVERIFY(!source.isEmpty());
        const QString out = m_dir.filePath(name + QStringLiteral("-out"));
        QVERIFY(QDir().mkpath(out));
        QString commandLine;
        const QString result = convertOne(source, out, bitRate, &commandLine);
        QVERIFY(!result.isEmpty());
        QVERIFY2(commandLine.contains(QStringLiteral(" trim ")), qPrintable(commandLine));

        const Mp3Scan scan = ReadMp3Frames(result);
        QVERIFY2(scan.valid, qPrintable(scan.problem));
        QCOMPARE(scan.tagFrame, QStringLiteral("Info"));
        QCOMPARE(scan.bitRates, QList<int>{bitRate});
        QCOMPARE(scan.sampleRate, resultRate);
        QCOMPARE(scan.channels, channels);
        if (id3Tags) {
            const QByteArray bytes = ReadAll(result);
            QVERIFY(bytes.startsWith("ID3") && bytes.right(128).startsWith("TAG"));
        }
        QCOMPARE(encoderFFmpegReads(result), QStringLiteral("LAME3.100"));

        const double scale = double(resultRate) / sampleRate;
        for (Decoder decoder : {Decoder::FFmpeg, Decoder::Mpg123}) {
            const Decoded original = decode(decoder, source, channels);
            const Decoded converted = decode(decoder, result, channels);
            const QByteArray what =
                QByteArray(decoderName(decoder)) + ": source " + QByteArray::number(original.samples) +
                " samples, clicks at " + QByteArray::number(original.click) + " and " +
                QByteArray::number(original.lateClick) + "; result " + QByteArray::number(converted.samples) +
                ", clicks at " + QByteArray::number(converted.click) + " and " +
                QByteArray::number(converted.lateClick);
            // The source decodes as its tag says (or whole without one), the clicks where they were put.
            QVERIFY2(original.samples > 0, what);
            if (lameTag)
                QVERIFY2(original.samples == length && original.click == clickAt &&
                             original.lateClick == lateClickAt,
                         what);
            if (resultRate == sampleRate) {
                QVERIFY2(converted.samples == original.samples, what);
                QVERIFY2(std::abs(converted.click - original.click) <= ClickTolerance, what);
                QVERIFY2(std::abs(converted.lateClick - original.lateClick) <= ClickTolerance, what);
            } else {
                QVERIFY2(std::abs(converted.samples - double(original.samples) * scale) <= 1.0, what);
                QVERIFY2(std::abs(converted.click - double(original.click) * scale) <=
                             ResampledClickTolerance,
                         what);
                QVERIFY2(std::abs(converted.lateClick - double(original.lateClick) * scale) <=
                             ResampledClickTolerance,
                         what);
            }
        }
        // The copy the encoder read is gone with the run's folder.
        QVERIFY(QDir(m_temp->path()).isEmpty());
    }

    // libmp3lame pads 576 to 576 + one frame - 1 samples: every padding in that range, at its edges
    // and where the old bound of 529 + frame - 1 ended, keeps the Info frame and the exact length.
    void paddingEdgesKeepTheInfoFrame_data()
    {
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("bitRate");
        QTest::addColumn<int>("extraPadding"); // beyond the least padding of 576
        for (const auto& [rate, bitRate, frame] : {std::tuple{44100, 128, 1152}, std::tuple{22050, 64, 576}})
            for (int extra : {0, 46, 47, frame - 1})
                QTest::addRow("%d-sample frames, padding 576 + %d", frame, extra) << rate << bitRate << extra;
    }
    void paddingEdgesKeepTheInfoFrame()
    {
        QFETCH(int, sampleRate);
        QFETCH(int, bitRate);
        QFETCH(int, extraPadding);
        const int frame = sampleRate > 24000 ? 1152 : 576;
        const qint64 length = qint64(40) * frame - LameEncoderDelay - LameMinimumPadding - extraPadding;
        const QString name = QStringLiteral("edge-%1-%2").arg(sampleRate).arg(extraPadding);
        const QString source = makeLameSource(name, sampleRate, 2, length, {length / 3, length - 300});
        QVERIFY(!source.isEmpty());
        const QString out = m_dir.filePath(name + QStringLiteral("-out"));
        QVERIFY(QDir().mkpath(out));
        const QString result = convertOne(source, out, bitRate);
        QVERIFY(!result.isEmpty());
        QCOMPARE(announcedPadding(result), LameMinimumPadding + extraPadding);
        QCOMPARE(ReadMp3Frames(result).frameCount, 40);
        compareTracks({source}, {result}, 2);
    }

    // Tracks of a gapless album: encoded with LAME's --nogap (padding 0, the rest of the music in
    // the next track), and cut after encoding with FFmpeg's segment muxer (tracks that start with
    // frames whose bit reservoir lies in the track before). Converted track by track, each keeps
    // its source's length and timing.
    void gaplessAlbumTracks_data()
    {
        QTest::addColumn<bool>("segmentMuxer");
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<QString>("quality");
        QTest::newRow("lame --nogap --nogaptags") << false << 44100 << QStringLiteral("-V2");
        QTest::newRow("cut by FFmpeg's segment muxer, 44.1 kHz -V2")
            << true << 44100 << QStringLiteral("-V2");
        // The tag frame FFmpeg writes holds more bytes than the first frame's main data reaches back.
        QTest::newRow("cut by FFmpeg's segment muxer, 48 kHz -V0") << true << 48000 << QStringLiteral("-V0");
    }
    void gaplessAlbumTracks()
    {
        QFETCH(bool, segmentMuxer);
        QFETCH(int, sampleRate);
        QFETCH(QString, quality);
        const QString folder =
            m_dir.filePath(QStringLiteral("album-%1-%2").arg(segmentMuxer).arg(sampleRate));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/out")));
        QStringList sources;
        if (segmentMuxer) {
            // 8 s cut about every 3 s: one click in each half of each track.
            const QString wav = folder + QStringLiteral("/album.wav");
            QList<qint64> clicks;
            for (double at : {1.0, 2.5, 4.0, 5.5, 6.6, 7.6})
                clicks << qint64(at * sampleRate) + 13;
            QVERIFY(writeClickWav(wav, sampleRate, 2, qint64(sampleRate) * 8, clicks));
            QVERIFY(MakeLameMp3(wav, folder + QStringLiteral("/album.mp3"), {quality}));
            sources = CutWithSegmentMuxer(folder + QStringLiteral("/album.mp3"), 3, folder,
                                          QStringLiteral("track"));
            QCOMPARE(sources.size(), 3);
            // The case this is about: the later tracks open with frames sox's decoder leaves out.
            QCOMPARE(ReadMp3Frames(sources[0]).framesWithoutReservoir, 0);
            QVERIFY(ReadMp3Frames(sources[1]).firstMainDataBegin > 0);
        } else {
            QStringList wavs;
            for (int i = 1; i <= 3; ++i) {
                const qint64 length = sampleRate * 2 + 1000 * i;
                wavs << folder + QStringLiteral("/track%1.wav").arg(i);
                QVERIFY(writeClickWav(wavs.last(), sampleRate, 2, length,
                                      {length / 3 + i, length * 2 / 3 + 7 * i}));
                sources << folder + QStringLiteral("/track%1.mp3").arg(i);
            }
            QVERIFY(RunTool(QStringLiteral("lame"),
                            QStringList{QStringLiteral("--quiet"), quality, QStringLiteral("--nogap"),
                                        QStringLiteral("--nogaptags")} +
                                wavs));
            const auto first = ReadGaplessInfo(firstFrame(ReadAll(sources[0])));
            QVERIFY(first && first->padding == 0);
        }
        RunRecorder recorder;
        QVERIFY(RunToEnd(RequestInto(folder + QStringLiteral("/out"), sources), recorder));
        QStringList results;
        for (const FileOutcome& outcome : recorder.outcomes) {
            QVERIFY2(outcome.converted && outcome.note.isEmpty(), qPrintable(recorder.endMessage()));
            results << outcome.result;
            QVERIFY(announcedPadding(outcome.result) >= LameMinimumPadding);
        }
        compareTracks(sources, results, 2);
    }

    // The Info frame names the libmp3lame sox uses at every rate, also where the encoder leaves
    // no room in its frames to write it (8 kbps, and 32 kbps from a source without a LAME tag).
    void encoderStringAtEveryRate_data()
    {
        QTest::addColumn<int>("bitRate");
        QTest::newRow("8 kbps") << 8;
        QTest::newRow("32 kbps") << 32;
        QTest::newRow("320 kbps") << 320;
    }
    void encoderStringAtEveryRate()
    {
        QFETCH(int, bitRate);
        const qint64 length = 44100 * 3 + 321;
        const QString name = QStringLiteral("version-%1").arg(bitRate);
        const QString source = makeSource(name, 44100, 2, length, {5000}, false, false);
        QVERIFY(!source.isEmpty());
        const QString out = m_dir.filePath(name + QStringLiteral("-out"));
        QVERIFY(QDir().mkpath(out));
        const QString result = convertOne(source, out, bitRate);
        QVERIFY(!result.isEmpty());
        QCOMPARE(encoderFFmpegReads(result), QStringLiteral("LAME3.100"));
        const auto info = ReadGaplessInfo(firstFrame(ReadAll(result)));
        QVERIFY(info);
        QCOMPARE(info->encoder, QByteArray("LAME3.100"));
        // Mutagen names it as it names a file of the LAME encoder, and takes its delay and padding.
        const Mp3Scan scan = ReadMp3Frames(result);
        const MutagenView mutagen = readWithMutagen(result);
        QVERIFY2(mutagen.encoder.startsWith(QStringLiteral("LAME 3.100")), qPrintable(mutagen.encoder));
        const Decoded decoded = decode(Decoder::FFmpeg, result, 2);
        QVERIFY(decoded.samples > 0);
        QVERIFY2(std::abs(mutagen.seconds - double(decoded.samples) / scan.sampleRate) <
                     0.5 / scan.sampleRate,
                 qPrintable(QString::number(mutagen.seconds, 'f', 6)));
    }

    // A result whose length the Info frame cannot vouch for is still placed (its audio is good),
    // and the end message says so.
    void lengthNotKeptExactIsTold()
    {
        const qint64 length = 44100;
        const QString source = makeSource(QStringLiteral("told"), 44100, 2, length, {500}, true, false);
        QVERIFY(!source.isEmpty());
        // A stand-in encoder that writes a result of another length.
        const QString other = m_dir.filePath(QStringLiteral("other-length.mp3"));
        QVERIFY(MakeCbrMp3(other, 128, 44100, 2, 1.3));
        const qint64 added = ReadMp3Frames(other).frameCount * 1152 - length;
        QVERIFY(added - LameEncoderDelay >= LameMinimumPadding + 1152); // no Info frame can fit it
        const QString encoder = m_dir.filePath(QStringLiteral("other-length.sh"));
        QVERIFY(WriteScript(encoder,
                            QStringLiteral("out=; for a; do [ \"$a\" = trim ] && break; out=\"$a\"; done\n"
                                           "cp '%1' \"$out\"")
                                .arg(other)));
        qputenv("QUILLMOOR_SOX", QFile::encodeName(encoder));
        const QString out = m_dir.filePath(QStringLiteral("told-out"));
        QVERIFY(QDir().mkpath(out));
        RunRecorder recorder;
        QVERIFY(RunToEnd(RequestInto(out, {source}), recorder));
        QCOMPARE(recorder.outcomes.size(), 1);
        const QString note =
            QStringLiteral("its length could not be kept exact (%1 samples added)").arg(added);
        QVERIFY2(recorder.outcomes[0].converted, qPrintable(recorder.endMessage()));
        QCOMPARE(recorder.outcomes[0].note, note);
        QVERIFY2(recorder.endMessage().contains(QStringLiteral("\r\rPlease note:\r")) &&
                     recorder.endMessage().contains(source + QStringLiteral(": ") + note),
                 qPrintable(recorder.endMessage()));
        QVERIFY(ReadMp3Frames(recorder.outcomes[0].result).tagFrame.isEmpty());
    }

    // A source whose frames do not read cleanly converts as it always did: no trim, no Info frame.
    void unclearSourceConvertsAsBefore()
    {
        const QString source = makeSource(QStringLiteral("junk"), 44100, 2, 44100 * 2, {1000}, true, false);
        QVERIFY(!source.isEmpty());
        QByteArray bytes = ReadAll(source);
        bytes.insert(bytes.size() / 2, QByteArray(300, 'x'));
        QVERIFY(WriteAll(source, bytes));
        QVERIFY(!ReadMp3Frames(source).valid);
        const QString out = m_dir.filePath(QStringLiteral("junk-out"));
        QVERIFY(QDir().mkpath(out));
        QString commandLine;
        const QString result = convertOne(source, out, 128, &commandLine);
        QVERIFY(!result.isEmpty());
        QVERIFY2(!commandLine.contains(QStringLiteral("trim")), qPrintable(commandLine));
        QVERIFY(ReadMp3Frames(result).tagFrame.isEmpty());
    }

    // LAME's own tag, as sox writes it: its delay and padding, and both of its CRCs as this program
    // computes them.
    void readsLameTagOfTheRealEncoder()
    {
        const qint64 length = 44100 * 2 + 123;
        const QString source = makeSource(QStringLiteral("lame"), 44100, 2, length, {500}, true, false);
        QVERIFY(!source.isEmpty());
        const QByteArray bytes = ReadAll(source);
        const QByteArray frame = firstFrame(bytes);
        const auto info = ReadGaplessInfo(frame);
        QVERIFY(info);
        QCOMPARE(info->tagFrame, QStringLiteral("Xing"));
        QVERIFY(info->encoder.startsWith("LAME"));
        QCOMPARE(info->encoderDelay, LameEncoderDelay);
        const Mp3Scan scan = ReadMp3Frames(bytes);
        QCOMPARE(info->frames.value_or(-1), scan.frameCount);
        QCOMPARE(scan.frameCount * 1152 - info->encoderDelay - info->padding.value_or(0), length);
        QVERIFY(info->tagCrcMatches);
        // The music CRC (the two bytes before the tag's CRC) covers every frame after the tag frame.
        const qsizetype crcAt = 4 + 32 + 120 + 32;
        const quint16 musicCrc = quint16((quint8(frame[crcAt]) << 8) | quint8(frame[crcAt + 1]));
        QCOMPARE(LameCrc16(bytes.constData() + frame.size(), bytes.size() - frame.size()), musicCrc);

        const auto span = ReadMusicSpan(source, scan);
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
        QByteArray bytes = ReadAll(source);
        const QByteArray frame = firstFrame(bytes);
        if (change == "cut tag frame")
            bytes = withoutTagFrame(bytes);
        else if (change == "GOGO")
            bytes.replace(4 + 32 + 120, 4, "GOGO");
        else
            bytes += audioFrames(bytes, 4);
        const QString path = m_dir.filePath(QStringLiteral("span-changed.mp3"));
        QVERIFY(WriteAll(path, bytes));
        const Mp3Scan scan = ReadMp3Frames(path);
        QVERIFY(scan.valid);
        const auto span = ReadMusicSpan(path, scan);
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
        const auto info = ReadGaplessInfo(frame);
        QVERIFY(info);
        QCOMPARE(info->tagFrame, QStringLiteral("VBRI"));
        QCOMPARE(info->encoderDelay, 1105);
        QCOMPARE(info->frames.value_or(-1), 250);
        QVERIFY(!info->padding);
        // Nothing at all in an audio frame.
        frame.replace(36, 4, "xxxx");
        QVERIFY(!ReadGaplessInfo(frame));
    }

    void resampledLengthScales()
    {
        const MusicSpan music{22050, 0, 110263};
        QCOMPARE(ResultMusicSamples(music, std::nullopt), 110263);
        QCOMPARE(ResultMusicSamples(music, 22050), 110263);
        QCOMPARE(ResultMusicSamples(music, 32000), 160019); // 160018.6, as sox's rate effect gives it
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
        QVERIFY(MakeCbrMp3(path, bitRate, sampleRate, channels, 1.5));
        const QByteArray encoded = ReadAll(path);
        const Mp3Scan before = ReadMp3Frames(encoded);
        QVERIFY(before.tagFrame.isEmpty());
        const int frameSamples = before.version == MpegVersion::Mpeg1 ? 1152 : 576;
        const qint64 music = before.frameCount * frameSamples - LameEncoderDelay - LameMinimumPadding - 10;

        const auto tagged = WithInfoFrame(encoded, music);
        QVERIFY(tagged);
        const Mp3Scan after = ReadMp3Frames(*tagged);
        QVERIFY2(after.valid, qPrintable(after.problem));
        QCOMPARE(after.tagFrame, QStringLiteral("Info"));
        QCOMPARE(after.frameCount, before.frameCount);
        QCOMPARE(after.bitRates, QList<int>{bitRate});
        const QByteArray frame = firstFrame(*tagged);
        QCOMPARE(tagged->mid(frame.size()), encoded);

        const auto info = ReadGaplessInfo(frame);
        QVERIFY(info);
        QCOMPARE(info->frames.value_or(-1), before.frameCount);
        QCOMPARE(info->encoderDelay, LameEncoderDelay);
        QCOMPARE(info->padding.value_or(-1), LameMinimumPadding + 10);
        QVERIFY(info->tagCrcMatches);
        QVERIFY(info->encoder.startsWith("LAME"));
        if (encoded.contains("LAME3."))
            QVERIFY(info->encoder.startsWith("LAME3."));

        // Written again, the frame takes the place of the one there, not a second place.
        QCOMPARE(WithInfoFrame(*tagged, music).value_or(QByteArray()), *tagged);
        // More music than the frames hold, or a frame less than they hold: the encoder was fed
        // another length, and the result is left alone.
        QVERIFY(!WithInfoFrame(encoded, music + 11));
        QVERIFY(!WithInfoFrame(encoded, music - frameSamples));
    }

    // A result file gains the Info frame in place, read and moved in pieces: its bytes end as
    // WithInfoFrame gives them, with a music CRC that holds over every piece; a result of another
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
        QVERIFY(MakeCbrMp3(second, 128, 44100, 2, 1.0));
        const QByteArray encoded = ReadAll(second).repeated(80);
        const Mp3Scan scan = ReadMp3Frames(encoded);
        QVERIFY(scan.valid && scan.tagFrame.isEmpty());
        QVERIFY(encoded.size() > 1200 * 1024);
        const qint64 music = scan.frameCount * 1152 - LameEncoderDelay - LameMinimumPadding - 10;
        QByteArray audio = encoded;
        if (start != QLatin1String("none") && start != QLatin1String("other length"))
            audio = WithInfoFrame(encoded, music).value_or(QByteArray());
        if (start == QLatin1String("larger")) {
            // The same frame announced as a 320 kbps one, its extra bytes zero.
            const qsizetype length = firstFrame(audio).size();
            audio[2] = char((14 << 4) | (audio[2] & 0x0C));
            audio.insert(length, QByteArray(144000 * 320 / 44100 - length, '\0'));
            QCOMPARE(firstFrame(audio).size(), 144000 * 320 / 44100);
            QCOMPARE(ReadMp3Frames(audio).tagFrame, QStringLiteral("Info"));
        }
        const QByteArray before = Id3v2Tag(300) + audio + Id3v1Tag();
        const QString path = m_dir.filePath(QStringLiteral("in-place-%1.mp3").arg(start));
        QVERIFY(WriteAll(path, before));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

        if (start == QLatin1String("other length")) {
            const InfoFrameOutcome outcome = WriteInfoFrame(path, music + 11);
            QVERIFY(!outcome.written);
            QCOMPARE(outcome.samplesAdded.value_or(-1), scan.frameCount * 1152 - music - 11);
            QCOMPARE(ReadAll(path), before);
            return;
        }
        const std::optional<QByteArray> expected = WithInfoFrame(before, music);
        QVERIFY(expected);
        const InfoFrameOutcome outcome = WriteInfoFrame(path, music);
        QVERIFY(outcome.written);
        QCOMPARE(outcome.samplesAdded.value_or(-1), 0);
        const QByteArray after = ReadAll(path);
        QCOMPARE(after.size(), expected->size());
        QVERIFY(after == *expected);
        QCOMPARE(QFileInfo(path).permissions() & (QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        const QByteArray frame = firstFrame(after);
        const auto info = ReadGaplessInfo(frame);
        QVERIFY(info && info->tagCrcMatches);
        QCOMPARE(info->padding.value_or(-1), LameMinimumPadding + 10);
        const Mp3Scan written = ReadMp3Frames(after);
        QCOMPARE(written.frameCount, scan.frameCount);
        const QByteArray frames =
            after.mid(written.firstAudioFrameOffset, written.audioEnd - written.firstAudioFrameOffset);
        QCOMPARE(frames, encoded);
        const qsizetype crcAt = 4 + 32 + 120 + 32; // header, stereo side information, Xing block
        const quint16 crc = quint16((quint8(frame[crcAt]) << 8) | quint8(frame[crcAt + 1]));
        QCOMPARE(crc, LameCrc16(frames.constData(), frames.size()));
    }
};

QTEST_GUILESS_MAIN(TestExactLength)
#include "tst_exactlength.moc"
