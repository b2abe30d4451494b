// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/FileQueries.h"
#include "base/PathHelpers.h"
#include "engine/FileHelpers.h"
#include "engine/QuillmoorError.h"
#include "filelist/FolderScanner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillmoor;

namespace {

// The failed steps a scan hands on, each with the procedure it was handed to ("walk ", "caller ").
struct RecordedReports {
    QStringList reports;
    StepFailureSink sink(const QString& procedure)
    {
        return [this, procedure](const StepFailure& failure) {
            reports.append(procedure + QStringLiteral("at line ") + QString::number(failure.line) +
                           QStringLiteral(": ") + failure.description);
        };
    }
};

struct ScanResult {
    QStringList rows;
    QStringList reports;
    int foldersLeftOut = 0;
};

ScanResult scan(const QString& folder, const QString& pattern, const EventPump& pumpEvents = {})
{
    ScanResult result;
    RecordedReports reporter;
    FolderScanner scanner(
        pumpEvents, [&](const QString& row) { result.rows.append(row); },
        reporter.sink(QStringLiteral("walk ")));
    scanner.scanFolderTree(folder, pattern);
    result.reports = reporter.reports;
    result.foldersLeftOut = scanner.foldersLeftOut();
    return result;
}

// Creates folders (ending with "/") and empty files below root.
void makeTree(const QString& root, const QStringList& entries)
{
    QDir dir(root);
    for (const QString& entry : entries) {
        if (entry.endsWith(QLatin1Char('/'))) {
            QVERIFY(dir.mkpath(entry));
            continue;
        }
        QVERIFY(dir.mkpath(QFileInfo(entry).path()));
        QFile file(dir.filePath(entry));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

QStringList relative(const QStringList& rows, const QString& root)
{
    QStringList out;
    for (const QString& row : rows)
        out.append(row.startsWith(root + QLatin1Char('/')) ? row.mid(root.size() + 1) : row);
    return out;
}

// The child side of the lowered-rights case: scans argv[2] for argv[3] and prints rows and reports.
int runScanChild(char* argv[])
{
    const ScanResult result = scan(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    for (const QString& row : result.rows)
        std::printf("row %s\n", row.toUtf8().constData());
    for (const QString& report : result.reports)
        std::printf("report %s\n", report.toUtf8().constData());
    return 0;
}

const char* const ScanChildArgument = "--scan-as-child";

} // namespace

class TestFolderScanner : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void hasInvalidChars_data();
    void hasInvalidChars();
    void hasInvalidCharsInSystemNames_data();
    void hasInvalidCharsInSystemNames();

    void breadthFirstOrder();
    void naturalOrder();
    void leavesOutTheOutputFolder();
    void patterns_data();
    void patterns();
    void tildeAndAttributeRules();
    void linksAreFollowedOnce();
    void everyFolderNameIsScanned();
    void folderThatCannotBeListed();
    void vanishedFolderIsDropped_data();
    void vanishedFolderIsDropped();
    void walkFailureIsReportedAndTheWalkGoesOn();
    void pathLimitOfTheSystem();
    void folderTheWalkDidNotReadIsListedOnItsOwn();
    void rootGetsOneSeparator();
    void nameWithAByteOrderMark();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;
};

void TestFolderScanner::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_root = m_dir->path();
}

void TestFolderScanner::cleanup()
{
    // Some trees hold names Qt cannot give back to the system, or paths longer than it takes.
    QProcess::execute(QStringLiteral("rm"), {"-rf", "--", m_root});
    m_dir.reset();
}

void TestFolderScanner::hasInvalidChars_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("invalid");
    QTest::newRow("plain") << QStringLiteral("Music 2021 (live)") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("question mark") << QStringLiteral("what?") << true;
    QTest::newRow("control 1") << QStringLiteral("a\x01") << true;
    QTest::newRow("control 31") << QStringLiteral("a\x1f") << true;
    QTest::newRow("space 32") << QStringLiteral(" ") << false;
    QTest::newRow("tilde 126") << QStringLiteral("~x") << false;
    QTest::newRow("delete 127") << QStringLiteral("a\x7f") << true;
    QTest::newRow("C1 128") << QString(QChar(0x80)) << true;
    QTest::newRow("C1 159") << QString(QChar(0x9f)) << true;
    QTest::newRow("nbsp 160") << QString(QChar(0xa0)) << false;
    QTest::newRow("accented") << QStringLiteral("Café Müller") << false;
    QTest::newRow("CJK") << QStringLiteral("音楽") << false;
    QTest::newRow("outside BMP") << QStringLiteral("song \U0001F3B5") << false;
    QTest::newRow("lone surrogate") << QString(QChar(0xd800)) << true;
}

