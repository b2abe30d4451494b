// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <optional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace quillmoor {

namespace {

const QByteArray Magic = QByteArrayLiteral("QMOPEN1\n");
constexpr int HeaderBytes = 8 + 4; // magic, then the body's length (32 bits, big-endian)
constexpr int Attempts = 3;

// The user id of the process at the other end of a connected local socket.
std::optional<uid_t> peerUid(qintptr descriptor)
{
    // SO_PEERCRED asks the kernel for the credentials of the connected peer; a negative descriptor
    // (no connection) or a failing call gives no uid rather than a guessed one.
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (descriptor < 0 ||
        ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return std::nullopt;
    return credentials.uid;
}

// A peer whose uid cannot be read counts as another user's, so every caller treats it as
// untrusted.
bool fromThisUser(const QLocalSocket& socket)
{
    const std::optional<uid_t> uid = peerUid(socket.socketDescriptor());
    return uid && *uid == ::getuid();
}

// Keeps a display name fit for a file name; the same display always gives the same name.
QString displayKey(const QString& displayName)
{
    // With neither display variable set, all such starts still share one fixed name and so one
    // socket.
    if (displayName.isEmpty())
        return QStringLiteral("nodisplay");
    QString key;
    // ASCII letters and digits, '.' and '-' are kept and everything else becomes '_': ":0" gives
    // "_0", "wayland-0" stays as it is; the cut to 40 characters keeps the socket path short.
    for (QChar c : displayName)
        key += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('.') || c == QLatin1Char('-')
                   ? c
                   : QLatin1Char('_');
    return key.left(40);
}

// Whether a request for these paths stays within what the window reads.
bool withinLimits(const QStringList& paths)
{
    // Counts as the reader does, each path's encoded bytes plus its terminating zero: "/a" and
    // "/bc" make 3 + 4 = 7 bytes. The 12 header bytes are not counted, since the reader's byte
    // limit applies to the body length alone.
    if (paths.size() > SingleInstance::MaxPathsPerRequest)
        return false;
    qint64 bytes = 0;
    for (const QString& path : paths)
        bytes += QFile::encodeName(path).size() + 1;
    return bytes <= SingleInstance::MaxRequestBytes;
}

} // namespace

// One request being read. The body is taken apart as it arrives, so that only an unfinished path
// is ever held besides the paths already decoded.
struct SingleInstance::Reader : QObject {
    // The socket is the parent, so the reader goes at the latest with its socket, and the two
    // timers, being members, go with the reader.
    explicit Reader(QLocalSocket* s) : QObject(s), socket(s) {}
    QLocalSocket* socket;
    OpenRequestDecoder decoder;
    QTimer deadline;
    QTimer idle;
    // Set once the answer is sent; later readyRead or timer calls then do nothing.
    bool finished = false;
};

// With 5 header bytes held and a limit of 65536, this returns 7; once the header is done it
// returns what is left of the body, and after Complete or Refused it returns 0, so nothing more is
// read.
qint64 OpenRequestDecoder::wanted(qint64 limit) const
{
    if (m_state != State::NeedMore)
        return 0;
    if (m_bodyLength < 0)
        return std::min<qint64>(limit, HeaderBytes - m_header.size());
    return std::min(limit, m_bodyLength - m_bodyRead);
}

// The paths decoded so far are dropped, so takePaths can never return part of a refused request.
OpenRequestDecoder::State OpenRequestDecoder::refuse()
{
    m_paths.clear();
    m_partPath.clear();
    return m_state = State::Refused;
}

OpenRequestDecoder::State OpenRequestDecoder::feed(const QByteArray& bytes)
{
    if (m_state != State::NeedMore)
        return m_state;
    // A piece may not run past the header or past the body, so one piece never mixes header and
    // body bytes; readRequest reads exactly wanted() bytes, which keeps to this.
    if (bytes.size() > wanted(bytes.size()))
        return refuse();
    if (m_bodyLength < 0) {
        m_header += bytes;
        // Only as many bytes as have arrived are compared: after 3 bytes, just the magic's first
        // 3, so a stranger's data is refused at its first wrong byte.
        if (!Magic.startsWith(m_header.left(Magic.size())))
            return refuse();
        if (m_header.size() < HeaderBytes)
            return m_state;
        // The length follows the 8 magic bytes, big-endian: the bytes 00 00 01 00 give 256.
        const quint32 length = qFromBigEndian<quint32>(m_header.constData() + Magic.size());
        if (length > SingleInstance::MaxRequestBytes)
            return refuse();
        // A length of zero completes the request below at once with no paths, the empty list that
        // asks the window to come to the front.
        m_bodyLength = length;
    } else {
        m_bodyRead += bytes.size();
        // Every complete path is checked and decoded at once; the rest waits for its end.
        qsizetype start = 0;
        // With "/ho" held and the piece "me\0/x", the path "/home" is decoded and "/x" is kept as
        // the new unfinished path.
        for (qsizetype end; (end = bytes.indexOf('\0', start)) >= 0; start = end + 1) {
            const QByteArray path = m_partPath + bytes.mid(start, end - start);
            m_partPath.clear();
            // Each path must be non-empty, absolute and at most 4095 bytes, and a request may hold
            // at most 100000 of them.
            if (path.isEmpty() || path.size() > SingleInstance::MaxPathBytes || !path.startsWith('/') ||
                m_paths.size() >= SingleInstance::MaxPathsPerRequest)
                return refuse();
            m_paths.append(QFile::decodeName(path));
        }
        m_partPath += bytes.mid(start);
        // Checked as bytes arrive, so a path that never ends is refused once it passes 4095 bytes,
        // not only when the body ends.
        if (m_partPath.size() > SingleInstance::MaxPathBytes)
            return refuse();
    }
    if (m_bodyLength >= 0 && m_bodyRead == m_bodyLength) {
        // Complete only when every path has ended.
        if (!m_partPath.isEmpty())
            return refuse();
        m_state = State::Complete;
    }
    return m_state;
}

// The checks run in order: variable set, a folder, owned by this user with no group or other
// permission bits; the first that fails gives the problem and empty paths.
SingleInstance::Location SingleInstance::locate(const QString& runtimeFolder, const QString& displayName)
{
    Location location;
    if (runtimeFolder.isEmpty()) {
        location.problem = QCoreApplication::translate("SingleInstance", "XDG_RUNTIME_DIR is not set");
        return location;
    }
    struct stat info {};
    if (::stat(QFile::encodeName(runtimeFolder).constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        location.problem =
            QCoreApplication::translate("SingleInstance", "the runtime folder %1 does not exist")
                .arg(runtimeFolder);
        return location;
    }
    // Mode 0700 passes; 0750 fails because 0750 & 077 is 050.
    if (info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
        location.problem =
            QCoreApplication::translate("SingleInstance", "the runtime folder %1 is not private to this user")
                .arg(runtimeFolder);
        return location;
    }
    const QString base = runtimeFolder + QStringLiteral("/quillmoor-") + displayKey(displayName);
    location.socketPath = base + QStringLiteral(".socket");
    location.lockPath = base + QStringLiteral(".lock");
    // sun_path must also hold a terminating zero, so the encoded path has to be shorter than it;
    // with the paths cleared, begin returns Alone and listen returns false.
    if (QFile::encodeName(location.socketPath).size() >= qsizetype(sizeof(sockaddr_un::sun_path))) {
        location.problem = QCoreApplication::translate("SingleInstance",
                                                       "the runtime folder's path is too long for a socket");
        location.socketPath.clear();
        location.lockPath.clear();
    }
    return location;
}

SingleInstance::Location SingleInstance::locateFromEnvironment()
{
    // A Wayland display comes before an X display when both are set.
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    return locate(qEnvironmentVariable("XDG_RUNTIME_DIR"), display);
}

SingleInstance::SingleInstance(Location location, QObject* parent)
    : QObject(parent), m_location(std::move(location)), m_problem(m_location.problem)
{
}

SingleInstance::~SingleInstance() = default;

QByteArray SingleInstance::encodeRequest(const QStringList& paths)
{
    // For {"/a"} the request is the 8 magic bytes, then 00 00 00 03, then "/a\0"; no limit is
    // checked here, begin checks them before sending.
    QByteArray body;
    for (const QString& path : paths)
        body += QFile::encodeName(path) + '\0';
    QByteArray request = Magic;
    char length[4];
    qToBigEndian(static_cast<quint32>(body.size()), length);
    request.append(length, 4);
    return request + body;
}

SingleInstance::Start SingleInstance::begin(const QStringList& paths, bool newWindow)
{
    if (m_location.socketPath.isEmpty())
        return Start::Alone;
    // Checked before the lock is taken; a new window sends no paths, so for it the limits do not
    // matter.
    if (!newWindow && !withinLimits(paths)) {
        m_problem = QCoreApplication::translate(
            "SingleInstance", "the open window takes at most 100,000 files and folders (16 MB of names) at "
                              "once; give the folder that holds them, or use --new-window");
        return Start::Failed;
    }
    // The lock is held only while this start decides: each return below releases it, except
    // Listen, where listen() releases it once the server is up.
    m_lock = std::make_unique<QLockFile>(m_location.lockPath);
    if (!m_lock->tryLock(m_timeouts.startLockMs)) {
        m_lock.reset();
        m_problem = QCoreApplication::translate("SingleInstance",
                                                "another start of the program did not finish setting up");
        return Start::Alone;
    }
    for (int attempt = 1; attempt <= Attempts; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(m_location.socketPath);
        if (!socket.waitForConnected(m_timeouts.connectMs)) {
            // No socket file: nobody listens, so this start becomes the window while it still
            // holds the lock.
            if (socket.error() == QLocalSocket::ServerNotFoundError)
                return Start::Listen;
            // A refused connection on an existing file means it is left over; if it cannot be
            // removed, the start falls through to Alone, keeping any problem removeStaleSocket
            // already set.
            if (socket.error() == QLocalSocket::ConnectionRefusedError && removeStaleSocket())
                return Start::Listen;
            if (m_problem.isEmpty())
                m_problem = QCoreApplication::translate("SingleInstance", "the socket %1 cannot be used: %2")
                                .arg(m_location.socketPath, socket.errorString());
            m_lock.reset();
            return Start::Alone;
        }
        // The peer's uid is checked before any path is written to the socket.
        if (!fromThisUser(socket)) {
            // Not ours, so not trusted: it gets no paths and is not removed.
            m_problem = QCoreApplication::translate("SingleInstance", "the socket %1 belongs to another user")
                            .arg(m_location.socketPath);
            m_lock.reset();
            return Start::Alone;
        }
        if (newWindow) {
            // A window is open and stays the one later starts reach.
            socket.abort();
            // The lock is released without listening: the open window keeps the socket.
            m_lock.reset();
            return Start::Alone;
        }
        switch (sendRequest(socket, paths)) {
        case Attempt::Delivered:
            m_lock.reset();
            return Start::Delivered;
        case Attempt::Refused:
            m_problem = QCoreApplication::translate("SingleInstance", "the open window refused the files");
            m_lock.reset();
            return Start::Failed;
        case Attempt::NoAnswer:
            m_problem = QCoreApplication::translate(
                "SingleInstance", "the open window did not answer; try again, or use --new-window");
            m_lock.reset();
            return Start::Failed;
        case Attempt::Lost:
            // After a Lost attempt the next connect finds either the window again or no socket,
            // which gives Listen; the third Lost in a row ends the loop.
            break; // the window was closing: ask again, or become the window
        }
    }
    m_problem = QCoreApplication::translate("SingleInstance", "the open window kept closing the connection");
    m_lock.reset();
    return Start::Failed;
}

SingleInstance::Attempt SingleInstance::sendRequest(QLocalSocket& socket, const QStringList& paths)
{
    // Writing and answering each have their own deadline, whose remainingTime shrinks across
    // repeated waits; a failed wait while still connected means the time ran out (NoAnswer),
    // otherwise the window dropped the connection (Lost).
    const QByteArray request = encodeRequest(paths);
    const QDeadlineTimer writing(m_timeouts.requestMs);
    socket.write(request);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(static_cast<int>(writing.remainingTime())))
            return socket.state() == QLocalSocket::ConnectedState ? Attempt::NoAnswer : Attempt::Lost;
    }
    const QDeadlineTimer answering(m_timeouts.answerMs);
    // A wait may return with no byte yet readable, so it is repeated until one byte is there or
    // the time is up.
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(static_cast<int>(answering.remainingTime())))
            return socket.state() == QLocalSocket::ConnectedState ? Attempt::NoAnswer : Attempt::Lost;
    }
    char answer = 0;
    socket.getChar(&answer);
    // Any byte other than 'A' counts as a refusal.
    return answer == char(Answer::Accepted) ? Attempt::Delivered : Attempt::Refused;
}

