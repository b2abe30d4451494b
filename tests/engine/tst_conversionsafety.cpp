// SPDX-License-Identifier: GPL-3.0-or-later
// What a conversion must never do to the user's files, whatever happens around it: a changed or
// deleted original, links, private modes and attributes, a pipe swapped in, a tag copy that fails.

#include "Mp3Fixtures.h"
#include "ProgramRuns.h"
#include "RunRecorder.h"
#include "TestPaths.h"
#include "engine/ConversionRun.h"
#include "engine/FileConversion.h"
#include "engine/OutputNames.h"
#include "engine/ResultPlacement.h"
#include "engine/RunJournal.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace quillmoor;
using namespace Mp3Fixtures;

namespace {

QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden, QDir::Name);
}

struct stat statOf(const QString& path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (24 - 8 * i)) & 0xff);
    return bytes;
}

// An ID3v2.3 tag with a private frame of the given size, as cover art would make it.
QByteArray bigTag(int size)
{
    const QByteArray data = QByteArrayLiteral("quillmoor-test") + '\0' + QByteArray(size, 'x');
    const QByteArray frame =
        QByteArrayLiteral("PRIV") + bigEndian32(quint32(data.size())) + QByteArray(2, '\0') + data;
    QByteArray header = QByteArrayLiteral("ID3\x03\x00\x00");
    const int payload = int(frame.size());
    for (int shift : {21, 14, 7, 0})
        header += char((payload >> shift) & 0x7f);
    return header + frame;
}

// As root, runs the permission case again as "nobody" (see ProgramRuns).
void rerunAsOrdinaryUser()
{
    ProgramRuns::rerunAsOrdinaryUser(QStringLiteral("PASS   : TestConversionSafety::%1("), 120000);
}

// A small FAT file system (names in any letter case are one) mounted from an image for as long as
// it lives; only root can mount one.
class FatImage {
public:
    FatImage(const QString& image, const QString& folder) : m_folder(folder)
    {
        if (::geteuid() != 0) {
            m_why = QStringLiteral("mounting a FAT image needs root");
            return;
        }
        const QString mkfs = QStandardPaths::findExecutable(
            QStringLiteral("mkfs.vfat"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        if (mkfs.isEmpty()) {
            m_why = QStringLiteral("mkfs.vfat (dosfstools) is not installed");
            return;
        }
        QFile known(QStringLiteral("/proc/filesystems"));
        if (known.open(QIODevice::ReadOnly) && !known.readAll().contains("\tvfat\n")) {
            m_why = QStringLiteral("this kernel cannot mount FAT file systems (no vfat)");
            return;
        }
        if (QProcess::execute(mkfs, {QStringLiteral("-C"), image, QStringLiteral("4096")}) != 0 ||
            !QDir().mkpath(folder)) {
            m_why = QStringLiteral("the FAT image cannot be made");
            return;
        }
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                                      {QStringLiteral("-t"), QStringLiteral("vfat"), QStringLiteral("-o"),
                                       QStringLiteral("loop"), image, folder}) == 0;
        if (!m_mounted)
            m_why = QStringLiteral("no loop device can mount the FAT image here");
    }
    ~FatImage()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_folder});
    }
    bool mounted() const { return m_mounted; }
    QString whyNot() const { return m_why; }

private:
    QString m_folder;
    QString m_why;
    bool m_mounted = false;
};

} // namespace

