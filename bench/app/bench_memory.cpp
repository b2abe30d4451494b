// SPDX-License-Identifier: GPL-3.0-or-later
// Peak memory (the largest resident set, from the child's resource usage) of the real program's
// batch mode (`quillmoor --convert`, no display) over files that are large for what they hold: a
// 512 MB file that starts with an ID3 header and holds no audio, and songs with a 100 MB cover
// picture, one at a time and three at once, and one with an ID3v1 tag after its audio; and, for
// comparison, a long song without tags (40 MB, 43 minutes at 128 kbps). Goal: at most 64 MB plus
// 8 MB per job.

#include "Mp3Fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr qint64 MB = 1024 * 1024;

// Pseudo-random bytes, written in pieces (so that no tag or frame length is all zeros).
bool appendRandom(QFile& file, qint64 size, quint64 seed)
{
    QByteArray piece(MB, '\0');
    quint64 state = seed | 1;
    for (qint64 done = 0; done < size;) {
        const qint64 n = std::min(MB, size - done);
        for (qint64 i = 0; i + 8 <= n; i += 8) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            std::memcpy(piece.data() + i, &state, 8);
        }
        if (file.write(piece.constData(), n) != n)
            return false;
        done += n;
    }
    return true;
}

QByteArray syncSafe(quint32 value)
{
    QByteArray bytes;
    for (int i = 3; i >= 0; --i)
        bytes += char((value >> (7 * i)) & 0x7f);
    return bytes;
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes;
    for (int i = 3; i >= 0; --i)
        bytes += char((value >> (8 * i)) & 0xff);
    return bytes;
}

// An ID3v2 header whose tag runs past the end, then random bytes: no audio anywhere.
bool makeNoAudio(const QString& path, qint64 size, quint64 seed)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QByteArray("ID3\x03\0\0", 6) + syncSafe(0x0fffffff));
    return appendRandom(file, size - 10, seed);
}

// A short VBR song whose ID3v2.3 tag holds a title and a cover picture of `pictureBytes`, with an
// ID3v1 tag after the audio when asked.
bool makeSongWithCover(const QString& path, qint64 pictureBytes, quint64 seed, bool id3v1 = false)
{
    const QString song = path + QStringLiteral(".audio.mp3");
    if (!Mp3Fixtures::makeVbrMp3(song))
        return false;
    const QByteArray audio = Mp3Fixtures::readAll(song);
    QFile::remove(song);
    const QByteArray title =
        QByteArray("TIT2") + bigEndian(6) + QByteArray(2, '\0') + QByteArray(1, '\0') + "Cover";
    const QByteArray pictureHead = QByteArray(1, '\0') + "image/jpeg" + '\0' + '\x03' + '\0';
    const qint64 pictureFrame = 10 + pictureHead.size() + pictureBytes;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QByteArray("ID3\x03\0\0", 6) + syncSafe(quint32(title.size() + pictureFrame)) + title);
    file.write(QByteArray("APIC") + bigEndian(quint32(pictureFrame - 10)) + QByteArray(2, '\0') +
               pictureHead);
    const QByteArray trailing = id3v1 ? QByteArray("TAG") + QByteArray(125, ' ') : QByteArray();
    return appendRandom(file, pictureBytes, seed) && file.write(audio) == audio.size() &&
           file.write(trailing) == trailing.size();
}

struct Peak {
    double megabytes = -1; // the program with the encoders it ran (the largest of them)
    double own = -1;       // the program itself, last seen while it ran
    int exitCode = -1;
};

// The largest resident set so far of a running process, in MB; -1 when it cannot be read.
double highWaterMark(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return -1;
}

