// What a conversion must never do to the user's files, whatever happens around it: a changed or
// deleted original, links, private modes and attributes, a pipe swapped in, a tag copy that fails.

#include "Mp3Fixtures.h"
#include "RunRecorder.h"
#include "engine/ConversionRun.h"
#include "engine/OutputNames.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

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

    // A stand-in encoder that runs the real sox, then announces itself in the file `started` and
    // waits for `release`, so a test can act on the files after the audio was read.
    void useWaitingEncoder(const QString& started, const QString& release)
    {
        const QString encoder = m_work->filePath(QStringLiteral("encoder.sh"));
        QVERIFY(WriteScript(encoder, QStringLiteral("/usr/bin/sox \"$@\" || exit\ntouch '%1'\n"
                                                    "while [ ! -e '%2' ]; do sleep 0.01; done")
                                         .arg(started, release)));
        qputenv("QUILLMOOR_SOX", QFile::encodeName(encoder));
    }

private slots:
    void initTestCase()
    {
        m_vbr = m_fixtures.filePath(QStringLiteral("vbr.mp3"));
        m_cbr128 = m_fixtures.filePath(QStringLiteral("cbr128.mp3"));
        QVERIFY(MakeVbrMp3(m_vbr));
        QVERIFY(MakeCbrMp3(m_cbr128, 128));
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
        run.start(RequestReplacing({a}));
        QTRY_VERIFY(QFileInfo::exists(started));
        if (change == QLatin1String("saved")) {
            QVERIFY(WriteAll(a, "the user's newer version"));
        } else {
            QVERIFY(QFile::remove(a));
            if (change == QLatin1String("pipe"))
                QCOMPARE(::mkfifo(QFile::encodeName(a).constData(), 0600), 0);
        }
        QVERIFY(WriteAll(release, QByteArray()));
        QTRY_VERIFY_WITH_TIMEOUT(recorder.ended, 30000);
        QCOMPARE(recorder.notConverted(),
                 QStringList{a + QStringLiteral(": changed while it was being converted")});
        if (change == QLatin1String("saved"))
            QCOMPARE(ReadAll(a), QByteArray("the user's newer version"));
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
        const QByteArray old = ReadAll(hard);
        RunRecorder recorder;
        QVERIFY(RunToEnd(RequestReplacing({link, hard}), recorder));
        QCOMPARE(recorder.notConverted(), QStringList());
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(link).symLinkTarget(), target);
        QCOMPARE(ReadMp3Frames(target).bitRates, QList<int>{128});
        QCOMPARE(ReadMp3Frames(hard).bitRates, QList<int>{128});
        QCOMPARE(ReadAll(other), old);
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
        run.start(RequestReplacing({a}));
        QTRY_VERIFY(QFileInfo::exists(started));
        // While the encoder runs, the temporary result is open to this user only.
        const QStringList hidden = QDir(m_src).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
        QCOMPARE(hidden.size(), 1);
        QCOMPARE(statOf(m_src + QLatin1Char('/') + hidden[0]).st_mode & 07777, mode_t(0600));
        QVERIFY(WriteAll(release, QByteArray()));
        QTRY_VERIFY_WITH_TIMEOUT(recorder.ended, 30000);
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
        QVERIFY(WriteAll(a, bigTag(400 * 1024) + ReadAll(m_vbr)));
        RunRecorder recorder;
        QVERIFY(RunToEnd(RequestInto(small, {a}), recorder));
        QCOMPARE(recorder.notConverted(), QStringList{a + QStringLiteral(": the disk is full")});
        QVERIFY(namesIn(small).isEmpty());
    }

    // Temporary results are hidden names that neither the folder scan nor the user sees as music.
    void temporaryResultsAreHidden()
    {
        const QString started = m_work->filePath(QStringLiteral("started"));
        const QString release = m_work->filePath(QStringLiteral("release"));
        useWaitingEncoder(started, release);
        RunRecorder recorder;
        ConversionRun run(recorder);
        run.start(RequestInto(m_out, {source(QStringLiteral("a.mp3"))}));
        QTRY_VERIFY(QFileInfo::exists(started));
        const QStringList names = namesIn(m_out);
        QCOMPARE(names.size(), 1);
        QVERIFY2(names[0].startsWith(QStringLiteral(".a.quillmoor-")) && IsTemporaryResultName(names[0]),
                 qPrintable(names[0]));
        QVERIFY(QDir(m_out).entryList(QDir::Files).isEmpty()); // hidden
        QVERIFY(WriteAll(release, QByteArray()));
        QTRY_VERIFY_WITH_TIMEOUT(recorder.ended, 30000);
        QCOMPARE(namesIn(m_out), QStringList{QStringLiteral("a.mp3")});
    }
};

QTEST_GUILESS_MAIN(TestConversionSafety)
#include "tst_conversionsafety.moc"
