// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mp3Fixtures.h"
#include "ProgramRuns.h"
#include "TestPaths.h"
#include "TestWindow.h"
#include "filelist/FileListModel.h"
#include "mp3/Mp3FrameReader.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <memory>
#include <unistd.h>

using namespace quillmoor;
using namespace Mp3Fixtures;

namespace {

const QString Program = TestPaths::program();

using ProgramRuns::Finished;

} // namespace

class TestBatchConversion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void convertsWithoutDisplayAsTheWindowDoes();
    void exitStatus_data();
    void exitStatus();
    void readsAndWritesNoSettings();
    void replaceOriginalsAsksNothing();
    void filesWithNamesNotUtf8AreNotConvertedSilently();
    void progress_data();
    void progress();
    void interruptLeavesEveryOriginal_data();
    void interruptLeavesEveryOriginal();
    void twoRunsAtOnceWithTheSameTmpdir();
    void killedRunIsSweptByTheNextStart();
    void controlCharactersInNamesAreEscaped();
    void everyFailureIsNamed();
    void fileSystemWithoutModesConverts();

private:
    // The environment of a machine without any display: a window could not even start here.
    QProcessEnvironment noDisplay() const;
    // Starts `quillmoor ARGS` with no display in the given process and working folder.
    void startBatch(QProcess& process, const QStringList& arguments) const;
    Finished runBatch(const QStringList& arguments) const;
    QString copyOf(const QString& fixture, const QString& relativePath) const;
    // Where runs stage their encoder, each in a folder of its own.
    QString stagingFolder() const { return m_temp->stagingFolder(); }

    QTemporaryDir m_fixtures;
    QString m_short; // a VBR file of 3 s
    QString m_long;  // a VBR file of 60 s
    std::unique_ptr<OwnTempFolder> m_temp;
    std::unique_ptr<QTemporaryDir> m_work;
};

void TestBatchConversion::initTestCase()
{
    m_short = m_fixtures.filePath(QStringLiteral("short.mp3"));
    m_long = m_fixtures.filePath(QStringLiteral("long.mp3"));
    QVERIFY(makeVbrMp3(m_short));
    QVERIFY(makeVbrMp3(m_long, 44100, 2, 60));
}

void TestBatchConversion::init()
{
    m_temp = std::make_unique<OwnTempFolder>();
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(m_work->filePath(QStringLiteral("config"))));
    QVERIFY(QDir().mkpath(m_work->filePath(QStringLiteral("out"))));
}

void TestBatchConversion::cleanup()
{
    m_work.reset();
    m_temp.reset();
}

QProcessEnvironment TestBatchConversion::noDisplay() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "QUILLMOOR_SOX"})
        env.remove(QString::fromLatin1(name));
    // The X11 platform without a display: any attempt to open a window would end the program.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_work->filePath(QStringLiteral("config")));
    return env;
}

void TestBatchConversion::startBatch(QProcess& process, const QStringList& arguments) const
{
    process.setProcessEnvironment(noDisplay());
    process.setWorkingDirectory(m_work->path());
    process.start(Program, arguments);
}

Finished TestBatchConversion::runBatch(const QStringList& arguments) const
{
    QProcess process;
    startBatch(process, arguments);
    return ProgramRuns::waitForProgram(process);
}

QString TestBatchConversion::copyOf(const QString& fixture, const QString& relativePath) const
{
    const QString path = m_work->filePath(relativePath);
    QDir().mkpath(QFileInfo(path).path());
    return QFile::copy(fixture, path) ? path : QString();
}

