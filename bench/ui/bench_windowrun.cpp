// SPDX-License-Identifier: GPL-3.0-or-later
// Converts 2,000 short VBR files (a second each) in the window (offscreen, shown, the status column
// updated for every file) and with batch mode (`quillmoor --convert`), the same files and two jobs,
// and prints both times and their ratio. Goal: ratio at most 1.05, so that the list's statuses
// cost the run nothing that counts. `bench_windowrun N` makes N files instead.

#include "Mp3Fixtures.h"
#include "TestWindow.h"
#include "filelist/FileListModel.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace quillmoor;

namespace {

constexpr int Jobs = 2;

double batchSeconds(const QStringList& sources, const QString& outFolder)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    child.setProcessEnvironment(env);
    child.setStandardOutputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    child.start(QStringLiteral(QUILLMOOR_APP_DIR "/quillmoor"),
                QStringList{QStringLiteral("--convert"), QStringLiteral("--bitrate"), QStringLiteral("128"),
                            QStringLiteral("--jobs"), QString::number(Jobs),
                            QStringLiteral("--output-folder"), outFolder, QStringLiteral("--quiet")} +
                    sources);
    child.waitForFinished(-1);
    const double seconds = clock.nsecsElapsed() / 1e9;
    return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 ? seconds : -1;
}

double windowSeconds(const QStringList& sources, const QString& outFolder)
{
    TestWindow w;
    for (const QString& source : sources)
        w->fileList()->addFileRow(source);
    w.chooseBitRate(QStringLiteral("128 kbps"));
    w.control<QRadioButton>(ObjectName::SaveToFolderOption)->setChecked(true);
    w.control<QLineEdit>(ObjectName::OutputFolderEdit)->setText(outFolder);
    w.settings->storeSetting(QStringLiteral("Jobs"), QString::number(Jobs));
    w->show();
    if (!QTest::qWaitForWindowExposed(w.form.get()))
        return -1;
    QElapsedTimer clock;
    QEventLoop loop;
    double seconds = -1;
    // The end message is shown once the run has ended; waiting sleeps, so the encoders get the cores.
    w.dialogs.onShow = [&](const FakeDialogs::Shown&) {
        seconds = clock.nsecsElapsed() / 1e9;
        loop.quit();
    };
    clock.start();
    w.control<QPushButton>(ObjectName::StartButton)->click();
    loop.exec();
    const QString expected = QStringLiteral("Done.\r%1 of %1 files converted.").arg(sources.size());
    int converted = 0;
    for (int row = 0; row < w->fileList()->count(); ++row)
        converted += w->fileList()->isConverted(row) ? 1 : 0;
    if (w.dialogs.messages().value(0) != expected || converted != sources.size())
        return -1;
    return seconds;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    Mp3Fixtures::OwnTempFolder temp;
    QTemporaryDir work;
    if (QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty()) {
        std::fprintf(stderr, "sox is not installed\n");
        return 1;
    }
    // One VBR file, copied: every file costs the encoder the same.
    const QStringList made = Mp3Fixtures::makeVbrBatch(work.filePath(QStringLiteral("one")), 1, 1.0);
    if (made.isEmpty())
        return 1;
    QDir().mkpath(work.filePath(QStringLiteral("src")));
    QStringList sources;
    for (int i = 1; i <= count; ++i) {
        sources << work.filePath(QStringLiteral("src/track%1.mp3").arg(i, 4, 10, QLatin1Char('0')));
        if (!QFile::copy(made.first(), sources.last()))
            return 1;
    }
    std::printf("windowrun: %d files of 1 s, %d jobs\n", count, Jobs);
    double best[2] = {-1, -1};
    // Batch, window, batch, window: each side gets a cold and a warm turn.
    for (int round = 0; round < 4; ++round) {
        const bool window = round % 2 == 1;
        const QString out = work.filePath(QStringLiteral("out%1").arg(round));
        QDir().mkpath(out);
        const double seconds = window ? windowSeconds(sources, out) : batchSeconds(sources, out);
        if (seconds < 0) {
            std::fprintf(stderr, "windowrun: the %s run did not convert every file\n",
                         window ? "window" : "batch");
            return 1;
        }
        std::printf("windowrun: round %d, %-6s %.2f s\n", round + 1, window ? "window" : "batch", seconds);
        std::fflush(stdout);
        QDir(out).removeRecursively();
        double& b = best[window ? 1 : 0];
        b = b < 0 ? seconds : std::min(b, seconds);
    }
    std::printf("windowrun: best batch %.2f s, best window %.2f s, ratio window/batch %.3f (goal <= 1.05)\n",
                best[0], best[1], best[1] / best[0]);
    return 0;
}