class TestConversionSafety : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_fixtures;
    QString m_vbr;
    QString m_cbr128;
    std::unique_ptr<OwnTempFolder> m_temp;
    std::unique_ptr<QTemporaryDir> m_work;
    QString m_src;
    QString m_out;

    QString source(const QString& name)
    {
        const QString path = m_src + QLatin1Char('/') + name;
        QFile::copy(m_vbr, path);
        return path;
    }

    std::shared_ptr<TemporaryResult> temporaryResult(const QString& folder, bool unnamed)
    {
        int err = 0;
        return TemporaryResult::create(openFolder(folder, err), folder, m_temp->path(), err,
                                       unnamed ? TemporaryResult::Creation::Unnamed
                                               : TemporaryResult::Creation::PrivateFolder);
    }

    // Runs a shell command as another, ordinary user (nobody).
    static bool asNobody(const QString& command)
    {
        return QProcess::execute(QStringLiteral("setpriv"),
                                 {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                  QStringLiteral("--clear-groups"), QStringLiteral("--"),
                                  QStringLiteral("sh"), QStringLiteral("-c"), command}) == 0;
    }

    // A stand-in encoder that runs the real sox, then announces itself with a line in the file
    // `started` and waits for `release`, so a test can act on the files after the audio was read.
    void useWaitingEncoder(const QString& started, const QString& release)
    {
        const QString encoder = m_work->filePath(QStringLiteral("encoder.sh"));
        QVERIFY(writeScript(encoder, QStringLiteral("/usr/bin/sox \"$@\" || exit\necho >> '%1'\n"
                                                    "while [ ! -e '%2' ]; do sleep 0.01; done")
                                         .arg(started, release)));
        qputenv("QUILLMOOR_SOX", QFile::encodeName(encoder));
    }

