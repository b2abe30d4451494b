// SPDX-License-Identifier: GPL-3.0-or-later
// The window and the command line are two faces of one engine: they offer the same bit rates and
// convert the same folder to the same files.
#include "Mp3Fixtures.h"
#include "ProgramRuns.h"
#include "TestPaths.h"
#include "TestWindow.h"
#include "app/CommandLine.h"
#include "filelist/FileListModel.h"
#include "mp3/Mp3FrameReader.h"
#include "ui/ObjectNames.h"

#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmoor;
using namespace Mp3Fixtures;

// Checks that batch mode and the main window share one conversion engine. The first test requires
// the window's bit-rate entries to be the command line's rates written as "N kbps", in the same
// order. The second builds a folder holding three copies of a generated VBR MP3 and one text file,
// and converts it with the program as a child process that has no display. It then converts the
// same folder through a TestWindow at the same bit rate and compares the two output trees byte for
// byte. The batch output is the reference, so the batch run comes first.
class TestWindowAndBatch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bitRatesAreThoseOfTheWindow();
    void convertsWithoutDisplayAsTheWindowDoes();
};

void TestWindowAndBatch::bitRatesAreThoseOfTheWindow()
{
    QStringList entries;
    // Each rate is put into the window's wording, so 96 becomes "96 kbps".
    for (int rate : CommandLine::bitRates())
        entries.append(QString::number(rate) + QStringLiteral(" kbps"));
    QCOMPARE(entries, MainWindow::bitRateEntries());
}

// The same folder converted by `--convert` and through the window gives the same files, byte for
// byte: one engine, one gathering of the folder.
void TestWindowAndBatch::convertsWithoutDisplayAsTheWindowDoes()
{
    QTemporaryDir fixtures;
    const QString song = fixtures.filePath(QStringLiteral("short.mp3"));
    QVERIFY(makeVbrMp3(song));
    OwnTempFolder temp;
    QTemporaryDir work;
    // Two files use lower-case ".mp3" and one uses ".MP3" inside a subfolder whose name has a
    // space, so the count of 3 below needs both spellings and the subfolder search.
    for (const char* name : {"music/a.mp3", "music/b.mp3", "music/Disc 2/c.MP3"}) {
        const QString path = work.filePath(QLatin1String(name));
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QVERIFY(QFile::copy(song, path));
    }
    // This file must be left out by both runs, or the totals of 3 below would become 4.
    QVERIFY(writeAll(work.filePath(QStringLiteral("music/notes.txt")), "not music"));
    // Made empty and passed as XDG_CONFIG_HOME below, so the child looks up its configuration in a
    // fresh folder.
    QVERIFY(QDir().mkpath(work.filePath(QStringLiteral("config"))));
    QVERIFY(QDir().mkpath(work.filePath(QStringLiteral("out"))));

    // Batch mode on a machine without any display: a window could not even start there.
    QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
    // With the display variables gone and xcb forced, any attempt by the child to open a window
    // fails, so a zero exit shows that batch mode needs no display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "QUILLMOOR_SOX"})
        noDisplay.remove(QString::fromLatin1(name));
    noDisplay.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    noDisplay.insert(QStringLiteral("XDG_CONFIG_HOME"), work.filePath(QStringLiteral("config")));
    QProcess process;
    process.setProcessEnvironment(noDisplay);
    // The relative arguments "out" and "music" resolve against this folder.
    process.setWorkingDirectory(work.path());
    process.start(TestPaths::program(),
                  {"--convert", "--bitrate", "96", "--jobs", "2", "--output-folder", "out", "music"});
    const ProgramRuns::Finished batch = ProgramRuns::waitForProgram(process);
    QCOMPARE(batch.exitCode, 0);
    QCOMPARE(batch.out, QStringLiteral("Done.\n3 of 3 files converted.\n"));
    // SkipEmptyParts drops the empty piece after the last newline, so three lines means three
    // reports.
    const QStringList lines = batch.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    // With two jobs the files may finish in any order, so the pattern accepts any index from 1 to
    // 3 and either extension.
    for (const QString& line : lines)
        QVERIFY2(QRegularExpression(QStringLiteral("^\\[[1-3]/3\\] converted: .*/music/.*\\.(mp3|MP3)$"))
                     .match(line)
                     .hasMatch(),
                 qPrintable(line));
    const QString batchOut = work.filePath(QStringLiteral("out"));
    // The folder given keeps its tree below the output folder.
    QCOMPARE(ProgramRuns::filesBelow(batchOut),
             QStringList({"music/Disc 2/c.MP3", "music/a.mp3", "music/b.mp3"}));

    TestWindow w;
    // The window gathers the folder the same way, skipping notes.txt and searching "Disc 2", which
    // gives 3 rows.
    w->addCommandLinePaths({work.filePath(QStringLiteral("music"))});
    QCOMPARE(w->fileList()->count(), 3);
    const QString windowOut = work.filePath(QStringLiteral("window-out"));
    QVERIFY(QDir().mkpath(windowOut));
    w.chooseBitRate(QStringLiteral("96 kbps"));
    w.control<QRadioButton>(ObjectName::SaveToFolderOption)->setChecked(true);
    w.control<QLineEdit>(ObjectName::OutputFolderEdit)->setText(windowOut);
    w->show();
    w.control<QPushButton>(ObjectName::StartButton)->click();
    // The conversion runs in the background, and this polls for up to 120 seconds until it ends.
    QTRY_VERIFY_WITH_TIMEOUT(!w->isConverting(), 120000);
    // This is the batch's standard output with the line break shown as a carriage return and no
    // trailing newline.
    QCOMPARE(w.dialogs.messages(), QStringList{QStringLiteral("Done.\r3 of 3 files converted.")});

    // The relative paths must match first, so the loop below can find every file in both trees.
    QCOMPARE(ProgramRuns::filesBelow(windowOut), ProgramRuns::filesBelow(batchOut));
    for (const QString& name : ProgramRuns::filesBelow(batchOut)) {
        const QByteArray result = readAll(batchOut + QLatin1Char('/') + name);
        // Each result must also parse as valid MPEG frames, so two identical broken outputs still
        // fail.
        QVERIFY(readMp3Frames(batchOut + QLatin1Char('/') + name).valid);
        QVERIFY2(result == readAll(windowOut + QLatin1Char('/') + name), qPrintable(name));
    }
}

QTEST_MAIN(TestWindowAndBatch)
#include "tst_windowandbatch.moc"
