// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FolderWatch.h"

#include "app/BatchConversion.h"
#include "base/ErrnoText.h"
#include "base/PathHelpers.h"
#include "engine/ConversionRun.h"
#include "engine/ResultPlacement.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QStringDecoder>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoor {

namespace {

// Files closed after writing or moved in; folders made or moved in, to be watched too.
constexpr uint32_t FolderEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_ONLYDIR | IN_DONT_FOLLOW;
constexpr int DefaultRescanMs = 30000;
// Files remembered as queued, so that a second announcement of the same file is not a second
// conversion; forgotten all at once beyond this many (a file announced again then is skipped,
// its result being in place, or converted once more).
constexpr qsizetype MaxHandledRemembered = 200000;

QString joined(const QString& folder, const QString& name)
{
    return folder == QLatin1String("/") ? QString(folder + name) : QString(folder + QLatin1Char('/') + name);
}

bool isMp3Name(const QString& name)
{
    return !name.startsWith(QLatin1Char('~')) && name.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive);
}

// Whether some process holds the file open for writing: a read lease is refused (EAGAIN) exactly
// then. Where no lease can be taken (a file system without leases, another user's file), the close
// or the move that announced the file is all there is to go by.
enum class Writers { None, Some, Unknown };
Writers writersOf(int fd)
{
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        return Writers::None;
    }
    return errno == EAGAIN ? Writers::Some : Writers::Unknown;
}

QString decoded(const char* name, bool* ok)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(QByteArrayView(name));
    *ok = !utf8.hasError();
    return text;
}

} // namespace

FolderWatch::FolderWatch(const CommandLineRequest& request, Output output, QObject* parent)
    : QObject(parent), m_request(request), m_output(output)
{
    m_root = normalizeSeparators(request.watchFolder);
    while (m_root.size() > 1 && m_root.endsWith(QLatin1Char('/')))
        m_root.chop(1);
    // A test, or a user who wants sooner, may set how often unwatched folders are read again.
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("QUILLMOOR_RESCAN_SECONDS", &ok);
    m_rescanTimer.setInterval(ok && seconds > 0 ? seconds * 1000 : DefaultRescanMs);
    connect(&m_rescanTimer, &QTimer::timeout, this, &FolderWatch::rescanUnwatched);
}

FolderWatch::~FolderWatch()
{
    if (m_run)
        m_run->abortNow();
}

