// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mp3Fixtures.h"
#include "engine/ChildProcessRunner.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace quillmoor;
using namespace Mp3Fixtures;

// Why a child could not start, as the conversion reads it: the usual causes before the start, and
// after a failed start the cause found again.
class TestChildProcessRunner : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void startFailures_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("err");
        QTest::newRow("missing file") << QStringLiteral("/nonexistent/sox") << ENOENT;
        QTest::newRow("not on PATH") << QStringLiteral("quillmoor-no-such-program") << ENOENT;
        // A folder exists but cannot be run, so the cause is EACCES and not ENOENT.
        QTest::newRow("a folder") << QStringLiteral("/tmp") << EACCES;
    }
    void startFailures()
    {
        QFETCH(QString, program);
        QFETCH(int, err);
        QCOMPARE(startProblem(program), err);
        // The code of a start failure is StartFailureBase plus the errno. ENOENT (2) gives
        // 0x80040002, which is negative as an int because its top bit is set.
        const int result = StartFailureBase + err;
        QCOMPARE(result, int(0x80040000u + unsigned(err)));
        QVERIFY(result < 0);
        QVERIFY(isStartFailure(result));
    }

    void startFailureOfAFileThatCannotBeExecuted()
    {
        // Executable bit but no program format: the start itself fails.
        const QString path = m_dir.filePath(QStringLiteral("noformat"));
        QVERIFY(writeAll(path, QByteArrayLiteral("\x01\x02\x03 not a program")));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // The file exists and may be run, so nothing is found before the start.
        QCOMPARE(startProblem(path), 0);
        QProcess child;
        child.start(path, {});
        QVERIFY(!child.waitForStarted(-1));
        // Only after the failed start is the cause looked for again, and it is then ENOEXEC.
        QCOMPARE(errnoOfFailedStart(path), ENOEXEC);
    }

    // Out of descriptors, QProcess names whatever failed last; the reason is the limit.
    void tooManyOpenFilesReadsAsSuch()
    {
        rlimit saved{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &saved), 0);
        QList<int> held;
        rlimit lowered = saved;
        // Only the soft limit is lowered, so the saved limits can be restored afterwards.
        lowered.rlim_cur = 64;
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            held.append(fd);
        // Saved at once, before any later call can change errno.
        const int err = errno;
        QProcess child;
        child.start(QStringLiteral("/bin/true"), {});
        const bool started = child.waitForStarted(-1);
        const int fromStart = started ? 0 : errnoOfFailedStart(QStringLiteral("/bin/true"));
        // While every descriptor is taken, even a missing program reads as EMFILE.
        const int missing = errnoOfFailedStart(QStringLiteral("/nonexistent/sox"));
        // The descriptors and the limit are restored before any check. A failing check returns at
        // once, and it would otherwise leave the test program without descriptors.
        for (int fd : std::as_const(held))
            ::close(fd);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &saved), 0);
        QCOMPARE(err, EMFILE);
        QVERIFY(!started);
        QCOMPARE(fromStart, EMFILE);
        QCOMPARE(missing, EMFILE);
        // Once the descriptors are free, the same path gives ENOENT again.
        QCOMPARE(errnoOfFailedStart(QStringLiteral("/nonexistent/sox")), ENOENT);
    }
};

QTEST_GUILESS_MAIN(TestChildProcessRunner)
#include "tst_childprocessrunner.moc"