private slots:
    void initTestCase()
    {
        m_vbr = m_fixtures.filePath(QStringLiteral("vbr.mp3"));
        m_cbr128 = m_fixtures.filePath(QStringLiteral("cbr128.mp3"));
        QVERIFY(makeVbrMp3(m_vbr));
        QVERIFY(makeCbrMp3(m_cbr128, 128));
    }
    void init()
    {
        qunsetenv("QUILLMOOR_SOX");
        m_temp = std::make_unique<OwnTempFolder>();
        m_work = std::make_unique<QTemporaryDir>();
        m_src = m_work->filePath(QStringLiteral("src"));
        m_out = m_work->filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(m_src) && QDir().mkpath(m_out));
    }
    void cleanup()
    {
        qunsetenv("QUILLMOOR_SOX");
        m_work.reset();
        m_temp.reset();
    }

    // The original is replaced only when it is still the file that was read.
    void originalChangedDuringTheConversionIsKept_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("saved over") << QStringLiteral("saved");
        QTest::newRow("deleted") << QStringLiteral("deleted");
        QTest::newRow("replaced by a named pipe") << QStringLiteral("pipe");
    }
    void originalChangedDuringTheConversionIsKept()
    {
        QFETCH(QString, change);
        const QString started = m_work->filePath(QStringLiteral("started"));
        const QString release = m_work->filePath(QStringLiteral("release"));
        useWaitingEncoder(started, release);
        const QString a = source(QStringLiteral("a.mp3"));
        RunRecorder recorder;
        ConversionRun run(recorder);
        run.start(requestReplacing({a}));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(started), 120000);
        if (change == QLatin1String("saved")) {
            QVERIFY(writeAll(a, "the user's newer version"));
        } else {
            QVERIFY(QFile::remove(a));
            if (change == QLatin1String("pipe"))
                QCOMPARE(::mkfifo(QFile::encodeName(a).constData(), 0600), 0);
        }
        QVERIFY(writeAll(release, QByteArray()));
        QTRY_VERIFY_WITH_TIMEOUT(recorder.ended, 120000);
        QCOMPARE(recorder.notConverted(),
                 QStringList{a + QStringLiteral(": changed while it was being converted")});
        if (change == QLatin1String("saved"))
            QCOMPARE(readAll(a), QByteArray("the user's newer version"));
        else if (change == QLatin1String("deleted"))
            QVERIFY(!QFileInfo::exists(a));
        else
            QVERIFY(S_ISFIFO(statOf(a).st_mode));
        // Nothing else: the result of the old audio is gone with the run.
        QCOMPARE(namesIn(m_src),
                 change == QLatin1String("deleted") ? QStringList() : QStringList{QStringLiteral("a.mp3")});
    }

    // A link stays a link to the converted file; other hard links keep the old version, and the
    // end message says so.
    void linksAreKept()
    {
        const QString target = source(QStringLiteral("target.mp3"));
        const QString link = m_out + QStringLiteral("/link.mp3");
        QVERIFY(QFile::link(target, link));
        const QString hard = source(QStringLiteral("hard.mp3"));
        const QString other = m_out + QStringLiteral("/other name.mp3");
        QCOMPARE(::link(QFile::encodeName(hard).constData(), QFile::encodeName(other).constData()), 0);
        const QByteArray old = readAll(hard);
        RunRecorder recorder;
        QVERIFY(runToEnd(requestReplacing({link, hard}), recorder));
        QCOMPARE(recorder.notConverted(), QStringList());
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(link).symLinkTarget(), target);
        QCOMPARE(readMp3Frames(target).bitRates, QList<int>{128});
        QCOMPARE(readMp3Frames(hard).bitRates, QList<int>{128});
        QCOMPARE(readAll(other), old);
        QVERIFY2(recorder.endMessage().contains(
                     hard + QStringLiteral(": its other names (hard links) still hold the "
                                           "old version")),
                 qPrintable(recorder.endMessage()));
        QCOMPARE(namesIn(m_out), (QStringList{QStringLiteral("link.mp3"), QStringLiteral("other name.mp3")}));
    }

    // The result is private to this user while it is written, then gets the original's mode; it has
    // the original's owner and attributes.
    void modeOwnerAndAttributesAreKept_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("private") << 0600;
        QTest::newRow("group, set-group-ID") << 02640;
    }
    void modeOwnerAndAttributesAreKept()
    {
        QFETCH(int, mode);
        const QString started = m_work->filePath(QStringLiteral("started"));
        const QString release = m_work->filePath(QStringLiteral("release"));
        useWaitingEncoder(started, release);
        const QString a = source(QStringLiteral("a.mp3"));
        QCOMPARE(::chmod(QFile::encodeName(a).constData(), mode_t(mode)), 0);
        const bool asRoot = ::geteuid() == 0;
        if (asRoot)
            QCOMPARE(::chown(QFile::encodeName(a).constData(), 65534, 65534), 0);
        const bool attributes = ::setxattr(QFile::encodeName(a).constData(), "user.rating", "5", 1, 0) == 0;
        RunRecorder recorder;
        ConversionRun run(recorder);
        run.start(requestReplacing({a}));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(started), 120000);
        // While the encoder runs, the temporary result has no name by which anyone could open it.
        QCOMPARE(namesIn(m_src), QStringList{QStringLiteral("a.mp3")});
        QVERIFY(writeAll(release, QByteArray()));
        QTRY_VERIFY_WITH_TIMEOUT(recorder.ended, 120000);
        QCOMPARE(recorder.notConverted(), QStringList());
        const struct stat st = statOf(a);
        QCOMPARE(st.st_mode & 07777, mode_t(mode));
        if (asRoot)
            QCOMPARE(st.st_uid, uid_t(65534));
        if (attributes) {
            char value[8] = {};
            QCOMPARE(::getxattr(QFile::encodeName(a).constData(), "user.rating", value, sizeof value),
                     ssize_t(1));
            QCOMPARE(value[0], '5');
        }
    }

    // A tag copy that cannot be written fails the file: nothing is placed without its tags.
    void failedTagCopyFailsTheFile()
    {
        const QString small = m_work->filePath(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(small));
        const SmallFileSystem fileSystem(small, QStringLiteral("size=160k"));
        if (!fileSystem.mounted())
            QSKIP("a small file system cannot be mounted here");
        // Room for the encoder's result (about 50 kB), not for it with 400 kB of tags.
        const QString a = m_src + QStringLiteral("/tagged.mp3");
        QVERIFY(writeAll(a, bigTag(400 * 1024) + readAll(m_vbr)));
        RunRecorder recorder;
        QVERIFY(runToEnd(requestInto(small, {a}), recorder));
        QCOMPARE(recorder.notConverted(), QStringList{a + QStringLiteral(": the disk is full")});
        QVERIFY(namesIn(small).isEmpty());
    }

    // A file that appears at a result's name after the run planned it is never replaced: the result
    // takes the next free name (Rename, and Overwrite, which replaces only what it planned to), or
    // is given up (Skip).
    void fileAppearingAtTheNameIsKept_data()
    {
        QTest::addColumn<QString>("ifExists");
        QTest::newRow("rename") << QStringLiteral("rename");
        QTest::newRow("skip") << QStringLiteral("skip");
        QTest::newRow("overwrite") << QStringLiteral("overwrite");
    }
    void fileAppearingAtTheNameIsKept()
    {
        QFETCH(QString, ifExists);
        const QString started = m_work->filePath(QStringLiteral("started"));
        const QString release = m_work->filePath(QStringLiteral("release"));
        useWaitingEncoder(started, release);
        const QString a = source(QStringLiteral("song.mp3"));
        ConversionRequest request = requestInto(m_out, {a});
        request.ifExists = ifExistsFromText(ifExists);
        RunRecorder recorder;
        ConversionRun run(recorder);
        run.start(request);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(started), 120000);
        const QString precious = m_out + QStringLiteral("/song.mp3");
        QVERIFY(writeAll(precious, "PRECIOUS\n"));
        QVERIFY(writeAll(release, QByteArray()));
        QTRY_VERIFY_WITH_TIMEOUT(recorder.ended, 120000);
        QCOMPARE(readAll(precious), QByteArray("PRECIOUS\n"));
        if (request.ifExists == IfExists::Skip) {
            QCOMPARE(
                recorder.notConverted(),
                QStringList{a + QStringLiteral(": a file of that name is already in the output folder")});
            QCOMPARE(namesIn(m_out), QStringList{QStringLiteral("song.mp3")});
        } else {
            QCOMPARE(recorder.notConverted(), QStringList());
            QCOMPARE(recorder.outcomes[0].result, m_out + QStringLiteral("/song (2).mp3"));
            QVERIFY(recorder.endMessage().contains(a + QStringLiteral(" as song (2).mp3")));
            QCOMPARE(namesIn(m_out),
                     (QStringList{QStringLiteral("song (2).mp3"), QStringLiteral("song.mp3")}));
            QCOMPARE(readMp3Frames(m_out + QStringLiteral("/song (2).mp3")).bitRates, QList<int>{128});
        }
    }

    // Two runs writing one name into one folder at once keep both results.
    void twoRunsIntoOneFolderKeepBothResults()
    {
        const QString started = m_work->filePath(QStringLiteral("started"));
        const QString release = m_work->filePath(QStringLiteral("release"));
        useWaitingEncoder(started, release);
        QVERIFY(QDir().mkpath(m_src + QStringLiteral("/A")) && QDir().mkpath(m_src + QStringLiteral("/B")));
        const QString a = source(QStringLiteral("A/song.mp3"));
        const QString b = source(QStringLiteral("B/song.mp3"));
        RunRecorder first, second;
        ConversionRun run1(first), run2(second);
        run1.start(requestInto(m_out, {a}));
        run2.start(requestInto(m_out, {b}));
        QTRY_VERIFY_WITH_TIMEOUT(readAll(started).count('\n') == 2, 120000);
        QVERIFY(writeAll(release, QByteArray()));
        QTRY_VERIFY_WITH_TIMEOUT(first.ended && second.ended, 120000);
        QCOMPARE(first.notConverted(), QStringList());
        QCOMPARE(second.notConverted(), QStringList());
        QCOMPARE(namesIn(m_out), (QStringList{QStringLiteral("song (2).mp3"), QStringLiteral("song.mp3")}));
        QCOMPARE(QSet<QString>({first.outcomes[0].result, second.outcomes[0].result}).size(), 2);
    }

    // Every way of placing a result gives it the name when the name is free and leaves both files
    // alone when it is taken: the unnamed result, and the one in a private folder with each method.
    void placementNeverReplaces_data()
    {
        QTest::addColumn<bool>("unnamed");
        QTest::addColumn<int>("method");
        QTest::newRow("unnamed") << true << int(PlaceMethod::Rename);
        QTest::newRow("rename") << false << int(PlaceMethod::Rename);
        QTest::newRow("hard link") << false << int(PlaceMethod::Link);
        QTest::newRow("copy") << false << int(PlaceMethod::Copy);
    }
    void placementNeverReplaces()
    {
        QFETCH(bool, unnamed);
        QFETCH(int, method);
        const QString to = m_out + QStringLiteral("/result.mp3");
        std::shared_ptr<TemporaryResult> result = temporaryResult(m_out, unnamed);
        QVERIFY(result);
        QCOMPARE(result->isUnnamed(), unnamed);
        QCOMPARE(::write(result->fd(), "result", 6), ssize_t(6));
        QCOMPARE(::fchmod(result->fd(), 0640), 0);
        QVERIFY(writeAll(to, "taken"));
        QCOMPARE(result->placeAs("result.mp3", PlaceMethod(method)), EEXIST);
        QCOMPARE(readAll(to), QByteArray("taken"));
        QVERIFY(QFile::remove(to));
        QCOMPARE(result->placeAs("result.mp3", PlaceMethod(method)), 0);
        QCOMPARE(readAll(to), QByteArray("result"));
        QCOMPARE(statOf(to).st_mode & 07777, mode_t(0640));
        QCOMPARE(namesIn(m_out), QStringList{QStringLiteral("result.mp3")});
    }

    // On a file system that folds case (FAT here, exFAT and Samba shares alike), "Song.mp3" and
    // "song.mp3" are one name: the planning foresees it, and placement alone catches it too.
    void caseFoldingFileSystemKeepsBothResults()
    {
        const QString fat = m_work->filePath(QStringLiteral("fat"));
        const FatImage image(m_work->filePath(QStringLiteral("fat.img")), fat);
        if (!image.mounted())
            QSKIP(qPrintable(image.whyNot()));
        QVERIFY(foldsCase(fat));
        QVERIFY(!foldsCase(m_out));
        QVERIFY(QDir().mkpath(m_src + QStringLiteral("/A")) && QDir().mkpath(m_src + QStringLiteral("/B")));
        const QString a = source(QStringLiteral("A/Song.mp3"));
        const QString b = source(QStringLiteral("B/song.mp3"));
        RunRecorder recorder;
        QVERIFY(runToEnd(requestInto(fat, {a, b}), recorder));
        QCOMPARE(recorder.notConverted(), QStringList());
        QCOMPARE(namesIn(fat), (QStringList{QStringLiteral("Song.mp3"), QStringLiteral("song (2).mp3")}));
        // Placement by itself, with every method (FAT has no unnamed files and no hard links: the
        // private folder and the copy take over).
        for (PlaceMethod method : {PlaceMethod::Rename, PlaceMethod::Link, PlaceMethod::Copy}) {
            const std::shared_ptr<TemporaryResult> result = temporaryResult(fat, true);
            QVERIFY(result && !result->isUnnamed());
            QCOMPARE(::write(result->fd(), "result", 6), ssize_t(6));
            QCOMPARE(result->placeAs("SONG.MP3", method), EEXIST);
            QCOMPARE(result->placeAs("other.mp3", method), 0);
            QCOMPARE(readAll(fat + QStringLiteral("/other.mp3")), QByteArray("result"));
            QVERIFY(QFile::remove(fat + QStringLiteral("/other.mp3")));
        }
        QCOMPARE(namesIn(fat), (QStringList{QStringLiteral("Song.mp3"), QStringLiteral("song (2).mp3")}));
    }

    // A name that cannot be checked fails its file with the reason instead of counting as taken
    // (which searched for a free number forever); the other files go on.
    void namesThatCannotBeCheckedFailTheirFile()
    {
        if (::geteuid() == 0)
            return rerunAsOrdinaryUser();
        // A folder that can be listed but not entered.
        const QString closed = m_work->filePath(QStringLiteral("closed"));
        QVERIFY(QDir().mkpath(closed));
        QVERIFY(QFile::setPermissions(closed, QFile::ReadOwner));
        const QString a = source(QStringLiteral("a.mp3"));
        RunRecorder recorder;
        QVERIFY(runToEnd(requestInto(closed, {a}), recorder));
        QVERIFY(QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(recorder.notConverted(),
                 QStringList{a + QStringLiteral(": no permission to write in ") + closed});
        QVERIFY(namesIn(closed).isEmpty());
    }

    // A read-only original converts: the result is written while it is the user's to write, and
    // gets the original's mode at the end.
    void readOnlyOriginalConverts_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("over the original") << true;
        QTest::newRow("into a folder") << false;
    }
    void readOnlyOriginalConverts()
    {
        QFETCH(bool, replace);
        if (::geteuid() == 0)
            return rerunAsOrdinaryUser();
        const QString a = source(QStringLiteral("a.mp3"));
        QCOMPARE(::chmod(QFile::encodeName(a).constData(), 0444), 0);
        RunRecorder recorder;
        QVERIFY(runToEnd(replace ? requestReplacing({a}) : requestInto(m_out, {a}), recorder));
        QCOMPARE(recorder.notConverted(), QStringList());
        const QString result = replace ? a : m_out + QStringLiteral("/a.mp3");
        QCOMPARE(readMp3Frames(result).bitRates, QList<int>{128});
        QCOMPARE(statOf(result).st_mode & 07777, mode_t(0444));
    }

    // A temporary folder mounted noexec: the system's sox runs instead of the staged copy; when
    // that cannot run either, the reason says so plainly.
    void temporaryFolderThatRunsNoPrograms_data()
    {
        QTest::addColumn<bool>("systemToolRuns");
        QTest::newRow("the system's sox") << true;
        QTest::newRow("no tool that runs") << false;
    }
    void temporaryFolderThatRunsNoPrograms()
    {
        QFETCH(bool, systemToolRuns);
        const QString temp = m_work->filePath(QStringLiteral("noexec"));
        QVERIFY(QDir().mkpath(temp));
        const SmallFileSystem noexec(temp, QStringLiteral("noexec,mode=1777,size=16m"));
        if (!noexec.mounted())
            QSKIP("a noexec file system can be mounted by root only");
        qputenv("TMPDIR", QFile::encodeName(temp));
        const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
        if (!systemToolRuns) {
            const QString copy = temp + QStringLiteral("/tools/sox");
            QVERIFY(QDir().mkpath(temp + QStringLiteral("/tools")) && QFile::copy(sox, copy));
            qputenv("QUILLMOOR_SOX", QFile::encodeName(copy));
        }
        const QString a = source(QStringLiteral("a.mp3"));
        RunRecorder recorder;
        QVERIFY(runToEnd(requestInto(m_out, {a}), recorder));
        qputenv("TMPDIR", QFile::encodeName(m_temp->path()));
        if (systemToolRuns) {
            QCOMPARE(recorder.notConverted(), QStringList());
            QVERIFY2(recorder.outcomes[0].commandLine.startsWith(QLatin1Char('"') + sox + QLatin1Char('"')),
                     qPrintable(recorder.outcomes[0].commandLine));
            QCOMPARE(readMp3Frames(m_out + QStringLiteral("/a.mp3")).bitRates, QList<int>{128});
        } else {
            QCOMPARE(recorder.notConverted(),
                     QStringList{a + QStringLiteral(": the encoder could not be prepared")});
            QVERIFY2(recorder.outcomes[0].failure.detail.contains(
                         QStringLiteral("does not allow programs to run")),
                     qPrintable(recorder.outcomes[0].failure.detail));
        }
    }

    // While it is written, a result has no name in the output folder that anyone could swap for a
    // link: another user who can write there (a shared folder, open to all with the sticky bit) and
    // makes every name the run could take a link to a private file of the user's gets nothing: the
    // private file stays as it was, the result takes a free name.
    void resultHasNoNameWhileWritten()
    {
        if (::geteuid() != 0)
            QSKIP("the other user is played by nobody, which needs root");
        const QString started = m_work->filePath(QStringLiteral("started"));
        const QString release = m_work->filePath(QStringLiteral("release"));
        useWaitingEncoder(started, release);
        QTemporaryDir place(QStringLiteral("/tmp/quillmoor-shared-XXXXXX"));
        QVERIFY(::chmod(QFile::encodeName(place.path()).constData(), 0755) == 0);
        const QString shared = place.filePath(QStringLiteral("shared"));
        const QString victim = place.filePath(QStringLiteral("victim"));
        QVERIFY(QDir().mkpath(shared) && QDir().mkpath(victim));
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
        QVERIFY(::chmod(QFile::encodeName(victim).constData(), 0700) == 0);
        const QString secret = victim + QStringLiteral("/secret");
        QVERIFY(writeAll(secret, "SECRET\n"));
        QVERIFY(asNobody(QStringLiteral("mkdir '%1/Album'").arg(shared)));
        QVERIFY(QDir().mkpath(m_src + QStringLiteral("/Album")));
        const QString t1 = source(QStringLiteral("Album/t1.mp3"));
        ConversionRequest request = requestInto(shared, {t1});
        request.keepFolders = true;
        request.baseFolders = {m_src + QStringLiteral("/Album")};
        RunRecorder recorder;
        ConversionRun run(recorder);
        run.start(request);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(started), 120000);
        // The encoder is writing: nothing in the folder has a name to swap.
        QCOMPARE(namesIn(shared + QStringLiteral("/Album")), QStringList());
        // The other user takes the result's own name with a link to the private file.
        QVERIFY(asNobody(QStringLiteral("ln -s '%1' '%2/Album/t1.mp3'").arg(secret, shared)));
        QVERIFY(writeAll(release, QByteArray()));
        QTRY_VERIFY_WITH_TIMEOUT(recorder.ended, 120000);
        QCOMPARE(recorder.notConverted(), QStringList());
        QCOMPARE(readAll(secret), QByteArray("SECRET\n"));
        QCOMPARE(namesIn(shared + QStringLiteral("/Album")),
                 (QStringList{QStringLiteral("t1 (2).mp3"), QStringLiteral("t1.mp3")}));
        QCOMPARE(readMp3Frames(shared + QStringLiteral("/Album/t1 (2).mp3")).bitRates, QList<int>{128});
    }

    // The folder a result goes into is the folder that was checked, whatever its name leads to by the
    // time the result is placed: swapped for a link to a private folder while the encoder runs, the
    // result still lands in the folder that was made, and nothing reaches the private one.
    void folderSwappedForALinkIsNotFollowed()
    {
        const QString started = m_work->filePath(QStringLiteral("started"));
        const QString release = m_work->filePath(QStringLiteral("release"));
        useWaitingEncoder(started, release);
        const QString victim = m_work->filePath(QStringLiteral("victim"));
        QVERIFY(QDir().mkpath(victim) && QDir().mkpath(m_src + QStringLiteral("/Album")));
        const QString t1 = source(QStringLiteral("Album/t1.mp3"));
        ConversionRequest request = requestInto(m_out, {t1});
        request.keepFolders = true;
        request.baseFolders = {m_src + QStringLiteral("/Album")};
        RunRecorder recorder;
        ConversionRun run(recorder);
        run.start(request);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(started), 120000);
        QVERIFY(QDir(m_out).rename(QStringLiteral("Album"), QStringLiteral("moved")));
        QVERIFY(QFile::link(victim, m_out + QStringLiteral("/Album")));
        QVERIFY(writeAll(release, QByteArray()));
        QTRY_VERIFY_WITH_TIMEOUT(recorder.ended, 120000);
        QCOMPARE(namesIn(victim), QStringList());
        QCOMPARE(namesIn(m_out + QStringLiteral("/moved")), QStringList{QStringLiteral("t1.mp3")});
    }

    // Overwrite replaces the file that stood at the name when the run was planned: another file
    // renamed in at the last moment is kept, and the result takes the next free name.
    void overwriteKeepsAFileRenamedIn()
    {
        const QString started = m_work->filePath(QStringLiteral("started"));
        const QString release = m_work->filePath(QStringLiteral("release"));
        useWaitingEncoder(started, release);
        const QString a = source(QStringLiteral("a.mp3"));
        QVERIFY(writeAll(m_out + QStringLiteral("/a.mp3"), "planned"));
        QVERIFY(writeAll(m_out + QStringLiteral("/b.mp3"), "other"));
        ConversionRequest request = requestInto(m_out, {a});
        request.ifExists = IfExists::Overwrite;
        RunRecorder recorder;
        ConversionRun run(recorder);
        run.start(request);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(started), 120000);
        // a.mp3 and b.mp3 swap names, as a loop of exchanges would leave them.
        QCOMPARE(::renameat2(AT_FDCWD, QFile::encodeName(m_out + QStringLiteral("/a.mp3")).constData(),
                             AT_FDCWD, QFile::encodeName(m_out + QStringLiteral("/b.mp3")).constData(),
                             RENAME_EXCHANGE),
                 0);
        QVERIFY(writeAll(release, QByteArray()));
        QTRY_VERIFY_WITH_TIMEOUT(recorder.ended, 120000);
        QCOMPARE(recorder.notConverted(), QStringList());
        QCOMPARE(readAll(m_out + QStringLiteral("/a.mp3")), QByteArray("other"));
        QCOMPARE(readAll(m_out + QStringLiteral("/b.mp3")), QByteArray("planned"));
        QCOMPARE(recorder.outcomes[0].result, m_out + QStringLiteral("/a (2).mp3"));
        QCOMPARE(readMp3Frames(m_out + QStringLiteral("/a (2).mp3")).bitRates, QList<int>{128});
    }

    // Nothing, ours or the encoder's, opens a result by its name once it exists: the trace of a
    // conversion shows no open of the result's name, only its descriptor's.
    void resultIsNeverOpenedByName()
    {
        const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        if (strace.isEmpty())
            QSKIP("strace is not installed");
        const QString a = source(QStringLiteral("traced-song.mp3"));
        const QString trace = m_work->filePath(QStringLiteral("trace"));
        QProcess program;
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(strace, {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-e"),
                               QStringLiteral("trace=%file"), QStringLiteral("-o"), trace,
                               TestPaths::program(), QStringLiteral("--convert"), QStringLiteral("--bitrate"),
                               QStringLiteral("128"), QStringLiteral("--output-folder"), m_out, a});
        QVERIFY(program.waitForFinished(120000));
        QVERIFY2(program.exitCode() == 0, program.readAll().constData());
        QCOMPARE(namesIn(m_out), QStringList{QStringLiteral("traced-song.mp3")});
        const QList<QByteArray> lines = readAll(trace).split('\n');
        QVERIFY(lines.size() > 10);
        bool placed = false;
        for (const QByteArray& line : lines) {
            const bool opens = line.contains(" open(") || line.contains(" openat(") ||
                               line.contains(" creat(") || line.contains(" openat2(");
            // The output folder itself is opened once; nothing in it is opened by a path.
            QVERIFY2(!(opens && line.contains(QFile::encodeName(m_out) + "/") &&
                       !line.contains(QFile::encodeName(m_out) + "/\"")),
                     line.constData());
            QVERIFY2(!(opens && line.contains("\"traced-song.mp3\"")), line.constData());
            placed = placed || (line.contains("linkat(") && line.contains("\"traced-song.mp3\""));
        }
        QVERIFY(placed);
    }
};

QTEST_GUILESS_MAIN(TestConversionSafety)
#include "tst_conversionsafety.moc"
