// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/FileQueries.h"
#include "engine/FileHelpers.h"
#include "engine/QuillmoorError.h"

#include "ProgramRuns.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillmoor;

namespace {

// Root bypasses owner permission bits, so the cases that take permissions away would pass without
// testing anything; those cases check this first.
bool runningAsRoot()
{
    return ::geteuid() == 0;
}

// As root, runs the permission case again as "nobody" (see ProgramRuns).
void rerunAsOrdinaryUser()
{
    ProgramRuns::rerunAsOrdinaryUser(QStringLiteral("PASS   : TestFileHelpers::%1()"), 60000);
}

// Lowers the largest file this process may write, so that a write fails part-way (EFBIG) the way
// a full disk makes it fail.
class FileSizeLimit {
public:
    // Only the soft limit is lowered and the hard limit is kept, so the destructor can raise it
    // again. SIGXFSZ is ignored because a write past RLIMIT_FSIZE otherwise raises that signal,
    // which ends the process by default; with it ignored, the write returns EFBIG instead.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_saved;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Puts back the saved limit and the previous SIGXFSZ handler, so later cases in the same
    // process can write files of any size.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    // The limits read before lowering, and the values restored by the destructor.
    rlimit m_saved{};
    // The SIGXFSZ handler that was in place before, so the destructor can restore it.
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

// QtTest calls init() before and cleanup() after each test function and each data row, so every
// case starts from a fresh copy of the fixture.
class TestFileHelpers : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fileExists_data();
    void fileExists();
    void fileExistsPassesListingFailures();
    void folderAndFileTests_data();
    void folderAndFileTests();
    void getFilesInFolder_data();
    void getFilesInFolder();
    void getFilesInFolderFailures();
    void getFilesInFolderNamesNotUtf8();

    void deleteFileQuietly();
    void deleteFileQuietlySwallowsFailures();
    void deleteFileForced();

    void writeBytesToFile();
    void writeBytesToFileFailures();

    void getAttributes_data();
    void getAttributes();

private:
    QString path(const QString& relative) const { return m_dir->filePath(relative); }
    void makeFile(const QString& relative, const QByteArray& bytes = "data");
    QByteArray contents(const QString& relative) const;
    // A folder with a plain, a hidden, a wildcard-shaped and a folder entry, shared by the tables.
    void makeFixture();