void TestFolderScanner::hasInvalidChars()
{
    QFETCH(QString, name);
    QFETCH(bool, invalid);
    QCOMPARE(FolderScanner::hasInvalidChars(name), invalid);
}

void TestFolderScanner::hasInvalidCharsInSystemNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("invalid");
    QTest::newRow("UTF-8") << QByteArray("Caf\xc3\xa9") << false;
    QTest::newRow("Latin-1 byte") << QByteArray("Caf\xe9") << true;
    QTest::newRow("stray bytes") << QByteArray("\xff\xfe") << true;
    QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf") << true;
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << true;
    QTest::newRow("leading BOM") << QByteArray("\xef\xbb\xbfname") << false;
    QTest::newRow("UTF-8 of C1") << QByteArray("\xc2\x85") << true;
}

void TestFolderScanner::hasInvalidCharsInSystemNames()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, invalid);
    QCOMPARE(FolderScanner::hasInvalidChars(name), invalid);
}

void TestFolderScanner::breadthFirstOrder()
{
    makeTree(m_root, {"top.mp3", "a/a1.mp3", "a/deep/d1.mp3", "a/deep/deeper/x.mp3", "b/b1.mp3",
                      "b/bdeep/bd.mp3", "c/"});
    // Level by level, each level's folders in the order of their parents, siblings in name order.
    const QStringList expected{"top.mp3",       "a/a1.mp3",       "b/b1.mp3",
                               "a/deep/d1.mp3", "b/bdeep/bd.mp3", "a/deep/deeper/x.mp3"};
    QCOMPARE(expected.size(), 6);

    const ScanResult result = scan(m_root, QStringLiteral("*.mp3"));
    QCOMPARE(relative(result.rows, m_root), expected);
    QVERIFY(result.reports.isEmpty());
    // The level boundary holds whatever the sibling order: nothing two levels down before level one ends.
    QVERIFY(result.rows.indexOf(m_root + QStringLiteral("/b/b1.mp3")) <
            result.rows.indexOf(m_root + QStringLiteral("/a/deep/d1.mp3")));
}

// As file managers show names: numbers by their value, letters without regard to case, in every
// folder and among sub-folders alike.
void TestFolderScanner::naturalOrder()
{
    makeTree(m_root, {"10 Song.mp3", "2 Song.mp3", "b.mp3", "A.mp3", "Track 02.mp3", "track 1.mp3",
                      "Disc 10/x.mp3", "disc 9/x.mp3", "Disc 1/x.mp3"});
    const QStringList expected{"2 Song.mp3",   "10 Song.mp3",  "A.mp3",        "b.mp3",        "track 1.mp3",
                               "Track 02.mp3", "Disc 1/x.mp3", "disc 9/x.mp3", "Disc 10/x.mp3"};
    QCOMPARE(relative(scan(m_root, QStringLiteral("*.mp3")).rows, m_root), expected);
    QVERIFY(naturalLess(QStringLiteral("a2"), QStringLiteral("a10")));
    QVERIFY(!naturalLess(QStringLiteral("a10"), QStringLiteral("a2")));
    QVERIFY(naturalLess(QStringLiteral("a"), QStringLiteral("a1")));
    // Equal but for zeros or case: one order all the same.
    QVERIFY(naturalLess(QStringLiteral("01"), QStringLiteral("1")) !=
            naturalLess(QStringLiteral("1"), QStringLiteral("01")));
}

