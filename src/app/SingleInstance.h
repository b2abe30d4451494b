// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace quillmoor {

// One window per user and display. The first window listens on a private local socket in
// $XDG_RUNTIME_DIR; a later start hands its files and folders to that window and ends. The socket
// lives only in a folder that belongs to the user alone, is made for the owner alone, and talks
// only to processes of the same user; what arrives on it is checked as untrusted input.
// Reads one request's bytes as they arrive, in pieces of any size, checking them as untrusted input:
// the header, then each path as soon as its end has arrived. Holds the decoded paths and at most one
// unfinished path.
class OpenRequestDecoder {
public:
    enum class State { NeedMore, Complete, Refused };
    // How many bytes the decoder takes next (the rest of the header, or of the body), at most `limit`.
    qint64 wanted(qint64 limit) const;
    // Takes the next bytes (no more than wanted() asked for); returns where the request stands.
    State feed(const QByteArray& bytes);
    State state() const { return m_state; }
    QStringList takePaths() { return std::move(m_paths); }

private:
    State refuse();
    State m_state = State::NeedMore;
    QByteArray m_header;
    qint64 m_bodyLength = -1; // known once the header is complete
    qint64 m_bodyRead = 0;
    QByteArray m_partPath; // the start of a path whose end has not arrived yet
    QStringList m_paths;
};

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // Where the socket of this user and display is, or why there can be none.
    struct Location {
        QString socketPath;
        QString lockPath;
        QString problem; // set when the runtime folder cannot be used
    };
    static Location locate(const QString& runtimeFolder, const QString& displayName);
    // The location for this process's environment ($XDG_RUNTIME_DIR, $WAYLAND_DISPLAY or $DISPLAY).
    static Location locateFromEnvironment();

    // Limits on what a request may carry; a request over any of them is refused whole.
    static constexpr qint64 MaxRequestBytes = 16 * 1024 * 1024;
    static constexpr int MaxPathBytes = 4095;
    static constexpr int MaxPathsPerRequest = 100000;
    // A request must be complete within the request time, with no pause longer than the idle time;
    // an answer must reach a later start within the answer time. A start waits at most the start-lock
    // time for another start to finish setting up, and the connect time for the window to take it.
    struct Timeouts {
        int requestMs = 5000;
        int idleMs = 1000;
        int answerMs = 20000;
        int startLockMs = 10000;
        int connectMs = 2000;
    };
    // Requests read at the same time; a new one is never turned away: the oldest is given up.
    static constexpr int MaxOpenConnections = 16;
    // Bytes read from one connection at a time, so the window goes on answering meanwhile.
    static constexpr qint64 ReadChunkBytes = 64 * 1024;

    explicit SingleInstance(Location location, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Applies to the starts and requests that begin after it.
    void setTimeouts(const Timeouts& timeouts) { m_timeouts = timeouts; }
    const Timeouts& timeouts() const { return m_timeouts; }

    enum class Start {
        Delivered, // the open window took the paths: this start is done
        Listen,    // no window is open: open one and call listen()
        Alone,     // open a window that no later start can reach (see problem())
        Failed,    // a window is open but did not take the paths (see problem())
    };
    // Takes the start lock, so that two starts at once never both become the window, then asks the
    // open window to add the paths (an empty list asks it to come to the front). With newWindow the
    // open window is left alone. A socket that nobody listens on is left over from a program that
    // ended without removing it: it is removed. Needs no application object, so that a start that
    // only hands over files never touches the display.
    Start begin(const QStringList& paths, bool newWindow);

    // Listens for later starts and releases the start lock. Needs the application object.
    bool listen();
    // Removes the socket, for a program that ends without running destructors.
    void close();

    // Receives each request's paths in order of arrival, never while it is still handling one: a
    // request that arrives while the handler lets events run waits until it returns.
    using OpenHandler = std::function<void(const QStringList& paths)>;
    void setOpenHandler(OpenHandler handler) { m_openHandler = std::move(handler); }
    // Hands this start's own paths to the handler, in turn with those that arrive on the socket.
    void open(const QStringList& paths);

    QString problem() const { return m_problem; }

    // The bytes a start sends for these absolute paths; the reader's limits apply to it.
    static QByteArray encodeRequest(const QStringList& paths);
    enum class Answer : char { Accepted = 'A', Refused = 'R' };

private:
    struct Reader;
    enum class Attempt { Delivered, Refused, NoAnswer, Lost };
    Attempt sendRequest(QLocalSocket& socket, const QStringList& paths);
    bool removeStaleSocket();
    void acceptConnections();
    void readRequest(Reader* reader);
    void finishRequest(Reader* reader, Answer answer);

    Location m_location;
    Timeouts m_timeouts;
    QString m_problem;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    OpenHandler m_openHandler;
    QList<QStringList> m_pending;
    bool m_delivering = false;
    QList<Reader*> m_readers; // in order of arrival
};

} // namespace quillmoor
