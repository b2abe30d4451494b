// SPDX-License-Identifier: GPL-3.0-or-later
// A whole library through `quillmoor --convert`: folder trees kept, files already at the rate left
// alone, re-runs that skip what is there, and plans printed before a run.
#include "Mp3Fixtures.h"
#include "ProgramRuns.h"
#include "TestPaths.h"
#include "engine/EncoderStaging.h"
#include "engine/RunJournal.h"
#include "mp3/Mp3FrameReader.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillmoor;
using namespace Mp3Fixtures;

namespace {

const QString Program = TestPaths::program();

using ProgramRuns::Finished;

struct stat statOf(const QString& path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

} // namespace

class TestLibrary : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void skippedIsNotFailed();
    void alreadyAtTheRate_data();
    void alreadyAtTheRate();
    void foldersKept_data();
    void foldersKept();
    void linkOutOfTheOutputFolder();
    void outputFolderInsideTheTree();
    void outputFolderIsTheScannedFolder_data();
    void outputFolderIsTheScannedFolder();
    void resamplingSaidOnce();
    void dryRun_data();
    void dryRun();
    void dryRunJudgesAsTheRunDoes();

private:
    // Runs `quillmoor ARGS` without a display in the work folder, through an encoder that notes each
    // start in encoder.log and then is the real sox.
    Finished runBatch(const QStringList& arguments) const;
    int encoderRuns() const;
    QString copyOf(const QString& fixture, const QString& relativePath) const;
    QString work(const QString& relative) const { return m_work->filePath(relative); }

    QTemporaryDir m_fixtures;
    QString m_vbr;    // a VBR file of 3 s, 44.1 kHz
    QString m_cbr128; // CBR 128 kbps, 44.1 kHz
    QString m_cbr192; // CBR 192 kbps, 44.1 kHz
    QString m_cbr144; // CBR 144 kbps at 24 kHz: what 144 kbps from 44.1 kHz gives
    std::unique_ptr<OwnTempFolder> m_temp;
    std::unique_ptr<QTemporaryDir> m_work;
};

void TestLibrary::initTestCase()
{
    m_vbr = m_fixtures.filePath(QStringLiteral("vbr.mp3"));
    m_cbr128 = m_fixtures.filePath(QStringLiteral("cbr128.mp3"));
    m_cbr192 = m_fixtures.filePath(QStringLiteral("cbr192.mp3"));
    m_cbr144 = m_fixtures.filePath(QStringLiteral("cbr144.mp3"));
    QVERIFY(makeVbrMp3(m_vbr));
    QVERIFY(makeCbrMp3(m_cbr128, 128));
    QVERIFY(makeCbrMp3(m_cbr192, 192));
    QVERIFY(makeCbrMp3(m_cbr144, 144, 24000));
    QCOMPARE(readMp3Frames(m_cbr128).bitRates, QList<int>{128});
    QCOMPARE(readMp3Frames(m_cbr144).bitRates, QList<int>{144});
}

void TestLibrary::init()
{
    m_temp = std::make_unique<OwnTempFolder>();
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(work(QStringLiteral("config"))));
    QVERIFY(QDir().mkpath(work(QStringLiteral("out"))));
    QVERIFY(writeScript(
        work(QStringLiteral("counting-sox")),
        QStringLiteral("echo run >> '%1'\nexec sox \"$@\"").arg(work(QStringLiteral("encoder.log")))));
}

void TestLibrary::cleanup()
{
    m_work.reset();
    m_temp.reset();
}

Finished TestLibrary::runBatch(const QStringList& arguments) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), work(QStringLiteral("config")));
    env.insert(QStringLiteral("QUILLMOOR_SOX"), work(QStringLiteral("counting-sox")));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(m_work->path());
    process.start(Program, arguments);
    return ProgramRuns::waitForProgram(process);
}

int TestLibrary::encoderRuns() const
{
    return int(readAll(work(QStringLiteral("encoder.log"))).count('\n'));
}

QString TestLibrary::copyOf(const QString& fixture, const QString& relativePath) const
{
    const QString path = work(relativePath);
    QDir().mkpath(QFileInfo(path).path());
    return QFile::copy(fixture, path) ? path : QString();
}

