// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <future>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace quillmoor;

namespace {

// A limit only a hang reaches: the tests decide on answers and dropped connections, never on time.
constexpr int HangMs = 120000;

// Time-outs that only a hang reaches; a test shortens the one it is about.
SingleInstance::Timeouts patient()
{
    return {HangMs, HangMs, HangMs, HangMs, HangMs};
}

// A start in another thread, as a second process would be: it blocks while the window's event loop
// (this thread) answers.
template <typename F> auto inOtherThread(F f)
{
    auto future = std::async(std::launch::async, f);
    while (future.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return future.get();
}

// The answer byte that arrives on a connection (0 when the window closed it without one).
char answerOn(QLocalSocket& socket)
{
    if (socket.bytesAvailable() < 1 && !socket.waitForReadyRead(HangMs))
        return char(0);
    char answer = 0;
    socket.getChar(&answer);
    return answer;
}

// Sends raw bytes and returns the answer byte (0 when the window closed without one).
char sendRaw(const QString& socketPath, const QByteArray& bytes)
{
    return inOtherThread([&] {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (!socket.waitForConnected(HangMs))
            return char(0);
        socket.write(bytes);
        socket.waitForBytesWritten(HangMs);
        return answerOn(socket);
    });
}

QByteArray header(quint32 length)
{
    char bytes[4];
    qToBigEndian(length, bytes);
    return QByteArrayLiteral("QMOPEN1\n") + QByteArray(bytes, 4);
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void runtimeFolderMustBePrivate_data();
    void runtimeFolderMustBePrivate();
    void runtimeFolderOfAnotherUserIsRefused();
    void secondStartHandsPathsToTheWindow();
    void staleSocketIsRemovedAndReplaced();
    void somethingElseInPlaceOfTheSocketIsLeftAlone();
    void newWindowLeavesTheOpenWindowAlone();
    void untrustedRequestsAreRefused_data();
    void untrustedRequestsAreRefused();
    void incompleteRequestIsGivenUpAfterTheIdleTime_data();
    void incompleteRequestIsGivenUpAfterTheIdleTime();
    void requestIsPutTogetherFromItsPieces();
    void drippingRequestIsGivenUpAtTheRequestTime();
    void pathsPerRequestAreCapped();
    void idleConnectionsNeverBlockANewStart();
    void requestsArrivingDuringHandlingWaitTheirTurn();

private:
    // A window listening in a private runtime folder, recording what it receives.
    struct Window {
        explicit Window(const QString& runtime, const SingleInstance::Timeouts& timeouts = patient())
            : instance(SingleInstance::locate(runtime, QStringLiteral(":7")))
        {
            instance.setTimeouts(timeouts);
            instance.setOpenHandler([this](const QStringList& paths) { received.append(paths); });
        }
        SingleInstance instance;
        QList<QStringList> received;
    };
    // A later start on the same display.
    struct Start {
        explicit Start(const QString& runtime, const QString& display = QStringLiteral(":7"))
            : instance(SingleInstance::locate(runtime, display))
        {
            instance.setTimeouts(patient());
        }
        SingleInstance instance;
    };
    // A window that takes requests, with the given time-outs; returns its socket's path.
    QString listeningWindow(Window& window)
    {
        if (window.instance.begin({}, false) != SingleInstance::Start::Listen || !window.instance.listen())
            return QString();
        return SingleInstance::locate(m_runtime->path(), QStringLiteral(":7")).socketPath;
    }
    // Sends a request after everything sent before and waits until the window has it: whatever the
    // window was to take from earlier requests, it has taken by then.
    static void verifyReceivedOnly(Window& window, const QString& socketPath,
                                   const QList<QStringList>& expected)
    {
        const QStringList marker{QStringLiteral("/marker.mp3")};
        QCOMPARE(sendRaw(socketPath, SingleInstance::encodeRequest(marker)),
                 char(SingleInstance::Answer::Accepted));
        QTRY_VERIFY(!window.received.isEmpty() && window.received.last() == marker);
        QCOMPARE(window.received.mid(0, window.received.size() - 1), expected);
    }
    std::unique_ptr<QTemporaryDir> m_runtime;
};

void TestSingleInstance::init()
{
    m_runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(m_runtime->isValid());
    QVERIFY(QFile::setPermissions(m_runtime->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void TestSingleInstance::runtimeFolderMustBePrivate_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("usable");
    QTest::newRow("0700") << 0700 << true;
    QTest::newRow("0755") << 0755 << false;
    QTest::newRow("0770") << 0770 << false;
    QTest::newRow("0701") << 0701 << false;
}

void TestSingleInstance::runtimeFolderMustBePrivate()
{
    QFETCH(int, mode);
    QFETCH(bool, usable);
    QVERIFY(::chmod(QFile::encodeName(m_runtime->path()).constData(), mode_t(mode)) == 0);
    const SingleInstance::Location location = SingleInstance::locate(m_runtime->path(), QStringLiteral(":0"));
    QCOMPARE(location.problem.isEmpty(), usable);
    QCOMPARE(location.socketPath.isEmpty(), !usable);
    if (usable)
        QCOMPARE(location.socketPath, m_runtime->filePath(QStringLiteral("quillmoor-_0.socket")));

    QVERIFY(!SingleInstance::locate(QString(), QStringLiteral(":0")).problem.isEmpty());
    QVERIFY(!SingleInstance::locate(m_runtime->filePath(QStringLiteral("missing")), {}).problem.isEmpty());
    const QString tooLong = m_runtime->filePath(QString(120, QLatin1Char('d')));
    QVERIFY(QDir().mkdir(tooLong, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(!SingleInstance::locate(tooLong, QStringLiteral(":0")).problem.isEmpty());
    // A display name cannot lead the socket out of the runtime folder.
    QVERIFY(
        !SingleInstance::locate(m_runtime->path(), QStringLiteral("../../x")).socketPath.contains("/../"));
}

void TestSingleInstance::runtimeFolderOfAnotherUserIsRefused()
{
    if (::getuid() != 0)
        QSKIP("only root can give a folder to another user");
    QVERIFY(::chown(QFile::encodeName(m_runtime->path()).constData(), 65534, 65534) == 0);
    QVERIFY(!SingleInstance::locate(m_runtime->path(), QStringLiteral(":0")).problem.isEmpty());
    QVERIFY(::chown(QFile::encodeName(m_runtime->path()).constData(), 0, 0) == 0);
}

void TestSingleInstance::secondStartHandsPathsToTheWindow()
{
    Window window(m_runtime->path());
    QCOMPARE(window.instance.begin({QStringLiteral("/first.mp3")}, false), SingleInstance::Start::Listen);
    QVERIFY(window.instance.listen());
    const QString socketPath = SingleInstance::locate(m_runtime->path(), QStringLiteral(":7")).socketPath;
    QFileInfo socketInfo(socketPath);
    QVERIFY(socketInfo.exists());
    QCOMPARE(QFile::permissions(socketPath) &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());

    const QStringList paths = {QStringLiteral("/music/a b.mp3"), QStringLiteral("/music/Ünïcode/"),
                               QStringLiteral("/music/new\nline.mp3")};
    Start second(m_runtime->path());
    QCOMPARE(inOtherThread([&] { return second.instance.begin(paths, false); }),
             SingleInstance::Start::Delivered);
    QTRY_COMPARE(window.received.size(), 1);
    QCOMPARE(window.received.first(), paths);

    // A start without files asks the window to come to the front: an empty request.
    Start third(m_runtime->path());
    QCOMPARE(inOtherThread([&] { return third.instance.begin({}, false); }),
             SingleInstance::Start::Delivered);
    QTRY_COMPARE(window.received.size(), 2);
    QVERIFY(window.received.last().isEmpty());

    // Another display has a window of its own.
    Start elsewhere(m_runtime->path(), QStringLiteral(":8"));
    QCOMPARE(elsewhere.instance.begin({QStringLiteral("/x.mp3")}, false), SingleInstance::Start::Listen);

    // Once the window has removed its socket, the next start becomes the window.
    window.instance.close();
    QVERIFY(!QFileInfo::exists(socketPath));
    Start next(m_runtime->path());
    QCOMPARE(next.instance.begin({QStringLiteral("/x.mp3")}, false), SingleInstance::Start::Listen);
}

void TestSingleInstance::staleSocketIsRemovedAndReplaced()
{
    // A program killed while its window was open leaves a socket that nobody listens on.
    const QString socketPath = SingleInstance::locate(m_runtime->path(), QStringLiteral(":7")).socketPath;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(socketPath).constData(), sizeof(address.sun_path) - 1);
    QVERIFY(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
    ::close(fd);
    QVERIFY(QFileInfo::exists(socketPath));

    Window window(m_runtime->path());
    QCOMPARE(window.instance.begin({QStringLiteral("/a.mp3")}, false), SingleInstance::Start::Listen);
    QVERIFY(window.instance.listen());
    Start second(m_runtime->path());
    QCOMPARE(inOtherThread([&] { return second.instance.begin({QStringLiteral("/b.mp3")}, false); }),
             SingleInstance::Start::Delivered);
    QTRY_COMPARE(window.received, QList<QStringList>{{QStringLiteral("/b.mp3")}});
}

void TestSingleInstance::somethingElseInPlaceOfTheSocketIsLeftAlone()
{
    const QString socketPath = SingleInstance::locate(m_runtime->path(), QStringLiteral(":7")).socketPath;
    QFile file(socketPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();

    Start start(m_runtime->path());
    QCOMPARE(start.instance.begin({QStringLiteral("/a.mp3")}, false), SingleInstance::Start::Alone);
    QVERIFY(!start.instance.problem().isEmpty());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("keep me"));
}

void TestSingleInstance::newWindowLeavesTheOpenWindowAlone()
{
    Window window(m_runtime->path());
    QCOMPARE(window.instance.begin({}, false), SingleInstance::Start::Listen);
    QVERIFY(window.instance.listen());

    Start another(m_runtime->path());
    QCOMPARE(inOtherThread([&] { return another.instance.begin({QStringLiteral("/a.mp3")}, true); }),
             SingleInstance::Start::Alone);
    QVERIFY(another.instance.problem().isEmpty());

    // The first window still takes later starts' files, and nothing of the new window's.
    Start later(m_runtime->path());
    QCOMPARE(inOtherThread([&] { return later.instance.begin({QStringLiteral("/b.mp3")}, false); }),
             SingleInstance::Start::Delivered);
    QTRY_VERIFY(!window.received.isEmpty());
    QCOMPARE(window.received, QList<QStringList>{{QStringLiteral("/b.mp3")}});

    // With no window open, a new window becomes the one later starts reach.
    window.instance.close();
    Start fresh(m_runtime->path());
    QCOMPARE(fresh.instance.begin({}, true), SingleInstance::Start::Listen);
}

void TestSingleInstance::untrustedRequestsAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray path = QByteArrayLiteral("/ok.mp3\0");
    QTest::newRow("wrong magic") << QByteArray("GET / HTTP/1.0\r\n\r\n");
    QTest::newRow("length over the limit") << header(SingleInstance::MaxRequestBytes + 1) + path;
    QTest::newRow("more than announced") << header(8) + QByteArray("/ok.mp3\0/x", 10);
    QTest::newRow("relative path") << header(7) + QByteArray("ok.mp3\0", 7);
    QTest::newRow("empty path") << header(9) + QByteArray("/ok.mp3\0\0", 9);
    QTest::newRow("no terminator") << header(7) + QByteArray("/ok.mp3");
    const QByteArray longPath = '/' + QByteArray(SingleInstance::MaxPathBytes, 'a') + '\0';
    QTest::newRow("path too long") << header(quint32(longPath.size())) + longPath;
}

void TestSingleInstance::untrustedRequestsAreRefused()
{
    QFETCH(QByteArray, bytes);
    Window window(m_runtime->path());
    const QString socketPath = listeningWindow(window);
    QVERIFY(!socketPath.isEmpty());

    QCOMPARE(sendRaw(socketPath, bytes), char(SingleInstance::Answer::Refused));
    // The window still serves a well-formed request afterwards, and took nothing of the refused one.
    verifyReceivedOnly(window, socketPath, {});
}

// A request that stops coming (a start that hung or was killed half-way, or never sent anything) is
// given up once it has been silent for the idle time, and the window keeps answering others.
void TestSingleInstance::incompleteRequestIsGivenUpAfterTheIdleTime_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("nothing sent") << QByteArray();
    QTest::newRow("part of a header") << QByteArray("QMOP");
    QTest::newRow("part of a body") << header(100) + "/a";
}

void TestSingleInstance::incompleteRequestIsGivenUpAfterTheIdleTime()
{
    QFETCH(QByteArray, bytes);
    SingleInstance::Timeouts timeouts = patient();
    timeouts.idleMs = 50;
    Window window(m_runtime->path(), timeouts);
    const QString socketPath = listeningWindow(window);
    QVERIFY(!socketPath.isEmpty());

    QCOMPARE(sendRaw(socketPath, bytes), char(SingleInstance::Answer::Refused));
    verifyReceivedOnly(window, socketPath, {});
}

// Within the time-outs a request may arrive in pieces, split anywhere, while the window serves
// others meanwhile.
void TestSingleInstance::requestIsPutTogetherFromItsPieces()
{
    Window window(m_runtime->path());
    const QString socketPath = listeningWindow(window);
    QVERIFY(!socketPath.isEmpty());

    const QByteArray request =
        SingleInstance::encodeRequest({QStringLiteral("/a.mp3"), QStringLiteral("/bc.mp3")});
    const qsizetype cut = request.indexOf("/bc") + 2; // inside the second path
    const QPair<char, char> answers = inOtherThread([&] {
        QLocalSocket pieces;
        pieces.connectToServer(socketPath);
        if (!pieces.waitForConnected(HangMs))
            return qMakePair(char(0), char(0));
        pieces.write(request.left(cut));
        pieces.waitForBytesWritten(HangMs);
        // Another start is served in full while the first part waits for the rest.
        QLocalSocket other;
        other.connectToServer(socketPath);
        if (!other.waitForConnected(HangMs))
            return qMakePair(char(0), char(0));
        other.write(SingleInstance::encodeRequest({QStringLiteral("/other.mp3")}));
        other.waitForBytesWritten(HangMs);
        const char otherAnswer = answerOn(other);
        pieces.write(request.mid(cut));
        pieces.waitForBytesWritten(HangMs);
        return qMakePair(otherAnswer, answerOn(pieces));
    });
    QCOMPARE(answers.first, char(SingleInstance::Answer::Accepted));
    QCOMPARE(answers.second, char(SingleInstance::Answer::Accepted));
    QTRY_COMPARE(window.received.size(), 2);
    QCOMPARE(window.received, (QList<QStringList>{{QStringLiteral("/other.mp3")},
                                                  {QStringLiteral("/a.mp3"), QStringLiteral("/bc.mp3")}}));
}

// A sender that keeps dripping bytes, never silent for the idle time, is given up at the request's
// time limit.
void TestSingleInstance::drippingRequestIsGivenUpAtTheRequestTime()
{
    SingleInstance::Timeouts timeouts = patient();
    timeouts.requestMs = 200;
    Window window(m_runtime->path(), timeouts);
    const QString socketPath = listeningWindow(window);
    QVERIFY(!socketPath.isEmpty());

    const char answer = inOtherThread([&] {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (!socket.waitForConnected(HangMs))
            return char(0);
        // A body far longer than the drip ever sends, of well-formed paths.
        socket.write(header(quint32(SingleInstance::MaxRequestBytes)));
        const QDeadlineTimer hang(HangMs);
        while (socket.bytesAvailable() < 1 && socket.state() == QLocalSocket::ConnectedState &&
               !hang.hasExpired()) {
            socket.write(QByteArray("/a\0", 3));
            socket.waitForBytesWritten(HangMs);
            socket.waitForReadyRead(20); // the pace of the drip; an answer ends the wait at once
        }
        char got = 0;
        socket.getChar(&got);
        return got;
    });
    QCOMPARE(answer, char(SingleInstance::Answer::Refused));
    verifyReceivedOnly(window, socketPath, {});
}

// A request may add up to the cap; one path more and it is refused whole, as soon as that path
// arrives. A start over the cap does not even send it, and says why.
void TestSingleInstance::pathsPerRequestAreCapped()
{
    Window window(m_runtime->path());
    const QString socketPath = listeningWindow(window);
    QVERIFY(!socketPath.isEmpty());

    QStringList paths;
    for (int i = 0; i < SingleInstance::MaxPathsPerRequest; ++i)
        paths.append(QStringLiteral("/m/%1.mp3").arg(i));
    QCOMPARE(sendRaw(socketPath, SingleInstance::encodeRequest(paths)),
             char(SingleInstance::Answer::Accepted));
    QTRY_COMPARE(window.received.size(), 1);
    QCOMPARE(window.received.first(), paths);

    paths.append(QStringLiteral("/m/one-more.mp3"));
    QCOMPARE(sendRaw(socketPath, SingleInstance::encodeRequest(paths)),
             char(SingleInstance::Answer::Refused));
    Start start(m_runtime->path());
    QCOMPARE(start.instance.begin(paths, false), SingleInstance::Start::Failed);
    QVERIFY2(start.instance.problem().contains(QStringLiteral("at most 100,000 files")),
             qPrintable(start.instance.problem()));
    paths.removeLast();
    verifyReceivedOnly(window, socketPath, {paths});
}

// Connections that never send anything (a start that hung or was killed half-way) never keep a new
// start out, however many there are: the oldest are given up to make room.
void TestSingleInstance::idleConnectionsNeverBlockANewStart()
{
    Window window(m_runtime->path());
    const QString socketPath = listeningWindow(window);
    QVERIFY(!socketPath.isEmpty());

    struct Outcome {
        SingleInstance::Start start;
        QByteArray idleAnswers; // per idle connection in order of arrival; '-' for none yet
    };
    const int idleCount = SingleInstance::MaxOpenConnections + 4;
    // The new start's connection comes after every idle one: this many have to make room.
    const int givenUp = idleCount + 1 - SingleInstance::MaxOpenConnections;
    const Outcome outcome = inOtherThread([&] {
        std::vector<std::unique_ptr<QLocalSocket>> idle;
        for (int i = 0; i < idleCount; ++i) {
            idle.push_back(std::make_unique<QLocalSocket>());
            idle.back()->connectToServer(socketPath);
            idle.back()->waitForConnected(HangMs);
        }
        Start start(m_runtime->path());
        Outcome result{start.instance.begin({QStringLiteral("/new.mp3")}, false), {}};
        for (int i = 0; i < idleCount; ++i) {
            QLocalSocket& socket = *idle[size_t(i)];
            char answer = '-';
            if (i < givenUp) {
                answer = answerOn(socket);
            } else {
                // The newer ones are still waiting for their request (without waiting for anything).
                socket.waitForReadyRead(0);
                if (socket.bytesAvailable() > 0)
                    socket.getChar(&answer);
                else if (socket.state() != QLocalSocket::ConnectedState)
                    answer = char(0);
            }
            result.idleAnswers += answer;
        }
        return result;
    });
    QCOMPARE(outcome.start, SingleInstance::Start::Delivered);
    QTRY_COMPARE(window.received, QList<QStringList>{{QStringLiteral("/new.mp3")}});
    QCOMPARE(outcome.idleAnswers, QByteArray(givenUp, char(SingleInstance::Answer::Refused)) +
                                      QByteArray(idleCount - givenUp, '-'));
}

void TestSingleInstance::requestsArrivingDuringHandlingWaitTheirTurn()
{
    SingleInstance window(SingleInstance::locate(m_runtime->path(), QStringLiteral(":7")));
    window.setTimeouts(patient());
    QCOMPARE(window.begin({}, false), SingleInstance::Start::Listen);
    QVERIFY(window.listen());
    const QString socketPath = SingleInstance::locate(m_runtime->path(), QStringLiteral(":7")).socketPath;

    // The handler lets events run (as a folder scan does) while the second request arrives.
    QStringList log;
    int depth = 0;
    window.setOpenHandler([&](const QStringList& paths) {
        ++depth;
        log.append(QStringLiteral("begin %1 depth %2").arg(paths.first()).arg(depth));
        if (paths.first() == QLatin1String("/first"))
            QCOMPARE(sendRaw(socketPath, SingleInstance::encodeRequest({QStringLiteral("/second")})),
                     char(SingleInstance::Answer::Accepted));
        QTest::qWait(20);
        log.append(QStringLiteral("end %1").arg(paths.first()));
        --depth;
    });
    QCOMPARE(sendRaw(socketPath, SingleInstance::encodeRequest({QStringLiteral("/first")})),
             char(SingleInstance::Answer::Accepted));
    QTRY_COMPARE(log.size(), 4);
    QCOMPARE(log,
             QStringList({"begin /first depth 1", "end /first", "begin /second depth 1", "end /second"}));
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
