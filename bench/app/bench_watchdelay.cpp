// SPDX-License-Identifier: GPL-3.0-or-later
// Watch mode's delay from a file's close to its conversion starting: `quillmoor --watch` (no
// display, one job) over an empty folder, then 20 short VBR files written into it one after the
// other by a plain writer; the encoder is the real sox behind a stand-in that notes the time it was
// started. Prints the median and the longest delay. Goal: under 1 s.

#include "Mp3Fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// Each file is written only after the previous one's "converted" line has arrived, so the watch
// never has more than one new file waiting.
constexpr int Arrivals = 20;
// In milliseconds: the limit for each wait on the watch's output and for its exit after terminate.
constexpr int Patience = 120000;

qint64 nowNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// closedNs is set right after close returns, even when the write or close failed. O_EXCL makes the
// open fail if the file already exists.
bool writeFile(const QString& path, const QByteArray& bytes, qint64* closedNs)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    const bool closed = ::close(fd) == 0;
    *closedNs = nowNs();
    return written && closed;
}

// Output builds up in `said` across calls, so a line read along with an earlier one is still
// found; returns false after Patience ms with no new output.
bool waitForLine(QProcess& watch, QByteArray& said, const QByteArray& line)
{
    while (!said.contains(line)) {
        if (!watch.waitForReadyRead(Patience))
            return false;
        said += watch.readAllStandardOutput();
    }
    return true;
}

// The first time the stand-in encoder was started at or after `sinceNs`.
qint64 startedAfter(const QString& stamps, qint64 sinceNs)
{
    QFile file(stamps);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    qint64 first = -1;
    for (const QByteArray& line : file.readAll().split('\n')) {
        bool ok = false;
        const qint64 at = line.trimmed().toLongLong(&ok);
        // Lines that do not parse are skipped, such as the empty piece after the last newline.
        // Stamps before the close belong to earlier files. Example: stamps 100, 250 and 400 with
        // sinceNs 200 give 250.
        if (ok && at >= sinceNs && (first < 0 || at < first))
            first = at;
    }
    return first;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir work;
    const QString source = work.filePath(QStringLiteral("source.mp3"));
    const QString stamps = work.filePath(QStringLiteral("started"));
    const QString encoder = work.filePath(QStringLiteral("sox"));
    if (!Mp3Fixtures::makeVbrMp3(source, 44100, 2, 2.0) || !QDir(work.path()).mkpath(QStringLiteral("in")) ||
        !QDir(work.path()).mkpath(QStringLiteral("out")) ||
        !Mp3Fixtures::writeScript(encoder,
                                  QStringLiteral("date +%s%N >> '%1'\nexec sox \"$@\"\n").arg(stamps)))
        return 1;
    const QByteArray bytes = Mp3Fixtures::readAll(source);

    QProcess watch;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QUILLMOOR_SOX"), encoder);
    watch.setProcessEnvironment(env);
    watch.setWorkingDirectory(work.path());
    watch.start(QStringLiteral(QUILLMOOR_APP_DIR "/quillmoor"),
                {"--watch", "in", "--bitrate", "128", "--jobs", "1", "--output-folder", "out"});
    QByteArray said;
    if (!waitForLine(watch, said, "Watching ")) {
        std::fprintf(stderr, "the watch did not start\n");
        return 1;
    }
    std::vector<double> delays;
    for (int i = 0; i < Arrivals; ++i) {
        const QString path = work.filePath(QStringLiteral("in/%1.mp3").arg(i));
        qint64 closedNs = 0;
        if (!writeFile(path, bytes, &closedNs))
            return 1;
        if (!waitForLine(watch, said, QFile::encodeName(QStringLiteral("converted: ") + path))) {
            std::fprintf(stderr, "%s was not converted\n", qPrintable(path));
            return 1;
        }
        const qint64 started = startedAfter(stamps, closedNs);
        if (started < 0)
            return 1;
        // Nanoseconds to milliseconds: a close at 1,000,000,000 and a stamp at 1,250,000,000 give
        // 250 ms.
        delays.push_back(double(started - closedNs) / 1e6);
    }
    watch.terminate();
    watch.waitForFinished(Patience);
    std::sort(delays.begin(), delays.end());
    std::printf("Watch mode, from a file's close to its encoder starting, %d files:\n", Arrivals);
    // After sorting, index size/2 is the median; with 20 delays that is index 10, the upper of the
    // two middle values.
    std::printf("  median %.1f ms, longest %.1f ms (goal: under 1000 ms)\n", delays[delays.size() / 2],
                delays.back());
    return 0;
}
