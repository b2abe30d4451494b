// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ChildProcessRunner.h"

#include "engine/QuillmoorError.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <exception>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoor {

namespace {

constexpr qsizetype OutputKept = 64 * 1024;

} // namespace

// QProcess reports a failed start only as text, so the usual causes are found beforehand.
int StartProblem(const QString& program)
{
    QString path = program;
    if (!program.contains(QLatin1Char('/'))) {
        path = QStandardPaths::findExecutable(program);
        if (path.isEmpty())
            return ENOENT;
    }
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::stat(native.constData(), &st) != 0)
        return errno;
    if (S_ISDIR(st.st_mode))
        return EACCES;
    if (::access(native.constData(), X_OK) != 0)
        return errno;
    return 0;
}

namespace {

// Descriptors a child's start needs at most: its pipes, the start notification and the process
// descriptor, with room to spare for the worker threads.
constexpr int StartDescriptors = 16;

// Whether the process has fewer free descriptors than a child's start needs.
bool openFilesRunningOut()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return false;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return errno == EMFILE || errno == ENFILE;
    rlim_t open = 0;
    while (::readdir(dir))
        ++open;
    ::closedir(dir);
    open = open > 3 ? open - 3 : 0; // ".", ".." and the listing's own descriptor
    return open + StartDescriptors > limit.rlim_cur;
}

} // namespace

// The description ends with strerror's text. Out of descriptors, QProcess names whatever failed
// last ("No such file or directory", nothing at all), so the limit is checked first.
int ErrnoFromStartFailure(const QString& description)
{
    if (openFilesRunningOut())
        return EMFILE;
    for (int err = 1; err < 134; ++err) {
        const QString text = ErrnoText(err);
        if (description.endsWith(text))
            return err;
    }
    return ENOEXEC;
}

namespace {

// The counter and the bar advance of one wait.
class WaitDisplay {
public:
    WaitDisplay(IProgressDisplay* bar, const QString& progressText, int startValue, int totalCount)
        : m_bar(bar), m_text(progressText), m_start(startValue), m_total(totalCount < 1 ? 1 : totalCount)
    {
    }

    void poll()
    {
        if (!m_bar || m_failure)
            return;
        try {
            ++m_counter;
            if (m_counter < 50)
                return;
            const qint64 count = m_counter - 50;
            m_bar->setText(m_text + (m_text.isEmpty() ? QString() : QStringLiteral(", ")) +
                           QCoreApplication::translate("quillmoor::ProgressBar", "Please wait.. ") +
                           QString::number(count));
            if (count % 150 == 0) {
                const double share = 100.0 / m_total;
                const qint64 step = qint64(RoundHalfEven(share / 10));
                const qint64 cap = qint64(RoundHalfEven(share + m_start - step));
                const qint64 value = m_start + (count / 150) * step;
                m_bar->setValue(int(std::clamp<qint64>(value < cap ? value : cap, INT_MIN, INT_MAX)));
            }
        } catch (...) {
            // Held until the child has ended: the caller must not go on while it still writes.
            m_failure = std::current_exception();
        }
    }

    void finish()
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
        if (m_bar)
            m_bar->setText(m_text.isEmpty()
                               ? QCoreApplication::translate("quillmoor::ProgressBar", "Progress Bar")
                               : m_text);
    }

private:
    IProgressDisplay* m_bar;
    QString m_text;
    qint64 m_start;
    qint64 m_total;
    qint64 m_counter = 0;
    std::exception_ptr m_failure;
};

} // namespace

double RoundHalfEven(double value)
{
    // The default rounding mode of the floating-point unit is to nearest, ties to even.
    return std::nearbyint(value);
}

int RunAndWait(const QString& program, const QStringList& arguments, int windowStyle,
               IProgressDisplay* progressBar, const QString& progressText, int startValue, int totalCount,
               int interval, ChildOutcome* outcome)
{
    Q_UNUSED(windowStyle); // every child runs hidden
    ChildOutcome local;
    ChildOutcome& result = outcome ? *outcome : local;
    result = ChildOutcome();

    if (const int err = StartProblem(program)) {
        result.errorNumber = err;
        return StartFailureBase + err;
    }

    QProcess child;
    child.setProgram(program);
    child.setArguments(arguments);
    child.setStandardInputFile(QProcess::nullDevice());
    if (outcome) {
        child.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&child, &QProcess::readyReadStandardOutput, [&] {
            result.output += child.readAllStandardOutput();
            if (result.output.size() > OutputKept)
                result.output.remove(0, result.output.size() - OutputKept);
        });
    } else {
        child.setStandardOutputFile(QProcess::nullDevice());
        child.setStandardErrorFile(QProcess::nullDevice());
    }

    child.start();
    if (!child.waitForStarted(-1)) {
        result.errorNumber = ErrnoFromStartFailure(child.errorString());
        return StartFailureBase + result.errorNumber;
    }

    WaitDisplay display(progressBar, progressText, startValue, totalCount);
    QEventLoop loop;
    QTimer poller;
    poller.setTimerType(Qt::PreciseTimer);
    poller.setInterval(interval > 0 ? interval : 1);
    QObject::connect(&poller, &QTimer::timeout, [&] { display.poll(); });
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    poller.start();
    while (child.state() != QProcess::NotRunning) {
        loop.exec();
        // The loop also ends when the application asks every loop to end; the child still runs, so
        // the wait goes on without events, keeping the counter.
        if (child.state() != QProcess::NotRunning && !child.waitForFinished(interval > 0 ? interval : 1))
            display.poll();
    }
    poller.stop();
    if (outcome)
        result.output += child.readAllStandardOutput();

    display.finish();
    if (child.exitStatus() == QProcess::CrashExit) {
        result.crashed = true;
        return CrashedChildBase + child.exitCode();
    }
    return child.exitCode();
}

} // namespace quillmoor