    // Held by pointer so that cleanup() can destroy it, which removes the folder, only after the
    // permissions have been given back.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// A fresh temporary folder per call keeps one case's deletions, links and permission changes from
// reaching the next case.
void TestFileHelpers::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    makeFixture();
}

// Runs even after a QFAIL or QVERIFY leaves a case early, so permissions that a case did not
// restore itself are still put back here.
void TestFileHelpers::cleanup()
{
    // Give back what the permission cases took away, so the folder can be removed.
    const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    for (const QString& folder : {QStringLiteral("m"), QStringLiteral("empty")})
        QFile::setPermissions(path(folder), all);
    // This reset must come after the loop; without it the recursive removal could not list or
    // enter a folder left write-only.
    m_dir.reset();
}

// WriteOnly truncates, so an existing file ends up holding exactly the given bytes.
void TestFileHelpers::makeFile(const QString& relative, const QByteArray& bytes)
{
    QFile file(path(relative));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray TestFileHelpers::contents(const QString& relative) const
{
    QFile file(path(relative));
    // A missing file reads as "<missing>", so it compares unequal to any expected contents,
    // including an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void TestFileHelpers::makeFixture()
{
    QDir root(m_dir->path());
    root.mkpath(QStringLiteral("m/sub.mp3")); // a folder whose name matches the pattern
    root.mkpath(QStringLiteral("hid"));       // holds only a hidden file
    root.mkpath(QStringLiteral("empty"));
    makeFile(QStringLiteral("m/song.mp3"));
    makeFile(QStringLiteral("m/Other.MP3"));
    makeFile(QStringLiteral("m/.secret.mp3"));
    makeFile(QStringLiteral("m/notes.txt"));
    makeFile(QStringLiteral("m/README"));
    makeFile(QStringLiteral("hid/.only.mp3"));
    // linked.wav is a symbolic link to song.mp3, so it is the only entry in m that matches *.wav.
    QFile::link(path(QStringLiteral("m/song.mp3")), path(QStringLiteral("m/linked.wav")));
}

// fileExists: the path is a pattern; only plain, not hidden files count.
void TestFileHelpers::fileExists_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("exists");

    QTest::newRow("exact name") << "m/song.mp3" << true;
    QTest::newRow("star") << "m/*.mp3" << true;
    QTest::newRow("question mark") << "m/s?ng.mp3" << true;
    // Matching ignores case: *.Mp3 matches song.mp3, and also Other.MP3.
    QTest::newRow("pattern in other case") << "m/*.Mp3" << true;
    QTest::newRow("nothing matches") << "m/*.wav2" << false;
    // The only *.wav entry is a link, so links to plain files count as files.
    QTest::newRow("link to a plain file") << "m/*.wav" << true;
    QTest::newRow("hidden file by name") << "m/.secret.mp3" << false;
    QTest::newRow("only a hidden file matches") << "hid/*.mp3" << false;
    QTest::newRow("folder by name") << "m/sub.mp3" << false;
    QTest::newRow("only a folder matches") << "m/sub*" << false;
    QTest::newRow("missing file") << "m/gone.mp3" << false;
    QTest::newRow("pattern in a missing folder") << "gone/*.mp3" << false;
    QTest::newRow("pattern under a file") << "m/song.mp3/*" << false;
    QTest::newRow("folder with trailing slash") << "m/" << false;
    // *.* over an empty folder matches nothing, so the result is false, not an error.
    QTest::newRow("empty folder, every file") << "empty/*.*" << false;
}

void TestFileHelpers::fileExists()
{
    QFETCH(QString, relative);
    QFETCH(bool, exists);
    QCOMPARE(quillmoor::fileExists(path(relative)), exists);
    // Checked on every row: an empty path is always false.
    QVERIFY(!quillmoor::fileExists(QString()));
}

void TestFileHelpers::fileExistsPassesListingFailures()
{
    // A path that the system rejects is the caller's to report, with or without a pattern.
    QVERIFY(QFile::link(path(QStringLiteral("loop")), path(QStringLiteral("loop"))));
    for (const QString& relative : {QStringLiteral("loop/a.mp3"), QStringLiteral("loop/*.mp3")}) {
        try {
            quillmoor::fileExists(path(relative));
            QFAIL(qPrintable(relative + QStringLiteral(" did not throw")));
        } catch (const QuillmoorError& e) {
            QCOMPARE(e.number(), ErrorNumber::PathNotFound);
        }
    }
    // 300 characters is longer than the 255-byte name limit of common Linux file systems, so the
    // system rejects the path; these two lines only check that some QuillmoorError is thrown.
    const QString longName = QString(300, QLatin1Char('x'));
    QVERIFY_THROWS_EXCEPTION(QuillmoorError, quillmoor::fileExists(path(longName + QStringLiteral(".mp3"))));
    QVERIFY_THROWS_EXCEPTION(QuillmoorError,
                             quillmoor::fileExists(path(longName + QStringLiteral("/*.mp3"))));

    if (runningAsRoot()) {
        rerunAsOrdinaryUser();
        return;
    }
    // WriteOwner alone takes away both read and search. Without search, even the exact name
    // m/song.mp3 cannot be looked up, so the check below throws as well.
    QVERIFY(QFile::setPermissions(path(QStringLiteral("m")), QFileDevice::WriteOwner));
    try {
        quillmoor::fileExists(path(QStringLiteral("m/*.mp3")));
        QFAIL("an unreadable folder did not throw");
    } catch (const QuillmoorError& e) {
        QCOMPARE(e.number(), ErrorNumber::PermissionDenied);
    }
    QVERIFY_THROWS_EXCEPTION(QuillmoorError, quillmoor::fileExists(path(QStringLiteral("m/song.mp3"))));
    // Restored here for the normal path; cleanup() covers an early exit.
    QFile::setPermissions(path(QStringLiteral("m")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestFileHelpers::folderAndFileTests_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("existingFile");

    QTest::newRow("folder") << "m" << true << false;
    QTest::newRow("folder with trailing slash") << "m/" << true << false;
    QTest::newRow("plain file") << "m/song.mp3" << false << true;
    // Unlike fileExists, isExistingFile counts hidden files and treats the path literally, so a
    // pattern is just a name that is not there.
    QTest::newRow("hidden file") << "m/.secret.mp3" << false << true;
    QTest::newRow("link to a file") << "m/linked.wav" << false << true;
    QTest::newRow("missing") << "m/gone" << false << false;
    QTest::newRow("pattern") << "m/*.mp3" << false << false;
    QTest::newRow("under a file") << "m/song.mp3/x" << false << false;
}

void TestFileHelpers::folderAndFileTests()
{
    QFETCH(QString, relative);
    QFETCH(bool, folder);
    QFETCH(bool, existingFile);
    QCOMPARE(folderExists(path(relative)), folder);
    QCOMPARE(isExistingFile(path(relative)), existingFile);
    // Neither ever fails: an empty or malformed path is just "no".
    QVERIFY(!folderExists(QString()));
    QVERIFY(!isExistingFile(QString()));
    // A 5000-character name is rejected by the system, yet both calls still return false without
    // throwing.
    QVERIFY(!folderExists(path(QString(5000, QLatin1Char('y')))));
    QVERIFY(!isExistingFile(path(QString(5000, QLatin1Char('y')))));
}

void TestFileHelpers::getFilesInFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("names");

    // The names are listed in the order of the case-sensitive sort in getFilesInFolder(): '.'
    // sorts before 'O', which sorts before 's'. Hidden files are included here, unlike in
    // fileExists.
    const QStringList mp3 = {".secret.mp3", "Other.MP3", "song.mp3"};
    QTest::newRow("pattern, hidden included, folder excluded") << "m"
                                                               << "*.mp3" << mp3;
    QTest::newRow("trailing slash") << "m/"
                                    << "*.mp3" << mp3;
    QTest::newRow("upper-case pattern") << "m"
                                        << "*.MP3" << mp3;
    // *.* also matches names without a dot, such as README, and the link linked.wav; the folder
    // sub.mp3 is still left out.
    QTest::newRow("every file, with or without a dot")
        << "m"
        << "*.*" << QStringList{".secret.mp3", "Other.MP3", "README", "linked.wav", "notes.txt", "song.mp3"};
    QTest::newRow("nothing matches") << "m"
                                     << "*.flac" << QStringList();
    QTest::newRow("empty folder") << "empty"
                                  << "*.*" << QStringList();
    // A missing folder yields an empty list rather than an exception, unlike the unresolvable
    // "loop" below.
    QTest::newRow("missing folder") << "gone"
                                    << "*.*" << QStringList();
}

void TestFileHelpers::getFilesInFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, pattern);
    QFETCH(QStringList, names);
    QStringList found = quillmoor::getFilesInFolder(path(folder), pattern);
    found.sort(); // the system's listing order is not fixed
    QCOMPARE(found, names);
}

void TestFileHelpers::getFilesInFolderFailures()
{
    QVERIFY(QFile::link(path(QStringLiteral("loop")), path(QStringLiteral("loop"))));
    // Listing through a link to itself fails, and the failure reaches the caller.
    QVERIFY_THROWS_EXCEPTION(
        QuillmoorError, quillmoor::getFilesInFolder(path(QStringLiteral("loop")), QStringLiteral("*.*")));
    if (runningAsRoot()) {
        rerunAsOrdinaryUser();
        return;
    }
    // Taking away read and search makes the listing fail. cleanup() restores m afterwards.
    QVERIFY(QFile::setPermissions(path(QStringLiteral("m")), QFileDevice::WriteOwner));
    try {
        quillmoor::getFilesInFolder(path(QStringLiteral("m")), QStringLiteral("*.*"));
        QFAIL("an unreadable folder did not throw");
    } catch (const QuillmoorError& e) {
        QCOMPARE(e.number(), ErrorNumber::PermissionDenied);
    }
}

void TestFileHelpers::getFilesInFolderNamesNotUtf8()
{
    // The names below are raw bytes, so they are built on the encoded folder path instead of
    // through QString.
    const QByteArray m = QFile::encodeName(path(QStringLiteral("m"))) + '/';
    // Qt cannot give such names back to the system to remove them.
    auto remove = qScopeGuard([&] {
        ::unlink((m + "caf\xe9.mp3").constData());
        ::unlink((m + "\xff.txt").constData());
        ::rmdir((m + "\xfe.mp3").constData());
    });
    // A trailing '/' marks the entry to be made as a folder; the rest are made as empty files.
    for (const char* raw : {"caf\xe9.mp3", "\xff.txt", "\xfe.mp3/"}) {
        const QByteArray name = m + raw;
        if (name.endsWith('/'))
            QVERIFY(::mkdir(name.constData(), 0755) == 0);
        else
            QVERIFY(::close(::open(name.constData(), O_CREAT | O_WRONLY, 0644)) == 0);
    }
    // Left out of the names; the matching files among them come back apart, the folder does not.
    QStringList notUtf8;
    QStringList found =
        quillmoor::getFilesInFolder(path(QStringLiteral("m")), QStringLiteral("*.mp3"), &notUtf8);
    found.sort();
    QCOMPARE(found, (QStringList{".secret.mp3", "Other.MP3", "song.mp3"}));
    // The one *.mp3 file whose name is not valid UTF-8 is reported with U+FFFD in place of the bad
    // byte. \xff.txt does not match the pattern, and \xfe.mp3 is a folder, so neither appears.
    QCOMPARE(notUtf8, QStringList{QStringLiteral("caf\uFFFD.mp3")});
}

void TestFileHelpers::deleteFileQuietly()
{
    const QString file = path(QStringLiteral("m/song.mp3"));
    quillmoor::deleteFileQuietly(file);
    QVERIFY(!QFile::exists(file));

    // A missing file: quiet.
    quillmoor::deleteFileQuietly(file);
    // An empty path is also quiet.
    quillmoor::deleteFileQuietly(QString());

    const QString readOnly = path(QStringLiteral("m/Other.MP3"));
    // With the owner write bit gone, the quiet delete still removes the file.
    QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner));
    quillmoor::deleteFileQuietly(readOnly);
    QVERIFY(!QFile::exists(readOnly));
}