// The same folder converted by `--convert` and through the window gives the same files, byte for
// byte: one engine, one gathering of the folder.
void TestBatchConversion::convertsWithoutDisplayAsTheWindowDoes()
{
    for (const char* name : {"music/a.mp3", "music/b.mp3", "music/Disc 2/c.MP3"})
        QVERIFY(!copyOf(m_short, QLatin1String(name)).isEmpty());
    QVERIFY(writeAll(m_work->filePath(QStringLiteral("music/notes.txt")), "not music"));

    const Finished batch =
        runBatch({"--convert", "--bitrate", "96", "--jobs", "2", "--output-folder", "out", "music"});
    QCOMPARE(batch.exitCode, 0);
    QCOMPARE(batch.out, QStringLiteral("Done.\n3 of 3 files converted.\n"));
    const QStringList lines = batch.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    for (const QString& line : lines)
        QVERIFY2(QRegularExpression(QStringLiteral("^\\[[1-3]/3\\] converted: .*/music/.*\\.(mp3|MP3)$"))
                     .match(line)
                     .hasMatch(),
                 qPrintable(line));
    const QString batchOut = m_work->filePath(QStringLiteral("out"));
    // The folder given keeps its tree below the output folder.
    QCOMPARE(ProgramRuns::filesBelow(batchOut),
             QStringList({"music/Disc 2/c.MP3", "music/a.mp3", "music/b.mp3"}));

    TestWindow w;
    w->addCommandLinePaths({m_work->filePath(QStringLiteral("music"))});
    QCOMPARE(w->fileList()->count(), 3);
    const QString windowOut = m_work->filePath(QStringLiteral("window-out"));
    QVERIFY(QDir().mkpath(windowOut));
    w.chooseBitRate(QStringLiteral("96 kbps"));
    w.control<QRadioButton>(ObjectName::SaveToFolderOption)->setChecked(true);
    w.control<QLineEdit>(ObjectName::OutputFolderEdit)->setText(windowOut);
    w->show();
    w.control<QPushButton>(ObjectName::StartButton)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w->isConverting(), 120000);
    QCOMPARE(w.dialogs.messages(), QStringList{QStringLiteral("Done.\r3 of 3 files converted.")});

    QCOMPARE(ProgramRuns::filesBelow(windowOut), ProgramRuns::filesBelow(batchOut));
    for (const QString& name : ProgramRuns::filesBelow(batchOut)) {
        const QByteArray result = readAll(batchOut + QLatin1Char('/') + name);
        QVERIFY(readMp3Frames(batchOut + QLatin1Char('/') + name).valid);
        QVERIFY2(result == readAll(windowOut + QLatin1Char('/') + name), qPrintable(name));
    }
}

void TestBatchConversion::exitStatus_data()
{
    QTest::addColumn<QStringList>("files"); // made in the work folder: "*.mp3" real, "bad" text, "dir/" empty
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");

    QTest::newRow("every file converted") << QStringList{"a.mp3", "b.mp3"} << QStringList{"a.mp3", "b.mp3"}
                                          << 0 << "Done.\n2 of 2 files converted.\n";
    QTest::newRow("a text file named .mp3")
        << QStringList{"a.mp3", "bad.mp3"} << QStringList{"a.mp3", "bad.mp3"} << 1
        << "Done.\n1 of 2 files converted.\n\nNot converted:\nWORK/bad.mp3: not an MP3 file";
    // A mistyped name is said at once (on standard error) and is not one of the files.
    QTest::newRow("a file that is not there") << QStringList{"a.mp3"} << QStringList{"a.mp3", "gone.mp3"} << 1
                                              << "Done.\n1 of 1 files converted.\n";
    QTest::newRow("a folder named with a question mark")
        << QStringList{"lib/a.mp3", "lib/The Who/Who Are You?/b.mp3"} << QStringList{"lib"} << 0
        << "Done.\n2 of 2 files converted.\n";
    QTest::newRow("a folder without MP3 files")
        << QStringList{"empty/"} << QStringList{"empty"} << 0 << "Done.\n0 of 0 files converted.\n";
}

void TestBatchConversion::exitStatus()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    for (const QString& file : files) {
        if (file.endsWith(QLatin1Char('/')))
            QVERIFY(QDir().mkpath(m_work->filePath(file)));
        else if (file.startsWith(QLatin1String("bad")))
            QVERIFY(writeAll(m_work->filePath(file), "this is text"));
        else
            QVERIFY(!copyOf(m_short, file).isEmpty());
    }
    const Finished batch =
        runBatch(QStringList{"--convert", "--bitrate", "128", "--output-folder", "out"} + arguments);
    QCOMPARE(batch.exitCode, status);
    QVERIFY2(batch.out.startsWith(out.replace(QStringLiteral("WORK"), m_work->path())),
             qPrintable(batch.out));
}