void FolderWatch::say(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

void FolderWatch::start()
{
    // A lease that a writer breaks in the instant it is held would end the program with SIGIO.
    std::signal(SIGIO, SIG_IGN);
    m_inotifyFd.reset(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!m_inotifyFd) {
        say(m_output.err, QCoreApplication::translate("FolderWatch", "quillmoor: cannot watch folders: %1\n")
                              .arg(errnoText(errno)));
        QTimer::singleShot(0, this, [this] { Q_EMIT finished(1); });
        return;
    }
    if (m_request.destination == Destination::OutputFolder) {
        struct stat st;
        if (::stat(QFile::encodeName(m_request.outputFolder).constData(), &st) == 0) {
            m_haveOutputFolder = true;
            m_outputDevice = st.st_dev;
            m_outputInode = st.st_ino;
        }
    }
    m_notifier = new QSocketNotifier(m_inotifyFd.get(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &FolderWatch::readEvents);
    watchTree(m_root);
    if (m_watchedFolders.isEmpty() && m_unwatched.isEmpty()) {
        say(m_output.err, QCoreApplication::translate("FolderWatch", "quillmoor: cannot read the folder %1\n")
                              .arg(BatchConversion::escapedForTerminal(m_root)));
        QTimer::singleShot(0, this, [this] { Q_EMIT finished(1); });
        return;
    }
    say(m_output.out, QCoreApplication::translate("FolderWatch", "Watching %1\n")
                          .arg(BatchConversion::escapedForTerminal(m_root)));
    if (m_namesNotUtf8 > 0) {
        say(m_output.err, QCoreApplication::translate(
                              "BatchConversion", "quillmoor: %1 MP3 file(s) with names that are not valid "
                                                 "UTF-8 cannot be converted and were left out.\n")
                              .arg(m_namesNotUtf8));
        m_namesNotUtf8 = 0;
    }
}

bool FolderWatch::isOutputFolder(const struct stat& st) const
{
    return m_haveOutputFolder && st.st_dev == m_outputDevice && st.st_ino == m_outputInode;
}

void FolderWatch::watchTree(const QString& top)
{
    QStringList folders{top};
    while (!folders.isEmpty()) {
        const QString folder = folders.takeFirst();
        const QByteArray native = QFile::encodeName(folder);
        // The watch goes first, then the listing: a file closed in between is seen twice at most,
        // never missed.
        const int wd = ::inotify_add_watch(m_inotifyFd.get(), native.constData(), FolderEvents);
        if (wd >= 0) {
            m_watchedFolders.insert(wd, folder);
        } else if (errno == ENOSPC) {
            if (!m_limitSaid) {
                say(m_output.err,
                    QCoreApplication::translate(
                        "FolderWatch", "quillmoor: the system's limit of watched folders is reached "
                                       "(fs.inotify.max_user_watches); the folders beyond it are read "
                                       "again every %1 seconds instead.\n")
                        .arg(m_rescanTimer.interval() / 1000));
                m_limitSaid = true;
            }
            if (!m_unwatched.contains(folder))
                m_unwatched.append(folder);
            if (!m_rescanTimer.isActive())
                m_rescanTimer.start();
        } else {
            continue; // gone, or not ours to read
        }
        DIR* dir = ::opendir(native.constData());
        if (!dir)
            continue;
        while (const dirent* entry = ::readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            bool ok = false;
            const QString name = decoded(entry->d_name, &ok);
            struct stat st;
            if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            if (S_ISDIR(st.st_mode)) {
                if (ok && !isOutputFolder(st) && !isPrivateFolderName(entry->d_name))
                    folders.append(joined(folder, name));
            } else if (S_ISREG(st.st_mode) && isMp3Name(QString::fromLatin1(entry->d_name))) {
                if (!ok)
                    ++m_namesNotUtf8;
                else
                    considerFile(joined(folder, name));
            }
        }
        ::closedir(dir);
    }
}

// A file that may be complete: queued unless it is being written, is a result of this watch, or
// was queued before as it is now.
void FolderWatch::considerFile(const QString& path, Announced announced)
{
    if (m_pendingSet.contains(path))
        return;
    UniqueFd file(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
    if (!file)
        return;
    const int fd = file.get();
    struct stat st;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    Writers writers = regular ? writersOf(fd) : Writers::Unknown;
    if (writers == Writers::Some) {
        // The file itself is watched until its writer closes it: a file linked in under its name
        // while still open (made without a name first) is announced by nothing else. The watch goes
        // first, then a second look, so that a close in between is not missed.
        const int wd = ::inotify_add_watch(m_inotifyFd.get(), QFile::encodeName(path).constData(),
                                           IN_CLOSE_WRITE | IN_ONESHOT | IN_DONT_FOLLOW);
        if (wd >= 0)
            m_watchedFiles.insert(wd, path);
        writers = writersOf(fd);
        if (writers != Writers::Some && wd >= 0) {
            ::inotify_rm_watch(m_inotifyFd.get(), wd);
            m_watchedFiles.remove(wd);
        }
    }
    file.reset();
    if (!regular || writers == Writers::Some) // its writer's close will announce it again
        return;
    // A file that only appeared (linked in whole, or just opened by its writer) counts only when
    // surely no one writes it; otherwise its close tells.
    if (announced == Announced::Appeared && writers != Writers::None)
        return;
    const FileStamp stamp = FileStamp::of(st);
    if (m_ownResults.contains(stamp))
        return;
    // The same file announced twice (made, then closed; or seen by a scan and an event) is one.
    if (m_handled.value(path) == stamp)
        return;
    if (m_handled.size() >= MaxHandledRemembered)
        m_handled.clear();
    m_handled.insert(path, stamp);
    m_pending.append(path);
    m_pendingSet.insert(path);
    startRunSoon();
}

void FolderWatch::readEvents()
{
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(m_inotifyFd.get(), buffer, sizeof buffer);
        if (got <= 0)
            return;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                // Events were lost: everything is read again, and what is new is queued.
                watchTree(m_root);
                continue;
            }
            if (const auto file = m_watchedFiles.constFind(event->wd); file != m_watchedFiles.cend()) {
                // The watch of a file ends with its IGNORED event: the name is taken out with it.
                const QString path = (event->mask & IN_IGNORED) ? m_watchedFiles.take(event->wd) : *file;
                if (event->mask & IN_CLOSE_WRITE)
                    considerFile(path);
                continue;
            }
            if (event->mask & IN_IGNORED) {
                m_watchedFolders.remove(event->wd);
                continue;
            }
            const auto folder = m_watchedFolders.constFind(event->wd);
            if (folder == m_watchedFolders.cend() || event->len == 0)
                continue;
            const char* const rawName = event->name;
            bool ok = false;
            const QString name = decoded(rawName, &ok);
            if (event->mask & IN_ISDIR) {
                if (!(event->mask & (IN_CREATE | IN_MOVED_TO)) || !ok || isPrivateFolderName(rawName))
                    continue;
                const QString path = joined(*folder, name);
                struct stat st;
                if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
                    !isOutputFolder(st))
                    watchTree(path);
                continue;
            }
            if (!isMp3Name(QString::fromLatin1(event->name)))
                continue;
            if (!ok) {
                ++m_namesNotUtf8;
                continue;
            }
            considerFile(joined(*folder, name),
                         event->mask & IN_CREATE ? Announced::Appeared : Announced::Complete);
        }
        if (m_namesNotUtf8 > 0) {
            say(m_output.err,
                QCoreApplication::translate(
                    "BatchConversion", "quillmoor: %1 MP3 file(s) with names that are not valid UTF-8 cannot "
                                       "be converted and were left out.\n")
                    .arg(m_namesNotUtf8));
            m_namesNotUtf8 = 0;
        }
    }
}

