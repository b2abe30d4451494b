#include "app/SingleInstance.h"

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
constexpr int StartLockTimeoutMs = 10000;
constexpr int ConnectTimeoutMs = 2000;
constexpr int Attempts = 3;

// The user id of the process at the other end of a connected local socket.
std::optional<uid_t> peerUid(qintptr descriptor)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (descriptor < 0 ||
        ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return std::nullopt;
    return credentials.uid;
}

bool fromThisUser(const QLocalSocket& socket)
{
    const std::optional<uid_t> uid = peerUid(socket.socketDescriptor());
    return uid && *uid == ::getuid();
}

// Keeps a display name fit for a file name; the same display always gives the same name.
QString displayKey(const QString& displayName)
{
    if (displayName.isEmpty())
        return QStringLiteral("nodisplay");
    QString key;
    for (QChar c : displayName)
        key += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('.') || c == QLatin1Char('-')
                   ? c
                   : QLatin1Char('_');
    return key.left(40);
}

// The paths of a request body: absolute, each ended by a NUL, none empty or longer than a path can
// be. Anything else is refused whole.
std::optional<QStringList> decodeBody(const QByteArray& body)
{
    QStringList paths;
    if (body.isEmpty())
        return paths;
    if (!body.endsWith('\0'))
        return std::nullopt;
    qsizetype start = 0;
    while (start < body.size()) {
        const qsizetype end = body.indexOf('\0', start);
        const QByteArray path = body.mid(start, end - start);
        if (path.isEmpty() || path.size() > SingleInstance::MaxPathBytes || !path.startsWith('/'))
            return std::nullopt;
        paths.append(QFile::decodeName(path));
        start = end + 1;
    }
    return paths;
}

} // namespace

struct SingleInstance::Reader : QObject {
    explicit Reader(QLocalSocket* s) : QObject(s), socket(s) {}
    QLocalSocket* socket;
    QByteArray buffer;
    QTimer deadline;
    bool finished = false;
};

SingleInstance::Location SingleInstance::locate(const QString& runtimeFolder, const QString& displayName)
{
    Location location;
    if (runtimeFolder.isEmpty()) {
        location.problem = QStringLiteral("XDG_RUNTIME_DIR is not set");
        return location;
    }
    struct stat info {};
    if (::stat(QFile::encodeName(runtimeFolder).constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        location.problem = QStringLiteral("the runtime folder %1 does not exist").arg(runtimeFolder);
        return location;
    }
    if (info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
        location.problem =
            QStringLiteral("the runtime folder %1 is not private to this user").arg(runtimeFolder);
        return location;
    }
    const QString base = runtimeFolder + QStringLiteral("/quillmoor-") + displayKey(displayName);
    location.socketPath = base + QStringLiteral(".socket");
    location.lockPath = base + QStringLiteral(".lock");
    if (QFile::encodeName(location.socketPath).size() >= qsizetype(sizeof(sockaddr_un::sun_path))) {
        location.problem = QStringLiteral("the runtime folder's path is too long for a socket");
        location.socketPath.clear();
        location.lockPath.clear();
    }
    return location;
}

SingleInstance::Location SingleInstance::locateFromEnvironment()
{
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
    m_lock = std::make_unique<QLockFile>(m_location.lockPath);
    if (!m_lock->tryLock(StartLockTimeoutMs)) {
        m_lock.reset();
        m_problem = QStringLiteral("another start of the program did not finish setting up");
        return Start::Alone;
    }
    for (int attempt = 1; attempt <= Attempts; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(m_location.socketPath);
        if (!socket.waitForConnected(ConnectTimeoutMs)) {
            if (socket.error() == QLocalSocket::ServerNotFoundError)
                return Start::Listen;
            if (socket.error() == QLocalSocket::ConnectionRefusedError && removeStaleSocket())
                return Start::Listen;
            if (m_problem.isEmpty())
                m_problem = QStringLiteral("the socket %1 cannot be used: %2")
                                .arg(m_location.socketPath, socket.errorString());
            m_lock.reset();
            return Start::Alone;
        }
        if (!fromThisUser(socket)) {
            // Not ours, so not trusted: it gets no paths and is not removed.
            m_problem = QStringLiteral("the socket %1 belongs to another user").arg(m_location.socketPath);
            m_lock.reset();
            return Start::Alone;
        }
        if (newWindow) {
            // A window is open and stays the one later starts reach.
            socket.abort();
            m_lock.reset();
            return Start::Alone;
        }
        switch (sendRequest(socket, paths)) {
        case Attempt::Delivered:
            m_lock.reset();
            return Start::Delivered;
        case Attempt::Refused:
            m_problem = QStringLiteral("the open window refused the files");
            m_lock.reset();
            return Start::Failed;
        case Attempt::NoAnswer:
            m_problem = QStringLiteral("the open window did not answer; try again, or use --new-window");
            m_lock.reset();
            return Start::Failed;
        case Attempt::Lost:
            break; // the window was closing: ask again, or become the window
        }
    }
    m_problem = QStringLiteral("the open window kept closing the connection");
    m_lock.reset();
    return Start::Failed;
}

SingleInstance::Attempt SingleInstance::sendRequest(QLocalSocket& socket, const QStringList& paths)
{
    const QByteArray request = encodeRequest(paths);
    if (request.size() > HeaderBytes + MaxRequestBytes)
        return Attempt::Refused;
    const QDeadlineTimer writing(RequestTimeoutMs);
    socket.write(request);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(static_cast<int>(writing.remainingTime())))
            return socket.state() == QLocalSocket::ConnectedState ? Attempt::NoAnswer : Attempt::Lost;
    }
    const QDeadlineTimer answering(AnswerTimeoutMs);
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(static_cast<int>(answering.remainingTime())))
            return socket.state() == QLocalSocket::ConnectedState ? Attempt::NoAnswer : Attempt::Lost;
    }
    char answer = 0;
    socket.getChar(&answer);
    return answer == char(Answer::Accepted) ? Attempt::Delivered : Attempt::Refused;
}