bool SingleInstance::removeStaleSocket()
{
    // Nobody listens on it: a program ended without removing it. Only a socket of this user's is
    // removed; anything else in its place is left alone.
    const QByteArray path = QFile::encodeName(m_location.socketPath);
    struct stat info {};
    // lstat examines a symbolic link at the path itself, not what it points to; nothing at the
    // path (ENOENT) leaves the path free for listen.
    if (::lstat(path.constData(), &info) != 0)
        return errno == ENOENT;
    if (!S_ISSOCK(info.st_mode) || info.st_uid != ::getuid()) {
        m_problem = QCoreApplication::translate("SingleInstance", "%1 is not a socket of this user's")
                        .arg(m_location.socketPath);
        return false;
    }
    // ENOENT here means it vanished between the lstat and the unlink; the path is free either way.
    return ::unlink(path.constData()) == 0 || errno == ENOENT;
}

bool SingleInstance::listen()
{
    if (m_location.socketPath.isEmpty())
        return false;
    m_server = new QLocalServer(this);
    // UserAccessOption makes the socket file accessible to its owner only.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const bool listening = m_server->listen(m_location.socketPath);
    if (!listening) {
        m_problem = QCoreApplication::translate("SingleInstance", "cannot listen on %1: %2")
                        .arg(m_location.socketPath, m_server->errorString());
        // The pointer is reset, so close() finds no server.
        delete m_server;
        m_server = nullptr;
    } else {
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    }
    // Released only after the server listens, so a start that waited for the lock then finds a
    // window to connect to.
    m_lock.reset();
    return listening;
}