// A nightly re-run over the same files with --if-exists skip: nothing new is "nothing wrong".
void TestLibrary::skippedIsNotFailed()
{
    QVERIFY(!copyOf(m_vbr, QStringLiteral("lib/a.mp3")).isEmpty());
    QVERIFY(!copyOf(m_vbr, QStringLiteral("lib/b.mp3")).isEmpty());
    const QStringList arguments = {"--convert",   "--bitrate", "96", "--output-folder", "out", "--flat",
                                   "--if-exists", "skip",      "lib"};
    Finished first = runBatch(arguments);
    QCOMPARE(first.exitCode, 0);
    QCOMPARE(encoderRuns(), 2);
    const QStringList results = ProgramRuns::filesBelow(work(QStringLiteral("out")));
    QCOMPARE(results, QStringList({"a.mp3", "b.mp3"}));

    const Finished again = runBatch(arguments);
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(encoderRuns(), 2);
    QCOMPARE(again.out,
             QStringLiteral("Done.\n0 of 2 files converted.\n\nSkipped, a file of that name is already "
                            "there:\n%1/lib/a.mp3\n%1/lib/b.mp3\n")
                 .arg(m_work->path()));
    QVERIFY2(again.err.contains(QStringLiteral("skipped: %1/lib/a.mp3").arg(m_work->path())),
             qPrintable(again.err));
    QCOMPARE(ProgramRuns::filesBelow(work(QStringLiteral("out"))), results);

    // A skip beside a real failure: only the failure makes the status 1.
    QVERIFY(writeAll(work(QStringLiteral("lib/text.mp3")), "not music"));
    const Finished mixed = runBatch(arguments);
    QCOMPARE(mixed.exitCode, 1);
    QVERIFY2(mixed.out.contains(
                 QStringLiteral("\nNot converted:\n%1/lib/text.mp3: not an MP3 file").arg(m_work->path())),
             qPrintable(mixed.out));
    QVERIFY(!mixed.out.section(QStringLiteral("Not converted:"), 1).contains(QStringLiteral("a.mp3")));
}

void TestLibrary::alreadyAtTheRate_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("bitRate");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<bool>("reencode");
    QTest::addColumn<bool>("encoded");

    QTest::newRow("128 into a folder at 128: copied") << "cbr128" << 128 << false << false << false;
    QTest::newRow("128 in place at 128: left alone") << "cbr128" << 128 << true << false << false;
    QTest::newRow("192 into a folder at 128: encoded") << "cbr192" << 128 << false << false << true;
    QTest::newRow("192 in place at 128: encoded") << "cbr192" << 128 << true << false << true;
    QTest::newRow("128 into a folder, --reencode") << "cbr128" << 128 << false << true << true;
    QTest::newRow("128 in place, --reencode") << "cbr128" << 128 << true << true << true;
    // 144 kbps from 44.1 kHz is made at 24 kHz: a 24 kHz file at 144 is already what it would be.
    QTest::newRow("144 at 24 kHz into a folder at 144: copied") << "cbr144" << 144 << false << false << false;
    QTest::newRow("VBR into a folder at 128: encoded") << "vbr" << 128 << false << false << true;
}

void TestLibrary::alreadyAtTheRate()
{
    QFETCH(QString, fixture);
    QFETCH(int, bitRate);
    QFETCH(bool, replace);
    QFETCH(bool, reencode);
    QFETCH(bool, encoded);
    const QString from = fixture == QLatin1String("cbr128")   ? m_cbr128
                         : fixture == QLatin1String("cbr192") ? m_cbr192
                         : fixture == QLatin1String("cbr144") ? m_cbr144
                                                              : m_vbr;
    const QString source = copyOf(from, QStringLiteral("lib/song.mp3"));
    QVERIFY(!source.isEmpty());
    QVERIFY(::chmod(QFile::encodeName(source).constData(), 0640) == 0);
    // An old time, so that any write would show.
    const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(source).constData(), old, 0) == 0);
    const struct stat before = statOf(source);
    const QByteArray original = readAll(source);

    QStringList arguments = {"--convert", "--bitrate", QString::number(bitRate)};
    arguments +=
        replace ? QStringList{"--replace-originals"} : QStringList{"--output-folder", "out", "--flat"};
    if (reencode)
        arguments += QStringLiteral("--reencode");
    arguments += source;
    const Finished batch = runBatch(arguments);
    QCOMPARE(batch.exitCode, 0);
    QCOMPARE(encoderRuns(), encoded ? 1 : 0);
    const QString result = replace ? source : work(QStringLiteral("out/song.mp3"));
    QVERIFY(QFileInfo::exists(result));
    QCOMPARE(statOf(result).st_mode & 07777, mode_t(0640));
    const Mp3Scan scan = readMp3Frames(result);
    QVERIFY(scan.valid);
    QCOMPARE(scan.bitRates, QList<int>{bitRate});
    if (encoded) {
        QVERIFY(!batch.out.contains(QStringLiteral("Already at")));
        QVERIFY(readAll(result) != original);
        return;
    }
    QCOMPARE(batch.out,
             QStringLiteral("Done.\n1 of 1 files converted.\n\nAlready at %1 kbps, not encoded again:\n%2\n")
                 .arg(bitRate)
                 .arg(source));
    QCOMPARE(readAll(result), original);
    const struct stat after = statOf(source);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    if (!replace) // no temporary copy left behind
        QCOMPARE(ProgramRuns::filesBelow(work(QStringLiteral("out"))), QStringList{"song.mp3"});
}