void FolderWatch::rescanUnwatched()
{
    const QStringList folders = m_unwatched;
    for (const QString& folder : folders) {
        const QByteArray native = QFile::encodeName(folder);
        // Perhaps a watch is free by now.
        const int wd = ::inotify_add_watch(m_inotifyFd.get(), native.constData(), FolderEvents);
        if (wd >= 0) {
            m_watchedFolders.insert(wd, folder);
            m_unwatched.removeAll(folder);
        }
        DIR* dir = ::opendir(native.constData());
        if (!dir) {
            m_unwatched.removeAll(folder);
            continue;
        }
        while (const dirent* entry = ::readdir(dir)) {
            bool ok = false;
            const QString name = decoded(entry->d_name, &ok);
            struct stat st;
            if (!ok || std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0 ||
                ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            const QString path = joined(folder, name);
            if (S_ISDIR(st.st_mode)) {
                if (!isOutputFolder(st) && !isPrivateFolderName(entry->d_name) &&
                    !m_unwatched.contains(path) && !m_watchedFolders.values().contains(path))
                    watchTree(path);
                continue;
            }
            if (!S_ISREG(st.st_mode) || !isMp3Name(name))
                continue;
            const FileStamp stamp = FileStamp::of(st);
            // Without events, a file is new when its stamp is; the lease tells whether it is complete.
            if (m_seenUnwatched.value(path) == stamp)
                continue;
            const qsizetype before = m_pending.size();
            considerFile(path);
            if (m_pending.size() > before || m_pendingSet.contains(path))
                m_seenUnwatched.insert(path, stamp);
        }
        ::closedir(dir);
    }
    if (m_unwatched.isEmpty())
        m_rescanTimer.stop();
}

void FolderWatch::startRunSoon()
{
    if (m_runSoon || m_run || m_stopping)
        return;
    // Events that come together go into one run.
    m_runSoon = true;
    QTimer::singleShot(0, this, [this] {
        m_runSoon = false;
        startRun();
    });
}

void FolderWatch::startRun()
{
    if (m_run || m_stopping || m_pending.isEmpty())
        return;
    ConversionRequest request;
    // The results of the run before are all known now: an event for one of them read before it was
    // reported is dropped here.
    for (const QString& path : std::as_const(m_pending)) {
        struct stat st;
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        const FileStamp stamp = FileStamp::of(st);
        if (m_ownResults.contains(stamp))
            continue;
        request.files.append(path);
        request.baseFolders.append(m_root);
    }
    m_pending.clear();
    m_pendingSet.clear();
    if (request.files.isEmpty())
        return;
    BatchConversion::takeChoices(m_request, request);
    m_run = new ConversionRun(*this, this);
    m_run->start(request);
}

void FolderWatch::interrupt()
{
    m_stopping = true;
    if (m_run && m_run->isRunning())
        m_run->stop();
    else
        finishIfStopped();
}

void FolderWatch::finishIfStopped()
{
    if (!m_stopping || m_run)
        return;
    m_rescanTimer.stop();
    if (m_notifier)
        m_notifier->setEnabled(false);
    QTimer::singleShot(0, this, [this] { Q_EMIT finished(0); });
}

void FolderWatch::progressChanged(const RunProgress&) {}

void FolderWatch::fileFinished(const FileOutcome& outcome)
{
    if (outcome.failure.kind == FailureKind::SourceChanged && !m_stopping) {
        // Its writer was not done after all (a copy that sets the file's mode or times after
        // closing it, a file written again): it is an arrival still, converted once it is complete.
        m_handled.remove(outcome.source);
        considerFile(outcome.source);
        return;
    }
    if (outcome.converted && !outcome.result.isEmpty()) {
        struct stat st;
        if (::stat(QFile::encodeName(outcome.result).constData(), &st) == 0)
            m_ownResults.insert(FileStamp::of(st));
    }
    say(m_output.out, BatchConversion::fileLine(outcome) + QLatin1Char('\n'));
}

void FolderWatch::stepFailed(int line, const QString& description)
{
    say(m_output.err, QCoreApplication::translate("BatchConversion", "quillmoor: %1 (step %2)\n")
                          .arg(BatchConversion::escapedForTerminal(description))
                          .arg(line));
}

void FolderWatch::runFinished(const QList<FileOutcome>&, bool)
{
    m_run->deleteLater();
    m_run = nullptr;
    if (m_stopping) {
        finishIfStopped();
        return;
    }
    startRunSoon();
}

} // namespace quillmoor
