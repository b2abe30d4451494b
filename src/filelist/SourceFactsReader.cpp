// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/SourceFactsReader.h"

#include "base/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoor {

namespace {

// Facts kept for at most this many files; past it they are read again as they are asked for.
constexpr qsizetype MostFilesKept = 200'000;

} // namespace

SourceFactsReader::SourceFactsReader(QObject* parent) : QObject(parent) {}

SourceFactsReader::~SourceFactsReader()
{
    {
        const std::lock_guard lock(m_mutex);
        // Set under the lock so that the reader, between checking its wait condition and sleeping,
        // cannot miss it.
        m_stopping = true;
    }
    m_wake.notify_all();
    // The thread exists only once a queued wake has run; join also waits for a file already being
    // read, since m_stopping is checked only before the next path.
    if (m_thread.joinable())
        m_thread.join();
}

void SourceFactsReader::read(const QString& path)
{
    {
        const std::lock_guard lock(m_mutex);
        // A path still waiting is not queued twice, so m_outstanding counts it once; a path the
        // reader has already taken is queued again and arrives twice.
        if (m_pending.contains(path))
            return;
        m_pending.insert(path);
        m_queue.push_back(path);
    }
    ++m_outstanding;
    wakeReader();
}

void SourceFactsReader::readFirst(const QStringList& paths)
{
    const std::lock_guard lock(m_mutex);
    // Each call replaces the previous order; the copied paths stay in m_queue too, where readLoop
    // later skips them.
    m_first.clear();
    for (const QString& path : paths)
        if (m_pending.contains(path))
            m_first.push_back(path);
}

void SourceFactsReader::forgetPaths()
{
    m_known.clear();
    int dropped = 0;
    {
        const std::lock_guard lock(m_mutex);
        // Only paths not yet taken are dropped; those being read or in m_arrivals still arrive and
        // are counted off in takeArrivals: five asked, two taken, so m_outstanding stays 2.
        dropped = int(m_pending.size());
        m_pending.clear();
        m_queue.clear();
        m_first.clear();
    }
    m_outstanding = std::max(0, m_outstanding - dropped);
    if (dropped > 0 && m_outstanding == 0)
        Q_EMIT allRead();
}

int SourceFactsReader::pendingCount() const
{
    return m_outstanding;
}

qint64 SourceFactsReader::filesRead() const
{
    const std::lock_guard lock(m_mutex);
    return m_filesRead;
}

void SourceFactsReader::wakeReader()
{
    // Once per turn of the event loop, however many paths were asked for in it: the rows in view,
    // named after the rows were added, are then read first.
    if (m_wakePosted)
        return;
    m_wakePosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_wakePosted = false;
            // Started inside the queued call, on the owning thread, so m_thread is only ever
            // assigned there.
            if (!m_thread.joinable())
                m_thread = std::thread([this] { readLoop(); });
            m_wake.notify_one();
        },
        Qt::QueuedConnection);
}

void SourceFactsReader::readLoop()
{
    for (;;) {
        QString path;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_first.empty() || !m_queue.empty(); });
            if (m_stopping)
                return;
            // A path read already (through the other queue) is no longer pending.
            for (auto* queue : {&m_first, &m_queue}) {
                // An entry whose path is gone from m_pending was already taken through the other
                // queue and is dropped; m_first is searched before m_queue.
                while (path.isEmpty() && !queue->empty()) {
                    if (m_pending.remove(queue->front()))
                        path = queue->front();
                    queue->pop_front();
                }
            }
            if (path.isEmpty())
                continue;
        }
        // The file is read outside the lock, so read and readFirst do not wait on it.
        SourceFacts facts = factsOf(path);
        const std::lock_guard lock(m_mutex);
        // Only the arrival that finds the list empty posts takeArrivals; later ones join that
        // batch until it runs, so factsArrived carries several paths.
        if (m_arrivals.empty())
            QMetaObject::invokeMethod(this, &SourceFactsReader::takeArrivals, Qt::QueuedConnection);
        m_arrivals.push_back({std::move(path), facts});
    }
}

SourceFacts SourceFactsReader::factsOf(const QString& path)
{
    QFile file;
    if (const int err = openRegularFileForReading(path, file))
        return unreadableSourceFacts(err);
    struct stat st {};
    if (::fstat(file.handle(), &st) != 0)
        return unreadableSourceFacts(errno);
    const FileIdentity id{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                          qint64(st.st_ctim.tv_sec), qint64(st.st_ctim.tv_nsec)};
    {
        const std::lock_guard lock(m_mutex);
        const auto kept = m_kept.constFind(id);
        if (kept != m_kept.cend())
            return kept.value();
    }
    SourceFacts facts = readSourceFacts(file);
    // Read again while it was read: what was read may be neither the old file nor the new one.
    struct stat after {};
    // Only size and change time are compared again; when they differ the facts are returned but
    // not kept.
    const bool unchanged = ::fstat(file.handle(), &after) == 0 && after.st_size == st.st_size &&
                           after.st_ctim.tv_sec == st.st_ctim.tv_sec &&
                           after.st_ctim.tv_nsec == st.st_ctim.tv_nsec;
    const std::lock_guard lock(m_mutex);
    ++m_filesRead;
    // Unreadable facts are never kept, so such a file is read again each time it is asked for.
    if (unchanged && facts.kind != SourceFacts::Kind::Unreadable) {
        // A full store is emptied whole: at 200,000 kept, the next new file leaves one.
        if (m_kept.size() >= MostFilesKept)
            m_kept.clear();
        m_kept.insert(id, facts);
    }
    return facts;
}

void SourceFactsReader::takeArrivals()
{
    std::vector<Arrival> arrivals;
    {
        const std::lock_guard lock(m_mutex);
        // Swapped out so the reader can go on adding while this batch is handled.
        arrivals.swap(m_arrivals);
    }
    if (arrivals.empty())
        return;
    QStringList paths;
    paths.reserve(qsizetype(arrivals.size()));
    for (Arrival& arrival : arrivals) {
        paths.append(arrival.path);
        m_known.insert(arrival.path, arrival.facts);
    }
    m_outstanding = std::max(0, m_outstanding - int(arrivals.size()));
    Q_EMIT factsArrived(paths);
    if (m_outstanding == 0)
        Q_EMIT allRead();
}

} // namespace quillmoor
