// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramRuns.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace ProgramRuns {

Finished waitForProgram(QProcess& process)
{
    Finished finished;
    // On a timeout or a crash the exit code stays -1 and the output is left empty, without being
    // read.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return finished;
    finished.exitCode = process.exitCode();
    finished.out = QString::fromUtf8(process.readAllStandardOutput());
    finished.err = QString::fromUtf8(process.readAllStandardError());
    return finished;
}

QStringList filesBelow(const QString& folder)
{
    QStringList files;
    // Hidden and System also list dot files, pipes and sockets. Sorting the relative paths makes
    // the list comparable whatever order the directory gives.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

int unnamedFilesHeldIn(const QString& folder)
{
    // An unnamed file reads as "<folder>/#<inode> (deleted)".
    const QString prefix = QFileInfo(folder).canonicalFilePath() + QStringLiteral("/#");
    // A set counts a file only once, even when several descriptors or processes hold it.
    QSet<QString> files;
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : processes) {
        const QString fds = QStringLiteral("/proc/") + pid + QStringLiteral("/fd");
        for (const QString& fd : QDir(fds).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            char link[4096];
            const ssize_t length =
                ::readlink(QFile::encodeName(fds + QLatin1Char('/') + fd).constData(), link, sizeof link);
            // Processes that have ended, or whose descriptors cannot be read, give a failed
            // readlink and are skipped.
            if (length <= 0)
                continue;
            // readlink adds no terminating zero, so only the returned length is taken.
            const QString target = QFile::decodeName(QByteArray(link, length));
            // The remaining name must hold no slash, so only files directly in the folder count.
            // "/tmp/a/#81 (deleted)" counts for /tmp/a; "/tmp/a/sub/#81 (deleted)" does not.
            if (target.startsWith(prefix) && target.endsWith(QStringLiteral(" (deleted)")) &&
                !target.mid(prefix.size()).contains(QLatin1Char('/')))
                files.insert(target);
        }
    }
    return int(files.size());
}

void rerunAsOrdinaryUser(const QString& passLine, int timeoutMs)
{
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    QVERIFY2(!setpriv.isEmpty(), "setpriv (util-linux) is needed to run the permission case as nobody");
    // The same user id that setpriv is given below.
    constexpr uid_t Nobody = 65534;
    // Outside the test's own temporary folder, which only root may enter.
    QTemporaryDir home(QStringLiteral("/tmp/quillmoor-nobody-XXXXXX"));
    QVERIFY(home.isValid());
    // Owned by nobody so the child can create its temporary files and home files there.
    QVERIFY(::chown(QFile::encodeName(home.path()).constData(), Nobody, Nobody) == 0);
    const QString program = home.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    // The child runs this copy, which sits in a folder nobody can enter.
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // TMPDIR and HOME both point at that folder, so the child's temporary and per-user files stay
    // where nobody may write.
    environment.insert(QStringLiteral("TMPDIR"), home.path());
    environment.insert(QStringLiteral("HOME"), home.path());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QString function = QString::fromLatin1(QTest::currentTestFunction());
    // Only the current test function runs. --clear-groups also drops root's supplementary groups.
    child.start(setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups", "--", program, function});
    QVERIFY(child.waitForFinished(timeoutMs));
    const QString output = QString::fromLocal8Bit(child.readAll());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
    // Ran and passed, not skipped.
    QVERIFY2(output.contains(passLine.arg(function)) && !output.contains(QStringLiteral("SKIP")),
             qPrintable(output));
}

void preload(QProcessEnvironment& env, const QString& library)
{
    env.insert(QStringLiteral("LD_PRELOAD"), library);
    // verify_asan_link_order=0 lets the preloaded library come before the sanitizer runtime, and
    // detect_leaks=0 turns leak reports off.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("verify_asan_link_order=0:detect_leaks=0"));
}

} // namespace ProgramRuns
