// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mp3Fixtures.h"
#include "RunRecorder.h"
#include "engine/ConversionRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace quillmoor;
using namespace Mp3Fixtures;

// Files are read ahead of the encoders, and reading one may copy it into the run's private
// folder; the copies of files waiting for a slot stay within a bound, whatever their size.
class TestReadAhead : public QObject {
    Q_OBJECT

private slots:
    void readAheadCopiesAreBounded_data();
    void readAheadCopiesAreBounded();
};

void TestReadAhead::readAheadCopiesAreBounded_data()
{
    QTest::addColumn<int>("repeats");
    QTest::addColumn<int>("mostCopies");
    QTest::newRow("short files are read ahead") << 1 << 2;
    QTest::newRow("large files wait for their slot") << 2500 << 1;
}

void TestReadAhead::readAheadCopiesAreBounded()
{
    QFETCH(int, repeats);
    QFETCH(int, mostCopies);
    OwnTempFolder temp;
    QTemporaryDir work;
    const QString one = work.filePath(QStringLiteral("one.mp3"));
    QVERIFY(makeCbrMp3(one, 128, 44100, 2, 1.0));
    // A long file made of the same frames again and again (nothing after the last frame, so the
    // encoder reads a copy of it).
    const QByteArray frames = readAll(one);
    QVERIFY(!frames.startsWith("ID3"));
    QStringList files;
    for (int i = 0; i < 3; ++i) {
        files << work.filePath(QStringLiteral("long%1.mp3").arg(i));
        QVERIFY(writeAll(files.back(), frames.repeated(repeats)));
    }
    // The stand-in encoder counts the copies in the run's folder beside itself, then fails. The first
    // one waits until the read-ahead has made as many copies as the bound allows (a limit only a hang
    // reaches); each gives a copy too many a moment to show before it counts.
    const QString log = work.filePath(QStringLiteral("copies.log"));
    const QString first = work.filePath(QStringLiteral("first"));
    const QString encoder = work.filePath(QStringLiteral("encoder.sh"));
    QVERIFY(
        writeScript(encoder, QStringLiteral("copies() { find \"$(dirname \"$0\")\" -maxdepth 1 -type f -name "
                                            "'*.mp3' | wc -l; }\n"
                                            "if mkdir '%2' 2>/dev/null; then\n"
                                            "  i=0; while [ $(copies) -lt %3 ] && [ $i -lt 1200 ]; do\n"
                                            "    sleep 0.1; i=$((i + 1)); done\n"
                                            "fi\n"
                                            "sleep 1\n"
                                            "copies >> '%1'\n"
                                            "exit 1\n")
                                 .arg(log, first)
                                 .arg(mostCopies)));
    qputenv("QUILLMOOR_SOX", QFile::encodeName(encoder));
    RunRecorder recorder;
    // The files are already at 128 kbps: only a forced encoder reads them.
    ConversionRequest request = requestInto(work.path(), files, 128, 1);
    request.reencodeSameRate = true;
    const bool ended = runToEnd(request, recorder);
    qunsetenv("QUILLMOOR_SOX");
    QVERIFY(ended);
    QCOMPARE(recorder.outcomes.size(), 3);
    QList<int> counts;
    for (const QByteArray& line : readAll(log).split('\n'))
        if (!line.trimmed().isEmpty())
            counts << line.trimmed().toInt();
    QCOMPARE(counts.size(), 3);
    QCOMPARE(*std::max_element(counts.begin(), counts.end()), mostCopies);
}

QTEST_GUILESS_MAIN(TestReadAhead)
#include "tst_readahead.moc"
