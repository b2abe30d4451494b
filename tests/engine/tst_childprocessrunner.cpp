// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mp3Fixtures.h"
#include "engine/ChildProcessRunner.h"
#include "ui/ProgressBar.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

using namespace quillmoor;
using namespace Mp3Fixtures;

namespace {

// Records what the runner shows; may release the waiting child after a number of bar moves.
class RecordingDisplay : public IProgressDisplay {
public:
    int value() const override { return m_value; }
    void setValue(int value) override
    {
        m_value = value;
        values.append(value);
        if (onValue)
            onValue(values.size());
    }
    QString text() const override { return m_text; }
    void setText(const QString& text) override
    {
        m_text = text;
        texts.append(text);
    }

    QList<int> values;
    QStringList texts;
    std::function<void(qsizetype)> onValue;

private:
    int m_value = 0;
    QString m_text;
};

} // namespace

class TestChildProcessRunner : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // A child that waits until the test creates its release file.
    QString waitingChild(const QString& name)
    {
        const QString script = m_dir.filePath(name + QStringLiteral(".sh"));
        const QString release = m_dir.filePath(name + QStringLiteral(".release"));
        QFile::remove(release);
        WriteScript(script, QStringLiteral("while [ ! -e '%1' ]; do sleep 0.01; done\nexit 4").arg(release));
        return script;
    }
    QString releaseFile(const QString& name) { return m_dir.filePath(name + QStringLiteral(".release")); }
    static void touch(const QString& path) { WriteAll(path, QByteArray()); }

