// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClickSources.h"
#include "Mp3Fixtures.h"
#include "RunRecorder.h"
#include "engine/ConversionRun.h"
#include "engine/EncoderStaging.h"
#include "mp3/ExactLength.h"
#include "mp3/LameTag.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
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
    if (!runToEnd(requestInto(outputFolder, {source}, bitRate), recorder) || recorder.outcomes.size() != 1)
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
    if (!runTool(python,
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
    const auto info = readGaplessInfo(firstFrame(readAll(path)));
    return info && info->tagFrame == QLatin1String("Info") ? info->padding.value_or(-1) : -1;
}

} // namespace

class TestExactLength : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<OwnTempFolder> m_temp;
    QTemporaryDir m_dir;

    QString makeSource(const QString& name, int sampleRate, int channels, qint64 samples,
                       const QList<qint64>& clicks, bool lameTag, bool id3Tags)
    {
        return makeClickSource(m_dir.path(), name, sampleRate, channels, samples, clicks, lameTag, id3Tags);
    }

    // A source made by the LAME command-line encoder from a click file of the given length.
    QString makeLameSource(const QString& name, int sampleRate, int channels, qint64 samples,
                           const QList<qint64>& clicks)
    {
        const QString wav = m_dir.filePath(name + QStringLiteral(".wav"));
        const QString mp3 = m_dir.filePath(name + QStringLiteral(".mp3"));
        return writeClickWav(wav, sampleRate, channels, samples, clicks) &&
                       makeLameMp3(wav, mp3, {QStringLiteral("-V2")})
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

        const Mp3Scan scan = readMp3Frames(result);
        QVERIFY2(scan.valid, scan.problem.name());
        QCOMPARE(scan.tagFrame, QStringLiteral("Info"));
        QCOMPARE(scan.bitRates, QList<int>{bitRate});
        QCOMPARE(scan.sampleRate, resultRate);
        QCOMPARE(scan.channels, channels);
        if (id3Tags) {
            const QByteArray bytes = readAll(result);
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
        QCOMPARE(readMp3Frames(result).frameCount, 40);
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
            QVERIFY(makeLameMp3(wav, folder + QStringLiteral("/album.mp3"), {quality}));
            sources = cutWithSegmentMuxer(folder + QStringLiteral("/album.mp3"), 3, folder,
                                          QStringLiteral("track"));
            QCOMPARE(sources.size(), 3);
            // The case this is about: the later tracks open with frames sox's decoder leaves out.
            QCOMPARE(readMp3Frames(sources[0]).framesWithoutReservoir, 0);
            QVERIFY(readMp3Frames(sources[1]).firstMainDataBegin > 0);
        } else {
            QStringList wavs;
            for (int i = 1; i <= 3; ++i) {
                const qint64 length = sampleRate * 2 + 1000 * i;
                wavs << folder + QStringLiteral("/track%1.wav").arg(i);
                QVERIFY(writeClickWav(wavs.last(), sampleRate, 2, length,
                                      {length / 3 + i, length * 2 / 3 + 7 * i}));
                sources << folder + QStringLiteral("/track%1.mp3").arg(i);
            }
            QVERIFY(runTool(QStringLiteral("lame"),
                            QStringList{QStringLiteral("--quiet"), quality, QStringLiteral("--nogap"),
                                        QStringLiteral("--nogaptags")} +
                                wavs));
            const auto first = readGaplessInfo(firstFrame(readAll(sources[0])));
            QVERIFY(first && first->padding == 0);
        }
        RunRecorder recorder;
        QVERIFY(runToEnd(requestInto(folder + QStringLiteral("/out"), sources), recorder));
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
        const auto info = readGaplessInfo(firstFrame(readAll(result)));
        QVERIFY(info);
        QCOMPARE(info->encoder, QByteArray("LAME3.100"));
        // Mutagen names it as it names a file of the LAME encoder, and takes its delay and padding.
        const Mp3Scan scan = readMp3Frames(result);
        const MutagenView mutagen = readWithMutagen(result);
        QVERIFY2(mutagen.encoder.startsWith(QStringLiteral("LAME 3.100")), qPrintable(mutagen.encoder));
        const Decoded decoded = decode(Decoder::FFmpeg, result, 2);
        QVERIFY(decoded.samples > 0);
        QVERIFY2(std::abs(mutagen.seconds - double(decoded.samples) / scan.sampleRate) <
                     0.5 / scan.sampleRate,
                 qPrintable(QString::number(mutagen.seconds, 'f', 6)));
    }

    // Whatever follows the music, the result holds exactly the source's music and every tag of the
    // source: the tags after the audio byte for byte and in their order, the leading ID3v2 tag's
    // frames as they were, and nothing the encoder wrote of its own. Bytes after the last frame that
    // are no tag are left out.
    void everyTrailerKeepsLengthAndTags_data()
    {
        QTest::addColumn<QByteArray>("leading");
        QTest::addColumn<QByteArray>("trailer");
        QTest::addColumn<QByteArray>("kept"); // what of the trailer the result ends with
        QTest::addColumn<QString>("note");
        QRandomGenerator random(33);
        QByteArray noise(300, '\0');
        for (char& byte : noise)
            byte = char(random.bounded(256));
        noise[0] = 'N'; // so that it does not open like a frame cut short
        // The title frame of a v2.3 tag whose extended header gives a size of 256 bytes for its 6.
        const QByteArray title = QByteArrayLiteral("TIT2\x00\x00\x00\x0c\x00\x00\x00Lying title");
        const QByteArray lying = QByteArrayLiteral("ID3\x03\x00\x40\x00\x00\x00\x20") +
                                 QByteArrayLiteral("\x00\x00\x01\x00") + QByteArray(6, '\0') + title;
        QTest::newRow("nothing") << QByteArray() << QByteArray() << QByteArray() << QString();
        QTest::newRow("ID3v1") << QByteArray() << id3v1Tag() << id3v1Tag() << QString();
        QTest::newRow("APE") << QByteArray() << apeTag() << apeTag() << QString();
        QTest::newRow("APE and ID3v1")
            << QByteArray() << apeTag() + id3v1Tag() << apeTag() + id3v1Tag() << QString();
        QTest::newRow("APEv1 and ID3v1")
            << QByteArray() << apeTag(true) + id3v1Tag() << apeTag(true) + id3v1Tag() << QString();
        QTest::newRow("ID3v2, APE and ID3v1")
            << id3v2Tag(200) << apeTag() + id3v1Tag() << apeTag() + id3v1Tag() << QString();
        QTest::newRow("Lyrics3v2 and ID3v1")
            << QByteArray() << lyrics3v2Tag() + id3v1Tag() << lyrics3v2Tag() + id3v1Tag() << QString();
        QTest::newRow("ID3v2.4 with footer appended")
            << QByteArray() << appendedId3v24Tag() << appendedId3v24Tag() << QString();
        QTest::newRow("2,000 zero bytes")
            << QByteArray() << QByteArray(2000, '\0') << QByteArray() << QString();
        QTest::newRow("300 random bytes") << QByteArray() << noise << QByteArray() << QString();
        QTest::newRow("zero bytes, then ID3v1")
            << QByteArray() << QByteArray(500, '\0') + id3v1Tag() << id3v1Tag() << QString();
        QTest::newRow("ID3v2.4 footer flag without footer")
            << id3v24TagWithoutItsFooter() << id3v1Tag() << id3v1Tag() << QString();
        QTest::newRow("v2.3 extended header that lies about its size")
            << lying << QByteArray() << QByteArray() << QString();
        // Its last frame claims two bytes more than the tag holds: the frames before it are kept.
        const QByteArray first = id3v2Tag(0);
        QByteArray cut = first + title.left(title.size() - 2);
        cut[9] = char(cut.size() - 10);
        QTest::newRow("ID3v2 tag whose last frame runs past its end")
            << cut << id3v1Tag() << id3v1Tag() << QStringLiteral("its ID3v2 tag could not be copied whole");
    }
    void everyTrailerKeepsLengthAndTags()
    {
        QFETCH(QByteArray, leading);
        QFETCH(QByteArray, trailer);
        QFETCH(QByteArray, kept);
        QFETCH(QString, note);
        const qint64 length = 44100 * 3 + 11;
        const QList<qint64> clicks{length / 3 + 5, length - 700};
        const QString name =
            QStringLiteral("trailer-%1").arg(QTest::currentDataTag()).remove(QLatin1Char(','));
        const QString clean = makeLameSource(name, 44100, 2, length, clicks);
        QVERIFY(!clean.isEmpty());
        const QByteArray frames = readAll(clean);
        const QString source = m_dir.filePath(name + QStringLiteral("-src.mp3"));
        QVERIFY(writeAll(source, leading + frames + trailer));
        const QString out = m_dir.filePath(name + QStringLiteral("-out"));
        QVERIFY(QDir().mkpath(out));
        RunRecorder recorder;
        QVERIFY(runToEnd(requestInto(out, {source}), recorder));
        QCOMPARE(recorder.outcomes.size(), 1);
        const FileOutcome& outcome = recorder.outcomes.first();
        QVERIFY2(outcome.converted, qPrintable(recorder.endMessage()));
        QCOMPARE(outcome.note, note);
        if (!note.isEmpty())
            QVERIFY2(recorder.endMessage().contains(QStringLiteral("Please note:\r") + source +
                                                    QStringLiteral(": ") + note),
                     qPrintable(recorder.endMessage()));

        // The source's music, sample for sample: as the source decodes without what follows it.
        compareTracks({clean}, {outcome.result}, 2);
        const QByteArray result = readAll(outcome.result);
        const Mp3Scan scan = readMp3Frames(outcome.result);
        QVERIFY2(scan.valid, scan.problem.name());
        QCOMPARE(scan.tagFrame, QStringLiteral("Info"));
        // After the audio: the source's tags and nothing else.
        QCOMPARE(result.mid(scan.audioEnd).toHex(), kept.toHex());
        // Before it: the source's leading tag with every frame, or nothing; never the encoder's.
        const QByteArray front = result.left(scan.firstFrameOffset);
        QVERIFY2(!result.contains("LAME 64bits") && !result.contains("TSSE"), front.toHex().constData());
        if (leading.isEmpty()) {
            QVERIFY2(front.isEmpty(), front.toHex().constData());
        } else {
            const qsizetype titleAt = leading.indexOf("TIT2");
            const QByteArray titleFrame = leading.mid(titleAt, 10 + leading[titleAt + 7]);
            QVERIFY2(front.startsWith(leading.left(4)) && front.contains(titleFrame),
                     front.toHex().constData());
        }
    }

    // A VBRI header's delay is taken by neither FFmpeg nor mpg123: the result holds every sample of
    // the source's audio frames, as FFmpeg decodes the source (mpg123 decodes the VBRI frame itself
    // as one more frame of silence), and decodes alike in both.
    void vbriSourceKeepsItsLength()
    {
        const qint64 length = 44100 * 2 + 321;
        const QString lame =
            makeLameSource(QStringLiteral("vbri"), 44100, 2, length, {length / 3, length - 900});
        QVERIFY(!lame.isEmpty());
        // The LAME tag's frame becomes a VBRI frame: version 1, delay 1105, quality 75, bytes, frames.
        QByteArray bytes = readAll(lame);
        const Mp3Scan lameScan = readMp3Frames(bytes);
        const QByteArray first = firstFrame(bytes);
        QByteArray vbri(first.size(), '\0');
        vbri.replace(0, 4, first.left(4));
        QByteArray header = QByteArray::fromHex("5642524900010451004b");
        for (quint32 value : {quint32(bytes.size()), quint32(lameScan.frameCount)})
            for (int shift = 24; shift >= 0; shift -= 8)
                header += char((value >> shift) & 0xFF);
        vbri.replace(36, header.size(), header);
        bytes.replace(lameScan.firstFrameOffset, first.size(), vbri);
        const QString source = m_dir.filePath(QStringLiteral("vbri-src.mp3"));
        QVERIFY(writeAll(source, bytes));
        const auto info = readGaplessInfo(firstFrame(bytes));
        QVERIFY(info && info->tagFrame == QLatin1String("VBRI") && info->encoderDelay == 1105);

        const QString out = m_dir.filePath(QStringLiteral("vbri-out"));
        QVERIFY(QDir().mkpath(out));
        RunRecorder recorder;
        QVERIFY(runToEnd(requestInto(out, {source}), recorder));
        QCOMPARE(recorder.outcomes.size(), 1);
        const FileOutcome& outcome = recorder.outcomes.first();
        QVERIFY2(outcome.converted && outcome.note.isEmpty(), qPrintable(recorder.endMessage()));
        const Decoded original = decode(Decoder::FFmpeg, source, 2);
        QCOMPARE(original.samples, lameScan.frameCount * 1152);
        QCOMPARE(decode(Decoder::Mpg123, source, 2).samples, original.samples + 1152);
        for (Decoder decoder : {Decoder::FFmpeg, Decoder::Mpg123}) {
            const Decoded converted = decode(decoder, outcome.result, 2);
            QCOMPARE(converted.samples, original.samples);
            QCOMPARE(converted.click, original.click);
            QCOMPARE(converted.lateClick, original.lateClick);
        }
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
        QVERIFY(makeCbrMp3(other, 128, 44100, 2, 1.3));
        const qint64 added = readMp3Frames(other).frameCount * 1152 - length;
        QVERIFY(added - LameEncoderDelay >= LameMinimumPadding + 1152); // no Info frame can fit it
        const QString encoder = m_dir.filePath(QStringLiteral("other-length.sh"));
        QVERIFY(writeScript(encoder,
                            QStringLiteral("out=; for a; do [ \"$a\" = trim ] && break; out=\"$a\"; done\n"
                                           "cp '%1' \"$out\"")
                                .arg(other)));
        qputenv("QUILLMOOR_SOX", QFile::encodeName(encoder));
        const QString out = m_dir.filePath(QStringLiteral("told-out"));
        QVERIFY(QDir().mkpath(out));
        RunRecorder recorder;
        QVERIFY(runToEnd(requestInto(out, {source}), recorder));
        QCOMPARE(recorder.outcomes.size(), 1);
        const QString note =
            QStringLiteral("its length could not be kept exact (%1 samples added)").arg(added);
        QVERIFY2(recorder.outcomes[0].converted, qPrintable(recorder.endMessage()));
        QCOMPARE(recorder.outcomes[0].note, note);
        QVERIFY2(recorder.endMessage().contains(QStringLiteral("\r\rPlease note:\r")) &&
                     recorder.endMessage().contains(source + QStringLiteral(": ") + note),
                 qPrintable(recorder.endMessage()));
        QVERIFY(readMp3Frames(recorder.outcomes[0].result).tagFrame.isEmpty());
    }

    // A source whose frames do not read cleanly converts as it always did: no trim, no Info frame;
    // the end message says that its length could not be kept exact.
    void unclearSourceConvertsAsBefore()
    {
        const QString source = makeSource(QStringLiteral("junk"), 44100, 2, 44100 * 2, {1000}, true, false);
        QVERIFY(!source.isEmpty());
        QByteArray bytes = readAll(source);
        bytes.insert(bytes.size() / 2, QByteArray(300, 'x'));
        QVERIFY(writeAll(source, bytes));
        QVERIFY(!readMp3Frames(source).valid);
        const QString out = m_dir.filePath(QStringLiteral("junk-out"));
        QVERIFY(QDir().mkpath(out));
        RunRecorder recorder;
        QVERIFY(runToEnd(requestInto(out, {source}), recorder));
        QCOMPARE(recorder.outcomes.size(), 1);
        const FileOutcome& outcome = recorder.outcomes.first();
        QVERIFY2(outcome.converted, qPrintable(recorder.endMessage()));
        QVERIFY2(!outcome.commandLine.contains(QStringLiteral("trim")), qPrintable(outcome.commandLine));
        QVERIFY(readMp3Frames(outcome.result).tagFrame.isEmpty());
        QCOMPARE(outcome.note, QStringLiteral("its length could not be kept exact"));
        QVERIFY2(recorder.endMessage().contains(QStringLiteral("Please note:\r") + source +
                                                QStringLiteral(": its length could not be kept exact")),
                 qPrintable(recorder.endMessage()));
    }
};

QTEST_GUILESS_MAIN(TestExactLength)
#include "tst_exactlength.moc"
