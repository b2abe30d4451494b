// SPDX-License-Identifier: GPL-3.0-or-later
// Converts, for each family of MPEG sample rates (1152-sample frames at 44.1 kHz, 576-sample frames
// at 22.05 and 11.025 kHz), one source for every music length in one frame's range, and counts the
// results whose Info frame is missing or announces another length than the source's. Every length
// of a frame's range gives libmp3lame another padding, so together they cover every padding it
// writes. Prints the lengths checked and the failures (goal: 0), and decodes a sample of the results
// with FFmpeg and mpg123 to check that they give the source's length (FFmpeg where it keeps the
// Info frame's frame count).
//
// The sources are one short VBR sine per family whose LAME tag is given each padding in turn, from
// the decoder's 529 samples on: the music length FFmpeg and mpg123 read from it steps by one sample.
// Each source, in turn, has one of the tags or other bytes that files carry around their audio
// (none, ID3v1, APE, Lyrics3, an appended ID3v2 tag, zeros, random bytes): the result must keep its
// length all the same and end with the source's tags, byte for byte. The failures are also counted
// for each of them.

#include "Mp3Fixtures.h"
#include "RunRecorder.h"
#include "mp3/ExactLength.h"
#include "mp3/LameTag.h"
#include "mp3/Mp3FrameReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

using namespace quillmoor;