// Batch mode takes every choice from its command line: a settings file that says otherwise is
// neither read nor changed, and none is made.
void TestBatchConversion::readsAndWritesNoSettings()
{
    QVERIFY(!copyOf(m_short, QStringLiteral("a.mp3")).isEmpty());
    QVERIFY(writeAll(m_work->filePath(QStringLiteral("out/a.mp3")), "the user's own file"));
    const QString settingsFile = m_work->filePath(QStringLiteral("config/Marrowby.conf"));
    const QByteArray settings = "[Quillmoor]\nIfExists=Overwrite\nJobs=junk\nkbps=8 kbps\nText1=/nowhere/\n";
    QVERIFY(writeAll(settingsFile, settings));
    const QDateTime modified = QFileInfo(settingsFile).lastModified();

    const Finished batch = runBatch({"--convert", "--bitrate", "128", "--output-folder", "out", "a.mp3"});
    QCOMPARE(batch.exitCode, 0);
    QCOMPARE(readAll(m_work->filePath(QStringLiteral("out/a.mp3"))), QByteArray("the user's own file"));
    const Mp3Scan result = readMp3Frames(m_work->filePath(QStringLiteral("out/a (2).mp3")));
    QVERIFY(result.valid);
    QCOMPARE(result.bitRates, QList<int>{128});
    QCOMPARE(readAll(settingsFile), settings);
    QCOMPARE(QFileInfo(settingsFile).lastModified(), modified);
    QCOMPARE(
        QDir(m_work->filePath(QStringLiteral("config"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
        QStringList{QStringLiteral("Marrowby.conf")});

    QVERIFY(QFile::remove(settingsFile));
    QCOMPARE(runBatch({"--convert", "--bitrate", "128", "--output-folder", "out", "a.mp3"}).exitCode, 0);
    QVERIFY(QDir(m_work->filePath(QStringLiteral("config"))).isEmpty());
}

// A folder's MP3 file whose name is not UTF-8 cannot be converted: the run says so and does not
// end with success.
// --replace-originals is the user's explicit word: the run replaces the originals without a
// question, whatever the window was told about asking.
void TestBatchConversion::replaceOriginalsAsksNothing()
{
    const QString a = copyOf(m_short, QStringLiteral("lib/a.mp3"));
    const QString b = copyOf(m_short, QStringLiteral("lib/b.mp3"));
    QVERIFY(!a.isEmpty() && !b.isEmpty());
    QProcess process;
    startBatch(process, {"--convert", "--bitrate", "128", "--replace-originals", "lib"});
    // Standard input stays open: a question waiting for an answer would keep the run from ending.
    const Finished batch = ProgramRuns::waitForProgram(process);
    QCOMPARE(batch.exitCode, 0);
    QCOMPARE(batch.out, QStringLiteral("Done.\n2 of 2 files converted.\n"));
    QVERIFY2(!batch.err.contains(QStringLiteral("Replace")), qPrintable(batch.err));
    for (const QString& original : {a, b})
        QCOMPARE(readMp3Frames(original).bitRates, QList<int>{128});
}

void TestBatchConversion::filesWithNamesNotUtf8AreNotConvertedSilently()
{
    QVERIFY(!copyOf(m_short, QStringLiteral("lib/a.mp3")).isEmpty());
    const QByteArray odd = QFile::encodeName(m_work->filePath(QStringLiteral("lib/"))) + "b\xff.mp3";
    const QByteArray audio = readAll(m_short);
    FILE* file = std::fopen(odd.constData(), "wb");
    QVERIFY(file);
    QCOMPARE(std::fwrite(audio.constData(), 1, size_t(audio.size()), file), size_t(audio.size()));
    std::fclose(file);

    const Finished batch = runBatch({"--convert", "--bitrate", "128", "--output-folder", "out", "lib"});
    QCOMPARE(batch.exitCode, 1);
    QVERIFY2(batch.err.contains(QStringLiteral("1 MP3 file(s) with names that are not valid UTF-8 cannot be "
                                               "converted and were left out.")),
             qPrintable(batch.err));
    QVERIFY(batch.out.startsWith(QStringLiteral("Done.\n1 of 1 files converted.")));
    QCOMPARE(ProgramRuns::filesBelow(m_work->filePath(QStringLiteral("out"))),
             QStringList{QStringLiteral("lib/a.mp3")});
}

// Progress on a terminal is one redrawn line; --quiet shows none. (Standard error that is not a
// terminal gets one line per finished file, as the first test shows.)
void TestBatchConversion::progress_data()
{
    QTest::addColumn<bool>("quiet");
    QTest::newRow("terminal") << false;
    QTest::newRow("terminal, quiet") << true;
}

void TestBatchConversion::progress()
{
    QFETCH(bool, quiet);
    if (QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty())
        QSKIP("script (util-linux) is needed for a terminal");
    QVERIFY(!copyOf(m_short, QStringLiteral("a.mp3")).isEmpty());
    QVERIFY(!copyOf(m_short, QStringLiteral("b.mp3")).isEmpty());
    QString command = Program + QStringLiteral(" --convert --bitrate 64 --output-folder out a.mp3 b.mp3");
    if (quiet)
        command += QStringLiteral(" --quiet");
    // script runs the command with a terminal as its standard streams and copies what it shows.
    QProcess terminal;
    terminal.setProcessEnvironment(noDisplay());
    terminal.setWorkingDirectory(m_work->path());
    terminal.start(QStringLiteral("script"), {"-qec", command, "/dev/null"});
    QVERIFY(terminal.waitForFinished(120000));
    QCOMPARE(terminal.exitCode(), 0);
    const QString shown = QString::fromUtf8(terminal.readAllStandardOutput());
    QVERIFY2(shown.endsWith(QStringLiteral("Done.\r\n2 of 2 files converted.\r\n")), qPrintable(shown));
    QVERIFY(!shown.contains(QStringLiteral("] converted: ")));
    if (quiet) {
        QVERIFY2(!shown.contains(QStringLiteral("Converting")), qPrintable(shown));
        return;
    }
    QVERIFY2(shown.startsWith(QStringLiteral("\rConverting: 0%, 0 of 2 files done\x1b[K")),
             qPrintable(shown));
    QVERIFY(shown.contains(QStringLiteral("\rConverting: 100%, 2 of 2 files done\x1b[K")));
    // The line is cleared before the summary.
    QVERIFY(shown.contains(QStringLiteral("\r\x1b[KDone.")));
}

// Ctrl-C in a terminal, and a closing terminal's SIGHUP, reach the whole process group (the program
// and its encoders); SIGTERM reaches the program alone. Each stops the run as the Stop button does.
// A signal ignored from the start (a background job of a script ignores Ctrl-C) stays ignored.
void TestBatchConversion::interruptLeavesEveryOriginal_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("toGroup");
    QTest::addColumn<bool>("ctrlCIgnored");
    QTest::newRow("Ctrl-C") << int(SIGINT) << true << false;
    QTest::newRow("SIGTERM") << int(SIGTERM) << false << false;
    QTest::newRow("SIGHUP") << int(SIGHUP) << true << false;
    QTest::newRow("Ctrl-C ignored from the start, then SIGTERM") << int(SIGTERM) << false << true;
}

void TestBatchConversion::interruptLeavesEveryOriginal()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, toGroup);
    QFETCH(bool, ctrlCIgnored);
    QStringList originals;
    for (const char* name : {"lib/1.mp3", "lib/2.mp3", "lib/3.mp3", "lib/4.mp3"})
        originals.append(copyOf(m_long, QLatin1String(name)));
    const QByteArray original = readAll(m_long);

    QProcess process;
    process.setChildProcessModifier([ctrlCIgnored] {
        ::setsid(); // its own group, as a terminal's job is
        if (ctrlCIgnored)
            ::signal(SIGINT, SIG_IGN);
    });
    startBatch(process, {"--convert", "--bitrate", "128", "--jobs", "2", "--replace-originals", "lib"});
    QVERIFY(process.waitForStarted());
    const pid_t pid = pid_t(process.processId());
    // Mid-run: the encoders are writing their results, which have no name yet.
    QTRY_VERIFY_WITH_TIMEOUT(ProgramRuns::unnamedFilesHeldIn(m_work->filePath(QStringLiteral("lib"))) >= 2,
                             120000);
    if (ctrlCIgnored) {
        QVERIFY(::kill(-pid, SIGINT) == 0);
        QVERIFY(!process.waitForFinished(300));
    }
    QVERIFY(::kill(toGroup ? -pid : pid, signalNumber) == 0);
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 130);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    QVERIFY2(out.startsWith(QStringLiteral("Stopped.\n0 of 4 files converted.")), qPrintable(out));
    QVERIFY(out.contains(QStringLiteral("stopped before it was converted")));

    QCOMPARE(ProgramRuns::filesBelow(m_work->filePath(QStringLiteral("lib"))),
             QStringList({"1.mp3", "2.mp3", "3.mp3", "4.mp3"}));
    for (const QString& path : std::as_const(originals))
        QVERIFY2(readAll(path) == original, qPrintable(path));
    // No encoder goes on, and the run's staged tool is gone.
    QTRY_VERIFY(::kill(-pid, 0) == -1 && errno == ESRCH);
    QCOMPARE(ProgramRuns::filesBelow(stagingFolder()), QStringList());
}

