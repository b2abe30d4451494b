// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mp3Fixtures.h"
#include "engine/EncoderStaging.h"
#include "engine/QuillmoorError.h"
#include "engine/ResultPlacement.h"
#include "engine/RunJournal.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

#include <memory>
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
    const QByteArray bytes = readEncoderToolBytes();
    prepareEncoderToolFolder();
    removeAbandonedRunFolders();
    return writeEncoderTool(createRunFolder(), bytes);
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
        QVERIFY(writeScript(m_standIn, QStringLiteral("echo stand-in")));
        qputenv("QUILLMOOR_SOX", QFile::encodeName(m_standIn));
    }
    void cleanup()
    {
        qunsetenv("QUILLMOOR_SOX");
        m_temp.reset();
    }

    void stagesAPrivateExecutableCopy()
    {
        QCOMPARE(encoderToolFolder(),
                 m_temp->path() + QStringLiteral("/quillmoor-") + QString::number(::getuid()));
        const QString tool = stage();
        QVERIFY2(tool.startsWith(encoderToolFolder() + QStringLiteral("/run-")), qPrintable(tool));
        QVERIFY(QFileInfo::exists(folderOf(tool) + QStringLiteral("/lock")));
        QVERIFY(tool.endsWith(QStringLiteral("/sox")));
        for (const QString& folder : {encoderToolFolder(), folderOf(tool)}) {
            const struct stat st = statOf(folder);
            QVERIFY(S_ISDIR(st.st_mode));
            QCOMPARE(st.st_mode & 07777, mode_t(0700));
        }
        QCOMPARE(readAll(tool), readAll(m_standIn));
        QVERIFY(QFileInfo(tool).isExecutable());

        removeRunFolder(folderOf(tool));
        QVERIFY(!QFile::exists(tool));
        QVERIFY(!QFile::exists(encoderToolFolder()));
    }

    // Every run has its own tool; a run's folder goes when its lock is free, not before. A folder
    // whose run never took its lock (ended while it was being made) goes too.
    void runsHaveTheirOwnFolders()
    {
        const QString first = stage();
        const QString second = stage();
        QVERIFY(folderOf(first) != folderOf(second));
        const QString abandoned = encoderToolFolder() + QStringLiteral("/run-abcdef");
        QCOMPARE(::mkdir(QFile::encodeName(abandoned).constData(), 0700), 0);
        QVERIFY(writeAll(abandoned + QStringLiteral("/sox"), "old"));
        removeRunFolder(folderOf(first));
        QVERIFY(QFileInfo::exists(second)); // the other run's tool stays
        stage();
        QVERIFY(!QFileInfo::exists(abandoned));
        QVERIFY(QFileInfo::exists(second));
    }

    // A run that ended without cleaning up (its lock is free) leaves the private folders of its
    // temporary results wherever it wrote: the sweep removes exactly the folders its journal lists,
    // while they are still those folders and ours alone. A folder that took a listed name later, a
    // user's file that only looks like a temporary result, a file listed without a birth time, and
    // the folders of a run that goes on all stay.
    void sweepRemovesWhatAnEndedRunListed()
    {
        const QString out = m_temp->path() + QStringLiteral("/out");
        QVERIFY(QDir().mkpath(out));
        prepareEncoderToolFolder();
        const QString ended = createRunFolder();
        const QString live = createRunFolder();
        const int outFd = ::open(QFile::encodeName(out).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(outFd >= 0);
        auto makeListed = [&](const QString& runFolder, const QString& name) {
            const QString folder = out + QLatin1Char('/') + name;
            return QDir().mkdir(folder) && ::chmod(QFile::encodeName(folder).constData(), 0700) == 0 &&
                   writeAll(folder + QStringLiteral("/result.mp3"), "partial") &&
                   recordPrivateFolder(runFolder, outFd, out, QFile::encodeName(name));
        };
        QVERIFY(makeListed(ended, QStringLiteral(".quillmoor-1-aaaaaa")));
        QVERIFY(makeListed(ended, QStringLiteral(".quillmoor-1-bbbbbb")));
        QVERIFY(makeListed(live, QStringLiteral(".quillmoor-1-cccccc")));
        // The second listed name now holds another folder (the user's, open to the group).
        const QString replaced = out + QStringLiteral("/.quillmoor-1-bbbbbb");
        QVERIFY(QDir(replaced).removeRecursively() && QDir().mkdir(replaced));
        QVERIFY(writeAll(replaced + QStringLiteral("/keep.mp3"), "the user's"));
        const QString lookalike = out + QStringLiteral("/.backup.quillmoor-99999-abcdef.mp3");
        QVERIFY(writeAll(lookalike, "the user's own"));
        // An earlier version listed files by device, inode and birth time; without a birth time the
        // file's identity is not proven, and it stays.
        const QString unproven = out + QStringLiteral("/.old.quillmoor-1-dddddd.mp3");
        QVERIFY(writeAll(unproven, "unproven"));
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(unproven).constData(), &st), 0);
        QFile journal(ended + QStringLiteral("/journal"));
        QVERIFY(journal.open(QIODevice::Append));
        journal.write(QByteArray::number(quint64(st.st_dev)) + ' ' + QByteArray::number(quint64(st.st_ino)) +
                      " - " + QFile::encodeName(unproven).toHex() + '\n');
        journal.close();
        ::close(outFd);

        QCOMPARE(claimRunFolder(live), RunState::Live); // held by its run, here this process
        releaseRunLock(ended);                          // as when its process is killed
        removeAbandonedRunFolders();
        QVERIFY(!QFileInfo::exists(out + QStringLiteral("/.quillmoor-1-aaaaaa")));
        QVERIFY(!QFileInfo::exists(ended));
        QCOMPARE(readAll(replaced + QStringLiteral("/keep.mp3")), QByteArray("the user's"));
        QCOMPARE(readAll(lookalike), QByteArray("the user's own"));
        QCOMPARE(readAll(unproven), QByteArray("unproven"));
        QCOMPARE(readAll(out + QStringLiteral("/.quillmoor-1-cccccc/result.mp3")), QByteArray("partial"));
        QVERIFY(QFileInfo::exists(live + QStringLiteral("/journal")));

        // The live run's own end takes what it listed.
        removeRunFolder(live);
        QVERIFY(!QFileInfo::exists(out + QStringLiteral("/.quillmoor-1-cccccc")));
        QVERIFY(!QFileInfo::exists(live));
        QCOMPARE(readAll(lookalike), QByteArray("the user's own"));
    }

    // A temporary result is unnamed where the file system allows; where it has to live in a private
    // folder that cannot be listed in the run's journal, none is created.
    void unlistedResultIsNotCreated()
    {
        const QString out = m_temp->path() + QStringLiteral("/out");
        QVERIFY(QDir().mkpath(out));
        int err = 0;
        const auto unnamed = TemporaryResult::create(openFolder(out, err), out, QStringLiteral("/gone"), err);
        QVERIFY(unnamed && unnamed->isUnnamed());
        QVERIFY(QDir(out).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        const auto named =
            TemporaryResult::create(openFolder(out, err), out, m_temp->path() + QStringLiteral("/gone"), err,
                                    TemporaryResult::Creation::PrivateFolder);
        QVERIFY(!named);
        QCOMPARE(err, ENOENT);
        QVERIFY(QDir(out).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    void installedSoxIsStagedByDefault()
    {
        qunsetenv("QUILLMOOR_SOX");
        const QString installed = QStandardPaths::findExecutable(QStringLiteral("sox"));
        QVERIFY(!installed.isEmpty());
        QCOMPARE(encoderToolSource(), installed);
        const QString tool = stage();
        QCOMPARE(readAll(tool), readAll(installed));
        removeRunFolder(folderOf(tool));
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
        QVERIFY(!QFile::exists(encoderToolFolder())); // nothing was written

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
        const QString folder = encoderToolFolder();
        const QByteArray native = QFile::encodeName(folder);
        // The place a link points to, with a file named like the tool that must survive.
        const QString elsewhere = m_temp->path() + QStringLiteral("/elsewhere");
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(writeAll(elsewhere + QStringLiteral("/sox"), "precious"));
        if (kind == QLatin1String("link")) {
            QCOMPARE(::symlink(QFile::encodeName(elsewhere).constData(), native.constData()), 0);
        } else if (kind == QLatin1String("file")) {
            QVERIFY(writeAll(folder, "x"));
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
        removeRunFolder(folder + QStringLiteral("/run-1-abcdef"));
        removeAbandonedRunFolders();
        QCOMPARE(readAll(elsewhere + QStringLiteral("/sox")), QByteArray("precious"));
        QVERIFY(QFileInfo::exists(folder) || QFileInfo(folder).isSymLink());
    }
};

QTEST_GUILESS_MAIN(TestEncoderStaging)
#include "tst_encoderstaging.moc"