// Two albums with the same track names: each keeps its folder below the output folder, with the
// folders' modes; --flat mixes them as before.
void TestLibrary::foldersKept_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("kept") << QStringList{}
                          << QStringList{"Music/Album A/01 Intro.mp3", "Music/Album A/Disc 2/01 Intro.mp3",
                                         "Music/Album B/01 Intro.mp3", "Music/top.mp3", "single.mp3"};
    QTest::newRow("--flat") << QStringList{"--flat"}
                            << QStringList{"01 Intro (2).mp3", "01 Intro (3).mp3", "01 Intro.mp3",
                                           "single.mp3", "top.mp3"};
}

void TestLibrary::foldersKept()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, expected);
    for (const char* name : {"Music/Album A/01 Intro.mp3", "Music/Album A/Disc 2/01 Intro.mp3",
                             "Music/Album B/01 Intro.mp3", "Music/top.mp3", "loose/single.mp3"})
        QVERIFY(!copyOf(m_vbr, QLatin1String(name)).isEmpty());
    QVERIFY(::chmod(QFile::encodeName(work(QStringLiteral("Music/Album B"))).constData(), 0750) == 0);
    const Finished batch = runBatch(QStringList{"--convert", "--bitrate", "96", "--jobs", "2",
                                                "--output-folder", "out", "Music", "loose/single.mp3"} +
                                    options);
    QCOMPARE(batch.exitCode, 0);
    QVERIFY2(batch.out.startsWith(QStringLiteral("Done.\n5 of 5 files converted.\n")), qPrintable(batch.out));
    QCOMPARE(ProgramRuns::filesBelow(work(QStringLiteral("out"))), expected);
    for (const QString& result : expected)
        QVERIFY(readMp3Frames(work(QStringLiteral("out/") + result)).valid);
    if (options.isEmpty()) {
        QCOMPARE(statOf(work(QStringLiteral("out/Music/Album B"))).st_mode & 07777, mode_t(0750));
        QVERIFY(!batch.out.contains(QStringLiteral("another name")));
    }
}

// A folder of the tree that is, in the output folder, a link to somewhere else: nothing is written
// through it; a link that stays inside the output folder is followed.
void TestLibrary::linkOutOfTheOutputFolder()
{
    QVERIFY(!copyOf(m_vbr, QStringLiteral("Music/Away/a.mp3")).isEmpty());
    QVERIFY(!copyOf(m_vbr, QStringLiteral("Music/Inside/b.mp3")).isEmpty());
    QVERIFY(QDir().mkpath(work(QStringLiteral("elsewhere"))));
    QVERIFY(QDir().mkpath(work(QStringLiteral("out/Music/real"))));
    QVERIFY(QFile::link(work(QStringLiteral("elsewhere")), work(QStringLiteral("out/Music/Away"))));
    QVERIFY(QFile::link(QStringLiteral("real"), work(QStringLiteral("out/Music/Inside"))));
    const Finished batch = runBatch({"--convert", "--bitrate", "96", "--output-folder", "out", "Music"});
    QCOMPARE(batch.exitCode, 1);
    QVERIFY2(batch.out.contains(
                 QStringLiteral("Not converted:\n%1/Music/Away/a.mp3: its folder in the output folder "
                                "is a link that leads out of it")
                     .arg(m_work->path())),
             qPrintable(batch.out));
    QCOMPARE(ProgramRuns::filesBelow(work(QStringLiteral("elsewhere"))), QStringList{});
    QVERIFY(readMp3Frames(work(QStringLiteral("out/Music/real/b.mp3"))).valid);
    // The plan says the same before anything is written.
    const Finished plan =
        runBatch({"--convert", "--dry-run", "--bitrate", "96", "--output-folder", "out", "Music"});
    QVERIFY2(plan.out.contains(QStringLiteral("is a link that leads out of it")), qPrintable(plan.out));
}

