// SPDX-License-Identifier: GPL-3.0-or-later
// Plans the output names of 10,000 files that share one name ("01.mp3" in 10,000 album folders)
// and of 10,000 files with different names, into one output folder, and prints both times and
// their ratio. Goal: the shared name within 2 x the different names.

#include "engine/ConversionRequest.h"
#include "engine/OutputNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace quillmoor;

namespace {

constexpr int FileCount = 10000;
constexpr int Rounds = 3;

bool touch(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

// The best of a few rounds, in milliseconds; every round plans the whole list.
double planMilliseconds(const ConversionRequest& request, int* numbered)
{
    double best = 1e300;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        const QList<PlannedOutput> plans = planOutputs(request);
        best = std::min(best, clock.nsecsElapsed() / 1e6);
        *numbered = int(std::count_if(plans.cbegin(), plans.cend(),
                                      [](const PlannedOutput& plan) { return plan.savedUnderAnotherName; }));
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out"));
    const QString different = dir.filePath(QStringLiteral("different"));
    if (!QDir().mkpath(out) || !QDir().mkpath(different)) {
        std::fprintf(stderr, "bench_outputnames: the folders cannot be made\n");
        return 1;
    }
    ConversionRequest shared, distinct;
    shared.bitRate = distinct.bitRate = 128;
    shared.outputFolder = distinct.outputFolder = out;
    for (int i = 0; i < FileCount; ++i) {
        const QString album = dir.filePath(QStringLiteral("albums/%1").arg(i));
        const QString one = album + QStringLiteral("/01.mp3");
        const QString other = different + QStringLiteral("/%1.mp3").arg(i, 5, 10, QLatin1Char('0'));
        if (!QDir().mkpath(album) || !touch(one) || !touch(other)) {
            std::fprintf(stderr, "bench_outputnames: the files cannot be made\n");
            return 1;
        }
        shared.files.append(one);
        distinct.files.append(other);
    }
    int sharedNumbered = 0, distinctNumbered = 0;
    const double sharedMs = planMilliseconds(shared, &sharedNumbered);
    const double distinctMs = planMilliseconds(distinct, &distinctNumbered);
    std::printf("Planning %d output names (best of %d):\n", FileCount, Rounds);
    std::printf("  one shared name:  %8.1f ms (%d saved under a numbered name)\n", sharedMs, sharedNumbered);
    std::printf("  different names:  %8.1f ms (%d saved under a numbered name)\n", distinctMs,
                distinctNumbered);
    std::printf("  ratio shared / different: %.2f x (goal: at most 2 x)\n", sharedMs / distinctMs);
    return 0;
}
