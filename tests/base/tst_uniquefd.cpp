// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/UniqueFd.h"

#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace quillmoor;

// A pipe shows when its write end is closed: the read end then reads the end of the stream.
class TestUniqueFd : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void closesWhenDestroyedOrReset();
    void releaseAndMoveLeaveOneOwner();
    void closingKeepsErrno();

private:
    // True when the write end is closed; false when it is open and nothing was written.
    bool writeEndClosed() const;
    // A fresh pipe in place of the one whose write end was closed.
    void renewPipe();

    int m_pipe[2] = {-1, -1};
};

void TestUniqueFd::init()
{
    QCOMPARE(::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK), 0);
}

void TestUniqueFd::cleanup()
{
    ::close(m_pipe[0]);
}

bool TestUniqueFd::writeEndClosed() const
{
    char byte = 0;
    return ::read(m_pipe[0], &byte, 1) == 0;
}

void TestUniqueFd::renewPipe()
{
    cleanup();
    init();
}

void TestUniqueFd::closesWhenDestroyedOrReset()
{
    {
        const UniqueFd writeEnd(m_pipe[1]);
        QVERIFY(writeEnd.valid());
        QVERIFY(!writeEndClosed());
    }
    QVERIFY(writeEndClosed());

    renewPipe();
    UniqueFd writeEnd(m_pipe[1]);
    writeEnd.reset();
    QVERIFY(!writeEnd);
    QVERIFY(writeEndClosed());
}

void TestUniqueFd::releaseAndMoveLeaveOneOwner()
{
    UniqueFd first(m_pipe[1]);
    UniqueFd second(std::move(first));
    QVERIFY(!first.valid());
    QCOMPARE(second.get(), m_pipe[1]);
    first = std::move(second);
    QVERIFY(!second.valid());
    QCOMPARE(first.get(), m_pipe[1]);

    const int released = first.release();
    QCOMPARE(released, m_pipe[1]);
    QVERIFY(!first.valid());
    first.reset();
    QVERIFY(!writeEndClosed());
    ::close(released);
    QVERIFY(writeEndClosed());
}

void TestUniqueFd::closingKeepsErrno()
{
    // A close that fails (the number is no longer open) leaves the caller's errno alone.
    UniqueFd stale(m_pipe[1]);
    QCOMPARE(::close(m_pipe[1]), 0);
    errno = ENOSPC;
    stale.reset();
    QCOMPARE(errno, ENOSPC);

    // So does one that succeeds, whatever errno held before.
    renewPipe();
    {
        const UniqueFd writeEnd(m_pipe[1]);
        errno = EXDEV;
    }
    QCOMPARE(errno, EXDEV);
    QVERIFY(writeEndClosed());
}

QTEST_APPLESS_MAIN(TestUniqueFd)
#include "tst_uniquefd.moc"