// The output folder inside the folder being converted: a second run does not take the first one's
// results for new music.
void TestLibrary::outputFolderInsideTheTree()
{
    QVERIFY(!copyOf(m_vbr, QStringLiteral("Music/a.mp3")).isEmpty());
    QVERIFY(QDir().mkpath(work(QStringLiteral("Music/cbr"))));
    const QStringList arguments = {"--convert", "--bitrate",   "96",   "--output-folder",
                                   "Music/cbr", "--if-exists", "skip", "Music"};
    QCOMPARE(runBatch(arguments).exitCode, 0);
    QCOMPARE(ProgramRuns::filesBelow(work(QStringLiteral("Music/cbr"))), QStringList{"Music/a.mp3"});
    const Finished again = runBatch(arguments);
    QCOMPARE(again.exitCode, 0);
    QVERIFY2(again.out.startsWith(QStringLiteral("Done.\n0 of 1 files converted.\n")), qPrintable(again.out));
    QCOMPARE(ProgramRuns::filesBelow(work(QStringLiteral("Music/cbr"))), QStringList{"Music/a.mp3"});
    QCOMPARE(encoderRuns(), 1);
}

// A run never takes its own earlier results for new music: where a scan's results go is not
// scanned, and a folder whose results would land in itself is refused before anything is converted.
void TestLibrary::outputFolderIsTheScannedFolder_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("results"); // below the work folder after each of three runs
    QTest::addColumn<QString>("refusal");
    QTest::newRow("the output folder is the folder, folders kept")
        << QStringList{"--output-folder", "music", "music"} << 0
        << QStringList{"music/a.mp3", "music/music/a (2).mp3", "music/music/a (3).mp3", "music/music/a.mp3"}
        << QString();
    QTest::newRow("the output folder is the folder's parent, folders kept")
        << QStringList{"--output-folder", "par", "par/Album"} << 2 << QStringList{"par/Album/a.mp3"}
        << QStringLiteral("quillmoor: the results of W/par/Album would be saved in that very folder (the "
                          "output folder is W/par); choose another output folder.\n");
    QTest::newRow("the output folder is the folder, flat")
        << QStringList{"--flat", "--output-folder", "music", "music"} << 2 << QStringList{"music/a.mp3"}
        << QStringLiteral("quillmoor: the results of W/music would be saved in that very folder (the output "
                          "folder is W/music); choose another output folder.\n");
}

void TestLibrary::outputFolderIsTheScannedFolder()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QStringList, results);
    QFETCH(QString, refusal);
    const QString folder = arguments.last();
    QVERIFY(!copyOf(m_vbr, folder + QStringLiteral("/a.mp3")).isEmpty());
    QStringList absolute = arguments;
    absolute.last() = work(folder);
    absolute[absolute.size() - 2] = work(arguments.at(arguments.size() - 2));
    for (int run = 0; run < 3; ++run) {
        const Finished batch = runBatch(QStringList{"--convert", "--bitrate", "96"} + absolute);
        QCOMPARE(batch.exitCode, status);
        if (status == 0)
            QVERIFY2(batch.out.startsWith(QStringLiteral("Done.\n1 of 1 files converted.\n")),
                     qPrintable(batch.out));
        else
            QCOMPARE(batch.err,
                     QString(refusal).replace(QStringLiteral("W/"), m_work->path() + QLatin1Char('/')));
    }
    QStringList below = ProgramRuns::filesBelow(m_work->path());
    below.removeIf([](const QString& path) { return !path.endsWith(QLatin1String(".mp3")); });
    QCOMPARE(below, results);
}

// 144 kbps from 44.1 kHz can only be 24 kHz: each file's line says so, the end message once.
void TestLibrary::resamplingSaidOnce()
{
    QVERIFY(!copyOf(m_vbr, QStringLiteral("lib/a.mp3")).isEmpty());
    QVERIFY(!copyOf(m_vbr, QStringLiteral("lib/b.mp3")).isEmpty());
    const Finished batch = runBatch({"--convert", "--bitrate", "144", "--output-folder", "out", "lib"});
    QCOMPARE(batch.exitCode, 0);
    QCOMPARE(batch.out,
             QStringLiteral("Done.\n2 of 2 files converted.\n\nResampled to 24,000 Hz: 144 kbps exists "
                            "only at that rate.\n"));
    QCOMPARE(batch.err.count(QStringLiteral("(resampled to 24,000 Hz)")), 2);
    QCOMPARE(readMp3Frames(work(QStringLiteral("out/lib/a.mp3"))).sampleRate, 24000);
}

