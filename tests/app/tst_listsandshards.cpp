// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mp3Fixtures.h"
#include "ProgramRuns.h"
#include "TestPaths.h"
#include "app/CommandLine.h"
#include "app/PathLists.h"
#include "mp3/Mp3FrameReader.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quillmoor;
using namespace Mp3Fixtures;

namespace {

// Path of the built program; every run in this file starts it through startBatch.
const QString Program = TestPaths::program();

using ProgramRuns::Finished;

// Nine relative paths that makeLibrary fills under library/, with spaces and nested folders. Tests
// compare result counts with its size and result names with its entries.
const QStringList LibraryFiles = {"a.mp3",
                                  "b.mp3",
                                  "Disc 1/01 intro.mp3",
                                  "Disc 1/02 song.mp3",
                                  "Disc 2/x.mp3",
                                  "Disc 2/deep/y.mp3",
                                  "Disc 2/deep/z.mp3",
                                  "c d.mp3",
                                  "e.mp3"};

} // namespace

// Paths read from a list (--files-from) and a library split into shares (--shard K/N).
class TestListsAndShards : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void shardValues_data();
    void shardValues();
    void everyPathFallsToExactlyOneShare();
    void listReader_data();
    void listReader();
    void convertsTheFilesListed_data();
    void convertsTheFilesListed();
    void threeShardsAtOnceGiveEachResultOnce();
    void overlappingRunsLoseAndDoubleNothing_data();
    void overlappingRunsLoseAndDoubleNothing();

private:
    // Builds the environment for every started program: the user's session variables are removed
    // and settings go to this test's own config folder.
    QProcessEnvironment environment() const;
    void startBatch(QProcess& process, const QStringList& arguments) const;
    void makeLibrary() const;
    // Every result below `out`, each checked to be a complete MP3 at 128 kbps.
    QStringList checkedResults(const QString& out) const;

    // Holds short.mp3, made once for the whole test case; the other folders are made fresh for
    // each test.
    QTemporaryDir m_fixtures;
    // Path of the source file that makeLibrary copies to every library name. Every library file
    // therefore has the same bytes, so only its path can decide its share.
    QString m_short;
    std::unique_ptr<OwnTempFolder> m_temp;
    // The programs' working folder, so relative arguments such as "out", "library" and "list"
    // resolve inside it. init gives it a config folder.
    std::unique_ptr<QTemporaryDir> m_work;
};

void TestListsAndShards::initTestCase()
{
    m_short = m_fixtures.filePath(QStringLiteral("short.mp3"));
    QVERIFY(makeVbrMp3(m_short, 44100, 2, 1.0));
}

void TestListsAndShards::init()
{
    // init runs before every test function and every data row, so no row sees another row's
    // library or results.
    m_temp = std::make_unique<OwnTempFolder>();
    m_work = std::make_unique<QTemporaryDir>();
    // The config folder must exist before any run, because environment() points XDG_CONFIG_HOME at
    // it.
    QVERIFY(QDir().mkpath(m_work->filePath(QStringLiteral("config"))));
}

void TestListsAndShards::cleanup()
{
    m_work.reset();
    m_temp.reset();
}

QProcessEnvironment TestListsAndShards::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed so that a run does not depend on variables from the session the tests are started
    // in.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QUILLMOOR_SOX"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_work->filePath(QStringLiteral("config")));
    return env;
}

void TestListsAndShards::startBatch(QProcess& process, const QStringList& arguments) const
{
    process.setProcessEnvironment(environment());
    process.setWorkingDirectory(m_work->path());
    // Starts without waiting; callers collect each run with waitForProgram, which lets several
    // programs run at the same time.
    process.start(Program, arguments);
}

void TestListsAndShards::makeLibrary() const
{
    for (const QString& name : LibraryFiles) {
        const QString path = m_work->filePath(QStringLiteral("library/") + name);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QVERIFY(QFile::copy(m_short, path));
    }
}

QStringList TestListsAndShards::checkedResults(const QString& out) const
{
    // Names come back relative to `out`. The first bad result replaces the whole list with one
    // "bad result:" entry, so any comparison with expected names fails and shows which file was
    // bad.
    const QStringList names = ProgramRuns::filesBelow(out);
    for (const QString& name : names) {
        const Mp3Scan scan = readMp3Frames(out + QLatin1Char('/') + name);
        // The frame bit rates must be exactly {128}: a single rate for every frame, not just for
        // the first.
        if (!scan.valid || scan.bitRates != QList<int>{128})
            return {QStringLiteral("bad result: ") + name};
    }
    return names;
}

