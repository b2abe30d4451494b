// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Mp3ProblemText.h"

#include <QTest>

#include <cerrno>
#include <cstring>

using namespace quillmoor;

// Data-driven test: words_data builds one row per kind of problem, and words checks that
// mp3ProblemText turns each into exactly the expected sentence.
class TestMp3ProblemText : public QObject {
    Q_OBJECT

private slots:
    // Open errors are built from an errno code, the other rows from a Kind; DataBeforeFirstFrame
    // and NoFrameAt also carry a byte count in the third member.
    void words_data()
    {
        QTest::addColumn<Mp3Problem>("problem");
        QTest::addColumn<QString>("text");
        using Kind = Mp3Problem::Kind;
        // A default-made problem means nothing went wrong and must give an empty string, not a
        // message.
        QTest::newRow("none") << Mp3Problem{} << QString();
        QTest::newRow("missing") << Mp3Problem::ofOpenError(ENOENT) << "the file does not exist";
        QTest::newRow("no regular file") << Mp3Problem::ofOpenError(EINVAL) << "it is not a regular file";
        // This errno has no wording of its own, so the text quotes the C library's message; the
        // expected value is built with strerror in the local 8-bit encoding, so the row holds in
        // any locale.
        QTest::newRow("cannot open") << Mp3Problem::ofOpenError(EACCES)
                                     << QStringLiteral("the file cannot be read (%1)")
                                            .arg(QString::fromLocal8Bit(std::strerror(EACCES)));
        QTest::newRow("cannot read") << Mp3Problem{Kind::CannotRead} << "the file cannot be read";
        QTest::newRow("tag past the end")
            << Mp3Problem{Kind::TagRunsPastEnd} << "its ID3v2 tag runs past the end of the file";
        QTest::newRow("no frames") << Mp3Problem{Kind::NoAudioFrames}
                                   << "it holds no MPEG layer III audio frames";
        // The third member is a count here: 33 reads as "33 bytes".
        QTest::newRow("data before the frames") << Mp3Problem{Kind::DataBeforeFirstFrame, 0, 33}
                                                << "it holds 33 bytes of other data before its first frame";
        QTest::newRow("last frame cut")
            << Mp3Problem{Kind::LastFrameCutShort} << "its last frame is cut short";
        // The same member is a file offset here, so 4096 appears as "at byte 4096".
        QTest::newRow("no frame at") << Mp3Problem{Kind::NoFrameAt, 0, 4096}
                                     << "it holds data that is no MP3 frame at byte 4096";
        QTest::newRow("free format") << Mp3Problem{Kind::FreeFormat}
                                     << "free-format MP3 (no fixed frame size) is not supported";
        QTest::newRow("inside a WAV file")
            << Mp3Problem{Kind::Mp3InsideWav} << "an MP3 stream inside a WAV file";
    }

    // Each problem the reader finds in the words the user reads.
    void words()
    {
        QFETCH(Mp3Problem, problem);
        QFETCH(QString, text);
        QCOMPARE(mp3ProblemText(problem), text);
    }
};

QTEST_GUILESS_MAIN(TestMp3ProblemText)
#include "tst_mp3problemtext.moc"