void SingleInstance::close()
{
    if (m_server)
        m_server->close();
}

void SingleInstance::acceptConnections()
{
    // Takes every pending connection in one call.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // On disconnect the socket deletes itself, and with it its child reader.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Connections of other users are closed unread and unanswered.
        if (!fromThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A connection that sends nothing never keeps a new one out: the oldest makes room.
        if (m_readers.size() >= MaxOpenConnections)
            finishRequest(m_readers.first(), Answer::Refused);
        // Qt buffers at most 64 KiB ahead for this socket. The eviction above refuses the oldest
        // reader and takes it out of the list before this one is added.
        socket->setReadBufferSize(ReadChunkBytes);
        auto* reader = new Reader(socket);
        m_readers.append(reader);
        // However the reader goes, it leaves the list; if finishRequest already removed it,
        // removeOne finds nothing.
        connect(reader, &QObject::destroyed, this, [this, reader] { m_readers.removeOne(reader); });
        // Either timer firing refuses the request: the deadline bounds the whole request, and the
        // idle timer is restarted at each read in readRequest.
        for (QTimer* timer : {&reader->deadline, &reader->idle}) {
            timer->setSingleShot(true);
            connect(timer, &QTimer::timeout, reader,
                    [this, reader] { finishRequest(reader, Answer::Refused); });
        }
        reader->deadline.start(m_timeouts.requestMs);
        reader->idle.start(m_timeouts.idleMs);
        connect(socket, &QLocalSocket::readyRead, reader, [this, reader] { readRequest(reader); });
        // Reads at once whatever already arrived with the connection.
        readRequest(reader);
    }
}

