// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mp3Fixtures.h"
#include "ProgramRuns.h"
#include "TestPaths.h"
#include "mp3/Mp3FrameReader.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <memory>
#include <unistd.h>

using namespace quillmoor;
using namespace Mp3Fixtures;

namespace {

// Evaluated once, at static initialisation, for every Watcher to start.
const QString Program = TestPaths::program();
// 120 seconds in milliseconds. It bounds each wait for output and each wait for the program to
// finish.
constexpr int Patience = 120000;

// A running `quillmoor --watch`, and what it has said so far.
class Watcher {
public:
    // The display variables and QUILLMOOR_SOX are removed so the caller's environment cannot
    // change what the watch does. extra is applied afterwards and may set any of them again.
    // start() returns at once; "--watch" is put before the arguments.
    Watcher(const QString& workingFolder, const QStringList& arguments,
            const QProcessEnvironment& extra = QProcessEnvironment())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QUILLMOOR_SOX"})
            env.remove(QString::fromLatin1(name));
        for (const QString& name : extra.keys())
            env.insert(name, extra.value(name));
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(workingFolder);
        m_process.start(Program, QStringList{"--watch"} + arguments);
    }
    // If a test returns early on a failed check, the process is still killed here rather than
    // outliving the test.
    ~Watcher()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Waits until standard output holds `count` lines that start with `text` ("converted: x" is not
    // "not converted: x").
    bool waitFor(const QString& text, int count = 1)
    {
        // The accumulated output is searched again after each new chunk. The loop gives up when
        // the process has ended or no bytes come within Patience, and lines already read still
        // count first.
        while (linesStarting(text) < count) {
            if (m_process.state() == QProcess::NotRunning || !m_process.waitForReadyRead(Patience)) {
                // What it said tells why, when a test fails here.
                qWarning().noquote() << "waited for" << text << "; the watch said:\n" << out() << err();
                return false;
            }
        }
        return true;
    }
    QString out()
    {
        // readAllStandardOutput drains Qt's buffer, so all text is appended to m_out. Readers of
        // output must go through out() to see everything said so far.
        m_out += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_out;
    }
    QString err()
    {
        m_err += QString::fromUtf8(m_process.readAllStandardError());
        return m_err;
    }
    int linesStarting(const QString& text)
    {
        // An unfinished last line counts as soon as its start matches.
        const QStringList lines = out().split(QLatin1Char('\n'));
        return int(std::count_if(lines.cbegin(), lines.cend(),
                                 [&text](const QString& line) { return line.startsWith(text); }));
    }
    // Counts every occurrence of ": " followed by the path, so any status line about the file
    // ("converted: ", "skipped: " and so on) counts toward the total.
    int linesAbout(const QString& path) { return int(out().count(QStringLiteral(": ") + path)); }
    // SIGTERM, then the exit status once it has ended.
    int terminate()
    {
        ::kill(pid_t(m_process.processId()), SIGTERM);
        // Returns -1 if the program did not end within Patience or was ended by a signal. So a 0
        // means it handled SIGTERM and exited by itself.
        if (!m_process.waitForFinished(Patience) || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        // Collects the last lines written before the exit, so later out() and linesAbout calls see
        // them.
        out();
        return m_process.exitCode();
    }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
    QString m_out;
    QString m_err;
};

} // namespace

class TestFolderWatch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void arrivalsAreConvertedOnceWhenComplete_data();
    void arrivalsAreConvertedOnceWhenComplete();
    void newSubFoldersAreWatched();
    void ownResultsAreNotConvertedAgain_data();
    void ownResultsAreNotConvertedAgain();
    void restartConvertsWhatArrivedMeanwhile();
    void fileChangedWhileConvertedIsConvertedAgain();
    void terminateMidFileLeavesNothingHalfWritten_data();
    void terminateMidFileLeavesNothingHalfWritten();
    void foldersBeyondTheWatchLimitAreReadAgain();
    void usageErrors_data();
    void usageErrors();

private:
    // Builds paths inside the per-test work folder.
    QString work(const QString& relative) const { return m_work->filePath(relative); }
    // A file copied in, after which every earlier event has been seen: once its line is out, the
    // watch has dealt with whatever happened before it was copied.
    bool sendMarker(Watcher& watcher, const QString& name);
    static bool isCompleteResult(const QString& path, double seconds);