void TestFileHelpers::deleteFileQuietlySwallowsFailures()
{
    // A folder is no file: it stays, and nothing escapes.
    quillmoor::deleteFileQuietly(path(QStringLiteral("m/sub.mp3")));
    QVERIFY(folderExists(path(QStringLiteral("m/sub.mp3"))));

    if (runningAsRoot()) {
        rerunAsOrdinaryUser();
        return;
    }
    const QString locked = path(QStringLiteral("m/song.mp3"));
    QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner));
    // Read and search are kept but write is taken away from m. Removing an entry needs write
    // permission on the folder, so the unlink fails whatever the file's own bits are.
    QVERIFY(QFile::setPermissions(path(QStringLiteral("m")), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    quillmoor::deleteFileQuietly(locked);
    QVERIFY(QFile::exists(locked));
    // The forced attempt does not leave the file it could not remove writable.
    QCOMPARE(quillmoor::getAttributes(locked) & Attribute::ReadOnly, Attribute::ReadOnly);
    // Gives m its write bit back so the fixture can be removed.
    QFile::setPermissions(path(QStringLiteral("m")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestFileHelpers::deleteFileForced()
{
    const QString readOnly = path(QStringLiteral("m/song.mp3"));
    // A read-only file is removed by the forced delete as well.
    QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner));
    quillmoor::deleteFileForced(readOnly);
    QVERIFY(!QFile::exists(readOnly));

    // A link goes, the file it points to stays.
    const QString link = path(QStringLiteral("m/toOther"));
    QVERIFY(QFile::link(path(QStringLiteral("m/Other.MP3")), link));
    quillmoor::deleteFileForced(link);
    // The link itself is checked as well as its target, so the test can tell that only the link
    // was removed.
    QVERIFY(!QFileInfo::exists(link));
    QVERIFY(QFile::exists(path(QStringLiteral("m/Other.MP3"))));

    // Unlike the quiet delete, the forced one tells its caller.
    try {
        // readOnly was deleted above, so this second call hits a missing file.
        quillmoor::deleteFileForced(readOnly);
        QFAIL("a missing file did not throw");
    } catch (const QuillmoorError& e) {
        QCOMPARE(e.number(), ErrorNumber::FileNotFound);
    }
    // A folder is refused with an exception and left in place.
    QVERIFY_THROWS_EXCEPTION(QuillmoorError, quillmoor::deleteFileForced(path(QStringLiteral("m/sub.mp3"))));
    QVERIFY(folderExists(path(QStringLiteral("m/sub.mp3"))));
}

void TestFileHelpers::writeBytesToFile()
{
    // The explicit size keeps the embedded NUL bytes; built from a plain C string, the array would
    // stop at the first zero. The full block is 6 + 100000 = 100006 bytes.
    QByteArray block("\0\1\2MZ\xff", 6);
    block.append(QByteArray(100000, 'z'));
    quillmoor::writeBytesToFile(block, path(QStringLiteral("empty/tool")));
    QCOMPARE(contents(QStringLiteral("empty/tool")), block); // raw bytes, no header

    // A shorter block over a longer file leaves nothing of the old tail.
    quillmoor::writeBytesToFile(QByteArray("ab"), path(QStringLiteral("empty/tool")));
    QCOMPARE(contents(QStringLiteral("empty/tool")), QByteArray("ab"));
    // An empty array still creates the file, with size 0.
    quillmoor::writeBytesToFile(QByteArray(), path(QStringLiteral("empty/zero")));
    QCOMPARE(QFileInfo(path(QStringLiteral("empty/zero"))).size(), 0);
}

void TestFileHelpers::writeBytesToFileFailures()
{
    try {
        quillmoor::writeBytesToFile("x", path(QStringLiteral("gone/tool")));
        QFAIL("a missing folder did not throw");
    } catch (const QuillmoorError& e) {
        QCOMPARE(e.number(), ErrorNumber::PathNotFound);
        // The error text must name the path that failed.
        QVERIFY(e.description().contains(QStringLiteral("gone/tool")));
    }
    // The target name is an existing folder.
    QVERIFY_THROWS_EXCEPTION(QuillmoorError,
                             quillmoor::writeBytesToFile("x", path(QStringLiteral("m/sub.mp3"))));
    QVERIFY_THROWS_EXCEPTION(QuillmoorError, quillmoor::writeBytesToFile("x", QString()));

    // Failing part-way leaves no truncated file under the name.
    {
        // The limit of 4096 bytes is below the 65536 being written, so the write fails part-way.
        // The scope restores the limit before the existence check below.
        FileSizeLimit limit(4096);
        QVERIFY_THROWS_EXCEPTION(
            QuillmoorError,
            quillmoor::writeBytesToFile(QByteArray(64 * 1024, 'w'), path(QStringLiteral("empty/tool"))));
    }
    // Not even the first 4096 bytes may remain under the target name.
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("empty/tool"))));

    if (runningAsRoot()) {
        rerunAsOrdinaryUser();
        return;
    }
    // Read and search but no write on "empty": a new entry cannot be created there, so the
    // expected error is PermissionDenied.
    QVERIFY(
        QFile::setPermissions(path(QStringLiteral("empty")), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    try {
        quillmoor::writeBytesToFile("x", path(QStringLiteral("empty/tool")));
        QFAIL("a read-only folder did not throw");
    } catch (const QuillmoorError& e) {
        QCOMPARE(e.number(), ErrorNumber::PermissionDenied);
    }
}

void TestFileHelpers::getAttributes_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("attributes");

    // The expected values follow one another: making a file read-only adds 1 (32 to 33), a leading
    // dot adds 2 (32 to 34, 16 to 18), and a link adds 1024 to what its target gives (1056 = 1024
    // + 32, 1040 = 1024 + 16). A dangling link gives 1024 alone.
    QTest::newRow("plain file") << "m/song.mp3" << false << 32;
    QTest::newRow("read-only file") << "m/song.mp3" << true << 33;
    QTest::newRow("writable dot-file") << "m/.secret.mp3" << false << 34;
    QTest::newRow("read-only dot-file") << "m/.secret.mp3" << true << 35;
    QTest::newRow("folder") << "m/sub.mp3" << false << 16;
    QTest::newRow("folder with trailing slash") << "m/sub.mp3/" << false << 16;
    QTest::newRow("hidden folder") << ".cfg" << false << 18;
    QTest::newRow("link to a file") << "m/linked.wav" << false << 1056;
    QTest::newRow("link to a folder") << "dirlink" << false << 1040;
    QTest::newRow("dangling link") << "dangling" << false << 1024;
    // -1 stands for no such path, both when the path is missing and when it is empty.
    QTest::newRow("missing") << "m/gone" << false << -1;
    QTest::newRow("empty path") << "" << false << -1;
}

void TestFileHelpers::getAttributes()
{
    QFETCH(QString, relative);
    QFETCH(bool, readOnly);
    QFETCH(int, attributes);
    // Each row starts from a fresh folder, so the hidden folder and both links are made again for
    // every row.
    QDir(m_dir->path()).mkdir(QStringLiteral(".cfg"));
    QFile::link(path(QStringLiteral("m")), path(QStringLiteral("dirlink")));
    QFile::link(path(QStringLiteral("nowhere")), path(QStringLiteral("dangling")));
    if (readOnly)
        QVERIFY(QFile::setPermissions(path(relative), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    // The empty row passes an empty QString instead of the bare folder path that path("") would
    // give.
    QCOMPARE(quillmoor::getAttributes(relative.isEmpty() ? QString() : path(relative)), attributes);
}

// Runs the cases under a QCoreApplication without a GUI. The .moc include below is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestFileHelpers)
#include "tst_filehelpers.moc"