bool SingleInstance::removeStaleSocket()
{
    // Nobody listens on it: a program ended without removing it. Only a socket of this user's is
    // removed; anything else in its place is left alone.
    const QByteArray path = QFile::encodeName(m_location.socketPath);
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        return errno == ENOENT;
    if (!S_ISSOCK(info.st_mode) || info.st_uid != ::getuid()) {
        m_problem = QStringLiteral("%1 is not a socket of this user's").arg(m_location.socketPath);
        return false;
    }
    return ::unlink(path.constData()) == 0 || errno == ENOENT;
}

bool SingleInstance::listen()
{
    if (m_location.socketPath.isEmpty())
        return false;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const bool listening = m_server->listen(m_location.socketPath);
    if (!listening) {
        m_problem =
            QStringLiteral("cannot listen on %1: %2").arg(m_location.socketPath, m_server->errorString());
        delete m_server;
        m_server = nullptr;
    } else {
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    }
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
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!fromThisUser(*socket) || m_openConnections >= MaxOpenConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_openConnections;
        auto* reader = new Reader(socket);
        connect(reader, &QObject::destroyed, this, [this] { --m_openConnections; });
        reader->deadline.setSingleShot(true);
        connect(&reader->deadline, &QTimer::timeout, reader,
                [this, reader] { finishRequest(reader, Answer::Refused); });
        reader->deadline.start(RequestTimeoutMs);
        connect(socket, &QLocalSocket::readyRead, reader, [this, reader] { readRequest(reader); });
        readRequest(reader);
    }
}

void SingleInstance::readRequest(Reader* reader)
{
    if (reader->finished)
        return;
    // Never more than the header and the largest body a request may have.
    const qint64 room = HeaderBytes + MaxRequestBytes - reader->buffer.size();
    reader->buffer += reader->socket->read(std::max<qint64>(room, 0));
    if (reader->buffer.size() < HeaderBytes) {
        if (!Magic.startsWith(reader->buffer.left(Magic.size())))
            finishRequest(reader, Answer::Refused);
        return;
    }
    if (!reader->buffer.startsWith(Magic)) {
        finishRequest(reader, Answer::Refused);
        return;
    }
    const quint32 length = qFromBigEndian<quint32>(reader->buffer.constData() + Magic.size());
    if (length > MaxRequestBytes) {
        finishRequest(reader, Answer::Refused);
        return;
    }
    if (reader->buffer.size() < HeaderBytes + qint64(length))
        return;
    if (reader->buffer.size() > HeaderBytes + qint64(length) || reader->socket->bytesAvailable() > 0) {
        finishRequest(reader, Answer::Refused); // more than it announced
        return;
    }
    const std::optional<QStringList> paths = decodeBody(reader->buffer.mid(HeaderBytes));
    if (!paths) {
        finishRequest(reader, Answer::Refused);
        return;
    }
    finishRequest(reader, Answer::Accepted);
    // The start that sent them is answered first; the paths are added once this reaction is over.
    QTimer::singleShot(0, this, [this, list = *paths] { open(list); });
}

void SingleInstance::finishRequest(Reader* reader, Answer answer)
{
    reader->finished = true;
    reader->deadline.stop();
    reader->buffer.clear();
    QLocalSocket* socket = reader->socket;
    socket->write(QByteArray(1, char(answer)));
    socket->flush();
    socket->disconnectFromServer();
    reader->deleteLater();
}

void SingleInstance::open(const QStringList& paths)
{
    m_pending.append(paths);
    if (m_delivering)
        return; // the handler is running and lets events run: it takes this one next
    m_delivering = true;
    while (!m_pending.isEmpty()) {
        const QStringList next = m_pending.takeFirst();
        if (m_openHandler)
            m_openHandler(next);
    }
    m_delivering = false;
}

} // namespace quillmoor