    // The two fixture files are made once for all tests. m_temp and m_work are made again for each
    // test in init, so no test sees files left by another.
    QTemporaryDir m_fixtures;
    QString m_short; // 1 s
    QString m_long;  // 60 s
    std::unique_ptr<OwnTempFolder> m_temp;
    std::unique_ptr<QTemporaryDir> m_work;
};

void TestFolderWatch::initTestCase()
{
    m_short = m_fixtures.filePath(QStringLiteral("short.mp3"));
    m_long = m_fixtures.filePath(QStringLiteral("long.mp3"));
    // Sample rate 44100 and 2 channels; the 1.0 and 60 match the lengths noted on m_short and
    // m_long.
    QVERIFY(makeVbrMp3(m_short, 44100, 2, 1.0));
    QVERIFY(makeVbrMp3(m_long, 44100, 2, 60));
}

void TestFolderWatch::init()
{
    m_temp = std::make_unique<OwnTempFolder>();
    m_work = std::make_unique<QTemporaryDir>();
    // "elsewhere" sits in the same work folder, so a rename from it into "in" is a move within one
    // file system.
    for (const char* folder : {"in", "out", "elsewhere"})
        QVERIFY(QDir().mkpath(work(QLatin1String(folder))));
}

void TestFolderWatch::cleanup()
{
    m_work.reset();
    m_temp.reset();
}

bool TestFolderWatch::sendMarker(Watcher& watcher, const QString& name)
{
    const QString path = work(QStringLiteral("in/") + name);
    // Works because the watch deals with events in order, as the comment on sendMarker says.
    return QFile::copy(m_short, path) && watcher.waitFor(QStringLiteral("converted: ") + path);
}

bool TestFolderWatch::isCompleteResult(const QString& path, double seconds)
{
    const Mp3Scan scan = readMp3Frames(path);
    // The source is VBR, so a bit-rate list of exactly {128} shows that every frame was written at
    // the requested rate.
    if (!scan.valid || scan.bitRates != QList<int>{128})
        return false;
    // The whole length, not the part written before a pause.
    return scan.durationSeconds > seconds - 0.2 && scan.durationSeconds < seconds + 0.2;
}

void TestFolderWatch::arrivalsAreConvertedOnceWhenComplete_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("copied") << "copied";
    QTest::newRow("moved in") << "moved";
    QTest::newRow("written slowly") << "slowly";
}

