// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <future>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace quillmoor;

namespace {

// A start in another thread, as a second process would be: it blocks while the window's event loop
// (this thread) answers.
template <typename F> auto inOtherThread(F f)
{
    auto future = std::async(std::launch::async, f);
    while (future.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return future.get();
}

// Sends raw bytes and returns the answer byte (0 when the window closed without one).
char sendRaw(const QString& socketPath, const QByteArray& bytes, int waitMs = 3000)
{
    return inOtherThread([&] {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (!socket.waitForConnected(2000))
            return char(0);
        socket.write(bytes);
        socket.waitForBytesWritten(2000);
        if (socket.bytesAvailable() < 1 && !socket.waitForReadyRead(waitMs))
            return char(0);
        char answer = 0;
        socket.getChar(&answer);
        return answer;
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
    void incompleteRequestTimesOut();
    void pathsPerRequestAreCapped();
    void idleConnectionsNeverBlockANewStart();
    void requestsArrivingDuringHandlingWaitTheirTurn();

private:
    // A window listening in a private runtime folder, recording what it receives.
    struct Window {
        explicit Window(const QString& runtime)
            : instance(SingleInstance::locate(runtime, QStringLiteral(":7")))
        {
            instance.setOpenHandler([this](const QStringList& paths) { received.append(paths); });
        }
        SingleInstance instance;
        QList<QStringList> received;
    };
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
    SingleInstance second(SingleInstance::locate(m_runtime->path(), QStringLiteral(":7")));
    QCOMPARE(inOtherThread([&] { return second.begin(paths, false); }), SingleInstance::Start::Delivered);
    QTRY_COMPARE(window.received.size(), 1);
    QCOMPARE(window.received.first(), paths);

    // A start without files asks the window to come to the front: an empty request.
    SingleInstance third(SingleInstance::locate(m_runtime->path(), QStringLiteral(":7")));
    QCOMPARE(inOtherThread([&] { return third.begin({}, false); }), SingleInstance::Start::Delivered);
    QTRY_COMPARE(window.received.size(), 2);
    QVERIFY(window.received.last().isEmpty());

    // Another display has a window of its own.
    SingleInstance elsewhere(SingleInstance::locate(m_runtime->path(), QStringLiteral(":8")));
    QCOMPARE(elsewhere.begin({QStringLiteral("/x.mp3")}, false), SingleInstance::Start::Listen);

    // Once the window has removed its socket, the next start becomes the window.
    window.instance.close();
    QVERIFY(!QFileInfo::exists(socketPath));
    SingleInstance next(SingleInstance::locate(m_runtime->path(), QStringLiteral(":7")));
    QCOMPARE(next.begin({QStringLiteral("/x.mp3")}, false), SingleInstance::Start::Listen);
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
    SingleInstance second(SingleInstance::locate(m_runtime->path(), QStringLiteral(":7")));
    QCOMPARE(inOtherThread([&] { return second.begin({QStringLiteral("/b.mp3")}, false); }),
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

    SingleInstance start(SingleInstance::locate(m_runtime->path(), QStringLiteral(":7")));
    QCOMPARE(start.begin({QStringLiteral("/a.mp3")}, false), SingleInstance::Start::Alone);
    QVERIFY(!start.problem().isEmpty());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("keep me"));
}

void TestSingleInstance::newWindowLeavesTheOpenWindowAlone()
{
    Window window(m_runtime->path());
    QCOMPARE(window.instance.begin({}, false), SingleInstance::Start::Listen);
    QVERIFY(window.instance.listen());

    SingleInstance another(SingleInstance::locate(m_runtime->path(), QStringLiteral(":7")));
    QCOMPARE(inOtherThread([&] { return another.begin({QStringLiteral("/a.mp3")}, true); }),
             SingleInstance::Start::Alone);
    QVERIFY(another.problem().isEmpty());
    QTest::qWait(50);
    QVERIFY(window.received.isEmpty());

    // The first window still takes later starts' files.
    SingleInstance later(SingleInstance::locate(m_runtime->path(), QStringLiteral(":7")));
    QCOMPARE(inOtherThread([&] { return later.begin({QStringLiteral("/b.mp3")}, false); }),
             SingleInstance::Start::Delivered);
    QTRY_COMPARE(window.received.size(), 1);

    // With no window open, a new window becomes the one later starts reach.
    window.instance.close();
    SingleInstance fresh(SingleInstance::locate(m_runtime->path(), QStringLiteral(":7")));
    QCOMPARE(fresh.begin({}, true), SingleInstance::Start::Listen);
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
    QCOMPARE(window.instance.begin({}, false), SingleInstance::Start::Listen);
    QVERIFY(window.instance.listen());
    const QString socketPath = SingleInstance::locate(m_runtime->path(), QStringLiteral(":7")).socketPath;

    QCOMPARE(sendRaw(socketPath, bytes), char(SingleInstance::Answer::Refused));
    QTest::qWait(50);
    QVERIFY(window.received.isEmpty());
    // The window still serves a well-formed request afterwards.
    QCOMPARE(sendRaw(socketPath, SingleInstance::encodeRequest({QStringLiteral("/ok.mp3")})),
             char(SingleInstance::Answer::Accepted));
    QTRY_COMPARE(window.received, QList<QStringList>{{QStringLiteral("/ok.mp3")}});
}

void TestSingleInstance::incompleteRequestTimesOut()
{
    Window window(m_runtime->path());
    QCOMPARE(window.instance.begin({}, false), SingleInstance::Start::Listen);
    QVERIFY(window.instance.listen());
    const QString socketPath = SingleInstance::locate(m_runtime->path(), QStringLiteral(":7")).socketPath;
    // Announces a body that never comes: the window gives up on it once it has been silent for the
    // idle time, and keeps answering others.
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(sendRaw(socketPath, header(100) + "/a", SingleInstance::RequestTimeoutMs + 3000),
             char(SingleInstance::Answer::Refused));
    // It waited for the rest first (a coarse timer may fire up to 5 % early).
    QVERIFY2(timer.elapsed() >= SingleInstance::IdleTimeoutMs * 9 / 10,
             qPrintable(QString::number(timer.elapsed())));
    QVERIFY(window.received.isEmpty());

    // A sender that keeps dripping bytes is given up at the request's time limit.
    timer.restart();
    const char answer = inOtherThread([&] {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (!socket.waitForConnected(2000))
            return char(0);
        socket.write(header(1000));
        for (int i = 0; i < 100 && socket.bytesAvailable() < 1; ++i) {
            socket.write("/a");
            socket.waitForBytesWritten(1000);
            socket.waitForReadyRead(SingleInstance::IdleTimeoutMs / 2);
        }
        char got = 0;
        socket.getChar(&got);
        return got;
    });
    QCOMPARE(answer, char(SingleInstance::Answer::Refused));
    QVERIFY2(timer.elapsed() >= SingleInstance::RequestTimeoutMs * 9 / 10,
             qPrintable(QString::number(timer.elapsed())));
}

// A request may add up to the cap; one path more and it is refused whole, as soon as that path
// arrives. A start over the cap does not even send it, and says why.
void TestSingleInstance::pathsPerRequestAreCapped()
{
    Window window(m_runtime->path());
    QCOMPARE(window.instance.begin({}, false), SingleInstance::Start::Listen);
    QVERIFY(window.instance.listen());
    const QString socketPath = SingleInstance::locate(m_runtime->path(), QStringLiteral(":7")).socketPath;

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
    SingleInstance start(SingleInstance::locate(m_runtime->path(), QStringLiteral(":7")));
    QCOMPARE(start.begin(paths, false), SingleInstance::Start::Failed);
    QVERIFY2(start.problem().contains(QStringLiteral("at most 100,000 files")), qPrintable(start.problem()));
    QTest::qWait(50);
    QCOMPARE(window.received.size(), 1);
}

// Connections that never send anything (a start that hung or was killed half-way) are given up
// after the idle time, and never keep a new start out, however many there are.
void TestSingleInstance::idleConnectionsNeverBlockANewStart()
{
    Window window(m_runtime->path());
    QCOMPARE(window.instance.begin({}, false), SingleInstance::Start::Listen);
    QVERIFY(window.instance.listen());
    const QString socketPath = SingleInstance::locate(m_runtime->path(), QStringLiteral(":7")).socketPath;

    struct Outcome {
        SingleInstance::Start start;
        int idleAnswered = 0;
    };
    const int idleCount = SingleInstance::MaxOpenConnections + 4;
    const Outcome outcome = inOtherThread([&] {
        std::vector<std::unique_ptr<QLocalSocket>> idle;
        for (int i = 0; i < idleCount; ++i) {
            idle.push_back(std::make_unique<QLocalSocket>());
            idle.back()->connectToServer(socketPath);
            idle.back()->waitForConnected(2000);
        }
        SingleInstance start(SingleInstance::locate(m_runtime->path(), QStringLiteral(":7")));
        Outcome result{start.begin({QStringLiteral("/new.mp3")}, false)};
        for (auto& socket : idle) {
            if (socket->bytesAvailable() < 1)
                socket->waitForReadyRead(SingleInstance::IdleTimeoutMs * 3);
            char answer = 0;
            if (socket->getChar(&answer) && answer == char(SingleInstance::Answer::Refused))
                ++result.idleAnswered;
        }
        return result;
    });
    QCOMPARE(outcome.start, SingleInstance::Start::Delivered);
    QTRY_COMPARE(window.received, QList<QStringList>{{QStringLiteral("/new.mp3")}});
    QCOMPARE(outcome.idleAnswered, idleCount);
}

void TestSingleInstance::requestsArrivingDuringHandlingWaitTheirTurn()
{
    SingleInstance window(SingleInstance::locate(m_runtime->path(), QStringLiteral(":7")));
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
