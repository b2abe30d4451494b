// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mp3Fixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <QRegularExpression>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace Mp3Fixtures {

bool runSox(const QStringList& arguments, QString* output)
{
    QProcess sox;
    // Standard output and standard error are merged, so output holds sox's messages whichever
    // channel they came on.
    sox.setProcessChannelMode(QProcess::MergedChannels);
    sox.start(QStringLiteral("sox"), arguments);
    // If sox runs longer than two minutes, false is returned with no output and no warning.
    if (!sox.waitForFinished(120000))
        return false;
    const QString printed = QString::fromLocal8Bit(sox.readAll());
    // Output is filled before the exit check, so a caller also gets sox's messages when it failed.
    if (output)
        *output = printed;
    if (sox.exitStatus() != QProcess::NormalExit || sox.exitCode() != 0) {
        qWarning("sox %s: %s", qPrintable(arguments.join(QLatin1Char(' '))), qPrintable(printed));
        return false;
    }
    return true;
}

bool makeVbrMp3(const QString& path, int sampleRate, int channels, double seconds)
{
    const QString length = QString::number(seconds);
    // "-n" means there is no input file. The tone sweep and the pink noise are made by two synth
    // effects, the second mixed into the first. tremolo then varies the loudness, so the encoder
    // keeps changing frame sizes. "-C" with a negative value asks the MP3 encoder for variable bit
    // rate.
    return runSox({QStringLiteral("-n"), QStringLiteral("-r"), QString::number(sampleRate),
                   QStringLiteral("-c"), QString::number(channels), QStringLiteral("-C"),
                   QStringLiteral("-4.2"), path, QStringLiteral("synth"), length, QStringLiteral("sine"),
                   QStringLiteral("200-3000"), QStringLiteral("synth"), length, QStringLiteral("pinknoise"),
                   QStringLiteral("mix"), QStringLiteral("tremolo"), QStringLiteral("1.3"),
                   QStringLiteral("90")});
}

bool makeCbrMp3(const QString& path, int bitRate, int sampleRate, int channels, double seconds)
{
    // A positive -C value is the constant bit rate in kbps, and the input is a steady 440 Hz sine.
    return runSox({QStringLiteral("-n"), QStringLiteral("-r"), QString::number(sampleRate),
                   QStringLiteral("-c"), QString::number(channels), QStringLiteral("-C"),
                   QString::number(bitRate), path, QStringLiteral("synth"), QString::number(seconds),
                   QStringLiteral("sine"), QStringLiteral("440")});
}

bool runTool(const QString& program, const QStringList& arguments, QByteArray* output)
{
    QProcess tool;
    // Standard input comes from the null device, so a tool that would read the terminal (ffmpeg
    // does) cannot stall the test.
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.start(program, arguments);
    // Standard output and standard error stay separate: only standard error goes into the warning,
    // and only standard output is returned.
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        qWarning("%s %s: %s", qPrintable(program), qPrintable(arguments.join(QLatin1Char(' '))),
                 tool.readAllStandardError().constData());
        return false;
    }
    if (output)
        *output = tool.readAllStandardOutput();
    return true;
}

bool makeLameMp3(const QString& wav, const QString& mp3, const QStringList& options)
{
    // --quiet comes first, then the caller's options, then the input and output files, which lame
    // takes by position.
    return runTool(QStringLiteral("lame"),
                   QStringList{QStringLiteral("--quiet")} + options + QStringList{wav, mp3});
}