// The output folder below the scanned folder (also reached through a link) is never walked; given
// itself, it is.
void TestFolderScanner::leavesOutTheOutputFolder()
{
    makeTree(m_root, {"a.mp3", "out/Music/a.mp3", "sub/b.mp3"});
    QVERIFY(QFile::link(m_root + QStringLiteral("/out"), m_root + QStringLiteral("/sub/again")));
    QStringList rows;
    FolderScanner scanner(
        {}, [&](const QString& row) { rows.append(row); }, nullptr);
    scanner.leaveOut({m_root + QStringLiteral("/out/")});
    scanner.scanFolderTree(m_root, QStringLiteral("*.mp3"));
    QCOMPARE(relative(rows, m_root), QStringList({"a.mp3", "sub/b.mp3"}));
    rows.clear();
    scanner.scanFolderTree(m_root + QStringLiteral("/out"), QStringLiteral("*.mp3"));
    QCOMPARE(relative(rows, m_root), QStringList({"out/Music/a.mp3"}));
}

void TestFolderScanner::patterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("expected");
    const QStringList mp3{"LOUD.MP3", "song.mp3", QStringLiteral("Ärger.mp3")};
    QTest::newRow("mp3") << QStringLiteral("*.mp3") << mp3;
    QTest::newRow("MP3 in capitals") << QStringLiteral("*.MP3") << mp3;
    QTest::newRow("star lists every file")
        << QStringLiteral("*.*")
        << QStringList{"LOUD.MP3",  "album.mp3/track.txt",      "cover.jpg", "noext", "notes.txt", "song.mp3",
                       "song.mp3x", QStringLiteral("Ärger.mp3")};
    QTest::newRow("txt") << QStringLiteral("*.txt") << QStringList{"album.mp3/track.txt", "notes.txt"};
    QTest::newRow("leading dot kept as typed") << QStringLiteral("*..mp3") << QStringList{};
    QTest::newRow("case beyond ASCII")
        << QStringLiteral("ä*.MP3") << QStringList{QStringLiteral("Ärger.mp3")};
    QTest::newRow("question mark is one character") << QStringLiteral("?oud.mp3") << QStringList{"LOUD.MP3"};
}

void TestFolderScanner::patterns()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, expected);
    makeTree(m_root, {"song.mp3", "LOUD.MP3", QStringLiteral("Ärger.mp3"), "cover.jpg", "notes.txt", "noext",
                      "song.mp3x", "album.mp3/track.txt"});
    QStringList rows = relative(scan(m_root, pattern).rows, m_root);
    rows.sort();
    QCOMPARE(rows, expected);
}

void TestFolderScanner::tildeAndAttributeRules()
{
    makeTree(m_root, {"~temp.mp3", "a~b.mp3", ".writable.mp3", ".readonly.mp3", "readonly.mp3",
                      ".dotdir/in.mp3", "~dir/in.mp3", ".song.quillmoor-123-aB3dE9.mp3"});
    // A conversion's temporary result is never listed, even when it is read-only (not exactly hidden).
    QVERIFY(
        QFile::setPermissions(m_root + QStringLiteral("/.song.quillmoor-123-aB3dE9.mp3"), QFile::ReadOwner));
    const QString hiddenWritable = m_root + QStringLiteral("/.writable.mp3");
    const QString hiddenReadOnly = m_root + QStringLiteral("/.readonly.mp3");
    QVERIFY(QFile::setPermissions(hiddenReadOnly, QFile::ReadOwner | QFile::ReadGroup));
    QVERIFY(QFile::setPermissions(m_root + QStringLiteral("/readonly.mp3"), QFile::ReadOwner));
    QCOMPARE(getAttributes(hiddenWritable), 34);
    QCOMPARE(getAttributes(hiddenReadOnly), 35);
    QCOMPARE(getAttributes(m_root + QStringLiteral("/.dotdir")), 18);

    QStringList rows = relative(scan(m_root, QStringLiteral("*.mp3")).rows, m_root);
    rows.sort();
    // "~" rules out a file name only; a hidden folder is walked.
    QCOMPARE(rows,
             (QStringList{".dotdir/in.mp3", ".readonly.mp3", "a~b.mp3", "readonly.mp3", "~dir/in.mp3"}));
}