// Runs `quillmoor --convert` and takes its largest resident set from wait4 (which counts the
// encoders it ran too, and what the child started from: this process's memory when it forked), and
// its own from /proc while it runs.
Peak convert(const QStringList& files, int jobs, const QString& outFolder)
{
    QStringList arguments{QStringLiteral(QUILLMOOR_APP_DIR "/quillmoor"),
                          QStringLiteral("--convert"),
                          QStringLiteral("--bitrate"),
                          QStringLiteral("128"),
                          QStringLiteral("--jobs"),
                          QString::number(jobs),
                          QStringLiteral("--output-folder"),
                          outFolder,
                          QStringLiteral("--quiet")};
    arguments += files;
    std::vector<QByteArray> bytes;
    for (const QString& a : arguments)
        bytes.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    // fork, not a spawn that shares this process's memory: the kernel counts the memory a program
    // starts from in its peak, and a forked child starts from what this process holds now (about
    // 20 MB, files made in pieces), not from the most it ever held.
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execve(argv[0], argv.data(), environ);
        ::_exit(127);
    }
    ::close(null);
    if (pid < 0)
        return {};
    int status = 0;
    struct rusage usage {};
    double own = -1;
    for (;;) {
        const pid_t ended = ::wait4(pid, &status, WNOHANG, &usage);
        if (ended == pid)
            break;
        if (ended < 0)
            return {};
        own = std::max(own, highWaterMark(pid));
        ::usleep(2000);
    }
    return {usage.ru_maxrss / 1024.0, own, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    Mp3Fixtures::OwnTempFolder temp;
    QTemporaryDir work;
    if (QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty()) {
        std::fprintf(stderr, "sox is not installed\n");
        return 1;
    }
    QStringList noAudio, covers;
    for (int i = 0; i < 3; ++i) {
        noAudio << work.filePath(QStringLiteral("no-audio-%1.mp3").arg(i));
        covers << work.filePath(QStringLiteral("cover-%1.mp3").arg(i));
        if (!makeNoAudio(noAudio.back(), 512 * MB, 11 + i) ||
            !makeSongWithCover(covers.back(), 100 * MB, 23 + i)) {
            std::fprintf(stderr, "the files could not be made\n");
            return 1;
        }
    }
    // The encoder's decoder reads a copy of the audio alone when nothing follows the last frame;
    // with an ID3v1 tag after it, the source itself unless its leading tag is large.
    const QString coverAndId3v1 = work.filePath(QStringLiteral("cover-id3v1.mp3"));
    if (!makeSongWithCover(coverAndId3v1, 100 * MB, 29, true))
        return 1;
    const QString small = work.filePath(QStringLiteral("small.mp3"));
    if (!makeSongWithCover(small, 20 * 1024, 5))
        return 1;
    // The frames of one second of constant bit rate, 2,500 times over.
    const QString second = work.filePath(QStringLiteral("second.mp3"));
    const QString longSong = work.filePath(QStringLiteral("long.mp3"));
    {
        QFile file(longSong);
        if (!Mp3Fixtures::makeCbrMp3(second, 128, 44100, 2, 1.0) || !file.open(QIODevice::WriteOnly))
            return 1;
        const QByteArray frames = Mp3Fixtures::readAll(second);
        for (int i = 0; i < 2500; ++i)
            file.write(frames);
    }
    std::printf("files: 512 MB, an ID3 header and no audio; a 3 s song with a 100 MB cover picture\n");

    struct Case {
        const char* name;
        QStringList files;
        int jobs;
        int expectedExit; // 0: every file converted, 1: none could be
    };
    const Case cases[] = {
        {"a 3 s song with a 20 KB cover (for comparison)", {small}, 1, 0},
        {"a 512 MB file with no audio", noAudio.mid(0, 1), 1, 1},
        {"three 512 MB files with no audio, 3 jobs", noAudio, 3, 1},
        {"a song with a 100 MB cover", covers.mid(0, 1), 1, 0},
        {"three songs with 100 MB covers, 3 jobs", covers, 3, 0},
        {"a song with a 100 MB cover and an ID3v1 tag", {coverAndId3v1}, 1, 0},
        {"a 43-minute song without tags (40 MB)", {longSong}, 1, 0},
    };
    bool allWithin = true, allAsExpected = true;
    int n = 0;
    for (const Case& c : cases) {
        const QString out = work.filePath(QStringLiteral("out%1").arg(++n));
        QDir().mkpath(out);
        const Peak peak = convert(c.files, c.jobs, out);
        const double goal = 64.0 + 8.0 * c.jobs;
        const bool within = peak.megabytes >= 0 && peak.megabytes <= goal;
        bool asExpected = peak.exitCode == c.expectedExit;
        // Each converted result keeps its cover.
        for (const QString& file : c.files)
            if (c.expectedExit == 0)
                asExpected =
                    asExpected && QFileInfo(out + QLatin1Char('/') + QFileInfo(file).fileName()).size() >
                                      QFileInfo(file).size() - 200 * 1024;
        allWithin = allWithin && within;
        allAsExpected = allAsExpected && asExpected;
        std::printf("%-48s peak %6.1f MB (the program itself %5.1f MB), goal <= %.0f MB (64 + 8 x %d jobs) "
                    "%s; exit %d%s\n",
                    c.name, peak.megabytes, peak.own, goal, c.jobs, within ? "OK" : "MISSED", peak.exitCode,
                    asExpected ? "" : " (NOT AS EXPECTED)");
        std::fflush(stdout);
        QDir(out).removeRecursively();
    }
    std::printf("every case within its goal: %s\n", allWithin ? "yes" : "NO");
    std::printf("every case converted as expected: %s\n", allAsExpected ? "yes" : "NO");
    return allWithin && allAsExpected ? 0 : 1;
}