void TestLibrary::dryRun_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("lines"); // W: the work folder
    QTest::addColumn<int>("converted");
    QTest::addColumn<int>("status");
    const QStringList folder = {"--output-folder", "out"};
    QTest::newRow("into a folder, skip")
        << (folder + QStringList{"--if-exists", "skip"})
        << QStringList{"W/lib/a.mp3 -> W/out/lib/a.mp3: encode",
                       "W/lib/b.mp3 -> W/out/lib/b.mp3: copy unchanged",
                       "W/lib/taken.mp3 -> W/out/lib/taken.mp3: skip, a file of that name is already there",
                       "W/lib/text.mp3 -> W/out/lib/text.mp3: not an MP3 file"}
        << 2 << 1;
    QTest::newRow("into a folder, rename, --reencode")
        << (folder + QStringList{"--reencode"})
        << QStringList{"W/lib/a.mp3 -> W/out/lib/a.mp3: encode", "W/lib/b.mp3 -> W/out/lib/b.mp3: encode",
                       "W/lib/taken.mp3 -> W/out/lib/taken (2).mp3: encode",
                       "W/lib/text.mp3 -> W/out/lib/text.mp3: not an MP3 file"}
        << 3 << 1;
    QTest::newRow("flat") << (folder + QStringList{"--flat"})
                          << QStringList{"W/lib/a.mp3 -> W/out/a.mp3: encode",
                                         "W/lib/b.mp3 -> W/out/b.mp3: copy unchanged",
                                         "W/lib/taken.mp3 -> W/out/taken.mp3: encode",
                                         "W/lib/text.mp3 -> W/out/text.mp3: not an MP3 file"}
                          << 3 << 1;
    QTest::newRow("replacing originals")
        << QStringList{"--replace-originals"}
        << QStringList{"W/lib/a.mp3 -> W/lib/a.mp3: replace the original",
                       "W/lib/b.mp3 -> W/lib/b.mp3: leave the original untouched",
                       "W/lib/taken.mp3 -> W/lib/taken.mp3: replace the original",
                       "W/lib/text.mp3 -> W/lib/text.mp3: not an MP3 file"}
        << 3 << 1;
    QTest::newRow("144 kbps, only MP3 files")
        << QStringList{"--bitrate",   "144",  "--output-folder", "out",
                       "--if-exists", "skip", "lib/a.mp3",       "lib/b.mp3"}
        << QStringList{"W/lib/a.mp3 -> W/out/a.mp3: encode, resampled to 24,000 Hz for 144 kbps",
                       "W/lib/b.mp3 -> W/out/b.mp3: encode, resampled to 24,000 Hz for 144 kbps"}
        << 2 << 0;
}

// --dry-run prints the plan, one line per file in order, and changes nothing.
void TestLibrary::dryRun()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, lines);
    QFETCH(int, converted);
    QFETCH(int, status);
    QVERIFY(!copyOf(m_vbr, QStringLiteral("lib/a.mp3")).isEmpty());
    QVERIFY(!copyOf(m_cbr128, QStringLiteral("lib/b.mp3")).isEmpty());
    QVERIFY(!copyOf(m_vbr, QStringLiteral("lib/taken.mp3")).isEmpty());
    QVERIFY(!copyOf(m_vbr, QStringLiteral("out/lib/taken.mp3")).isEmpty());
    QVERIFY(writeAll(work(QStringLiteral("lib/text.mp3")), "not music"));
    const QByteArray before = readAll(work(QStringLiteral("lib/a.mp3")));

    QStringList arguments = {"--convert", "--dry-run"};
    if (!options.contains(QStringLiteral("--bitrate")))
        arguments += {"--bitrate", "128"};
    arguments += options;
    if (!options.last().endsWith(QLatin1String(".mp3")))
        arguments += QStringLiteral("lib");
    const Finished plan = runBatch(arguments);
    QCOMPARE(plan.exitCode, status);
    QStringList expected;
    for (const QString& line : lines)
        expected.append(QString(line).replace(QStringLiteral("W/"), m_work->path() + QLatin1Char('/')));
    QStringList printed = plan.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(printed.size(), expected.size() + 3);
    // Each file converted or copied says what its result will weigh.
    static const QRegularExpression estimate(QStringLiteral(" \\(about [0-9.]+ (kB|bytes)\\)$"));
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const bool converts = !expected.at(i).contains(QStringLiteral(": not ")) &&
                              !expected.at(i).contains(QStringLiteral(": skip"));
        QCOMPARE(estimate.match(printed.at(i)).hasMatch(), converts);
        printed[i].remove(estimate);
    }
    QCOMPARE(printed.mid(0, expected.size()), expected);
    QCOMPARE(printed.at(expected.size()), QStringLiteral("%1 files would be converted.").arg(converted));
    QVERIFY(printed.at(expected.size() + 1).startsWith(QStringLiteral("Total size of the sources: ")));
    QVERIFY2(QRegularExpression(QStringLiteral("^About [0-9.]+ (kB|bytes) of results\\.$"))
                 .match(printed.last())
                 .hasMatch(),
             qPrintable(printed.last()));
    QCOMPARE(ProgramRuns::filesBelow(work(QStringLiteral("out"))), QStringList{"lib/taken.mp3"});
    QCOMPARE(readAll(work(QStringLiteral("lib/a.mp3"))), before);
    QCOMPARE(encoderRuns(), 0);
}

