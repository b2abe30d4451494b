// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/CommandLine.h"
#include "base/UniqueFd.h"
#include "engine/ConversionObserver.h"
#include "engine/ConversionRequest.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <sys/stat.h>
#include <sys/types.h>

class QSocketNotifier;

namespace quillmoor {

class ConversionRun;

// `quillmoor --watch FOLDER`: converts every MP3 file that arrives in the folder or its
// sub-folders once it is complete, until it is stopped. The kernel says when a file was closed
// after writing or moved in (inotify); a file some process still holds open for writing is left
// until its writer closes it. What is there at the start is converted too, by the usual rules
// (results already in the output folder are skipped). Results are never taken for arrivals:
// the output folder is not watched, and each result placed is remembered by device, inode, size
// and time, as the kernel gives them. Where the system's limit of watches is reached, the folders
// beyond it are scanned again every little while instead.
class FolderWatch : public QObject, public IConversionObserver {
    Q_OBJECT
public:
    struct Output {
        std::FILE* out = stdout;
        std::FILE* err = stderr;
    };

    FolderWatch(const CommandLineRequest& request, Output output, QObject* parent = nullptr);
    ~FolderWatch() override;

    // Puts the watches in place, says "Watching <folder>", and converts what is there already.
    void start();
    // Ctrl-C or SIGTERM: stops the run that is going as the Stop button does, then finished(0).
    void interrupt();

    // How often the folders that could not be watched are read again.
    void setRescanIntervalMilliseconds(int ms) { m_rescanTimer.setInterval(ms); }

Q_SIGNALS:
    void finished(int exitStatus);

private:
    // A file as the kernel knows it: when any of these changes, it is another file, or a new version.
    struct FileStamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        qint64 modifiedNs = 0;
        static FileStamp of(const struct stat& st)
        {
            return {st.st_dev, st.st_ino, st.st_size,
                    qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
        }
        friend bool operator==(const FileStamp&, const FileStamp&) = default;
        friend size_t qHash(const FileStamp& s, size_t seed = 0)
        {
            return qHashMulti(seed, quint64(s.device), quint64(s.inode), qint64(s.size), s.modifiedNs);
        }
    };

    void readEvents();
    // Watches the folder and every folder below it; their MP3 files that are complete are queued.
    void watchTree(const QString& folder);
    bool isOutputFolder(const struct stat& st) const;
    // Complete: closed after writing, moved in, or found by a scan. Appeared: only made.
    enum class Announced { Complete, Appeared };
    void considerFile(const QString& path, Announced announced = Announced::Complete);
    void startRunSoon();
    void startRun();
    void rescanUnwatched();
    void say(std::FILE* stream, const QString& text);
    void finishIfStopped();

    void progressChanged(const RunProgress& progress) override;
    void fileFinished(const FileOutcome& outcome) override;
    void stepFailed(int line, const QString& description) override;
    void runFinished(const QList<FileOutcome>& outcomes, bool stopped) override;

    CommandLineRequest m_request;
    Output m_output;
    QString m_root;
    UniqueFd m_inotifyFd;
    QSocketNotifier* m_notifier = nullptr;
    QHash<int, QString> m_watchedFolders; // watch descriptor -> folder
    QHash<int, QString> m_watchedFiles;   // files open for writing, until their writer closes them
    bool m_limitSaid = false;
    QStringList m_unwatched; // folders beyond the watch limit, read again by the timer
    QHash<QString, FileStamp> m_seenUnwatched;
    QTimer m_rescanTimer;
    bool m_haveOutputFolder = false;
    dev_t m_outputDevice = 0;
    ino_t m_outputInode = 0;
    QStringList m_pending; // complete files waiting for the next run, in the order they came
    QSet<QString> m_pendingSet;
    QSet<FileStamp> m_ownResults;
    QHash<QString, FileStamp> m_handled;
    ConversionRun* m_run = nullptr;
    bool m_runSoon = false;
    bool m_stopping = false;
    int m_namesNotUtf8 = 0;
};

} // namespace quillmoor