void TestListsAndShards::shardValues_data()
{
    QTest::addColumn<QString>("value");
    // An index of 0 marks the row as a usage error; count is not checked then.
    QTest::addColumn<int>("index"); // 0: a usage error
    QTest::addColumn<int>("count");
    QTest::newRow("first") << "1/3" << 1 << 3;
    QTest::newRow("last") << "3/3" << 3 << 3;
    QTest::newRow("one share") << "1/1" << 1 << 1;
    // 100000/100000 is accepted and 1/100001 is refused, so 100000 is the largest share count.
    QTest::newRow("largest") << "100000/100000" << 100000 << 100000;
    QTest::newRow("zero") << "0/3" << 0 << 0;
    QTest::newRow("beyond") << "4/3" << 0 << 0;
    QTest::newRow("no shares") << "0/0" << 0 << 0;
    QTest::newRow("too many shares") << "1/100001" << 0 << 0;
    QTest::newRow("negative") << "-1/3" << 0 << 0;
    QTest::newRow("no slash") << "1" << 0 << 0;
    QTest::newRow("spaces") << "1 / 3" << 0 << 0;
    QTest::newRow("empty") << "" << 0 << 0;
    QTest::newRow("two slashes") << "1/2/3" << 0 << 0;
}

void TestListsAndShards::shardValues()
{
    QFETCH(QString, value);
    QFETCH(int, index);
    QFETCH(int, count);
    // The other arguments form a valid conversion, so a usage error can only come from the --shard
    // value.
    const CommandLineRequest request = CommandLine::parse(
        {"quillmoor", "--convert", "--bitrate", "128", "--replace-originals", "--shard", value, "music"},
        QStringLiteral("/tmp"));
    if (index == 0) {
        QCOMPARE(request.mode, CommandLineRequest::Mode::UsageError);
        // Usage errors exit with status 2, and the message names the option that caused them.
        QCOMPARE(request.exitStatus(), 2);
        QVERIFY2(request.message.contains(QStringLiteral("--shard")), qPrintable(request.message));
    } else {
        QCOMPARE(request.mode, CommandLineRequest::Mode::Convert);
        QCOMPARE(request.shard.index, index);
        QCOMPARE(request.shard.count, count);
    }
}

// The share depends on nothing but the relative path's bytes: fixed numbers, one share each.
void TestListsAndShards::everyPathFallsToExactlyOneShare()
{
    // FNV-1a's published values: the hash must never change between versions or machines.
    QCOMPARE(stableHash(""), Q_UINT64_C(0xcbf29ce484222325));
    QCOMPARE(stableHash("a"), Q_UINT64_C(0xaf63dc4c8601ec8c));
    QCOMPARE(stableHash("foobar"), Q_UINT64_C(0x85944171f73967e8));
    // Counts how many of the 7000 paths fall to each of the seven shares.
    QList<int> perShare(7, 0);
    for (int i = 0; i < 7000; ++i) {
        // Each path is spread over 37 artist folders and ends in a unique number, giving 7000
        // distinct paths. Exactly one of the shares 1/7 to 7/7 must take each of them.
        const QString path = QStringLiteral("Artist %1/Album/%2.mp3").arg(i % 37).arg(i);
        int shares = 0;
        for (int k = 1; k <= 7; ++k)
            if (shardTakes(Shard{k, 7}, path)) {
                ++shares;
                ++perShare[k - 1];
            }
        QCOMPARE(shares, 1);
    }
    // Roughly even, so that machines share the work.
    for (int n : std::as_const(perShare))
        QVERIFY2(n > 800 && n < 1200, qPrintable(QString::number(n)));
}

void TestListsAndShards::listReader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<char>("separator");
    QTest::addColumn<QList<QByteArray>>("entries");
    QTest::addColumn<int>("tooLong");
    // The rows expect 5000 bytes to be too long for one entry: it is dropped and counted in
    // entriesTooLong.
    const QByteArray longName(5000, 'x');
    QTest::newRow("lines") << QByteArray("a\nb c\n") << '\n' << QList<QByteArray>{"a", "b c"} << 0;
    QTest::newRow("last line without its end") << QByteArray("a\nb") << '\n'
                                               << QList<QByteArray>{"a", "b"} << 0;
    QTest::newRow("empty lines") << QByteArray("\n\na\n\n") << '\n' << QList<QByteArray>{"a"} << 0;
    // The explicit length of 6 keeps the NUL bytes; constructing from the plain literal would stop
    // at the first one.
    QTest::newRow("NUL-separated, line feeds in names")
        << QByteArray("a\nb\0c\0", 6) << '\0' << QList<QByteArray>{"a\nb", "c"} << 0;
    // A dropped long entry does not swallow the entries after it: "b" is still read.
    QTest::newRow("a name too long in the middle") << QByteArray("a\n" + longName + "\nb\n") << '\n'
                                                   << QList<QByteArray>{"a", "b"} << 1;
    QTest::newRow("a name too long at the end") << QByteArray("a\n" + longName) << '\n'
                                                << QList<QByteArray>{"a"} << 1;
    // An empty file gives no entries and no error.
    QTest::newRow("empty") << QByteArray() << '\n' << QList<QByteArray>{} << 0;
}