// The dry run decides each file as the run does, and touches nothing, not even what a killed run
// left: that waits for a real run.
void TestLibrary::dryRunJudgesAsTheRunDoes()
{
    // CBR 128 kbps whose Info header announces 9 s while its frames hold 3 s.
    const QString wav = work(QStringLiteral("tone.wav"));
    const QString nine = work(QStringLiteral("nine.mp3"));
    const QString three = work(QStringLiteral("three.mp3"));
    QVERIFY(runSox({QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
                    QStringLiteral("2"), wav, QStringLiteral("synth"), QStringLiteral("9"),
                    QStringLiteral("sine"), QStringLiteral("440")}));
    QVERIFY(makeLameMp3(wav, nine, {QStringLiteral("-b"), QStringLiteral("128")}));
    QVERIFY(runSox({wav, work(QStringLiteral("short.wav")), QStringLiteral("trim"), QStringLiteral("0"),
                    QStringLiteral("3")}));
    QVERIFY(
        makeLameMp3(work(QStringLiteral("short.wav")), three, {QStringLiteral("-b"), QStringLiteral("128")}));
    const Mp3Scan announcing = readMp3Frames(nine);
    const Mp3Scan holding = readMp3Frames(three);
    QVERIFY(announcing.firstAudioFrameOffset > 0 && holding.firstAudioFrameOffset > 0);
    const QByteArray liar =
        readAll(nine).left(announcing.firstAudioFrameOffset) +
        readAll(three).mid(holding.firstAudioFrameOffset, holding.audioEnd - holding.firstAudioFrameOffset);
    QVERIFY(QDir().mkpath(work(QStringLiteral("lib"))));
    QVERIFY(writeAll(work(QStringLiteral("lib/liar.mp3")), liar));
    QCOMPARE(readMp3Frames(work(QStringLiteral("lib/liar.mp3"))).bitRates, QList<int>{128});

    // What a killed run left: a run folder whose lock is free.
    prepareEncoderToolFolder();
    const QString killed = createRunFolder();
    releaseRunLock(killed);

    const QStringList arguments = {"--convert", "--bitrate", "128", "--output-folder", "out", "lib/liar.mp3"};
    const Finished plan = runBatch(QStringList{"--dry-run"} + arguments);
    QCOMPARE(plan.exitCode, 1);
    QVERIFY2(plan.out.startsWith(work(QStringLiteral("lib/liar.mp3")) + QStringLiteral(" -> ") +
                                 work(QStringLiteral("out/liar.mp3")) +
                                 QStringLiteral(": not converted: damaged or incomplete\n")),
             qPrintable(plan.out));
    QVERIFY2(QFileInfo::exists(killed), "the dry run removed a killed run's folder");

    const Finished run = runBatch(arguments);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(
        run.out.contains(work(QStringLiteral("lib/liar.mp3")) + QStringLiteral(": damaged or incomplete")),
        qPrintable(run.out));
    QVERIFY(!QFileInfo::exists(killed));
    QCOMPARE(ProgramRuns::filesBelow(work(QStringLiteral("out"))), QStringList());
}

QTEST_GUILESS_MAIN(TestLibrary)
#include "tst_library.moc"
