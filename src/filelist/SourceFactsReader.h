// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mp3/SourceFacts.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace quillmoor {

// Reads the facts of the list's files on a thread of its own, so that the window never waits for
// them: paths asked for are read in order, those asked for first (the rows in view) before the rest.
// What was read is kept per file, by device, inode, size and change time: a path asked for again
// costs a look at the file, and is read again only when the file changed.
//
// Lives on the thread that made it; the reading thread touches only what the mutex guards.
class SourceFactsReader : public QObject {
    Q_OBJECT
public:
    explicit SourceFactsReader(QObject* parent = nullptr);
    ~SourceFactsReader() override;

    // Asks for a path's facts (again, when it may have changed): at the back of the queue.
    void read(const QString& path);
    // The paths that are still to be read go first, in this order.
    void readFirst(const QStringList& paths);
    // The list was emptied: paths not yet taken up are not read, and the facts that arrived are let go
    // (those kept per file stay, so a path asked for again is not read again while unchanged).
    void forgetPaths();

    // The facts last read for a path, or null while none have arrived.
    const SourceFacts* facts(const QString& path) const
    {
        const auto found = m_known.constFind(path);
        return found == m_known.cend() ? nullptr : &found.value();
    }
    // Paths asked for whose facts have not arrived yet.
    int pendingCount() const;
    // Files whose bytes were read (not found in the kept facts), since the start.
    qint64 filesRead() const;

Q_SIGNALS:
    // Facts of these paths arrived (several at once, as they are read).
    void factsArrived(const QStringList& paths);
    // Every path asked for has its facts.
    void allRead();

private:
    // A file as the kernel knows it, and its state: when one of these changes it is read again.
    struct FileIdentity {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 changeSeconds = 0;
        qint64 changeNanoseconds = 0;
        bool operator==(const FileIdentity&) const = default;
    };
    friend size_t qHash(const FileIdentity& id, size_t seed) noexcept
    {
        return qHashMulti(seed, id.device, id.inode, id.size, id.changeNanoseconds);
    }
    struct Arrival {
        QString path;
        SourceFacts facts;
    };

    void wakeReader();
    void readLoop();
    SourceFacts factsOf(const QString& path);
    void takeArrivals();

    // This thread's own.
    QHash<QString, SourceFacts> m_known;
    int m_outstanding = 0; // asked for, not arrived
    bool m_wakePosted = false;

    // Guarded by m_mutex.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<QString> m_queue;
    std::deque<QString> m_first;
    QSet<QString> m_pending;
    std::vector<Arrival> m_arrivals;
    QHash<FileIdentity, SourceFacts> m_kept;
    qint64 m_filesRead = 0;
    bool m_stopping = false;

    std::thread m_thread; // started with the first path
};

} // namespace quillmoor