void TestBatchConversion::twoRunsAtOnceWithTheSameTmpdir()
{
    QStringList first, second;
    for (int i = 1; i <= 3; ++i) {
        first.append(copyOf(m_short, QStringLiteral("one/%1.mp3").arg(i)));
        second.append(copyOf(m_short, QStringLiteral("two/%1.mp3").arg(i)));
    }
    QVERIFY(QDir().mkpath(m_work->filePath(QStringLiteral("out1"))));
    QVERIFY(QDir().mkpath(m_work->filePath(QStringLiteral("out2"))));
    QProcess a, b;
    startBatch(a,
               {"--convert", "--bitrate", "128", "--jobs", "1", "--flat", "--output-folder", "out1", "one"});
    startBatch(b,
               {"--convert", "--bitrate", "128", "--jobs", "1", "--flat", "--output-folder", "out2", "two"});
    QVERIFY(a.waitForFinished(120000));
    QVERIFY(b.waitForFinished(120000));
    QCOMPARE(a.exitCode(), 0);
    QCOMPARE(b.exitCode(), 0);
    for (const char* folder : {"out1", "out2"}) {
        const QString out = m_work->filePath(QLatin1String(folder));
        QCOMPARE(ProgramRuns::filesBelow(out), QStringList({"1.mp3", "2.mp3", "3.mp3"}));
        for (const QString& name : ProgramRuns::filesBelow(out)) {
            const Mp3Scan scan = readMp3Frames(out + QLatin1Char('/') + name);
            QVERIFY2(scan.valid, qPrintable(name));
            QCOMPARE(scan.bitRates, QList<int>{128});
        }
    }
    QCOMPARE(ProgramRuns::filesBelow(stagingFolder()), QStringList());
}