void TestListsAndShards::listReader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(char, separator);
    QFETCH(QList<QByteArray>, entries);
    QFETCH(int, tooLong);
    const QString file = m_work->filePath(QStringLiteral("list"));
    QVERIFY(writeAll(file, bytes));
    PathListReader reader(file, separator);
    QVERIFY(reader.isOpen());
    QList<QByteArray> read;
    // next() yields entries with their separators removed and empty entries skipped. It returns
    // nothing once the list ends, whether or not the last entry had a separator.
    while (const std::optional<QByteArray> entry = reader.next())
        read.append(*entry);
    QCOMPARE(read, entries);
    QCOMPARE(reader.entriesTooLong(), tooLong);
    // Entries that are too long are counted, not reported as an error.
    QCOMPARE(reader.error(), QString());
}

void TestListsAndShards::convertsTheFilesListed_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("fromStandardInput");
    QTest::addColumn<bool>("nulSeparated");
    QTest::newRow("a file, one a line") << QStringList{"--files-from", "list"} << false << false;
    QTest::newRow("standard input, one a line") << QStringList{"--files-from", "-"} << true << false;
    QTest::newRow("standard input, NUL-separated") << QStringList{"--files-from", "-", "-0"} << true << true;
}

// Relative names are taken against the working folder; a listed folder is searched as an argument
// is; a name with a line feed is read whole from a NUL-separated list.
void TestListsAndShards::convertsTheFilesListed()
{
    QFETCH(QStringList, options);
    QFETCH(bool, fromStandardInput);
    QFETCH(bool, nulSeparated);
    makeLibrary();
    // Only the NUL-separated row creates this name, because a list with one name a line would
    // split it into two entries.
    const QString newline = QStringLiteral("library/new\nline.mp3");
    if (nulSeparated)
        QVERIFY(QFile::copy(m_short, m_work->filePath(newline)));
    QVERIFY(QDir().mkpath(m_work->filePath(QStringLiteral("out"))));
    const char separator = nulSeparated ? '\0' : '\n';
    // A relative file and an absolute folder, each followed by the separator.
    QByteArray list = "library/a.mp3" + QByteArray(1, separator) +
                      m_work->filePath("library/Disc 2").toUtf8() + QByteArray(1, separator);
    if (nulSeparated)
        list += newline.toUtf8() + QByteArray(1, separator);
    if (!fromStandardInput)
        QVERIFY(writeAll(m_work->filePath(QStringLiteral("list")), list));

    QProcess process;
    // No path argument is given, so the list is the only source of files.
    startBatch(process, QStringList{"--convert", "--bitrate", "128", "--output-folder", "out"} + options);
    if (fromStandardInput) {
        // Closing the write channel gives the program the end of the list; without it, reading
        // from "-" would wait for more input.
        process.write(list);
        process.closeWriteChannel();
    }
    const Finished run = ProgramRuns::waitForProgram(process);
    QCOMPARE(run.exitCode, 0);
    // A listed folder keeps its own name under out, as "Disc 2/...", while a listed file lands
    // under its bare name.
    QStringList expected = {"Disc 2/deep/y.mp3", "Disc 2/deep/z.mp3", "Disc 2/x.mp3", "a.mp3"};
    if (nulSeparated)
        expected.append(QStringLiteral("new\nline.mp3"));
    expected.sort();
    QCOMPARE(checkedResults(m_work->filePath(QStringLiteral("out"))), expected);
}