void TestFolderWatch::arrivalsAreConvertedOnceWhenComplete()
{
    QFETCH(QString, how);
    // "--jobs 1" makes conversions run one after another.
    Watcher watcher(m_work->path(), {"in", "--bitrate", "128", "--jobs", "1", "--output-folder", "out"});
    QVERIFY(watcher.waitFor(QStringLiteral("Watching ") + work(QStringLiteral("in"))));
    // Compared exactly: before anything arrives, the Watching line is the only output.
    QCOMPARE(watcher.out(), QStringLiteral("Watching ") + work(QStringLiteral("in")) + QLatin1Char('\n'));

    const QString arrival = work(QStringLiteral("in/arrival.mp3"));
    if (how == QLatin1String("copied")) {
        QVERIFY(QFile::copy(m_short, arrival));
    } else if (how == QLatin1String("moved")) {
        QVERIFY(QFile::copy(m_short, work(QStringLiteral("elsewhere/arrival.mp3"))));
        QVERIFY(QFile::rename(work(QStringLiteral("elsewhere/arrival.mp3")), arrival));
    } else {
        // A writer that stops half-way, its file open: nothing may happen to it until it is closed.
        const QByteArray bytes = readAll(m_short);
        QFile writer(arrival);
        QVERIFY(writer.open(QIODevice::WriteOnly));
        // Half the bytes are written and flushed, so the watch can see data on disk while the file
        // stays open for writing.
        QVERIFY(writer.write(bytes.left(bytes.size() / 2)) == bytes.size() / 2);
        QVERIFY(writer.flush());
        // Once the marker is converted, the half-written file must have neither a status line nor
        // a result.
        QVERIFY(sendMarker(watcher, QStringLiteral("marker.mp3")));
        QCOMPARE(watcher.linesAbout(arrival), 0);
        QVERIFY(!QFileInfo::exists(work(QStringLiteral("out/in/arrival.mp3"))));
        // The second part is size minus size/2, so odd sizes add up: 1001 bytes gives 500, then
        // 501.
        QVERIFY(writer.write(bytes.mid(bytes.size() / 2)) == bytes.size() - bytes.size() / 2);
        writer.close();
    }
    QVERIFY(watcher.waitFor(QStringLiteral("converted: ") + arrival));
    QVERIFY(isCompleteResult(work(QStringLiteral("out/in/arrival.mp3")), 1.0));
    // A second marker shows that no later event caused a second conversion of the arrival.
    QVERIFY(sendMarker(watcher, QStringLiteral("last.mp3")));
    QCOMPARE(watcher.linesAbout(arrival), 1);
    QCOMPARE(watcher.terminate(), 0);
    // Results mirror their path relative to the working folder under "out". In the slowly case the
    // first marker is converted too; the list is sorted to compare with filesBelow.
    QStringList expected = {"in/arrival.mp3", "in/last.mp3"};
    if (how == QLatin1String("slowly"))
        expected.append(QStringLiteral("in/marker.mp3"));
    expected.sort();
    QCOMPARE(ProgramRuns::filesBelow(work(QStringLiteral("out"))), expected);
}

// A folder made, or moved in, while watching is watched with all its sub-folders.
void TestFolderWatch::newSubFoldersAreWatched()
{
    Watcher watcher(m_work->path(), {"in", "--bitrate", "128", "--output-folder", "out"});
    QVERIFY(watcher.waitFor(QStringLiteral("Watching ")));
    QVERIFY(QDir().mkpath(work(QStringLiteral("in/new/deeper"))));
    QVERIFY(QFile::copy(m_short, work(QStringLiteral("in/new/deeper/a.mp3"))));
    QVERIFY(watcher.waitFor(QStringLiteral("converted: ") + work(QStringLiteral("in/new/deeper/a.mp3"))));
    // Made elsewhere with its files, then moved in whole.
    QVERIFY(QDir().mkpath(work(QStringLiteral("elsewhere/album/cd1"))));
    QVERIFY(QFile::copy(m_short, work(QStringLiteral("elsewhere/album/cd1/b.mp3"))));
    // The whole tree arrives in one rename, so the watch must look inside the new folder itself to
    // find cd1/b.mp3.
    QVERIFY(QDir().rename(work(QStringLiteral("elsewhere/album")), work(QStringLiteral("in/new/album"))));
    QVERIFY(watcher.waitFor(QStringLiteral("converted: ") + work(QStringLiteral("in/new/album/cd1/b.mp3"))));
    // Its sub-folders are watched now too.
    QVERIFY(QFile::copy(m_short, work(QStringLiteral("in/new/album/cd1/c.mp3"))));
    QVERIFY(watcher.waitFor(QStringLiteral("converted: ") + work(QStringLiteral("in/new/album/cd1/c.mp3"))));
    QCOMPARE(watcher.terminate(), 0);
    QCOMPARE(ProgramRuns::filesBelow(work(QStringLiteral("out"))),
             QStringList({"in/new/album/cd1/b.mp3", "in/new/album/cd1/c.mp3", "in/new/deeper/a.mp3"}));
}

void TestFolderWatch::ownResultsAreNotConvertedAgain_data()
{
    QTest::addColumn<QStringList>("destination");
    QTest::addColumn<QStringList>("expected");
    // With --replace-originals only the two originals remain, now replaced. With an output folder
    // inside "in", results land under in/out/in, and --flat drops the "in" level.
    QTest::newRow("replacing originals")
        << QStringList{"--replace-originals"} << QStringList{"a.mp3", "last.mp3"};
    QTest::newRow("output folder inside the folder watched")
        << QStringList{"--output-folder", "in/out"}
        << QStringList{"a.mp3", "last.mp3", "out/in/a.mp3", "out/in/last.mp3"};
    QTest::newRow("output folder inside, flat")
        << QStringList{"--flat", "--output-folder", "in/out"}
        << QStringList{"a.mp3", "last.mp3", "out/a.mp3", "out/last.mp3"};
}