// A run is known by the lock it holds, not by its process number: a run in another pid namespace (a
// container) keeps everything while it lives, even while another run works in the same folders.
// Once it is killed, the next start removes exactly what it listed: its folder with the staged
// encoder (the result it was writing had no name, so nothing of it stays), never a user's file that only
// looks like a temporary result.
void TestBatchConversion::killedRunIsSweptByTheNextStart()
{
    QStringList unshare = {QStringLiteral("unshare")};
    if (::geteuid() != 0)
        unshare.append(QStringLiteral("--map-current-user"));
    unshare += {QStringLiteral("--pid"), QStringLiteral("--fork"), QStringLiteral("--kill-child")};
    QProcess probe;
    probe.start(unshare.first(), unshare.mid(1) + QStringList{QStringLiteral("true")});
    if (!probe.waitForFinished(120000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        QSKIP(qPrintable(QStringLiteral("a second pid namespace cannot be made here: ") +
                         QString::fromLocal8Bit(probe.readAllStandardError()).trimmed()));

    QVERIFY(!copyOf(m_short, QStringLiteral("lib/a.mp3")).isEmpty());
    QVERIFY(!copyOf(m_short, QStringLiteral("lib/b.mp3")).isEmpty());
    QVERIFY(QDir().mkpath(m_work->filePath(QStringLiteral("empty"))));
    const QString out = m_work->filePath(QStringLiteral("out"));
    const QString lookalike = out + QStringLiteral("/.backup.quillmoor-99999-abcdef.mp3");
    QVERIFY(writeAll(lookalike, "the user's own"));
    // An encoder that never ends by itself, so the run is caught while it writes.
    const QString slow = m_work->filePath(QStringLiteral("slow-sox"));
    const QString encoding = m_work->filePath(QStringLiteral("encoding"));
    QVERIFY(writeScript(slow, QStringLiteral(": > '%1'\nexec sleep 600").arg(encoding)));

    QProcess first;
    QProcessEnvironment env = noDisplay();
    env.insert(QStringLiteral("QUILLMOOR_SOX"), slow);
    first.setProcessEnvironment(env);
    first.setWorkingDirectory(m_work->path());
    first.start(unshare.first(), unshare.mid(1) + QStringList{Program, "--convert", "--bitrate", "128",
                                                              "--output-folder", "out", "lib/a.mp3"});
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(
        ProgramRuns::filesBelow(stagingFolder()).filter(QStringLiteral("/sox")).size() == 1, 120000);
    // Its staging is complete once the encoder runs (a slow machine may still be copying the input).
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(encoding), 120000);
    // The result being written has no name: nothing is there to be left behind.
    QCOMPARE(ProgramRuns::unnamedFilesHeldIn(out), 1);
    QCOMPARE(ProgramRuns::filesBelow(out), QStringList({".backup.quillmoor-99999-abcdef.mp3"}));
    const QStringList staged = ProgramRuns::filesBelow(stagingFolder());

    // Another run into the same folder, from outside the namespace, while the first one lives.
    const Finished second =
        runBatch({"--convert", "--bitrate", "128", "--output-folder", "out", "lib/b.mp3"});
    QCOMPARE(second.exitCode, 0);
    QCOMPARE(ProgramRuns::filesBelow(stagingFolder()), staged);

    // Killed: nothing of it removes anything any more.
    first.kill();
    QVERIFY(first.waitForFinished(120000));
    QCOMPARE(ProgramRuns::filesBelow(out), QStringList({".backup.quillmoor-99999-abcdef.mp3", "b.mp3"}));
    QVERIFY(!ProgramRuns::filesBelow(stagingFolder()).isEmpty());

    // The next start of batch mode, even one that finds nothing to convert, sweeps.
    const Finished third = runBatch({"--convert", "--bitrate", "128", "--output-folder", "out", "empty"});
    QCOMPARE(third.exitCode, 0);
    QCOMPARE(ProgramRuns::filesBelow(out), QStringList({".backup.quillmoor-99999-abcdef.mp3", "b.mp3"}));
    QCOMPARE(readAll(lookalike), QByteArray("the user's own"));
    QCOMPARE(ProgramRuns::filesBelow(stagingFolder()), QStringList());
}

// A name holding terminal escapes or a line break is shown escaped, as `ls -b` shows it, in the
// lines per file, in the summary, and on a terminal: it can neither drive the terminal nor forge a
// line.
void TestBatchConversion::controlCharactersInNamesAreEscaped()
{
    const QString hostile = QStringLiteral("x\x1b]0;PWNED\a\x1b[2J.mp3");
    QVERIFY(!copyOf(m_short, QStringLiteral("lib/") + hostile).isEmpty());
    QVERIFY(writeAll(m_work->filePath(QStringLiteral("lib/forged\nDone.mp3")), "not audio"));
    const QString shownHostile = QStringLiteral("x\\033]0;PWNED\\a\\033[2J.mp3");
    const QString shownForged = QStringLiteral("forged\\nDone.mp3");

    const Finished batch = runBatch({"--convert", "--bitrate", "128", "--output-folder", "out",
                                     "lib/" + hostile, "lib/forged\nDone.mp3"});
    QCOMPARE(batch.exitCode, 1);
    for (const QString& text : {batch.out, batch.err}) {
        QVERIFY2(!text.contains(QLatin1Char('\x1b')) && !text.contains(QLatin1Char('\a')), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("\nDone.mp3")), qPrintable(text));
    }
    const QStringList lines = batch.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.filter(QStringLiteral("] converted: ") + m_work->filePath(QStringLiteral("lib/")) +
                          shownHostile)
                     .size() == 1,
             qPrintable(batch.err));
    QVERIFY2(batch.out.contains(QStringLiteral("Not converted:\n") +
                                m_work->filePath(QStringLiteral("lib/")) + shownForged +
                                QStringLiteral(": not an MP3 file")),
             qPrintable(batch.out));
    QCOMPARE(ProgramRuns::filesBelow(m_work->filePath(QStringLiteral("out"))), QStringList{hostile});

    if (QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty())
        QSKIP("script (util-linux) is needed for a terminal");
    QProcess terminal;
    terminal.setWorkingDirectory(m_work->path());
    // The shell takes the names from its environment, so no quoting is needed.
    QProcessEnvironment env = noDisplay();
    env.insert(QStringLiteral("QM_A"), QStringLiteral("lib/") + hostile);
    env.insert(QStringLiteral("QM_B"), QStringLiteral("lib/forged\nDone.mp3"));
    QVERIFY(QDir().mkpath(m_work->filePath(QStringLiteral("out2"))));
    terminal.setProcessEnvironment(env);
    terminal.start(
        QStringLiteral("script"),
        {"-qec", Program + QStringLiteral(" --convert --bitrate 64 --output-folder out2 \"$QM_A\" \"$QM_B\""),
         "/dev/null"});
    QVERIFY(terminal.waitForFinished(120000));
    const QString shown = QString::fromUtf8(terminal.readAllStandardOutput());
    QVERIFY2(shown.contains(shownForged + QStringLiteral(": not an MP3 file")), qPrintable(shown));
    // The only escape sequences are the progress line's own.
    QVERIFY2(!QString(shown).remove(QStringLiteral("\x1b[K")).contains(QLatin1Char('\x1b')),
             qPrintable(shown));
    QVERIFY(!shown.contains(QLatin1Char('\a')));
}