QStringList cutWithSegmentMuxer(const QString& mp3, double seconds, const QString& folder,
                                const QString& prefix)
{
    // -c copy cuts without re-encoding, -y overwrites pieces left from an earlier cut, and %d
    // numbers the pieces from 0.
    if (!runTool(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"),
                  mp3, QStringLiteral("-f"), QStringLiteral("segment"), QStringLiteral("-segment_time"),
                  QString::number(seconds), QStringLiteral("-c"), QStringLiteral("copy"),
                  folder + QLatin1Char('/') + prefix + QStringLiteral("%d.mp3")}))
        return {};
    QStringList tracks;
    // Paths are collected from number 0 until the first missing file, so a gap in the numbering
    // ends the list. Pieces 0, 1 and 2 give three paths.
    for (int i = 0;
         QFile::exists(folder + QLatin1Char('/') + prefix + QString::number(i) + QStringLiteral(".mp3")); ++i)
        tracks.append(folder + QLatin1Char('/') + prefix + QString::number(i) + QStringLiteral(".mp3"));
    return tracks;
}

QString withoutExactLength(const QString& commandLine, const QString& source)
{
    // Each match includes its leading space, so removing it leaves the rest of the line spaced as
    // before. " trim 576s 132300s", " pad 1152s" and " --ignore-length" all go.
    static const QRegularExpression exactLength(
        QStringLiteral(" --ignore-length| trim \\d+s( \\d+s)?| pad \\d+s"));
    // Only a quoted path whose last component starts with "input-" and ends in ".mp3" is replaced,
    // together with its quotes: "/tmp/s/input-2.mp3" becomes "<source>".
    static const QRegularExpression guardCopy(QStringLiteral("\"[^\"]*/input-[^\"/]*\\.mp3\""));
    QString line = commandLine;
    line.remove(exactLength);
    line.replace(guardCopy, QLatin1Char('"') + source + QLatin1Char('"'));
    return line;
}

