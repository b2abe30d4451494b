// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mp3Fixtures.h"
#include "filelist/SourceSummary.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace quillmoor;
using namespace Mp3Fixtures;

// Each summaries row names a file in the temporary directory and a pattern its Source text must
// match. The lengths rows check the clock text on its own, with no file involved.
class TestSourceSummary : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Every file named in summaries_data must then exist, except gone.mp3, which the "missing"
        // row expects to be absent.
        QVERIFY(makeFilesOfEveryKind(m_dir.path()));
    }

    void summaries_data()
    {
        QTest::addColumn<QString>("name");
        // Each pattern is anchored with ^ and $, so the whole text must match. \d+ leaves the
        // average VBR rate free, while the length and the CBR rate stay exact.
        QTest::addColumn<QString>("summary"); // a pattern
        QTest::newRow("VBR with a Xing frame") << "xing.mp3"
                                               << "^VBR, about \\d+ kbps, 0:03$";
        QTest::newRow("VBR without a Xing frame") << "noxing.mp3"
                                                  << "^VBR, about \\d+ kbps, 0:03$";
        QTest::newRow("CBR with an Info frame") << "info.mp3"
                                                << "^CBR 128 kbps, 0:03$";
        QTest::newRow("CBR without a tag frame") << "cbr.mp3"
                                                 << "^CBR 128 kbps, 0:03$";
        QTest::newRow("mono 22.05 kHz") << "mono22.mp3"
                                        << "^VBR, about \\d+ kbps, 0:03$";
        QTest::newRow("MPEG-2.5") << "mpeg25.mp3"
                                  << "^VBR, about \\d+ kbps, 0:03$";
        QTest::newRow("tags before and after") << "tagged.mp3"
                                               << "^VBR, about \\d+ kbps, 0:03$";
        QTest::newRow("junk after the audio") << "junk.mp3"
                                              << "^VBR, about \\d+ kbps, 0:03$";
        QTest::newRow("text named .mp3") << "text.mp3"
                                         << "^Not an MP3 file$";
        // The rows for unreadable files check the reason after the colon, not only that reading
        // failed.
        QTest::newRow("missing") << "gone.mp3"
                                 << "^Cannot be read: the file does not exist$";
        QTest::newRow("named pipe") << "pipe.mp3"
                                    << "^Cannot be read: it is not a regular file$";
    }

    // What the Source cell shows of each file's facts.
    void summaries()
    {
        QFETCH(QString, name);
        QFETCH(QString, summary);
        // The facts are read and summarised right here, through the returned value, with no list
        // or background reader involved.
        const QString shown = sourceSummary(readSourceFacts(path(name)));
        // A pattern alone doesn't show what came out, so the shown text is printed when the match
        // fails.
        QVERIFY2(QRegularExpression(summary).match(shown).hasMatch(), qPrintable(shown));
    }

    void lengths_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        // Length is split into hours, minutes and seconds. 225.4 s gives 3 min 45 s. 59.6 s rounds
        // to 60 s and carries into the minute. 3723 s is 3600 + 120 + 3, which gives an hours
        // field with two-digit minutes.
        QTest::newRow("nothing") << 0.0 << "0:00";
        QTest::newRow("minutes") << 225.4 << "3:45";
        QTest::newRow("rounded up") << 59.6 << "1:00";
        QTest::newRow("hours") << 3723.0 << "1:02:03";
    }
    void lengths()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(lengthText(seconds), text);
    }
};

QTEST_GUILESS_MAIN(TestSourceSummary)
#include "tst_sourcesummary.moc"
