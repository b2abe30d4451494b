#include "Mp3Fixtures.h"
#include "engine/EncoderStaging.h"
#include "engine/QuillmoorError.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillmoor;
using namespace Mp3Fixtures;

namespace {

struct stat statOf(const QString& path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// What a run does: its own folder with the tool in it.
QString stage()
{
    const QByteArray bytes = ReadEncoderToolBytes();
    PrepareEncoderToolFolder();
    RemoveAbandonedRunFolders();
    return WriteEncoderTool(CreateRunFolder(), bytes);
}

QString folderOf(const QString& path)
{
    return QFileInfo(path).path();
}

} // namespace

class TestEncoderStaging : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<OwnTempFolder> m_temp;
    QTemporaryDir m_tools;
    QString m_standIn;

private slots:
    void init()
    {
        m_temp = std::make_unique<OwnTempFolder>();
        m_standIn = m_tools.filePath(QStringLiteral("stand-in-sox"));
        QVERIFY(WriteScript(m_standIn, QStringLiteral("echo stand-in")));
        qputenv("QUILLMOOR_SOX", QFile::encodeName(m_standIn));
    }
    void cleanup()
    {
        qunsetenv("QUILLMOOR_SOX");
        m_temp.reset();
    }

    void stagesAPrivateExecutableCopy()
    {
        QCOMPARE(EncoderToolFolder(),
                 m_temp->path() + QStringLiteral("/quillmoor-") + QString::number(::getuid()));
        const QString tool = stage();
        QVERIFY2(tool.startsWith(EncoderToolFolder() + QStringLiteral("/run-%1-").arg(::getpid())),
                 qPrintable(tool));
        QVERIFY(tool.endsWith(QStringLiteral("/sox")));
        for (const QString& folder : {EncoderToolFolder(), folderOf(tool)}) {
            const struct stat st = statOf(folder);
            QVERIFY(S_ISDIR(st.st_mode));
            QCOMPARE(st.st_mode & 07777, mode_t(0700));
        }
        QCOMPARE(ReadAll(tool), ReadAll(m_standIn));
        QVERIFY(QFileInfo(tool).isExecutable());

        RemoveRunFolder(folderOf(tool));
        QVERIFY(!QFile::exists(tool));
        QVERIFY(!QFile::exists(EncoderToolFolder()));
    }

    // Every run has its own tool; a run's folder goes when its process is gone, not before.
    void runsHaveTheirOwnFolders()
    {
        const QString first = stage();
        const QString second = stage();
        QVERIFY(folderOf(first) != folderOf(second));
        const QString abandoned = EncoderToolFolder() + QStringLiteral("/run-999999999-abcdef");
        QCOMPARE(::mkdir(QFile::encodeName(abandoned).constData(), 0700), 0);
        QVERIFY(WriteAll(abandoned + QStringLiteral("/sox"), "old"));
        RemoveRunFolder(folderOf(first));
        QVERIFY(QFileInfo::exists(second)); // the other run's tool stays
        stage();
        QVERIFY(!QFileInfo::exists(abandoned));
        QVERIFY(QFileInfo::exists(second));
    }

    void installedSoxIsStagedByDefault()
    {
        qunsetenv("QUILLMOOR_SOX");
        const QString installed = QStandardPaths::findExecutable(QStringLiteral("sox"));
        QVERIFY(!installed.isEmpty());
        QCOMPARE(EncoderToolSource(), installed);
        const QString tool = stage();
        QCOMPARE(ReadAll(tool), ReadAll(installed));
        RemoveRunFolder(folderOf(tool));
    }

    void missingSoxSaysWhatToInstall()
    {
        qunsetenv("QUILLMOOR_SOX");
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(m_tools.path()));
        try {
            stage();
            qputenv("PATH", path);
            QFAIL("staging without sox succeeded");
        } catch (const QuillmoorError& e) {
            qputenv("PATH", path);
            QCOMPARE(e.number(), 53);
            QVERIFY2(e.description().contains(QStringLiteral("sox is not installed")),
                     qPrintable(e.description()));
            QVERIFY(e.description().contains(QStringLiteral("Debian packages sox and libsox-fmt-mp3")));
        }
        QVERIFY(!QFile::exists(EncoderToolFolder())); // nothing was written

        qputenv("QUILLMOOR_SOX", "/nonexistent/sox");
        QVERIFY_THROWS_EXCEPTION(QuillmoorError, stage());
    }

    void unsafeFolderIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("words");
        QTest::newRow("symbolic link") << QStringLiteral("link") << QStringLiteral("is a symbolic link");
        QTest::newRow("open to others")
            << QStringLiteral("open") << QStringLiteral("can be opened by other users");
        QTest::newRow("a file") << QStringLiteral("file") << QStringLiteral("is not a folder");
        QTest::newRow("another user's")
            << QStringLiteral("foreign") << QStringLiteral("belongs to another user");
    }
    void unsafeFolderIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, words);
        const QString folder = EncoderToolFolder();
        const QByteArray native = QFile::encodeName(folder);
        // The place a link points to, with a file named like the tool that must survive.
        const QString elsewhere = m_temp->path() + QStringLiteral("/elsewhere");
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(WriteAll(elsewhere + QStringLiteral("/sox"), "precious"));
        if (kind == QLatin1String("link")) {
            QCOMPARE(::symlink(QFile::encodeName(elsewhere).constData(), native.constData()), 0);
        } else if (kind == QLatin1String("file")) {
            QVERIFY(WriteAll(folder, "x"));
        } else {
            QCOMPARE(::mkdir(native.constData(), 0700), 0);
            if (kind == QLatin1String("open")) {
                QCOMPARE(::chmod(native.constData(), 0755), 0);
            } else if (::geteuid() != 0 || ::chown(native.constData(), 65534, 65534) != 0) {
                QSKIP("changing a folder's owner needs root");
            }
        }
        try {
            stage();
            QFAIL("an unsafe folder was used");
        } catch (const QuillmoorError& e) {
            QCOMPARE(e.number(), 70);
            QVERIFY2(e.description().contains(folder) && e.description().contains(words),
                     qPrintable(e.description()));
        }
        RemoveRunFolder(folder + QStringLiteral("/run-1-abcdef"));
        RemoveAbandonedRunFolders();
        QCOMPARE(ReadAll(elsewhere + QStringLiteral("/sox")), QByteArray("precious"));
        QVERIFY(QFileInfo::exists(folder) || QFileInfo(folder).isSymLink());
    }
};

QTEST_GUILESS_MAIN(TestEncoderStaging)
#include "tst_encoderstaging.moc"