void TestFolderScanner::linksAreFollowedOnce()
{
    QTemporaryDir outside;
    makeTree(outside.path(), {"o.mp3"});
    makeTree(m_root, {"top.mp3", "a/x.mp3"});
    auto makeLink = [&](const char* target, const QString& at) {
        QVERIFY(::symlink(target, QFile::encodeName(m_root + at).constData()) == 0);
    };
    makeLink("..", QStringLiteral("/a/up"));   // back to the scanned folder
    makeLink(".", QStringLiteral("/a/self"));  // to itself
    makeLink("a", QStringLiteral("/b"));       // a second way to a
    makeLink("loop", QStringLiteral("/loop")); // a link that never ends
    makeLink("/nonexistent-quillmoor", QStringLiteral("/dangling"));
    makeLink(QFile::encodeName(outside.path()).constData(), QStringLiteral("/outside"));

    int pumps = 0;
    const ScanResult result = scan(m_root, QStringLiteral("*.mp3"), [&] {
        // A walk that follows the loops would never end: cut them, so that it ends and fails here.
        if (++pumps == 1000)
            for (const char* at : {"/a/up", "/a/self", "/b"})
                ::unlink(QFile::encodeName(m_root + QLatin1String(at)).constData());
    });
    QStringList names;
    for (const QString& row : result.rows)
        names.append(QFileInfo(row).fileName());
    names.sort();
    QCOMPARE(names, (QStringList{"o.mp3", "top.mp3", "x.mp3"}));
    QVERIFY(result.rows.contains(m_root + QStringLiteral("/outside/o.mp3")));
    QVERIFY(result.reports.isEmpty());
    QVERIFY2(pumps < 40, qPrintable(QString::number(pumps)));
}

// A folder whose name holds "?" or a control character is scanned like any other; one whose name is
// not text cannot be held as a path, and is counted, not passed over in silence.
void TestFolderScanner::everyFolderNameIsScanned()
{
    makeTree(m_root, {"top.mp3", "Café/ok.mp3", "音楽/j.mp3", "Who Are You?/w.mp3"});
    const QByteArray root = QFile::encodeName(m_root);
    for (const QByteArray& name : {QByteArray("latin1-caf\xe9"), QByteArray("ctl\x01name"),
                                   QByteArray("del\x7f"), QByteArray("nel\xc2\x85")}) {
        const QByteArray folder = root + '/' + name;
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        QVERIFY(::mkdir((folder + "/sub").constData(), 0755) == 0);
        for (const QByteArray& file : {folder + "/in.mp3", folder + "/sub/deep.mp3"})
            QVERIFY(::close(::open(file.constData(), O_CREAT | O_WRONLY, 0644)) == 0);
    }

    const ScanResult result = scan(m_root, QStringLiteral("*.mp3"));
    QStringList rows = relative(result.rows, m_root);
    rows.sort();
    QStringList expected{"Café/ok.mp3",
                         QStringLiteral("ctl\x01name/in.mp3"),
                         QStringLiteral("ctl\x01name/sub/deep.mp3"),
                         QStringLiteral("del\x7f/in.mp3"),
                         QStringLiteral("del\x7f/sub/deep.mp3"),
                         QStringLiteral("nel\u0085/in.mp3"),
                         QStringLiteral("nel\u0085/sub/deep.mp3"),
                         "top.mp3",
                         "Who Are You?/w.mp3",
                         "音楽/j.mp3"};
    expected.sort();
    QCOMPARE(rows, expected);
    QCOMPARE(result.foldersLeftOut, 1);
}

