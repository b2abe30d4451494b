// SPDX-License-Identifier: GPL-3.0-or-later
// Facts of 20,000 files per second: from their Xing frames (the list's and --info's way for files
// that have one), and by walking every frame (the way for files without one). The files are hard
// links to a few VBR files of 30 s made by sox, so that the figures are those of reading, from the
// page cache, not of the disk.
#include "Mp3Fixtures.h"
#include "mp3/SourceFacts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

using namespace quillmoor;

namespace {

constexpr int FileCount = 20000;
constexpr int DistinctFiles = 10;
constexpr double Seconds = 30.0;

double filesPerSecond(const QStringList& files, FactsReading reading, qint64* frames)
{
    QElapsedTimer clock;
    clock.start();
    *frames = 0;
    for (const QString& file : files) {
        const SourceFacts facts = readSourceFacts(file, reading);
        if (!facts.isMp3())
            return -1;
        *frames += facts.audioFrames;
    }
    return files.size() / (clock.nsecsElapsed() / 1e9);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QStringList sources = Mp3Fixtures::makeVbrBatch(dir.path(), DistinctFiles, Seconds);
    if (sources.size() != DistinctFiles)
        return 1;
    QStringList files;
    for (int i = 0; i < FileCount; ++i) {
        files.append(dir.filePath(QStringLiteral("link%1.mp3").arg(i)));
        if (::link(QFile::encodeName(sources.at(i % DistinctFiles)).constData(),
                   QFile::encodeName(files.last()).constData()) != 0)
            return 1;
    }
    qint64 headerFrames = 0, walkedFrames = 0;
    const double fromHeaders = filesPerSecond(files, FactsReading::HeaderWhenPresent, &headerFrames);
    const double byWalk = filesPerSecond(files, FactsReading::EveryFrame, &walkedFrames);
    if (fromHeaders < 0 || byWalk < 0 || headerFrames != walkedFrames) {
        std::fprintf(stderr, "sourcefacts: the files did not read alike\n");
        return 1;
    }
    std::printf("sourcefacts: %d files (%.0f s VBR, 44.1 kHz): from Xing frames %.0f files/s, "
                "by walking every frame %.0f files/s\n",
                FileCount, Seconds, fromHeaders, byWalk);
    return 0;
}