void TestFolderWatch::ownResultsAreNotConvertedAgain()
{
    QFETCH(QStringList, destination);
    QFETCH(QStringList, expected);
    // in/out is made before the watch starts, so --output-folder names an existing folder.
    QVERIFY(QDir().mkpath(work(QStringLiteral("in/out"))));
    Watcher watcher(m_work->path(), QStringList{"in", "--bitrate", "128", "--jobs", "1"} + destination);
    QVERIFY(watcher.waitFor(QStringLiteral("Watching ")));
    const QString arrival = work(QStringLiteral("in/a.mp3"));
    QVERIFY(QFile::copy(m_short, arrival));
    QVERIFY(watcher.waitFor(QStringLiteral("converted: ") + arrival));
    // The result's own events, if any, came before the marker's.
    QVERIFY(sendMarker(watcher, QStringLiteral("last.mp3")));
    QCOMPARE(watcher.linesAbout(arrival), 1);
    // Exactly three lines, Watching plus two converted lines, so converting one of its own results
    // would show up as an extra line.
    QCOMPARE(watcher.out().count(QLatin1Char('\n')), 3);
    QCOMPARE(watcher.terminate(), 0);
    QCOMPARE(ProgramRuns::filesBelow(work(QStringLiteral("in"))), expected);
    // The results (the files themselves, where they replaced their originals).
    for (const QString& name : expected)
        if (destination.contains(QStringLiteral("--replace-originals")) ||
            name.startsWith(QStringLiteral("out/"))) {
            const Mp3Scan scan = readMp3Frames(work(QStringLiteral("in/") + name));
            // The scan details are logged before the check fails, so the reason shows in the test
            // output.
            if (!isCompleteResult(work(QStringLiteral("in/") + name), 1.0))
                qWarning() << "DBG" << name << scan.valid << QString::fromLatin1(scan.problem.name())
                           << scan.bitRates << scan.durationSeconds << watcher.out()
                           << watcher.process().readAllStandardError();
            QVERIFY2(isCompleteResult(work(QStringLiteral("in/") + name), 1.0), qPrintable(name));
        }
}

// What arrived while no watch was running is converted at the start; what was converted before is
// skipped, its result found in place.
void TestFolderWatch::restartConvertsWhatArrivedMeanwhile()
{
    const QString first = work(QStringLiteral("in/first.mp3"));
    const QString meanwhile = work(QStringLiteral("in/sub/meanwhile.mp3"));
    {
        Watcher watcher(m_work->path(), {"in", "--bitrate", "128", "--output-folder", "out"});
        QVERIFY(watcher.waitFor(QStringLiteral("Watching ")));
        QVERIFY(QFile::copy(m_short, first));
        QVERIFY(watcher.waitFor(QStringLiteral("converted: ") + first));
        QCOMPARE(watcher.terminate(), 0);
    }
    QVERIFY(QDir().mkpath(work(QStringLiteral("in/sub"))));
    QVERIFY(QFile::copy(m_short, meanwhile));
    // Kept so the test can show that the restarted watch leaves the earlier result byte for byte
    // as it was.
    const QByteArray firstResult = readAll(work(QStringLiteral("out/in/first.mp3")));

    Watcher watcher(m_work->path(), {"in", "--bitrate", "128", "--output-folder", "out"});
    QVERIFY(watcher.waitFor(QStringLiteral("Watching ")));
    // waitFor searches all output so far, so the converted and skipped lines may come in either
    // order.
    QVERIFY(watcher.waitFor(QStringLiteral("converted: ") + meanwhile));
    QVERIFY(watcher.waitFor(QStringLiteral("skipped: ") + first));
    QCOMPARE(watcher.linesAbout(first), 1);
    QCOMPARE(watcher.terminate(), 0);
    QCOMPARE(ProgramRuns::filesBelow(work(QStringLiteral("out"))),
             QStringList({"in/first.mp3", "in/sub/meanwhile.mp3"}));
    QVERIFY(readAll(work(QStringLiteral("out/in/first.mp3"))) == firstResult);
    QVERIFY(isCompleteResult(work(QStringLiteral("out/in/sub/meanwhile.mp3")), 1.0));
}