void TestFolderScanner::folderThatCannotBeListed()
{
    makeTree(m_root, {"a.mp3", "locked/x.mp3", "locked/sub/y.mp3", "open/b.mp3", "open/deeper/c.mp3"});
    QVERIFY(::chmod(QFile::encodeName(m_root + QStringLiteral("/locked")).constData(), 0) == 0);
    auto unlock = qScopeGuard(
        [&] { ::chmod(QFile::encodeName(m_root + QStringLiteral("/locked")).constData(), 0755); });

    QStringList rows;
    QStringList reports;
    if (::geteuid() != 0) {
        const ScanResult result = scan(m_root, QStringLiteral("*.mp3"));
        rows = result.rows;
        reports = result.reports;
    } else {
        // Root reads every folder: the scan runs in a child process with the rights of "nobody".
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            QSKIP("setpriv is needed to scan with lowered rights");
        QVERIFY(::chmod(QFile::encodeName(m_root).constData(), 0755) == 0);
        QProcess child;
        child.start(setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups", "--",
                              QCoreApplication::applicationFilePath(), QString::fromLatin1(ScanChildArgument),
                              m_root, "*.mp3"});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        const QString output = QString::fromUtf8(child.readAllStandardOutput());
        for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line.startsWith(QLatin1String("row ")))
                rows.append(line.mid(4));
            else if (line.startsWith(QLatin1String("report ")))
                reports.append(line.mid(7));
        }
    }
    QStringList relativeRows = relative(rows, m_root);
    relativeRows.sort();
    QCOMPARE(relativeRows, (QStringList{"a.mp3", "open/b.mp3", "open/deeper/c.mp3"}));
    QCOMPARE(reports, QStringList());
}

void TestFolderScanner::vanishedFolderIsDropped_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("unchanged") << QStringLiteral("none") << QStringList{"b/c/x.mp3"};
    QTest::newRow("removed (ENOENT)") << QStringLiteral("remove") << QStringList{};
    QTest::newRow("now a file (ENOTDIR)") << QStringLiteral("file") << QStringList{};
}

void TestFolderScanner::vanishedFolderIsDropped()
{
    QFETCH(QString, change);
    QFETCH(QStringList, expected);
    makeTree(m_root, {"b/c/x.mp3"});
    const QString b = m_root + QStringLiteral("/b");
    // The first pump comes after the folder was found to exist and before its sub-folders are read.
    bool changed = false;
    auto pumpEvents = [&] {
        if (changed || change == QLatin1String("none"))
            return;
        changed = true;
        QVERIFY(QDir(b).removeRecursively());
        if (change == QLatin1String("file"))
            makeTree(m_root, {"b"});
    };
    // Neither the walk nor the caller's steps of the listing say anything of it.
    RecordedReports reporter;
    QStringList rows;
    FolderScanner scanner(
        pumpEvents, [&](const QString& row) { rows.append(row); }, reporter.sink(QStringLiteral("walk ")));
    scanner.scanFolderTree(b, QStringLiteral("*.mp3"), reporter.sink(QStringLiteral("caller ")));
    QCOMPARE(relative(rows, m_root), expected);
    QCOMPARE(reporter.reports, QStringList());
}

void TestFolderScanner::walkFailureIsReportedAndTheWalkGoesOn()
{
    makeTree(m_root, {"top.mp3", "a/x.mp3", "a/b/y.mp3"});
    int pumps = 0;
    const ScanResult result = scan(m_root, QStringLiteral("*.mp3"), [&] {
        if (++pumps == 1)
            throw QuillmoorError(ErrorNumber::Overflow, QStringLiteral("Overflow"));
    });
    QCOMPARE(result.reports, QStringList{QStringLiteral("walk at line 106: Overflow")});
    QCOMPARE(relative(result.rows, m_root), (QStringList{"top.mp3", "a/x.mp3", "a/b/y.mp3"}));
}