// Three machines at once, each with its share: every result exactly once, the same set as one run.
void TestListsAndShards::threeShardsAtOnceGiveEachResultOnce()
{
    makeLibrary();
    for (const char* folder : {"out", "one-run"})
        QVERIFY(QDir().mkpath(m_work->filePath(QLatin1String(folder))));
    // All three shards are started before any is waited for, so they run at the same time on one
    // output folder.
    QProcess shards[3];
    for (int k = 1; k <= 3; ++k)
        startBatch(shards[k - 1],
                   {"--convert", "--bitrate", "128", "--jobs", "1", "--if-exists", "skip", "--output-folder",
                    "out", "--shard", QStringLiteral("%1/3").arg(k), "library"});
    QSet<QString> convertedByShards;
    int linesOfShards = 0;
    for (QProcess& shard : shards) {
        const Finished run = ProgramRuns::waitForProgram(shard);
        QCOMPARE(run.exitCode, 0);
        // Every line on standard error must report a conversion. The text from "converted: " on
        // goes into a set, so a file reported twice counts once there.
        for (const QString& line : run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            QVERIFY2(line.contains(QStringLiteral("converted: ")), qPrintable(line));
            convertedByShards.insert(line.mid(line.indexOf(QStringLiteral("converted: "))));
            ++linesOfShards;
        }
    }
    // Nine lines and nine distinct entries: no file was converted twice and none was missed.
    QCOMPARE(linesOfShards, LibraryFiles.size());
    QCOMPARE(convertedByShards.size(), LibraryFiles.size());

    QProcess oneRun;
    // A run without shards into a folder of its own, used as the reference result set.
    startBatch(oneRun, {"--convert", "--bitrate", "128", "--output-folder", "one-run", "library"});
    QCOMPARE(ProgramRuns::waitForProgram(oneRun).exitCode, 0);
    const QStringList results = checkedResults(m_work->filePath(QStringLiteral("out")));
    QCOMPARE(results.size(), LibraryFiles.size());
    // The same names in both folders: splitting the work into shares changes nothing about the
    // results.
    QCOMPARE(results, checkedResults(m_work->filePath(QStringLiteral("one-run"))));
}

void TestListsAndShards::overlappingRunsLoseAndDoubleNothing_data()
{
    QTest::addColumn<QString>("ifExists");
    QTest::addColumn<bool>("exactlyOnce");
    // Skip is the way for runs that share an output folder: a name another run took is its result.
    QTest::newRow("skip") << "skip" << true;
    // Overwrite replaces only what stood there when the run was planned; a result another run placed
    // meanwhile is kept, and the second result takes a numbered name: nothing is lost.
    QTest::newRow("overwrite") << "overwrite" << false;
}

// A share given twice by mistake, and a whole run over the same shares at the same time: every
// result is there, complete; with skip, none is saved under a second name.
void TestListsAndShards::overlappingRunsLoseAndDoubleNothing()
{
    QFETCH(QString, ifExists);
    QFETCH(bool, exactlyOnce);
    makeLibrary();
    QVERIFY(QDir().mkpath(m_work->filePath(QStringLiteral("out"))));
    const QStringList common = {"--convert", "--bitrate",       "128", "--jobs", "2", "--if-exists",
                                ifExists,    "--output-folder", "out"};
    QProcess runs[4];
    // runs[0] and runs[1] take the same share twice, and runs[3] takes every file, so every file
    // is claimed by at least two runs at once.
    startBatch(runs[0], common + QStringList{"--shard", "1/2", "library"});
    startBatch(runs[1], common + QStringList{"--shard", "1/2", "library"});
    startBatch(runs[2], common + QStringList{"--shard", "2/2", "library"});
    startBatch(runs[3], common + QStringList{"library"});
    for (QProcess& run : runs) {
        const Finished finished = ProgramRuns::waitForProgram(run);
        QVERIFY2(finished.exitCode == 0, qPrintable(finished.err));
    }
    // A folder argument keeps its name, so the results are expected under library/.
    QStringList expected = LibraryFiles;
    for (QString& name : expected)
        name.prepend(QStringLiteral("library/"));
    expected.sort();
    const QStringList results = checkedResults(m_work->filePath(QStringLiteral("out")));
    // With skip, the results are exactly the nine names, with no numbered duplicates.
    if (exactlyOnce) {
        QCOMPARE(results, expected);
        return;
    }
    for (const QString& name : expected)
        QVERIFY2(results.contains(name), qPrintable(name));
    // A numbered copy ends in " (N).mp3". Each result must be an expected name, either as it
    // stands or once the number is removed.
    static const QRegularExpression numbered(QStringLiteral(" \\([0-9]+\\)\\.mp3$"));
    for (const QString& name : results)
        QVERIFY2(expected.contains(name) || expected.contains(QString(name).replace(numbered, ".mp3")),
                 qPrintable(name));
}

QTEST_GUILESS_MAIN(TestListsAndShards)
#include "tst_listsandshards.moc"