QStringList makeVbrBatch(const QString& folder, int count, double seconds)
{
    std::printf("Generating %d VBR files of %.0f s...\n", count, seconds);
    // Flushed so the line is seen before the slow generation starts.
    std::fflush(stdout);
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 1; i <= count; ++i) {
        // Numbers are padded to two digits: 1 gives track01.mp3 and 12 gives track12.mp3. Past 99
        // the name simply grows to three digits.
        const QString path = folder + QStringLiteral("/track%1.mp3").arg(i, 2, 10, QLatin1Char('0'));
        if (!makeVbrMp3(path, 44100, 2, seconds)) {
            std::fprintf(stderr, "could not generate %s\n", qPrintable(path));
            // The batch stops at the first failure. Files made before it stay on disk, but none of
            // them is returned.
            return {};
        }
        paths.append(path);
    }
    return paths;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when every byte was written; a short write counts as a failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool writeScript(const QString& path, const QString& body)
{
    if (!writeAll(path, (QStringLiteral("#!/bin/sh\n") + body + QLatin1Char('\n')).toUtf8()))
        return false;
    // The mode is set after writing. Owner-only read, write and execute is enough for the test to
    // run the script.
    return QFile::setPermissions(path,
                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

namespace {

// Each output byte carries 7 bits with its top bit clear, most significant first. 300 becomes 00
// 00 02 2C (300 >> 7 = 2, 300 & 0x7F = 0x2C). Bits above 28 are lost.
QByteArray syncSafe(int value)
{
    QByteArray out(4, '\0');
    for (int i = 3; i >= 0; --i) {
        out[i] = char(value & 0x7F);
        value >>= 7;
    }
    return out;
}

// Least significant byte first: 2000 (0x7D0) becomes D0 07 00 00.
QByteArray littleEndian(quint32 value)
{
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = char((value >> (8 * i)) & 0xFF);
    return out;
}

} // namespace

QByteArray id3v2Tag(int payloadSize)
{
    // The leading zero byte is the text-encoding byte and is counted in the frame size, so the
    // title is 11 bytes.
    const QByteArray title = QByteArrayLiteral("\x00Test title");
    QByteArray frame = QByteArrayLiteral("TIT2");
    // The frame size is a plain four-byte big-endian number, with the length in the last byte
    // only. This holds while the title stays under 256 bytes.
    frame += QByteArray(3, '\0') + char(title.size());
    frame += QByteArray(2, '\0');
    frame += title;
    QByteArray payload = frame;
    // The payload is padded with zeros up to the requested size. A size smaller than the 21-byte
    // frame leaves the frame alone, so the tag is larger than asked.
    if (payload.size() < payloadSize)
        payload += QByteArray(payloadSize - payload.size(), '\0');
    // The header is "ID3", version 3.0, no flags, then the payload size, which leaves out the
    // 10-byte header. id3v2Tag(300) is 310 bytes.
    return QByteArrayLiteral("ID3\x03\x00\x00") + syncSafe(int(payload.size())) + payload;
}

QByteArray id3v1Tag()
{
    // 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128 bytes: marker, title, artist, album, year, comment and
    // genre.
    QByteArray tag = QByteArrayLiteral("TAG") + QByteArray("Title").leftJustified(30, '\0') +
                     QByteArray("Artist").leftJustified(30, '\0') +
                     QByteArray("Album").leftJustified(30, '\0') + QByteArray("2021") + QByteArray(30, '\0');
    tag += char(12); // genre
    return tag;
}

QByteArray apeTag(bool version1)
{
    const QByteArray value = QByteArrayLiteral("A title");
    // An APE item is the value length and flags (little-endian), the key, a zero byte, then the
    // value: 4 + 4 + 5 + 1 + 7 = 21 bytes here.
    QByteArray item =
        littleEndian(quint32(value.size())) + littleEndian(0) + QByteArrayLiteral("Title") + '\0' + value;
    const QByteArray gain = QByteArrayLiteral("-6.20 dB");
    item += littleEndian(quint32(gain.size())) + littleEndian(0) +
            QByteArrayLiteral("REPLAYGAIN_TRACK_GAIN") + '\0' + gain;
    // The stored size counts the items and the 32-byte footer but not the header. The gain item is
    // 38 bytes, so the size is 21 + 38 + 32 = 91.
    const quint32 size = quint32(item.size() + 32); // items and footer
    auto block = [&](quint32 flags) {
        // A block is 8 + 4 + 4 + 4 + 4 + 8 = 32 bytes: marker, version, size, item count, flags
        // and reserved zeros. The count of 2 matches the two items.
        return QByteArrayLiteral("APETAGEX") + littleEndian(version1 ? 1000 : 2000) + littleEndian(size) +
               littleEndian(2) + littleEndian(flags) + QByteArray(8, '\0');
    };
    if (version1)
        return item + block(0);
    // The header carries the "has a header" and "this is the header" flag bits; the footer carries
    // only "has a header". A version 1 tag, footer only, sets neither.
    return block(0xA0000000u) + item + block(0x80000000u);
}

QByteArray lyrics3v2Tag()
{
    auto field = [](const char* id, const QByteArray& data) {
        // Each field is a three-letter id, its data length as five digits, then the data: "IND"
        // with "10" becomes "IND0000210".
        return QByteArray(id) + QByteArray::number(data.size()).rightJustified(5, '0') + data;
    };
    const QByteArray block =
        QByteArrayLiteral("LYRICSBEGIN") + field("IND", "10") + field("LYR", "[00:01]La la la, the end");
    // The six-digit size counts everything from LYRICSBEGIN up to the size itself: 11 + 10 + 32 =
    // 53, written "000053".
    return block + QByteArray::number(block.size()).rightJustified(6, '0') + QByteArrayLiteral("LYRICS200");
}

namespace {

QByteArray id3v24Title(const QByteArray& title)
{
    const QByteArray text = '\x03' + title;
    // Encoding byte 3 is UTF-8 in ID3v2.4. Unlike the v2.3 tag above, the frame size is sync-safe.
    return QByteArrayLiteral("TIT2") + syncSafe(int(text.size())) + QByteArray(2, '\0') + text;
}

} // namespace

QByteArray appendedId3v24Tag()
{
    const QByteArray frame = id3v24Title("Appended title");
    // Flag 0x10 announces a footer. The footer repeats the header with "3DI" in place of "ID3" and
    // the same size, which counts only the frame.
    return QByteArrayLiteral("ID3\x04\x00\x10") + syncSafe(int(frame.size())) + frame +
           QByteArrayLiteral("3DI\x04\x00\x10") + syncSafe(int(frame.size()));
}

QByteArray id3v24TagWithoutItsFooter()
{
    const QByteArray frame = id3v24Title("Footer flag, no footer");
    // The footer flag is set in the header, yet nothing follows the frame.
    return QByteArrayLiteral("ID3\x04\x00\x10") + syncSafe(int(frame.size())) + frame;
}

SmallFileSystem::SmallFileSystem(const QString& folder, const QString& options) : m_folder(folder)
{
    // A mount is tried only with a folder and only as root. QProcess::execute returns a non-zero
    // value when mount fails or cannot start, so m_mounted is true only after a successful mount.
    m_mounted = !folder.isEmpty() && ::geteuid() == 0 &&
                QProcess::execute(QStringLiteral("mount"),
                                  {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                   options, QStringLiteral("tmpfs"), folder}) == 0;
}

SmallFileSystem::~SmallFileSystem()
{
    // Only a file system this object mounted is unmounted.
    if (m_mounted)
        QProcess::execute(QStringLiteral("umount"), {m_folder});
}

OwnTempFolder::OwnTempFolder()
{
    // Whether TMPDIR was set is kept apart from its value, so a variable that was set but empty is
    // restored as set and not removed.
    m_hadPrevious = qEnvironmentVariableIsSet("TMPDIR");
    m_previous = qgetenv("TMPDIR");
    // m_dir is created before this body runs, so the folder itself is made under the previous
    // temporary path. Only later temporary files land inside it.
    qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
}

QString OwnTempFolder::stagingFolder() const
{
    // The folder name carries the real user id, so the path depends on which user runs the test.
    return path() + QStringLiteral("/quillmoor-%1").arg(::getuid());
}

OwnTempFolder::~OwnTempFolder()
{
    if (m_hadPrevious)
        qputenv("TMPDIR", m_previous);
    else
        qunsetenv("TMPDIR");
}

bool makeFilesOfEveryKind(const QString& folder)
{
    // The lambda captures folder by reference, so every path below is built in the given folder.
    const auto path = [&](const char* name) {
        return folder + QLatin1Char('/') + QLatin1String(name);
    };
    const QString wav = path("tone.wav");
    // LAME's -t leaves the Xing frame out.
    const bool made =
        makeVbrMp3(path("xing.mp3")) &&
        runSox({QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
                QStringLiteral("2"), wav, QStringLiteral("synth"), QStringLiteral("3"),
                QStringLiteral("sine"), QStringLiteral("200-3000"), QStringLiteral("synth"),
                QStringLiteral("3"), QStringLiteral("pinknoise"), QStringLiteral("mix")}) &&
        makeLameMp3(wav, path("noxing.mp3"), {QStringLiteral("-V2"), QStringLiteral("-t")}) &&
        makeLameMp3(wav, path("info.mp3"), {QStringLiteral("-b"), QStringLiteral("128")}) &&
        makeCbrMp3(path("cbr.mp3"), 128) && makeVbrMp3(path("mono22.mp3"), 22050, 1) &&
        makeVbrMp3(path("mpeg25.mp3"), 8000, 1);
    if (!made)
        return false;
    const QByteArray vbr = readAll(path("xing.mp3"));
    // tagged.mp3 is a 310-byte ID3v2 tag, the VBR audio, an APE v2 tag, then ID3v1. The junk
    // phrase is 20 bytes, so 150 copies add 3000 bytes.
    return writeAll(path("tagged.mp3"), id3v2Tag(300) + vbr + apeTag() + id3v1Tag()) &&
           writeAll(path("junk.mp3"), vbr + QByteArray("left over by a tool ").repeated(150)) &&
           writeAll(path("text.mp3"), "These are not the notes you are looking for.\n") &&
           ::mkfifo(QFile::encodeName(path("pipe.mp3")).constData(), 0600) == 0;
}

} // namespace Mp3Fixtures