void TestFolderScanner::pathLimitOfTheSystem()
{
    // A chain of folders that goes past the longest path the system addresses, a file at each level.
    const QByteArray name(200, 'd');
    int fd = ::open(QFile::encodeName(m_root).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(fd >= 0);
    QString path = m_root;
    QStringList reachable;
    QStringList all;
    while (QFile::encodeName(path).size() < 4400) {
        QVERIFY(::mkdirat(fd, name.constData(), 0755) == 0);
        const int next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
        QVERIFY(fd >= 0);
        QVERIFY(::close(::openat(fd, "f.mp3", O_CREAT | O_WRONLY, 0644)) == 0);
        path += QLatin1Char('/') + QString::fromLatin1(name);
        const QString file = path + QStringLiteral("/f.mp3");
        all.append(file);
        if (QFile::encodeName(file).size() < FolderScanner::PathLimit)
            reachable.append(file);
    }
    ::close(fd);
    QVERIFY(reachable.size() >= 15 && reachable.size() < all.size());

    const ScanResult result = scan(m_root, QStringLiteral("*.mp3"));
    QCOMPARE(result.rows, reachable);
    QCOMPARE(result.reports, QStringList());
    QCOMPARE(result.foldersLeftOut, 1); // the first that is too long; what is below it is not seen
}

void TestFolderScanner::folderTheWalkDidNotReadIsListedOnItsOwn()
{
    // Missing while the tree is walked, there by the time its files are listed: its own files are
    // listed (as for a folder the walk does not descend into), nothing below it.
    const QString late = m_root + QStringLiteral("/late");
    bool created = false;
    const ScanResult missing = scan(late, QStringLiteral("*.mp3"), [&] {
        if (created)
            return;
        created = true;
        makeTree(late, {"a.mp3", "b.txt", "sub/deep.mp3"});
    });
    QVERIFY(created);
    QCOMPARE(missing.rows, QStringList{late + QStringLiteral("/a.mp3")});
    QCOMPARE(missing.reports, QStringList());

    const ScanResult gone = scan(m_root + QStringLiteral("/never"), QStringLiteral("*.*"));
    QCOMPARE(gone.rows, QStringList());
    QCOMPARE(gone.reports, QStringList());
}

// The root, given as "/", gains no second separator: neither its own files nor those of the folders
// below it start with "//". Only the root and /etc are walked; every other folder is left out.
void TestFolderScanner::rootGetsOneSeparator()
{
    const QString kept = QStringLiteral("/etc");
    const QString keptTarget = QFileInfo(kept).canonicalFilePath();
    QVERIFY(!keptTarget.isEmpty());
    const QDir::Filters folders = QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    QStringList leftOut;
    for (const QString& name : QDir(QStringLiteral("/")).entryList(folders)) {
        const QString folder = QLatin1Char('/') + name;
        if (QFileInfo(folder).canonicalFilePath() != keptTarget)
            leftOut.append(folder);
    }
    for (const QString& name : QDir(kept).entryList(folders))
        leftOut.append(kept + QLatin1Char('/') + name);

    QStringList rows;
    FolderScanner scanner(
        {}, [&](const QString& row) { rows.append(row); }, nullptr);
    scanner.leaveOut(leftOut);
    scanner.scanFolderTree(QStringLiteral("/"), QStringLiteral("*.*"));
    QVERIFY(std::any_of(rows.cbegin(), rows.cend(),
                        [&](const QString& row) { return row.startsWith(kept + QLatin1Char('/')); }));
    for (const QString& row : std::as_const(rows))
        QVERIFY2(row.startsWith(QLatin1Char('/')) && !row.startsWith(QLatin1String("//")) &&
                     row.count(QLatin1Char('/')) == (row.startsWith(kept + QLatin1Char('/')) ? 2 : 1),
                 qPrintable(row));
}

// A name that starts with a byte-order mark keeps it, in the folder listing and in the scan: the
// path must name the file that is there.
void TestFolderScanner::nameWithAByteOrderMark()
{
    const QString name = QChar(0xFEFF) + QStringLiteral("song.mp3");
    QVERIFY(QFile::encodeName(name).startsWith("\xEF\xBB\xBF"));
    makeTree(m_root, {name});
    QCOMPARE(getFilesInFolder(m_root, QStringLiteral("*.mp3")), QStringList{name});
    const QStringList rows = scan(m_root, QStringLiteral("*.mp3")).rows;
    QCOMPARE(rows, QStringList{m_root + QLatin1Char('/') + name});
    QVERIFY(QFileInfo::exists(rows[0]));
}

int main(int argc, char* argv[])
{
    if (argc == 4 && qstrcmp(argv[1], ScanChildArgument) == 0)
        return runScanChild(argv);
    QCoreApplication app(argc, argv);
    TestFolderScanner test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_folderscanner.moc"