// A copy that sets the file's mode after closing it (as some tools do) changes it while it is being
// converted: that conversion is dropped and the file converted again, once, with no failure said.
void TestFolderWatch::fileChangedWhileConvertedIsConvertedAgain()
{
    Watcher watcher(m_work->path(), {"in", "--bitrate", "128", "--jobs", "1", "--output-folder", "out"});
    QVERIFY(watcher.waitFor(QStringLiteral("Watching ")));
    const QString arrival = work(QStringLiteral("in/long.mp3"));
    QVERIFY(QFile::copy(m_long, arrival));
    // The encoder is writing its result.
    QTRY_VERIFY_WITH_TIMEOUT(ProgramRuns::unnamedFilesHeldIn(work(QStringLiteral("out/in"))) >= 1, Patience);
    QVERIFY(QFile::setPermissions(arrival, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QVERIFY(watcher.waitFor(QStringLiteral("converted: ") + arrival));
    QVERIFY(sendMarker(watcher, QStringLiteral("last.mp3")));
    // Exactly one line names the file, so neither a failure nor a second "converted" was printed.
    QCOMPARE(watcher.linesAbout(arrival), 1);
    QCOMPARE(watcher.terminate(), 0);
    // The result must cover the full 60 seconds, not the part written before the change.
    QVERIFY(isCompleteResult(work(QStringLiteral("out/in/long.mp3")), 60));
}

// SIGTERM while a long file is being converted ends the watch as Stop does: the original is as it
// was, and no result, whole or half, is left.
void TestFolderWatch::terminateMidFileLeavesNothingHalfWritten_data()
{
    QTest::addColumn<QStringList>("destination");
    QTest::addColumn<QString>("resultsFolder");
    // resultsFolder is where the test waits for the unnamed file being written: out/in, or "in"
    // itself when originals are replaced.
    QTest::newRow("output folder") << QStringList{"--output-folder", "out"} << "out/in";
    QTest::newRow("replacing originals") << QStringList{"--replace-originals"} << "in";
}

void TestFolderWatch::terminateMidFileLeavesNothingHalfWritten()
{
    QFETCH(QStringList, destination);
    QFETCH(QString, resultsFolder);
    Watcher watcher(m_work->path(), QStringList{"in", "--bitrate", "128", "--jobs", "1"} + destination);
    QVERIFY(watcher.waitFor(QStringLiteral("Watching ")));
    const QString arrival = work(QStringLiteral("in/long.mp3"));
    QVERIFY(QFile::copy(m_long, arrival));
    QTRY_VERIFY_WITH_TIMEOUT(ProgramRuns::unnamedFilesHeldIn(work(resultsFolder)) >= 1, Patience);
    // SIGTERM mid-file must still end with status 0.
    QCOMPARE(watcher.terminate(), 0);
    QVERIFY2(watcher.linesAbout(arrival) <= 1, qPrintable(watcher.out()));
    // The leading newline anchors the match to the start of a line, and the Watching line always
    // comes first, so "not converted:" lines do not match.
    QVERIFY(!watcher.out().contains(QStringLiteral("\nconverted: ")));
    QCOMPARE(ProgramRuns::filesBelow(work(QStringLiteral("in"))), QStringList{"long.mp3"});
    QCOMPARE(ProgramRuns::filesBelow(work(QStringLiteral("out"))), QStringList());
    // The original must be byte for byte the fixture it was copied from.
    QVERIFY(readAll(arrival) == readAll(m_long));
    // Nor anything of the run's in the temporary folder.
    QCOMPARE(ProgramRuns::filesBelow(m_temp->stagingFolder()), QStringList());
}

// Where the system allows no more watches, the watch says so once and reads the folders it could not
// watch again every little while: what arrives there, or in a folder made there later, is converted.
void TestFolderWatch::foldersBeyondTheWatchLimitAreReadAgain()
{
    QVERIFY(QDir().mkpath(work(QStringLiteral("in/sub/deep"))));
    QProcessEnvironment env;
    // The preloaded shim makes the watch reach the system's limit, as the comment above this test
    // describes. A one-second rescan keeps each wait short.
    ProgramRuns::preload(env, TestPaths::oneFolderWatchShim());
    env.insert(QStringLiteral("QUILLMOOR_RESCAN_SECONDS"), QStringLiteral("1"));
    Watcher watcher(m_work->path(), {"in", "--bitrate", "128", "--output-folder", "out"}, env);
    QVERIFY(watcher.waitFor(QStringLiteral("Watching ")));
    // One arrival in a nested folder and one at the top level; both must be converted, whether
    // their folder is watched or read again.
    const QStringList arrivals = {work(QStringLiteral("in/sub/deep/a.mp3")),
                                  work(QStringLiteral("in/b.mp3"))};
    for (const QString& arrival : arrivals) {
        QVERIFY(QFile::copy(m_short, arrival));
        QVERIFY(watcher.waitFor(QStringLiteral("converted: ") + arrival));
    }
    QVERIFY(QDir().mkpath(work(QStringLiteral("in/sub/later"))));
    const QString later = work(QStringLiteral("in/sub/later/c.mp3"));
    QVERIFY(QFile::copy(m_short, later));
    QVERIFY(watcher.waitFor(QStringLiteral("converted: ") + later));
    QCOMPARE(watcher.terminate(), 0);
    // err() accumulates standard error. The limit notice must appear exactly once, however many
    // rescans happen.
    QCOMPARE(watcher.err().count(QStringLiteral("limit of watched folders is reached")), 1);
    QVERIFY2(watcher.err().contains(QStringLiteral("every 1 seconds")), qPrintable(watcher.err()));
    // Exactly one line per file shows that rescans do not convert a file again.
    for (const QString& arrival : arrivals + QStringList{later})
        QCOMPARE(watcher.linesAbout(arrival), 1);
    QCOMPARE(ProgramRuns::filesBelow(work(QStringLiteral("out"))),
             QStringList({"in/b.mp3", "in/sub/deep/a.mp3", "in/sub/later/c.mp3"}));
}

void TestFolderWatch::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // Each row gives the arguments after "--watch" and a part of the expected message; every row
    // must exit with status 2.
    QTest::newRow("no bit rate") << QStringList{"in", "--output-folder", "out"} << "--watch needs --bitrate";
    QTest::newRow("no destination") << QStringList{"in", "--bitrate", "128"}
                                    << "--watch needs --output-folder";
    QTest::newRow("missing folder") << QStringList{"gone", "--bitrate", "128", "--replace-originals"}
                                    << "does not exist";
    QTest::newRow("with files") << QStringList{"in", "--bitrate", "128", "--replace-originals", "x.mp3"}
                                << "--watch takes one FOLDER";
    QTest::newRow("with --convert") << QStringList{"in", "--bitrate", "128", "--replace-originals",
                                                   "--convert"}
                                    << "--convert cannot be used with --watch";
    QTest::newRow("with --shard") << QStringList{"in",      "--bitrate", "128", "--replace-originals",
                                                 "--shard", "1/2"}
                                  << "--shard cannot be used with --watch";
    QTest::newRow("output folder is the folder watched")
        << QStringList{"in", "--bitrate", "128", "--output-folder", "in/"} << "cannot be the folder watched";
}

void TestFolderWatch::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // The program refuses at once, so the test waits for the end and reads standard error straight
    // from the process.
    Watcher watcher(m_work->path(), arguments);
    QVERIFY(watcher.process().waitForFinished(Patience));
    QCOMPARE(watcher.process().exitCode(), 2);
    const QString err = QString::fromUtf8(watcher.process().readAllStandardError());
    QVERIFY2(err.contains(message), qPrintable(err));
}

// The test process itself needs no display; only the watched program runs.
QTEST_GUILESS_MAIN(TestFolderWatch)
#include "tst_folderwatch.moc"