// When bytes are left after the budget, the rest is read in a zero-time call with the reader as
// context, so a deleted reader drops it.
void SingleInstance::readRequest(Reader* reader)
{
    QLocalSocket* socket = reader->socket;
    // At most one chunk each time: the socket reads no more than that ahead, and tells when more is
    // there, so a large request is read between the window's other events.
    qint64 budget = ReadChunkBytes;
    while (!reader->finished && budget > 0 && socket->bytesAvailable() > 0) {
        reader->idle.start(m_timeouts.idleMs);
        // With the 64 KiB budget, a new request reads the 12 header bytes first, then up to 65524
        // body bytes in the same call.
        const QByteArray bytes = socket->read(reader->decoder.wanted(budget));
        budget -= bytes.size();
        switch (reader->decoder.feed(bytes)) {
        case OpenRequestDecoder::State::NeedMore:
            break;
        case OpenRequestDecoder::State::Refused:
            finishRequest(reader, Answer::Refused);
            return;
        case OpenRequestDecoder::State::Complete: {
            // Nothing may follow what the request announced.
            if (socket->bytesAvailable() > 0) {
                // Bytes beyond the announced body refuse the request.
                finishRequest(reader, Answer::Refused);
                return;
            }
            // Taken before finishRequest resets the decoder.
            QStringList paths = reader->decoder.takePaths();
            finishRequest(reader, Answer::Accepted);
            // The start that sent them is answered first; the paths are added once this reaction is
            // over.
            QTimer::singleShot(0, this, [this, paths = std::move(paths)] { open(paths); });
            return;
        }
        }
    }
    // What is left is read after the window's other events.
    if (!reader->finished && socket->bytesAvailable() > 0)
        QTimer::singleShot(0, reader, [this, reader] { readRequest(reader); });
}

void SingleInstance::finishRequest(Reader* reader, Answer answer)
{
    // Timeouts, refusals, eviction and completion can each reach this; only the first answer is
    // sent.
    if (reader->finished)
        return;
    reader->finished = true;
    m_readers.removeOne(reader);
    reader->deadline.stop();
    reader->idle.stop();
    // The reset frees the paths and the unfinished path of a large refused request at once.
    reader->decoder = OpenRequestDecoder();
    QLocalSocket* socket = reader->socket;
    // The answer is a single byte, the one sendRequest reads, followed by a disconnect.
    socket->write(QByteArray(1, char(answer)));
    socket->flush();
    socket->disconnectFromServer();
    reader->deleteLater();
}

void SingleInstance::open(const QStringList& paths)
{
    // Queued first, so a call made while the handler runs a nested event loop adds to the queue
    // instead of calling the handler again.
    m_pending.append(paths);
    if (m_delivering)
        return; // the handler is running and lets events run: it takes this one next
    m_delivering = true;
    while (!m_pending.isEmpty()) {
        const QStringList next = m_pending.takeFirst();
        // With no handler set, each request's paths are dropped.
        if (m_openHandler)
            m_openHandler(next);
    }
    m_delivering = false;
}

} // namespace quillmoor