private slots:
    void argumentsReachTheChildUnchanged()
    {
        const QString script = m_dir.filePath(QStringLiteral("echo.sh"));
        QVERIFY(WriteScript(script, QStringLiteral("for a; do printf '[%s]\\n' \"$a\"; done\nexit 7")));
        const QStringList arguments = {QStringLiteral("a b"),        QStringLiteral("\"quoted\""),
                                       QStringLiteral("$(touch x)"), QStringLiteral("; rm -rf /"),
                                       QStringLiteral("*"),          QString()};
        ChildOutcome outcome;
        const int result = RunAndWait(script, arguments, 0, nullptr, QString(), 0, 1, 5, &outcome);
        QCOMPARE(result, 7);
        QCOMPARE(QString::fromUtf8(outcome.output),
                 QStringLiteral("[a b]\n[\"quoted\"]\n[$(touch x)]\n[; rm -rf /]\n[*]\n[]\n"));
        QVERIFY(!QFile::exists(QStringLiteral("x")));
    }

    void startFailures_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("err");
        QTest::newRow("missing file") << QStringLiteral("/nonexistent/sox") << ENOENT;
        QTest::newRow("not on PATH") << QStringLiteral("quillmoor-no-such-program") << ENOENT;
        QTest::newRow("a folder") << QStringLiteral("/tmp") << EACCES;
    }
    void startFailures()
    {
        QFETCH(QString, program);
        QFETCH(int, err);
        RecordingDisplay bar;
        ChildOutcome outcome;
        const int result =
            RunAndWait(program, {}, 0, &bar, QStringLiteral("Processing: a.mp3"), 50, 2, 5, &outcome);
        QCOMPARE(result, int(0x80040000u + unsigned(err)));
        QVERIFY(result < 0);
        QVERIFY(IsStartFailure(result));
        QCOMPARE(outcome.errorNumber, err);
        QVERIFY(bar.texts.isEmpty()); // the bar is not touched
        QVERIFY(bar.values.isEmpty());
    }

    void startFailureOfAFileThatCannotBeExecuted()
    {
        // Executable bit but no program format: the start itself fails.
        const QString path = m_dir.filePath(QStringLiteral("noformat"));
        QVERIFY(WriteAll(path, QByteArrayLiteral("\x01\x02\x03 not a program")));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const int result = RunAndWait(path, {}, 0, nullptr, QString(), 0, 1, 5);
        QCOMPARE(result, int(0x80040000u + unsigned(ENOEXEC)));
    }

    // Out of descriptors, QProcess names whatever failed last; the reason is the limit.
    void tooManyOpenFilesReadsAsSuch()
    {
        rlimit saved{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &saved), 0);
        QList<int> held;
        rlimit lowered = saved;
        lowered.rlim_cur = 64;
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            held.append(fd);
        const int err = errno;
        ChildOutcome outcome;
        const int result =
            RunAndWait(QStringLiteral("/bin/true"), {}, 0, nullptr, QString(), 0, 1, 5, &outcome);
        const int named = ErrnoFromStartFailure(QStringLiteral("No such file or directory"));
        for (int fd : std::as_const(held))
            ::close(fd);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &saved), 0);
        QCOMPARE(err, EMFILE);
        QCOMPARE(result, int(0x80040000u + unsigned(EMFILE)));
        QCOMPARE(outcome.errorNumber, EMFILE);
        QCOMPARE(named, EMFILE);
        QCOMPARE(ErrnoFromStartFailure(QStringLiteral("No such file or directory")), ENOENT);
    }

    void crashIsNotSuccess()
    {
        const QString script = m_dir.filePath(QStringLiteral("crash.sh"));
        QVERIFY(WriteScript(script, QStringLiteral("kill -SEGV $$")));
        ChildOutcome outcome;
        const int result = RunAndWait(script, {}, 0, nullptr, QString(), 0, 1, 5, &outcome);
        QVERIFY(outcome.crashed);
        QCOMPARE(result, CrashedChildBase + 11);
    }

    void quickChildOnlyRestoresTheText()
    {
        RecordingDisplay bar;
        const int result =
            RunAndWait(QStringLiteral("true"), {}, 0, &bar, QStringLiteral("Processing: a.mp3"), 33, 3);
        QCOMPARE(result, 0);
        QCOMPARE(bar.texts, QStringList{QStringLiteral("Processing: a.mp3")});
        QVERIFY(bar.values.isEmpty());
    }

    void wakesAtOnceWhenTheChildEnds()
    {
        // With a wake-up interval of a minute, only the child's end can end the wait early.
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(RunAndWait(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")}, 0,
                            nullptr, QString(), 0, 1, 60000),
                 3);
        QVERIFY(clock.elapsed() < 30000);
    }

    // The worked example: a batch of 4, third file, the bar at 75: step 2 (2.5 to even), cap 98.
    void counterAndBarAdvance()
    {
        const QString child = waitingChild(QStringLiteral("advance"));
        RecordingDisplay bar;
        bar.onValue = [&](qsizetype moves) {
            if (moves == 14)
                touch(releaseFile(QStringLiteral("advance")));
        };
        const int result = RunAndWait(child, {}, 0, &bar, QStringLiteral("Processing: song.mp3"), 75, 4, 1);
        QCOMPARE(result, 4);
        QCOMPARE(bar.values.mid(0, 14), (QList<int>{75, 77, 79, 81, 83, 85, 87, 89, 91, 93, 95, 97, 98, 98}));
        QCOMPARE(bar.texts.first(), QStringLiteral("Processing: song.mp3, Please wait.. 0"));
        // The counter rises by one per wake, without gaps.
        for (qsizetype i = 0; i + 1 < bar.texts.size(); ++i)
            QCOMPARE(bar.texts[i], QStringLiteral("Processing: song.mp3, Please wait.. %1").arg(i));
        QCOMPARE(bar.texts.last(), QStringLiteral("Processing: song.mp3"));
    }

    void emptyProgressTextAndValuesAboveTheMaximum()
    {
        // One file: start 100, step 10, cap 190; the window's bar keeps values above its maximum.
        class RecordingBar : public ProgressBar {
        public:
            void setValue(int value) override
            {
                ProgressBar::setValue(value);
                values.append(value);
                if (values.size() == 3)
                    touch(release);
            }
            void setText(const QString& text) override
            {
                ProgressBar::setText(text);
                texts.append(text);
            }
            QString release;
            QList<int> values;
            QStringList texts;
        } bar;
        bar.release = releaseFile(QStringLiteral("single"));
        const QString child = waitingChild(QStringLiteral("single"));
        bar.setText(QString());
        bar.texts.clear();
        RunAndWait(child, {}, 0, &bar, QString(), 100, 1, 1);
        QCOMPARE(bar.values.mid(0, 3), (QList<int>{100, 110, 120}));
        QCOMPARE(bar.value(), bar.values.last());
        QCOMPARE(bar.QProgressBar::value(), 100);
        QCOMPARE(bar.texts.first(), QStringLiteral("Please wait.. 0"));
        QCOMPARE(bar.texts.at(1), QStringLiteral("Please wait.. 1"));
        QCOMPARE(bar.text(), QStringLiteral("Progress Bar"));
    }

    void nullBarOnlyWaits()
    {
        const QString child = waitingChild(QStringLiteral("nobar"));
        QTimer::singleShot(300, [&] { touch(releaseFile(QStringLiteral("nobar"))); });
        QCOMPARE(RunAndWait(child, {}, 0, nullptr, QStringLiteral("Processing: x"), 0, 0, 1), 4);
    }

    void windowStaysLiveDuringTheWait()
    {
        const QString child = waitingChild(QStringLiteral("live"));
        int ticks = 0;
        QTimer other;
        QObject::connect(&other, &QTimer::timeout, [&] {
            if (++ticks == 20)
                touch(releaseFile(QStringLiteral("live")));
        });
        other.start(5);
        QCOMPARE(RunAndWait(child, {}, 0, nullptr, QString(), 0, 1), 4);
        QVERIFY(ticks >= 20);
    }

    void failingBarDoesNotEndTheWaitEarly()
    {
        class ThrowingDisplay : public RecordingDisplay {
        public:
            void setText(const QString&) override { throw std::runtime_error("bar is gone"); }
        } bar;
        const QString marker = m_dir.filePath(QStringLiteral("finished.marker"));
        const QString script = m_dir.filePath(QStringLiteral("slow.sh"));
        QVERIFY(WriteScript(script, QStringLiteral("sleep 0.4\ntouch '%1'").arg(marker)));
        bool thrown = false;
        try {
            RunAndWait(script, {}, 0, &bar, QStringLiteral("p"), 0, 1, 1);
        } catch (const std::runtime_error&) {
            thrown = true;
        }
        QVERIFY(thrown);
        QVERIFY(QFile::exists(marker)); // the child had ended before the failure was passed on
    }

    // Last: asking every event loop to end leaves a flag that later nested loops would also see.
    void applicationQuitDoesNotEndTheWait()
    {
        const QString marker = m_dir.filePath(QStringLiteral("quit.marker"));
        const QString script = m_dir.filePath(QStringLiteral("quit.sh"));
        QVERIFY(WriteScript(script, QStringLiteral("sleep 0.5\ntouch '%1'\nexit 9").arg(marker)));
        QTimer::singleShot(50, [] { QCoreApplication::exit(0); });
        RecordingDisplay bar;
        QCOMPARE(RunAndWait(script, {}, 0, &bar, QStringLiteral("p"), 0, 1, 2), 9);
        QVERIFY(QFile::exists(marker));
        QVERIFY(bar.texts.size() > 1); // the counter went on without events
    }
};

QTEST_MAIN(TestChildProcessRunner)
#include "tst_childprocessrunner.moc"
