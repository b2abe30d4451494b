// SPDX-License-Identifier: GPL-3.0-or-later
// `quillmoor --info`: the real program prints each file's facts and changes nothing.
#include "Mp3Fixtures.h"
#include "ProgramRuns.h"
#include "TestPaths.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Mp3Fixtures;
using ProgramRuns::Finished;

namespace {

// Path of the built program under test, looked up once and shared by every run in this file.
const QString Program = TestPaths::program();
// The first line `--info` writes: nine tab-separated column names. Every later line must split
// into nine fields in this order, so field 1 is encoding, 3 is seconds, 6 is tag_bytes, 7 is
// audio_bytes and 8 is reason.
const QString Header =
    QStringLiteral("path\tencoding\tkbps\tseconds\tsample_rate\tchannels\ttag_bytes\taudio_bytes\treason");

// Starts the program with `--info` and the given paths, taking relative ones against
// workingFolder. It returns the exit code and both output streams once the program has finished.
Finished runInfo(const QStringList& paths, const QString& workingFolder)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")); // no display is needed
    env.remove(QStringLiteral("DISPLAY"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(workingFolder);
    program.start(Program, QStringList{QStringLiteral("--info")} + paths);
    return ProgramRuns::waitForProgram(program);
}

} // namespace

class TestLibraryInfo : public QObject {
    Q_OBJECT

private:
    // Holds the library made once in initTestCase. Both tests read it, and
    // unreadableFilesGiveStatusOne adds text.mp3 to it.
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    // track2 is CBR at 128 kbps, 22050 Hz, mono. sub/tag<tab>name.mp3 is track10's bytes behind a
    // tag from id3v2Tag(100). notes.txt must get no line of its own.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(path(QStringLiteral("lib/sub"))));
        QVERIFY(makeVbrMp3(path(QStringLiteral("lib/track10.mp3"))));
        QVERIFY(makeCbrMp3(path(QStringLiteral("lib/track2.mp3")), 128, 22050, 1));
        QVERIFY(writeAll(path(QStringLiteral("lib/sub/tag\tname.mp3")),
                         id3v2Tag(100) + readAll(path(QStringLiteral("lib/track10.mp3")))));
        QVERIFY(writeAll(path(QStringLiteral("lib/notes.txt")), "not looked at"));
    }

    // One line per MP3 file, in natural order, nine tab-separated fields each; nothing is written.
    void printsEachFilesFacts()
    {
        // Taken before the run and compared after it, so a file created, removed or renamed below
        // the folder fails the test.
        const QStringList before = ProgramRuns::filesBelow(m_dir.path());
        const Finished info = runInfo({QStringLiteral("lib")}, m_dir.path());
        QCOMPARE(info.exitCode, 0);
        QCOMPARE(info.err, QString());
        const QStringList lines = info.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The header and three MP3 lines, with notes.txt left out. Natural order puts track2
        // before track10, where plain text order would not.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0), Header);
        QStringList paths;
        for (const QString& line : lines.mid(1)) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            QCOMPARE(fields.size(), 9);
            paths.append(fields.at(0));
            QCOMPARE(fields.at(8), QString());
        }
        // A tab in a name is escaped, so that the fields stay apart.
        QCOMPARE(paths,
                 (QStringList{path(QStringLiteral("lib/track2.mp3")), path(QStringLiteral("lib/track10.mp3")),
                              path(QStringLiteral("lib/sub/tag\\tname.mp3"))}));
        const QStringList cbr = lines.at(1).split(QLatin1Char('\t'));
        QCOMPARE(cbr.mid(1, 2), (QStringList{"CBR", "128.0"}));
        QCOMPARE(cbr.mid(4, 2), (QStringList{"22050", "1"}));
        // Without a frame that says where the music lies, every frame counts (as FFmpeg decodes it).
        QVERIFY(cbr.at(3).contains(QRegularExpression(QStringLiteral("^3\\.0\\d\\d$"))));
        const QStringList vbr = lines.at(2).split(QLatin1Char('\t'));
        QCOMPARE(vbr.at(1), QStringLiteral("VBR"));
        // The VBR file lasts exactly 3.000 s. With no tag, tag_bytes is 0 and audio_bytes is the
        // whole file's size.
        QCOMPARE(vbr.at(3), QStringLiteral("3.000"));
        QCOMPARE(vbr.at(6), QStringLiteral("0"));
        QCOMPARE(vbr.at(7).toLongLong(), QFileInfo(path(QStringLiteral("lib/track10.mp3"))).size());
        const QStringList tagged = lines.at(3).split(QLatin1Char('\t'));
        // The tagged copy reports 110 tag bytes and the same audio bytes as track10, so the tag is
        // counted apart from the audio.
        QCOMPARE(tagged.at(6), QStringLiteral("110"));
        QCOMPARE(tagged.at(7), vbr.at(7));
        QCOMPARE(ProgramRuns::filesBelow(m_dir.path()), before);
    }

    // A file that cannot be read says why, and the exit status is 1.
    void unreadableFilesGiveStatusOne()
    {
        const QString text = path(QStringLiteral("text.mp3"));
        QVERIFY(writeAll(text, "These are not the notes you are looking for."));
        const Finished info = runInfo(
            {text, path(QStringLiteral("lib/track2.mp3")), path(QStringLiteral("gone.mp3"))}, m_dir.path());
        // Status 1 even though track2 was read: one unreadable file is enough.
        QCOMPARE(info.exitCode, 1);
        // A missing path is reported on standard error and gets no line on standard output.
        QVERIFY2(info.err.contains(QStringLiteral("gone.mp3: no such file or folder")), qPrintable(info.err));
        const QStringList lines = info.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        // Eight tabs: the path, seven empty facts and the reason in the ninth field.
        QCOMPARE(lines.at(1), text + QStringLiteral("\t\t\t\t\t\t\t\tnot an MP3 file"));
        QVERIFY(lines.at(2).endsWith(QLatin1Char('\t')));
    }
};

QTEST_GUILESS_MAIN(TestLibraryInfo)
#include "tst_libraryinfo.moc"