namespace {

struct Family {
    const char* name;
    int sampleRate;
    int bitRate;
};

constexpr Family Families[] = {
    {"MPEG-1, 1152-sample frames, 44.1 kHz", 44100, 128},
    {"MPEG-2, 576-sample frames, 22.05 kHz", 22050, 64},
    {"MPEG-2.5, 576-sample frames, 11.025 kHz", 11025, 32},
};
// One result in this many is decoded by FFmpeg as well.
constexpr int DecodeEvery = 64;

// The source with its LAME tag's padding set (and the tag's CRC made good again).
QByteArray withPadding(const QByteArray& source, qint64 tagFrameOffset, qint64 lameTagOffset, int padding)
{
    QByteArray bytes = source;
    char* lame = bytes.data() + lameTagOffset;
    const int delay = ((quint8(lame[21]) << 4) | (quint8(lame[22]) >> 4));
    lame[21] = char(delay >> 4);
    lame[22] = char(((delay & 0x0F) << 4) | (padding >> 8));
    lame[23] = char(padding & 0xFF);
    const quint16 crc = lameCrc16(bytes.constData() + tagFrameOffset, lameTagOffset + 34 - tagFrameOffset);
    lame[34] = char(crc >> 8);
    lame[35] = char(crc & 0xFF);
    return bytes;
}

// What stands around a source's audio: before it, after it, and what of that the result ends with.
struct Trailer {
    const char* name;
    QByteArray before;
    QByteArray after;
    QByteArray kept;
};

QList<Trailer> trailers()
{
    using namespace Mp3Fixtures;
    QRandomGenerator random(11);
    QByteArray noise(300, '\0');
    for (char& byte : noise)
        byte = char(random.bounded(256));
    noise[0] = 'N'; // not the start of a frame cut short
    return {
        {"nothing", {}, {}, {}},
        {"ID3v1", {}, id3v1Tag(), id3v1Tag()},
        {"APE", {}, apeTag(), apeTag()},
        {"APE and ID3v1", {}, apeTag() + id3v1Tag(), apeTag() + id3v1Tag()},
        {"ID3v2, APE and ID3v1", id3v2Tag(), apeTag() + id3v1Tag(), apeTag() + id3v1Tag()},
        {"Lyrics3v2 and ID3v1", {}, lyrics3v2Tag() + id3v1Tag(), lyrics3v2Tag() + id3v1Tag()},
        {"appended ID3v2.4 with footer", {}, appendedId3v24Tag(), appendedId3v24Tag()},
        {"2,000 zero bytes", {}, QByteArray(2000, '\0'), {}},
        {"300 random bytes", {}, noise, {}},
    };
}

qint64 decodedSamples(const QString& program, const QStringList& arguments, int channels,
                      QByteArray* messages = nullptr)
{
    QProcess decoder;
    decoder.start(program, arguments);
    if (!decoder.waitForFinished(60000) || decoder.exitCode() != 0)
        return -1;
    if (messages)
        *messages = decoder.readAllStandardError();
    return decoder.readAllStandardOutput().size() / 2 / channels;
}

// FFmpeg drops the frame count of the Info frame (and with it the end of the gapless trim) when the
// file is more than a sixteenth larger than the byte count the frame gives, as a short file with
// tags after its audio is; it says so. `trusted` tells whether it kept the count.
qint64 ffmpegSamples(const QString& path, int channels, bool* trusted = nullptr)
{
    QByteArray messages;
    const qint64 samples =
        decodedSamples(QStringLiteral("ffmpeg"),
                       {QStringLiteral("-v"), QStringLiteral("warning"), QStringLiteral("-i"), path,
                        QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-")},
                       channels, &messages);
    if (trusted)
        *trusted = !messages.contains("invalid concatenated file");
    return samples;
}

qint64 mpg123Samples(const QString& path, int channels)
{
    return decodedSamples(QStringLiteral("mpg123"), {QStringLiteral("-q"), QStringLiteral("-s"), path},
                          channels);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    Mp3Fixtures::OwnTempFolder temp;
    QTemporaryDir work;
    qint64 checked = 0, failures = 0, decoded = 0, decodeFailures = 0, countDropped = 0;
    const QList<Trailer> around = trailers();
    QList<qint64> trailerChecked(around.size(), 0), trailerFailures(around.size(), 0);
    QElapsedTimer clock;
    clock.start();

    for (const Family& family : Families) {
        const QString folder = work.filePath(QString::number(family.sampleRate));
        QDir().mkpath(folder + QStringLiteral("/out"));
        const QString base = folder + QStringLiteral("/base.mp3");
        if (!Mp3Fixtures::runSox({QStringLiteral("-r"), QString::number(family.sampleRate),
                                  QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-n"),
                                  QStringLiteral("-C"), QStringLiteral("-4.2"), base, QStringLiteral("synth"),
                                  QStringLiteral("0.3"), QStringLiteral("sine"), QStringLiteral("440")})) {
            std::fprintf(stderr, "could not make the source of %s\n", family.name);
            return 1;
        }
        const QByteArray source = Mp3Fixtures::readAll(base);
        const Mp3Scan scan = readMp3Frames(source);
        const int frame = scan.version == MpegVersion::Mpeg1 ? 1152 : 576;
        const qint64 xing = source.indexOf("Xing", scan.firstFrameOffset);
        if (!scan.valid || scan.tagFrame != QLatin1String("Xing") || xing < 0) {
            std::fprintf(stderr, "sox wrote no LAME tag for %s\n", family.name);
            return 1;
        }
        const qint64 lameTag = xing + 120;
        QStringList sources;
        QList<qint64> lengths;
        for (int padding = Mp3DecoderDelay; padding < Mp3DecoderDelay + frame; ++padding) {
            const QString path = folder + QStringLiteral("/len%1.mp3").arg(padding, 4, 10, QLatin1Char('0'));
            const Trailer& trailer = around[sources.size() % around.size()];
            Mp3Fixtures::writeAll(path, trailer.before +
                                            withPadding(source, scan.firstFrameOffset, lameTag, padding) +
                                            trailer.after);
            sources << path;
            lengths << scan.frameCount * frame - LameEncoderDelay - padding;
        }

        RunRecorder recorder;
        if (!runToEnd(requestInto(folder + QStringLiteral("/out"), sources, family.bitRate, 2), recorder,
                      nullptr, 30 * 60 * 1000)) {
            std::fprintf(stderr, "the run for %s did not end\n", family.name);
            return 1;
        }
        qint64 familyFailures = 0;
        for (qsizetype i = 0; i < sources.size(); ++i) {
            ++checked;
            const qsizetype t = i % around.size();
            const Trailer& trailer = around[t];
            ++trailerChecked[t];
            const FileOutcome& outcome = recorder.outcomes.value(i);
            const Mp3Scan result = outcome.converted ? readMp3Frames(outcome.result) : Mp3Scan{};
            std::optional<Mp3GaplessInfo> info;
            QByteArray bytes;
            if (result.valid && result.tagFrame == QLatin1String("Info")) {
                bytes = Mp3Fixtures::readAll(outcome.result);
                info = readGaplessInfo(bytes.mid(result.firstFrameOffset));
            }
            const int resultFrame = result.version == MpegVersion::Mpeg1 ? 1152 : 576;
            const bool exact =
                info && info->padding &&
                result.frameCount * resultFrame - info->encoderDelay - *info->padding == lengths[i];
            const bool tagsKept = bytes.mid(result.audioEnd) == trailer.kept &&
                                  bytes.startsWith("ID3") == !trailer.before.isEmpty();
            if (!exact || !tagsKept) {
                ++familyFailures;
                ++trailerFailures[t];
                std::printf("  length %lld, %s: %s\n", static_cast<long long>(lengths[i]), trailer.name,
                            !outcome.converted ? qPrintable(plainReason(outcome.failure))
                            : !info            ? "no Info frame"
                            : !exact           ? "the Info frame announces another length"
                                               : "the tags around the audio are not the source's");
                continue;
            }
            if (i % DecodeEvery == 0) {
                ++decoded;
                bool trusted = true;
                const qint64 ffmpeg = ffmpegSamples(outcome.result, 2, &trusted);
                const qint64 mpg123 = mpg123Samples(outcome.result, 2);
                if (!trusted)
                    ++countDropped;
                if ((trusted && ffmpeg != lengths[i]) || mpg123 != lengths[i]) {
                    ++decodeFailures;
                    std::printf("  length %lld, %s: decodes to %lld samples in FFmpeg, %lld in mpg123\n",
                                static_cast<long long>(lengths[i]), trailer.name,
                                static_cast<long long>(ffmpeg), static_cast<long long>(mpg123));
                }
            }
        }
        failures += familyFailures;
        std::printf("%s at %d kbps: %lld lengths (%lld to %lld samples), %lld failures\n", family.name,
                    family.bitRate, static_cast<long long>(sources.size()),
                    static_cast<long long>(lengths.last()), static_cast<long long>(lengths.first()),
                    static_cast<long long>(familyFailures));
        std::fflush(stdout);
    }
    for (qsizetype t = 0; t < around.size(); ++t)
        std::printf("around the audio: %s: %lld sources, %lld failures\n", around[t].name,
                    static_cast<long long>(trailerChecked[t]), static_cast<long long>(trailerFailures[t]));
    std::printf("lengths checked: %lld, failures: %lld (goal: 0) %s\n", static_cast<long long>(checked),
                static_cast<long long>(failures), failures == 0 ? "OK" : "MISSED");
    std::printf("decoded by FFmpeg and mpg123: %lld, another length than the source's: %lld\n",
                static_cast<long long>(decoded), static_cast<long long>(decodeFailures));
    std::printf("of these, FFmpeg dropped the frame count for the tags after the audio: %lld\n",
                static_cast<long long>(countDropped));
    std::printf("time: %.1f s\n", clock.nsecsElapsed() / 1e9);
    return failures == 0 && decodeFailures == 0 ? 0 : 1;
}