// However many files fail, and whether or not progress is shown, standard error names each one; the
// summary may keep its short list.
void TestBatchConversion::everyFailureIsNamed()
{
    QVERIFY(QDir().mkpath(m_work->filePath(QStringLiteral("lib"))));
    for (int i = 0; i < 25; ++i)
        QVERIFY(writeAll(m_work->filePath(QStringLiteral("lib/bad%1.mp3").arg(i, 2, 10, QLatin1Char('0'))),
                         "this is text"));
    const Finished batch =
        runBatch({"--convert", "--quiet", "--bitrate", "128", "--output-folder", "out", "lib", "gone.mp3"});
    QCOMPARE(batch.exitCode, 1);
    QVERIFY2(batch.err.startsWith(QStringLiteral("quillmoor: ") +
                                  m_work->filePath(QStringLiteral("gone.mp3")) +
                                  QStringLiteral(": No such file or directory\n")),
             qPrintable(batch.err));
    for (int i = 0; i < 25; ++i) {
        const QString path =
            m_work->filePath(QStringLiteral("lib/bad%1.mp3").arg(i, 2, 10, QLatin1Char('0')));
        QVERIFY2(batch.err.contains(QStringLiteral("not converted: ") + path +
                                    QStringLiteral(": not an MP3 file")),
                 qPrintable(path));
    }
    QVERIFY2(batch.out.startsWith(QStringLiteral("Done.\n0 of 25 files converted.\n")),
             qPrintable(batch.out));
    QVERIFY2(batch.out.contains(QStringLiteral("and 5 more.")), qPrintable(batch.out));
}

// A file system that keeps no modes (fchmod answers ENOSYS, as on a FUSE vfat mount) is no reason
// to fail: the result is whole and placed all the same.
void TestBatchConversion::fileSystemWithoutModesConverts()
{
    QVERIFY(!copyOf(m_short, QStringLiteral("a.mp3")).isEmpty());
    QProcess process;
    QProcessEnvironment env = noDisplay();
    ProgramRuns::preload(env, TestPaths::noModesShim());
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(m_work->path());
    process.start(Program, {"--convert", "--bitrate", "128", "--output-folder", "out", "a.mp3"});
    const Finished batch = ProgramRuns::waitForProgram(process);
    QCOMPARE(batch.exitCode, 0);
    QVERIFY2(batch.out.startsWith(QStringLiteral("Done.\n1 of 1 files converted.\n")), qPrintable(batch.out));
    QCOMPARE(readMp3Frames(m_work->filePath(QStringLiteral("out/a.mp3"))).bitRates, QList<int>{128});
}

QTEST_MAIN(TestBatchConversion)
#include "tst_batchconversion.moc"
