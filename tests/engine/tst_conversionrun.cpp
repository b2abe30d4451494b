// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mp3Fixtures.h"
#include "RunRecorder.h"
#include "base/PathHelpers.h"
#include "engine/ConversionRun.h"
#include "engine/EncoderOutput.h"
#include "engine/EncoderStaging.h"
#include "engine/OutputNames.h"
#include "engine/QuillmoorError.h"
#include "engine/RunJournal.h"
#include "mp3/BrokenTagSearch.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>

#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillmoor;
using namespace Mp3Fixtures;

namespace {

// Returns the file's inode number; if stat fails, st stays zeroed and the result is 0.
ino_t inodeOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_ino;
}

// Lists every entry, hidden and system ones included, sorted by name, so a temporary result whose
// name starts with a dot is still seen.
QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden, QDir::Name);
}

} // namespace

// Runs whole conversions with the real encoder and with scripted ones, then checks what the runs
// leave on disk and what they report; the helpers they use are tested here too.
class TestConversionRun : public QObject {
    Q_OBJECT

private:
    // Holds the fixture MP3s made once in initTestCase; tests copy them into the source folder, so
    // the fixtures themselves stay unchanged.
    QTemporaryDir m_fixtures;
    QString m_vbr;     // 3 s, 44.1 kHz stereo, variable bit rate
    QString m_cbr128;  // 3 s, 44.1 kHz stereo, 128 kbps
    QString m_cbr64;   // 3 s, 44.1 kHz stereo, 64 kbps
    QString m_short;   // 1 s, 44.1 kHz stereo, 128 kbps
    QString m_vbrMono; // 3 s, 22.05 kHz mono, variable bit rate
    // m_temp, m_work and the two folders inside m_work are made anew in init and dropped in
    // cleanup, so no test sees another test's files.
    std::unique_ptr<OwnTempFolder> m_temp;
    std::unique_ptr<QTemporaryDir> m_work;
    QString m_src;
    QString m_out;

    // Copies m_vbr, or the given file, to that name in the source folder and returns the path. The
    // copy's result is not checked, and QFile::copy does not replace a file that is already there.
    QString source(const QString& name, const QString& from = QString())
    {
        const QString path = m_src + QLatin1Char('/') + name;
        QFile::copy(from.isEmpty() ? m_vbr : from, path);
        return path;
    }

    // A stand-in encoder: the shell body runs with $out set to the output argument.
    void useEncoder(const QString& body)
    {
        // The prelude sets $out to the last argument before "trim", or to the last argument if
        // none is "trim". It sets $in to the first argument ending in .mp3, and the body follows.
        const QString encoder = m_work->filePath(QStringLiteral("encoder.sh"));
        QVERIFY(writeScript(
            encoder, QStringLiteral("out=; for a; do [ \"$a\" = trim ] && break; out=\"$a\"; done\n"
                                    "in=; for a; do case \"$a\" in *.mp3) in=\"$a\"; break ;; esac; done\n") +
                         body));
        // From now on, runs start this script in place of sox; init and cleanup unset the variable
        // again.
        qputenv("QUILLMOOR_SOX", QFile::encodeName(encoder));
    }

    // Passes when every frame has the given bit rate and the length is within 0.3 s of the
    // expected one.
    static void verifyConstantBitRate(const QString& path, int bitRate, double seconds)
    {
        const Mp3Scan scan = readMp3Frames(path);
        QVERIFY2(scan.valid,
                 qPrintable(path + QStringLiteral(": ") + QString::fromLatin1(scan.problem.name())));
        QCOMPARE(scan.bitRates, QList<int>{bitRate});
        QVERIFY2(qAbs(scan.durationSeconds - seconds) < 0.3,
                 qPrintable(QString::number(scan.durationSeconds)));
    }

    // No temporary result and no staged tool anywhere.
    void verifyNothingLeft()
    {
        // Both the source and the output folder are checked, and the encoder tool folder must be
        // gone altogether.
        for (const QString& folder : {m_src, m_out})
            for (const QString& name : namesIn(folder))
                QVERIFY2(!isTemporaryResultName(name), qPrintable(name));
        QVERIFY2(!QFileInfo::exists(encoderToolFolder()), qPrintable(namesIn(encoderToolFolder()).join(',')));
    }

private slots:
    // Made once for all tests. The files last 3 s unless a length is given, and the single 1 s
    // file lets a result show which source it came from.
    void initTestCase()
    {
        m_vbr = m_fixtures.filePath(QStringLiteral("vbr.mp3"));
        m_cbr128 = m_fixtures.filePath(QStringLiteral("cbr128.mp3"));
        m_cbr64 = m_fixtures.filePath(QStringLiteral("cbr64.mp3"));
        m_short = m_fixtures.filePath(QStringLiteral("short.mp3"));
        QVERIFY(makeVbrMp3(m_vbr));
        QVERIFY(makeCbrMp3(m_cbr128, 128));
        QVERIFY(makeCbrMp3(m_cbr64, 64));
        QVERIFY(makeCbrMp3(m_short, 128, 44100, 2, 1.0));
        m_vbrMono = m_fixtures.filePath(QStringLiteral("vbrmono.mp3"));
        QVERIFY(makeVbrMp3(m_vbrMono, 22050, 1));
    }

    void init()
    {
        // Clears any scripted encoder left by a previous test, so each test starts with the real
        // encoder.
        qunsetenv("QUILLMOOR_SOX");
        m_temp = std::make_unique<OwnTempFolder>();
        m_work = std::make_unique<QTemporaryDir>();
        m_src = m_work->filePath(QStringLiteral("src"));
        m_out = m_work->filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(m_src));
        QVERIFY(QDir().mkpath(m_out));
    }
    void cleanup()
    {
        qunsetenv("QUILLMOOR_SOX");
        // The work folder goes before m_temp.
        m_work.reset();
        m_temp.reset();
    }

    void bitRateFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bitRate");
        // The rows show how the text is read. The unit may be in any case, before or after the
        // number, with spaces around it, and trailing text is ignored. Halves round to even (2.5
        // gives 2, 3.5 gives 4), and text with no number gives 0.
        QTest::newRow("entry") << QStringLiteral("128 kbps") << 128;
        QTest::newRow("smallest entry") << QStringLiteral("8 kbps") << 8;
        QTest::newRow("unit in capitals") << QStringLiteral("320 KBPS") << 320;
        QTest::newRow("unit in mixed case, no space") << QStringLiteral("  64KbPs ") << 64;
        QTest::newRow("unit first") << QStringLiteral("kbps 96") << 96;
        QTest::newRow("half to even down") << QStringLiteral("2.5 kbps") << 2;
        QTest::newRow("half to even up") << QStringLiteral("3.5 kbps") << 4;
        QTest::newRow("number then text") << QStringLiteral("112abc") << 112;
        QTest::newRow("no number") << QStringLiteral("fast") << 0;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("negative") << QStringLiteral("-12 kbps") << -12;
        // The accepted range is that of a 16-bit signed number, -32768 to 32767.
        QTest::newRow("largest") << QStringLiteral("32767 kbps") << 32767;
        QTest::newRow("smallest") << QStringLiteral("-32768") << -32768;
    }
    void bitRateFromText()
    {
        QFETCH(QString, text);
        QFETCH(int, bitRate);
        QCOMPARE(int(quillmoor::bitRateFromText(text)), bitRate);
    }

    void bitRateOverflow_data()
    {
        QTest::addColumn<QString>("text");
        // One past either end, an exponent that makes the number large, and 400 nines all throw.
        QTest::newRow("just above") << QStringLiteral("32768 kbps");
        QTest::newRow("just below") << QStringLiteral("-32769");
        QTest::newRow("exponent") << QStringLiteral("1e10 kbps");
        QTest::newRow("huge") << QStringLiteral("9").repeated(400);
    }
    void bitRateOverflow()
    {
        QFETCH(QString, text);
        try {
            quillmoor::bitRateFromText(text);
            // Reached only when no exception was thrown.
            QFAIL("no overflow");
        } catch (const QuillmoorError& e) {
            // Every overflow carries error number 6.
            QCOMPARE(e.number(), 6);
        }
    }

    void outputNames_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("numbered");
        QTest::newRow("usual name") << QStringLiteral("/music/song.mp3")
                                    << QStringLiteral("/music/song (2).mp3");
        QTest::newRow("two dots") << QStringLiteral("/music/a.b.MP3") << QStringLiteral("/music/a.b (2).MP3");
        // The last dot of the path lies in a folder name: the name has no extension.
        QTest::newRow("dotted folder, no extension")
            << QStringLiteral("/my.dir/song") << QStringLiteral("/my.dir/song (2)");
        // A 254-byte name gets " (2)" only after its base is cut. Adding the 4 bytes to 250 + 4
        // would make 258, so three characters go, leaving 247 + 4 + 4 = 255 bytes.
        QTest::newRow("too long") << QStringLiteral("/m/") + QString(250, QLatin1Char('a')) +
                                         QStringLiteral(".mp3")
                                  << QStringLiteral("/m/") + QString(247, QLatin1Char('a')) +
                                         QStringLiteral(" (2).mp3");
        // Two bytes per character: the cut falls between characters.
        QTest::newRow("too long, multibyte")
            << QStringLiteral("/m/") + QString(125, QChar(0xFC)) + QStringLiteral(".mp3")
            << QStringLiteral("/m/") + QString(123, QChar(0xFC)) + QStringLiteral(" (2).mp3");
    }
    void outputNames()
    {
        QFETCH(QString, output);
        QFETCH(QString, numbered);
        // In the multibyte row each 0xFC character takes two bytes, so the name is 125 × 2 + 4 =
        // 254 bytes and 258 with " (2)". Cutting one character still leaves 256 bytes, so two
        // characters go: 123 × 2 + 8 = 254.
        QCOMPARE(numberedName(output, 2), numbered);
        // What a run leaves while it works (a private folder where a file system has no unnamed
        // files, or a result of an earlier version) is not offered as music; a user's name is.
        QVERIFY(isTemporaryResultName(QStringLiteral(".quillmoor-1234-a1B2c3")));
        // A temporary name starts with a dot; the same name without the dot is a user's file.
        QVERIFY(isTemporaryResultName(QStringLiteral(".song.quillmoor-1234-a1B2c3.mp3")));
        QVERIFY(!isTemporaryResultName(QStringLiteral("song.quillmoor-1234-a1B2c3.mp3")));
        QVERIFY(!isTemporaryResultName(QStringLiteral("song.mp3")));
    }

    void encoderCommand()
    {
        // The paths are quoted in the displayed command line; the argument list below carries them
        // bare.
        QCOMPARE(buildEncoderCommandLine(QStringLiteral("/tmp/quillmoor-0/run-1-x/sox"),
                                         QStringLiteral("/music/a b.mp3"), 320,
                                         QStringLiteral("/out/.a b.mp3")),
                 QStringLiteral("\"/tmp/quillmoor-0/run-1-x/sox\" --no-glob -S \"/music/a b.mp3\" -C 320 "
                                "\"/out/.a b.mp3\""));
        // Brackets stay as written, and --no-glob keeps sox from expanding them.
        QCOMPARE(encoderArguments(QStringLiteral("/music/a [1].mp3"), 128, QStringLiteral("/out/x.mp3")),
                 (QStringList{QStringLiteral("--no-glob"), QStringLiteral("-S"),
                              QStringLiteral("/music/a [1].mp3"), QStringLiteral("-C"), QStringLiteral("128"),
                              QStringLiteral("/out/x.mp3")}));
        // Names that the encoder would read as an option, a pipe command or "no file".
        QCOMPARE(encoderArguments(QStringLiteral("-n"), 8, QStringLiteral("|rm x.mp3")),
                 (QStringList{QStringLiteral("--no-glob"), QStringLiteral("-S"), QStringLiteral("./-n"),
                              QStringLiteral("-C"), QStringLiteral("8"), QStringLiteral("./|rm x.mp3")}));
        // A result written through an inherited descriptor is named by type: its path has no extension.
        QCOMPARE(encoderArguments(QStringLiteral("/music/a.mp3"), 64, QStringLiteral("/dev/fd/7")),
                 (QStringList{QStringLiteral("--no-glob"), QStringLiteral("-S"),
                              QStringLiteral("/music/a.mp3"), QStringLiteral("-C"), QStringLiteral("64"),
                              QStringLiteral("-t"), QStringLiteral("mp3"), QStringLiteral("/dev/fd/7")}));
        // The first time in the progress line is what has been read: 00:01:02.50 is 62.5 s. A line
        // without progress gives no value.
        QCOMPARE(encoderSecondsRead(QStringLiteral("In:12.50%  00:01:02.50 [00:00:08.77] Out:0")), 62.5);
        QCOMPARE(encoderSecondsRead(QStringLiteral("sox WARN mp3: something")), std::nullopt);
    }

    void endMessage()
    {
        // endMessage separates its lines with \r only, as the last check asserts.
        FileOutcome good;
        good.source = QStringLiteral("/a.mp3");
        good.result = QStringLiteral("/o/a.mp3");
        good.converted = true;
        // An empty, stopped list still reports 0 of 0.
        QCOMPARE(quillmoor::endMessage({good}, false), QStringLiteral("Done.\r1 of 1 files converted."));
        QCOMPARE(quillmoor::endMessage({}, true), QStringLiteral("Stopped.\r0 of 0 files converted."));
        // A file saved under another name still counts as converted, which makes 2 of 25 below.
        FileOutcome renamed = good;
        renamed.source = QStringLiteral("/b/a.mp3");
        renamed.result = QStringLiteral("/o/a (2).mp3");
        renamed.savedUnderAnotherName = true;
        QList<FileOutcome> outcomes{good, renamed};
        // Of these 23 failures only 20 are listed; the rest are summed up as "and 3 more".
        for (int i = 1; i <= 23; ++i) {
            FileOutcome failed;
            failed.source = QStringLiteral("/m/%1.mp3").arg(i);
            // Words of their own (Other), and one with a kind's words and a detail.
            failed.failure = i == 1 ? Failure{FailureKind::NotMp3, 0, QStringLiteral("detail")}
                                    : Failure{FailureKind::Other, 0, QStringLiteral("reason %1").arg(i)};
            outcomes.append(failed);
        }
        const QString text = quillmoor::endMessage(outcomes, false);
        QVERIFY2(
            text.startsWith(QStringLiteral("Done.\r2 of 25 files converted.\r\rSaved under another name:\r"
                                           "/b/a.mp3 as a (2).mp3\r\rNot converted:\r"
                                           "/m/1.mp3: not an MP3 file (detail)\r/m/2.mp3: reason 2\r")),
            qPrintable(text));
        QVERIFY(text.endsWith(QStringLiteral("\r/m/20.mp3: reason 20\rand 3 more.")));
        QVERIFY(!text.contains(QLatin1Char('\n')));
    }

    // The same batch with one, two and four files at once: the same audio, the same tags.
    void convertsIntoAnotherFolder_data()
    {
        QTest::addColumn<int>("jobs");
        QTest::newRow("one at a time") << 1;
        QTest::newRow("two at once") << 2;
        QTest::newRow("four at once") << 4;
    }
    void convertsIntoAnotherFolder()
    {
        QFETCH(int, jobs);
        const QString a = source(QStringLiteral("a.mp3"));
        const QString b = source(QStringLiteral("b.mp3"), m_vbrMono);
        const QString c = source(QStringLiteral("c.mp3"), m_cbr64);
        // The originals' bytes, kept to show that the run only reads its sources.
        const QByteArray aBytes = readAll(a), bBytes = readAll(b);
        RunRecorder recorder;
        // A trailing separator gives one separator.
        QVERIFY(runToEnd(requestInto(m_out + QLatin1Char('/'), {a, b, c}, 128, jobs), recorder));

        QCOMPARE(recorder.endMessage(), QStringLiteral("Done.\r3 of 3 files converted."));
        QVERIFY(recorder.errorReports.isEmpty());
        QCOMPARE(namesIn(m_out),
                 (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.mp3")}));
        verifyConstantBitRate(m_out + QStringLiteral("/a.mp3"), 128, 3.0);
        verifyConstantBitRate(m_out + QStringLiteral("/b.mp3"), 128, 3.0);
        QCOMPARE(readMp3Frames(m_out + QStringLiteral("/b.mp3")).channels, 1);
        QCOMPARE(readAll(a), aBytes);
        QCOMPARE(readAll(b), bBytes);
        verifyNothingLeft();

        QCOMPARE(recorder.outcomes.size(), 3);
        QCOMPARE(recorder.outcomes[0].source, a);
        QCOMPARE(recorder.outcomes[2].source, c);
        // Into another folder, the result is written through an inherited descriptor and typed as
        // mp3.
        QVERIFY(recorder.outcomes[0].commandLine.contains(QStringLiteral("\" -C 128 -t mp3 \"/dev/fd/")));
        // Results of every job count are the same bytes, whichever order the files finished in.
        static QMap<QString, QByteArray> first;
        // first keeps the one-job results across data rows. That row runs first, and the rows with
        // two and four jobs compare their bytes with it.
        for (const QString& name :
             {QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.mp3")}) {
            const QByteArray result = readAll(m_out + QLatin1Char('/') + name);
            if (jobs == 1)
                first[name] = result;
            else
                QVERIFY2(result == first.value(name), qPrintable(name));
        }
        // Progress: never backwards, 100 only at the very end.
        int last = 0;
        // The percents never fall, the last one is 100, and the one before it is below 100, so 100
        // comes only at the end.
        for (const RunProgress& p : std::as_const(recorder.progress)) {
            QVERIFY(p.percent >= last);
            last = p.percent;
        }
        QCOMPARE(last, 100);
        QVERIFY(recorder.progress.size() >= 2 &&
                recorder.progress[recorder.progress.size() - 2].percent < 100);
    }

    void replacesOriginalsInTheirFolder()
    {
        const QString a = source(QStringLiteral("a.mp3"));
        // Mode 0640, which the result must carry once it replaces the original.
        QVERIFY(QFile::setPermissions(a, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadGroup));
        // A result renamed into place has a new inode, while one written over the original would
        // keep the old inode.
        const ino_t before = inodeOf(a);
        RunRecorder recorder;
        QVERIFY(runToEnd(requestReplacing({a}, 192), recorder));
        QCOMPARE(recorder.endMessage(), QStringLiteral("Done.\r1 of 1 files converted."));
        verifyConstantBitRate(a, 192, 3.0);
        QVERIFY(inodeOf(a) != before); // renamed into place, not written over
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(a).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0640)); // the original's permissions
        QCOMPARE(namesIn(m_src), QStringList{QStringLiteral("a.mp3")});
        QVERIFY(namesIn(m_out).isEmpty());
        verifyNothingLeft();
    }

    void taggedSourceConverts()
    {
        // sox carries the comments over as an ID3v2 tag before the frames of the result.
        const QString a = m_src + QStringLiteral("/tagged.mp3");
        // sox makes a 3 s source and writes its comment as an ID3v2 tag, so the source's first
        // frame lies after that tag.
        QVERIFY(
            runSox({QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
                    QStringLiteral("2"), QStringLiteral("-C"), QStringLiteral("-4.2"),
                    QStringLiteral("--comment"), QStringLiteral("Title=Tagged"), a, QStringLiteral("synth"),
                    QStringLiteral("3"), QStringLiteral("sine"), QStringLiteral("300-2000")}));
        // A first-frame offset above 0 means a tag comes before the audio, first in the source and
        // then in the result.
        QVERIFY(readMp3Frames(a).firstFrameOffset > 0);
        RunRecorder recorder;
        QVERIFY(runToEnd(requestInto(m_out, {a}), recorder));
        QCOMPARE(recorder.notConverted(), QStringList());
        const QString result = m_out + QStringLiteral("/tagged.mp3");
        verifyConstantBitRate(result, 128, 3.0);
        QVERIFY(readMp3Frames(result).firstFrameOffset > 0);
    }

    // Stand-in encoders that fail in the ways sox does; the original, and a file that stood at the
    // output path before, stay byte for byte as they were.
    void failingEncoderLosesNothing_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("replace");
        // Each case gives a row name, a script body and part of the reason that the end message
        // must contain.
        const struct {
            const char* name;
            QString body;
            QString reason;
        } cases[] = {
            {"half a file, exit 1", QStringLiteral("head -c 24000 '%1' > \"$out\"\nexit 1").arg(m_cbr128),
             QStringLiteral("the encoder could not convert it (the encoder ended with exit code 1)")},
            {"half a file, exit 0", QStringLiteral("head -c 24000 '%1' > \"$out\"").arg(m_cbr128),
             QStringLiteral("(the result is not a complete MP3 file: its last frame is cut short)")},
            {"FAIL line, exit 0",
             QStringLiteral("cp '%1' \"$out\"\necho \"sox FAIL sox: \\`$out' File write failed\" >&2")
                 .arg(m_cbr128),
             QStringLiteral("(the encoder failed: sox FAIL sox: `")},
            {"write warning",
             QStringLiteral("cp '%1' \"$out\"\necho 'sox WARN mp3: short write to output' >&2").arg(m_cbr128),
             QStringLiteral("(the encoder could not write the whole result: sox WARN mp3: short write")},
            {"variable bit rate", QStringLiteral("cp '%1' \"$out\"").arg(m_vbr),
             QStringLiteral("(the result is not at one constant bit rate")},
            {"another bit rate", QStringLiteral("cp '%1' \"$out\"").arg(m_cbr64),
             QStringLiteral("(the result is at 64 kbps instead of 128 kbps")},
            {"too short", QStringLiteral("cp '%1' \"$out\"").arg(m_short),
             QStringLiteral("(the result lasts 1.0 s")},
            {"nothing written", QStringLiteral("exit 0"), QStringLiteral("(the encoder wrote no result")},
            {"not MP3", QStringLiteral("echo hello > \"$out\""),
             QStringLiteral(
                 "(the result is not a complete MP3 file: it holds no MPEG layer III audio frames")},
            {"crash", QStringLiteral("kill -SEGV $$"), QStringLiteral("(the encoder stopped abnormally")},
            {"error line, exit 2", QStringLiteral("echo 'sox WARN something odd' >&2\nexit 2"),
             QStringLiteral("(the encoder failed: sox WARN something odd")},
        };
        // Each case runs twice: once replacing the original and once into m_out.
        for (const auto& c : cases) {
            QTest::addRow("%s, over the original", c.name) << c.body << c.reason << true;
            QTest::addRow("%s, into a folder", c.name) << c.body << c.reason << false;
        }
    }
    void failingEncoderLosesNothing()
    {
        QFETCH(QString, script);
        QFETCH(QString, reason);
        QFETCH(bool, replace);
        useEncoder(script);
        const QString a = source(QStringLiteral("a.mp3"));
        const QByteArray original = readAll(a);
        // When replacing, the run works on a itself, and this file in m_out must stay as it was
        // too.
        const QString standing = m_out + QStringLiteral("/a.mp3");
        QVERIFY(writeAll(standing, "a file that stood there before"));
        RunRecorder recorder;
        QVERIFY(runToEnd(replace ? requestReplacing({a}) : requestInto(m_out, {a}), recorder));

        QCOMPARE(readAll(a), original);
        QCOMPARE(readAll(standing), QByteArray("a file that stood there before"));
        QCOMPARE(namesIn(m_src), QStringList{QStringLiteral("a.mp3")});
        QCOMPARE(namesIn(m_out), QStringList{QStringLiteral("a.mp3")});
        const QString message = recorder.endMessage();
        // The message must list the file as not converted, with a reason that contains the case's
        // words.
        QVERIFY2(message.startsWith(QStringLiteral("Done.\r0 of 1 files converted.\r\rNot converted:\r") + a +
                                    QStringLiteral(": ")) &&
                     message.contains(reason),
                 qPrintable(message));
        // No step failed: a failing encoder fails only its own file.
        QVERIFY(recorder.errorReports.isEmpty());
        verifyNothingLeft();
    }

    void harmlessWarningsDoNotFail()
    {
        // Clipping is reported by sox as a warning; a name with "FAIL" or "write" in it is just a name.
        useEncoder(
            QStringLiteral("cp '%1' \"$out\"\necho \"sox WARN sox: \\`$out' output clipped 12 samples; "
                           "decrease volume?\" >&2")
                .arg(m_cbr128));
        RunRecorder recorder;
        // The source's name contains both FAIL and write, and the warning line quotes it.
        QVERIFY(runToEnd(requestInto(m_out, {source(QStringLiteral("EPIC FAIL rewrite.mp3"))}), recorder));
        QCOMPARE(recorder.notConverted(), QStringList());
        QCOMPARE(namesIn(m_out), QStringList{QStringLiteral("EPIC FAIL rewrite.mp3")});
    }

    // Names that sox would expand as patterns are taken literally.
    void wildcardNamesAreLiteral()
    {
        const QString bracket = source(QStringLiteral("Song [1].mp3"));
        // This file lasts 1 s, so a result lasting 1 s would show that it was read in place of the
        // bracketed file.
        const QString plain = source(QStringLiteral("Song 1.mp3"), m_short); // what "[1]" would match
        const QString star = source(QStringLiteral("Take *.mp3"));
        const QByteArray plainBytes = readAll(plain);
        RunRecorder recorder;
        QVERIFY(runToEnd(requestReplacing({bracket, star}), recorder));
        QCOMPARE(recorder.notConverted(), QStringList());
        verifyConstantBitRate(bracket, 128, 3.0); // its own 3 s, not the 1 s of the other file
        verifyConstantBitRate(star, 128, 3.0);
        QCOMPARE(readAll(plain), plainBytes);
    }

    // The real sox on a really full disk: it prints a FAIL line, exits with 0 and leaves a cut file.
    void fullDiskLosesNothing_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("over the original") << true;
        QTest::newRow("into a folder") << false;
    }
    void fullDiskLosesNothing()
    {
        QFETCH(bool, replace);
        const QString small = m_work->filePath(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(small));
        // Room for the original (or a file that stood at the output path) and a third of a result.
        const qint64 room = (replace ? QFileInfo(m_vbr).size() : 0) + 20 * 1024;
        // The room is rounded up to 4 KiB blocks and given in KiB: 20480 bytes give (20480 + 4095)
        // / 4096 = 5 blocks, so "size=20k".
        const SmallFileSystem fileSystem(small, QStringLiteral("size=%1k").arg((room + 4095) / 4096 * 4));
        if (!fileSystem.mounted())
            QSKIP("a small file system cannot be mounted here");

        // When replacing, the original lies on the small file system. Into a folder, the original
        // stays in the source folder and only the result goes to the small one.
        const QString a = replace ? small + QStringLiteral("/a.mp3") : source(QStringLiteral("a.mp3"));
        QVERIFY(replace ? QFile::copy(m_vbr, a) : true);
        const QByteArray original = readAll(a);
        // When replacing, this is the original's own path, so both checks read the same file.
        const QString standing = small + QStringLiteral("/a.mp3");
        if (!replace)
            QVERIFY(writeAll(standing, "a file that stood there before"));
        const QByteArray standingBytes = readAll(standing);
        RunRecorder recorder;
        QVERIFY(runToEnd(replace ? requestReplacing({a}) : requestInto(small, {a}), recorder));

        QCOMPARE(readAll(a), original);
        QCOMPARE(readAll(standing), standingBytes);
        QCOMPARE(namesIn(small), QStringList{QStringLiteral("a.mp3")});
        // The reason is the full disk, whichever way the encoder failed.
        QCOMPARE(recorder.notConverted(), QStringList{a + QStringLiteral(": the disk is full")});
    }

    // An output folder that is the originals' own folder, however it is spelled, or that holds a
    // link or a hard link to an original, never replaces the original: the result takes "(2)",
    // with Overwrite too, and Skip leaves the file.
    void originalsInTheOutputFolderAreNeverReplaced_data()
    {
        QTest::addColumn<QString>("folderForm");
        QTest::addColumn<QString>("ifExists");
        // Three modes times six folder forms make 18 rows.
        for (const char* mode : {"Rename", "Overwrite", "Skip"}) {
            for (const char* form : {"same", "link", "dot", "double", "symlink inside", "hard link inside"})
                QTest::addRow("%s, %s", form, mode) << QString::fromLatin1(form) << QString::fromLatin1(mode);
        }
    }
    void originalsInTheOutputFolderAreNeverReplaced()
    {
        QFETCH(QString, folderForm);
        QFETCH(QString, ifExists);
        const QString a = source(QStringLiteral("a.mp3"));
        const QByteArray original = readAll(a);
        QString folder = m_src;
        // Where the original can be reached inside the output folder: the original itself, or the
        // link made below.
        QString inside = a; // the name in the output folder that stands for the original
        if (folderForm == QLatin1String("link")) {
            folder = m_work->filePath(QStringLiteral("link"));
            QVERIFY(QFile::link(m_src, folder));
        } else if (folderForm == QLatin1String("dot")) {
            // "/." and a doubled slash are other spellings of the same folder.
            folder = m_src + QStringLiteral("/.");
        } else if (folderForm == QLatin1String("double")) {
            folder = m_work->path() + QStringLiteral("//src");
        } else if (folderForm == QLatin1String("symlink inside")) {
            folder = m_out;
            inside = m_out + QStringLiteral("/a.mp3");
            QVERIFY(QFile::link(a, inside));
        } else if (folderForm == QLatin1String("hard link inside")) {
            folder = m_out;
            inside = m_out + QStringLiteral("/a.mp3");
            // A hard link is another name for the same file, and nothing in its path shows the
            // link.
            QCOMPARE(::link(QFile::encodeName(a).constData(), QFile::encodeName(inside).constData()), 0);
        }
        // The folder where the results land, whichever way the output folder was spelled.
        const QString realFolder = getFolderPart(inside);
        ConversionRequest request = requestInto(folder, {a}, 96);
        request.ifExists = ifExistsFromText(ifExists);
        RunRecorder recorder;
        QVERIFY(runToEnd(request, recorder));
        QCOMPARE(readAll(a), original);
        QCOMPARE(readAll(inside), original);
        // Skip leaves the file out with a reason, while Rename and Overwrite both give "a
        // (2).mp3".
        if (request.ifExists == IfExists::Skip) {
            QCOMPARE(
                recorder.notConverted(),
                QStringList{a + QStringLiteral(": a file of that name is already in the output folder")});
            QCOMPARE(namesIn(realFolder), QStringList{QStringLiteral("a.mp3")});
        } else {
            QCOMPARE(recorder.notConverted(), QStringList());
            // The result is saved under another name even with Overwrite, because the name already
            // taken is the original's.
            QVERIFY(recorder.outcomes[0].savedUnderAnotherName);
            verifyConstantBitRate(realFolder + QStringLiteral("a (2).mp3"), 96, 3.0);
            QCOMPARE(namesIn(realFolder),
                     (QStringList{QStringLiteral("a (2).mp3"), QStringLiteral("a.mp3")}));
        }
    }

    // With Overwrite, an original spelled through a link to the output folder is still an original.
    void overwriteKeepsOriginalsSpelledThroughALink()
    {
        const QString a = source(QStringLiteral("a.mp3"));
        const QString inOut = m_out + QStringLiteral("/a.mp3");
        // out/a.mp3 is the 1 s file, and it is also a source, listed through the link.
        QVERIFY(QFile::copy(m_short, inOut));
        const QString outLink = m_work->filePath(QStringLiteral("outlink"));
        QVERIFY(QFile::link(m_out, outLink));
        const QString throughLink = outLink + QStringLiteral("/a.mp3");
        ConversionRequest request = requestInto(m_out, {a, throughLink});
        request.ifExists = IfExists::Overwrite;
        RunRecorder recorder;
        QVERIFY(runToEnd(request, recorder));
        QCOMPARE(recorder.notConverted(), QStringList());
        // Neither result takes the name out/a.mp3. The result of src/a.mp3 takes (2), the linked
        // source's result takes (3), and out/a.mp3 keeps its 1 s bytes.
        QCOMPARE(namesIn(m_out), (QStringList{QStringLiteral("a (2).mp3"), QStringLiteral("a (3).mp3"),
                                              QStringLiteral("a.mp3")}));
        verifyConstantBitRate(m_out + QStringLiteral("/a (2).mp3"), 128, 3.0); // src/a.mp3
        verifyConstantBitRate(m_out + QStringLiteral("/a (3).mp3"), 128, 1.0); // out/a.mp3
        QCOMPARE(readAll(inOut), readAll(m_short));
    }

    void filesThatCannotBeConvertedAreListedWithAReason()
    {
        const QString good = source(QStringLiteral("good.mp3"));
        const QString pipe = m_src + QStringLiteral("/pipe.mp3");
        // A named pipe exists but is not a regular file.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const QString folder = m_src + QStringLiteral("/folder.mp3");
        QVERIFY(QDir().mkdir(folder));
        // This file is never created.
        const QString missing = m_src + QStringLiteral("/missing.mp3");
        const QString text = m_src + QStringLiteral("/text.mp3");
        QVERIFY(writeAll(text, QByteArray("not audio\n").repeated(50)));
        // Cut in the middle: its Xing frame still announces 3 s. sox would convert it and exit 0.
        const QString cut = m_src + QStringLiteral("/cut.mp3");
        // The first half of the VBR fixture's bytes.
        QVERIFY(writeAll(cut, readAll(m_vbr).left(int(QFileInfo(m_vbr).size() / 2))));
        const QByteArray cutBytes = readAll(cut);
        RunRecorder recorder;
        QVERIFY(runToEnd(requestInto(m_out, {missing, pipe, folder, text, cut, good}), recorder));
        const QString notRegular =
            QStringLiteral(": it is not a regular file (a folder, a pipe or a device)");
        // The reasons come in list order, and the good file has none.
        QCOMPARE(recorder.notConverted(),
                 (QStringList{missing + QStringLiteral(": the file no longer exists"), pipe + notRegular,
                              folder + notRegular, text + QStringLiteral(": not an MP3 file"),
                              cut + QStringLiteral(": damaged or incomplete")}));
        QCOMPARE(namesIn(m_out), QStringList{QStringLiteral("good.mp3")});
        QCOMPARE(readAll(cut), cutBytes);
        // All six listed files count, and one of them was converted.
        QVERIFY(recorder.endMessage().startsWith(QStringLiteral("Done.\r1 of 6 files converted.")));
    }

    // MP3 audio the encoder cannot read is named for what it is, and its original stays untouched.
    void unusualMp3sAreNamedTruly_data()
    {
        QTest::addColumn<QStringList>("tool");
        QTest::addColumn<QString>("reason");
        // The placeholders IN, MP3 and OUT in a tool's arguments are replaced below by real paths.
        QTest::newRow("free format") << QStringList{QStringLiteral("lame"),         QStringLiteral("--quiet"),
                                                    QStringLiteral("--freeformat"), QStringLiteral("-b"),
                                                    QStringLiteral("400"),          QStringLiteral("IN"),
                                                    QStringLiteral("OUT")}
                                     << QStringLiteral(
                                            "free-format MP3 (no fixed frame size) is not supported");
        QTest::newRow("MP3 in a WAV file")
            << QStringList{QStringLiteral("ffmpeg"), QStringLiteral("-v"),  QStringLiteral("error"),
                           QStringLiteral("-i"),     QStringLiteral("MP3"), QStringLiteral("-c:a"),
                           QStringLiteral("copy"),   QStringLiteral("-f"),  QStringLiteral("wav"),
                           QStringLiteral("OUT")}
            << QStringLiteral("an MP3 stream inside a WAV file");
    }
    void unusualMp3sAreNamedTruly()
    {
        QFETCH(QStringList, tool);
        QFETCH(QString, reason);
        const QString wav = m_src + QStringLiteral("/tone.wav");
        QVERIFY(runSox({QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                        QStringLiteral("-c"), QStringLiteral("2"), wav, QStringLiteral("synth"),
                        QStringLiteral("2"), QStringLiteral("sine"), QStringLiteral("440")}));
        const QString unusual = m_src + QStringLiteral("/unusual.mp3");
        // replaceInStrings replaces text inside each argument, and no other argument holds these
        // capital words.
        tool.replaceInStrings(QStringLiteral("IN"), wav);
        tool.replaceInStrings(QStringLiteral("MP3"), m_vbr);
        tool.replaceInStrings(QStringLiteral("OUT"), unusual);
        // The first entry names the program, and the rest are its arguments.
        const QString program = tool.takeFirst();
        QVERIFY(runTool(program, tool));
        const QByteArray before = readAll(unusual);
        // The tool wrote something, so the reason must come from the file's content.
        QVERIFY(!before.isEmpty());
        RunRecorder recorder;
        QVERIFY(runToEnd(requestInto(m_out, {unusual}), recorder));
        // The reason names the kind of audio the file holds rather than a general failure.
        QCOMPARE(recorder.notConverted(), QStringList{unusual + QStringLiteral(": ") + reason});
        QCOMPARE(namesIn(m_out), QStringList());
        QCOMPARE(readAll(unusual), before);
    }

    void longNamesStillConvert()
    {
        // é takes two bytes in UTF-8, so 125 × 2 + 4 = 254.
        const QString name = QString(125, QChar(0xE9)) + QStringLiteral(".mp3"); // 254 bytes
        const QString a = source(name);
        QVERIFY(QFileInfo::exists(a));
        RunRecorder recorder;
        QVERIFY(runToEnd(requestReplacing({a}), recorder));
        QCOMPARE(recorder.notConverted(), QStringList());
        verifyConstantBitRate(a, 128, 3.0);
        // Only the name itself is left, with its content replaced in place.
        QCOMPARE(namesIn(m_src), QStringList{name});
    }

    void encoderIsStagedForTheRunOnly()
    {
        const QString log = m_work->filePath(QStringLiteral("log"));
        // The script logs $0, the path it was started as, and then writes a 128 kbps copy.
        useEncoder(QStringLiteral("echo \"$0\" >> '%1'\ncp '%2' \"$out\"").arg(log, m_cbr128));
        RunRecorder recorder;
        QVERIFY(
            runToEnd(requestInto(m_out, {source(QStringLiteral("a.mp3")), source(QStringLiteral("b.mp3"))}),
                     recorder));
        QCOMPARE(recorder.notConverted(), QStringList());
        const QStringList started =
            QString::fromUtf8(readAll(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Two files mean two starts, and both came from the same staged copy.
        QCOMPARE(started.size(), 2);
        QCOMPARE(started[0], started[1]);
        // The copy lies in a run folder inside the tool folder, and verifyNothingLeft then shows
        // that folder removed.
        QVERIFY2(started[0].startsWith(encoderToolFolder() + QStringLiteral("/run-")),
                 qPrintable(started[0]));
        verifyNothingLeft();
    }

    // Two runs at once (as two instances would) each use their own tool and convert every file.
    void twoRunsAtOnceBothConvertEverything()
    {
        QStringList first, second;
        for (int i = 0; i < 3; ++i) {
            first.append(source(QStringLiteral("a%1.mp3").arg(i)));
            second.append(source(QStringLiteral("b%1.mp3").arg(i)));
        }
        RunRecorder r1, r2;
        // Both runs write into m_out at the same time, one file at a time each.
        ConversionRun run1(r1), run2(r2);
        // run1 is started directly; runToEnd drives run2, and the test then waits for run1 to end.
        run1.start(requestInto(m_out, first, 128, 1));
        QVERIFY(runToEnd(requestInto(m_out, second, 128, 1), r2, &run2));
        QTRY_VERIFY_WITH_TIMEOUT(r1.ended, 60000);
        QCOMPARE(r1.notConverted(), QStringList());
        QCOMPARE(r2.notConverted(), QStringList());
        // Three plus three names, none replacing another, because all six sources have different
        // names.
        QCOMPARE(namesIn(m_out).size(), 6);
        verifyNothingLeft();
    }

    void stagingFailureConvertsNothing_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<int>("line");
        // The number that the single error report must start with, before its "|".
        QTest::newRow("no encoder") << QStringLiteral("missing") << 110;
        QTest::newRow("unsafe folder") << QStringLiteral("link") << 112;
    }
    void stagingFailureConvertsNothing()
    {
        QFETCH(QString, problem);
        QFETCH(int, line);
        // An encoder path that does not exist.
        if (problem == QLatin1String("missing"))
            qputenv("QUILLMOOR_SOX", "/nonexistent/sox");
        else
            QVERIFY(QFile::link(m_work->path(), encoderToolFolder()));
        const QString a = source(QStringLiteral("a.mp3"));
        const QByteArray before = readAll(a);
        RunRecorder recorder;
        QVERIFY(runToEnd(requestReplacing({a}), recorder));
        // One step failed and was reported once, and the file is listed as not converted.
        QCOMPARE(recorder.errorReports.size(), 1);
        QVERIFY2(recorder.errorReports[0].startsWith(QStringLiteral("%1|").arg(line)),
                 qPrintable(recorder.errorReports[0]));
        QCOMPARE(recorder.notConverted(),
                 QStringList{a + QStringLiteral(": the encoder could not be prepared")});
        QCOMPARE(readAll(a), before);
        QCOMPARE(namesIn(m_src), QStringList{QStringLiteral("a.mp3")});
    }

    // A temporary folder that another user could rearrange is refused before anything runs.
    void temporaryFolderOpenToOthersIsRefused()
    {
        const QString open = m_work->filePath(QStringLiteral("open"));
        QVERIFY(QDir().mkpath(open));
        // Open to every user, with no sticky bit.
        QCOMPARE(::chmod(QFile::encodeName(open).constData(), 0777), 0);
        // The run takes its temporary folder from TMPDIR.
        qputenv("TMPDIR", QFile::encodeName(open));
        const QString a = source(QStringLiteral("a.mp3"));
        RunRecorder recorder;
        QVERIFY(runToEnd(requestReplacing({a}), recorder));
        QCOMPARE(recorder.errorReports.size(), 1);
        QVERIFY2(recorder.errorReports[0].startsWith(QStringLiteral("112|The temporary folder ")) &&
                     recorder.errorReports[0].contains(QStringLiteral("no sticky bit")),
                 qPrintable(recorder.errorReports[0]));
        // Refused before anything was created in the folder.
        QVERIFY(namesIn(open).isEmpty());
        // With the sticky bit set, the same folder is accepted.
        QCOMPARE(::chmod(QFile::encodeName(open).constData(), 01777), 0); // sticky: accepted
        RunRecorder again;
        QVERIFY(runToEnd(requestReplacing({a}), again));
        QCOMPARE(again.notConverted(), QStringList());
    }

    void outputFolderProblemsAreNamed_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::newRow("read-only") << QStringLiteral("read-only");
        QTest::newRow("missing") << QStringLiteral("missing");
    }
    void outputFolderProblemsAreNamed()
    {
        QFETCH(QString, problem);
        const QString folder = m_work->filePath(QStringLiteral("target"));
        // The missing case keeps this reason, because its folder is never made.
        QString expected = QStringLiteral(": the output folder no longer exists");
        if (problem == QLatin1String("read-only")) {
            QVERIFY(QDir().mkpath(folder));
            expected = QStringLiteral(": no permission to write in ") + folder;
        }
        // Root writes anywhere; a file system mounted read-only stops it too.
        const SmallFileSystem readOnly(problem == QLatin1String("read-only") ? folder : QString(),
                                       QStringLiteral("ro,size=64k"));
        // Without a read-only mount, root would write anyway, so the test is skipped for root; any
        // other user gets a folder they may only read and enter.
        if (problem == QLatin1String("read-only") && !readOnly.mounted()) {
            if (::geteuid() == 0)
                QSKIP("a read-only file system cannot be mounted here");
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        }
        const QString a = source(QStringLiteral("a.mp3"));
        RunRecorder recorder;
        QVERIFY(runToEnd(requestInto(folder, {a}), recorder));
        QCOMPARE(recorder.notConverted(), QStringList{a + expected});
        QCOMPARE(namesIn(m_src), QStringList{QStringLiteral("a.mp3")});
    }

    // An interrupted download: a long tagged file whose last frame is cut short is listed at once,
    // without a search through the whole file for audio.
    void interruptedDownloadIsListedAsIncomplete()
    {
        const QString full = m_work->filePath(QStringLiteral("long.mp3"));
        // 1200 s at 8 kHz mono, which makes a long file.
        QVERIFY(runSox({QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("8000"),
                        QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-C"),
                        QStringLiteral("-4.2"), full, QStringLiteral("synth"), QStringLiteral("1200"),
                        QStringLiteral("sine"), QStringLiteral("300-2000")}));
        const QByteArray audio = readAll(full);
        const QString cut = m_src + QStringLiteral("/download.mp3");
        // A 4000-byte ID3v2 tag, then the audio with its last 300 bytes missing.
        QVERIFY(writeAll(cut, id3v2Tag(4000) + audio.left(audio.size() - 300)));
        QVERIFY(!audioStartAfterBrokenTag(cut)); // its tag is sound
        RunRecorder recorder;
        QVERIFY(runToEnd(requestReplacing({cut}), recorder));
        // The file is listed as damaged even though its tag is sound.
        QCOMPARE(recorder.notConverted(), QStringList{cut + QStringLiteral(": damaged or incomplete")});
    }

    void jobCounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("jobs");
        QTest::newRow("one") << QStringLiteral("1") << 1;
        // Spaces are trimmed, and 64 is the largest count accepted.
        QTest::newRow("most") << QStringLiteral(" 64 ") << 64;
        // Zero, 65, words and empty text all fall back to the default.
        QTest::newRow("zero") << QStringLiteral("0") << defaultJobCount();
        QTest::newRow("too many") << QStringLiteral("65") << defaultJobCount();
        QTest::newRow("junk") << QStringLiteral("four") << defaultJobCount();
        QTest::newRow("unset") << QString() << defaultJobCount();
    }
    void jobCounts()
    {
        QFETCH(QString, text);
        QFETCH(int, jobs);
        QCOMPARE(jobCountFromText(text), jobs);
        // The default is the ideal thread count, and at least 1.
        QCOMPARE(defaultJobCount(), std::max(1, QThread::idealThreadCount()));
    }

    // Stop: running children end at once, nothing half-done stays, finished results stay.
    void stopEndsTheRunAndLosesNothing()
    {
        // The first child to start converts at once; every other says it runs, then waits longer than
        // any test may take: only a stop ends it.
        const QString first = m_work->filePath(QStringLiteral("first"));
        const QString children = m_work->filePath(QStringLiteral("children"));
        // mkdir succeeds only once, so only the first child converts. Each later child writes its
        // pid and then execs sleep, which keeps the same pid for kill to find.
        useEncoder(QStringLiteral("if ! mkdir '%2' 2>/dev/null; then echo $$ >> '%3'; exec sleep 600; fi\n"
                                  "cp '%1' \"$out\"")
                       .arg(m_cbr128, first, children));
        QStringList files;
        QMap<QString, QByteArray> originals;
        for (int i = 0; i < 5; ++i) {
            files.append(source(QStringLiteral("a%1.mp3").arg(i)));
            originals[files.last()] = readAll(files.last());
        }
        RunRecorder recorder;
        ConversionRun run(recorder);
        run.setStopGraceMilliseconds(200);
        // Stopped once the first file is converted and another one's encoder runs.
        QTimer stopWhenEncoding;
        stopWhenEncoding.setInterval(10);
        // Polls every 10 ms, and once a waiting child has written its pid, stops the timer and the
        // run.
        QObject::connect(&stopWhenEncoding, &QTimer::timeout, &run, [&] {
            if (readAll(children).isEmpty())
                return;
            stopWhenEncoding.stop();
            run.stop();
        });
        // Polling starts when the first file has been converted.
        recorder.onFileFinished = [&](const FileOutcome& o) {
            if (o.converted)
                stopWhenEncoding.start();
        };
        // With two jobs, one child converts while the other waits until the stop.
        QVERIFY(runToEnd(requestReplacing(files, 128, 2), recorder, &run));
        QVERIFY(recorder.stopped);
        // The waiting children were ended, not left to run: none is left once the run is over.
        const QList<QByteArray> pids = readAll(children).trimmed().split('\n');
        QVERIFY(!pids.isEmpty());
        // kill with signal 0 only checks for the process, and ESRCH means it no longer exists.
        for (const QByteArray& pid : pids)
            QVERIFY2(::kill(pid_t(pid.toInt()), 0) != 0 && errno == ESRCH, pid.constData());
        QCOMPARE(recorder.outcomes.size(), 5);
        int converted = 0;
        for (const FileOutcome& outcome : recorder.outcomes) {
            if (outcome.converted) {
                ++converted;
                verifyConstantBitRate(outcome.source, 128, 3.0);
            } else {
                QCOMPARE(readAll(outcome.source), originals[outcome.source]);
                // Every file except the converted one is untouched and carries this reason.
                QCOMPARE(plainReason(outcome.failure), QStringLiteral("stopped before it was converted"));
            }
        }
        QCOMPARE(converted, 1);
        QVERIFY(recorder.endMessage().startsWith(QStringLiteral("Stopped.\r1 of 5 files converted.")));
        verifyNothingLeft();
    }

    void abortNowLeavesNothingBehind()
    {
        // Says it runs, then waits longer than any test may take: only ending it ends it.
        const QString pidFile = m_work->filePath(QStringLiteral("encoder.pid"));
        useEncoder(QStringLiteral("echo $$ > '%1'\nexec sleep 600").arg(pidFile));
        const QString a = source(QStringLiteral("a.mp3"));
        const QByteArray before = readAll(a);
        RunRecorder recorder;
        ConversionRun run(recorder);
        // Started without runToEnd, so the test keeps control and can abort.
        run.start(requestReplacing({a}));
        // Waits until the script has written its pid, so the child is surely running.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pidFile).size() > 0, 120000);
        const pid_t child = pid_t(readAll(pidFile).trimmed().toInt());
        QFile::remove(pidFile);
        run.abortNow();
        // abortNow has ended the run by the time it returns.
        QVERIFY(!run.isRunning());
        // Ended, not left to run; on a loaded machine the system may take a moment to let it go.
        QTRY_VERIFY_WITH_TIMEOUT(::kill(child, 0) != 0 && errno == ESRCH, 120000);
        QCOMPARE(readAll(a), before);
        verifyNothingLeft();
    }

    // Its owner may delete a run while its encoders and workers are busy: they end with it, nothing
    // of the run is heard afterwards, and nothing is left behind.
    void runDeletedWhileBusyEndsWithIt()
    {
        const QString pidFile = m_work->filePath(QStringLiteral("encoder.pid"));
        useEncoder(QStringLiteral("echo $$ > '%1'\nexec sleep 600").arg(pidFile));
        QStringList files;
        QMap<QString, QByteArray> originals;
        for (int i = 0; i < 4; ++i) {
            files.append(source(QStringLiteral("a%1.mp3").arg(i)));
            originals[files.last()] = readAll(files.last());
        }
        RunRecorder recorder;
        auto run = std::make_unique<ConversionRun>(recorder);
        // One job, so a single child sleeps.
        run->start(requestReplacing(files, 128, 1));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pidFile).size() > 0, 120000);
        const pid_t child = pid_t(readAll(pidFile).trimmed().toInt());
        // The run is deleted while its child sleeps.
        run.reset();
        // Whatever its workers had sent is dropped with it.
        QCoreApplication::sendPostedEvents();
        QVERIFY(!recorder.ended);
        QVERIFY(recorder.finishedFiles.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(::kill(child, 0) != 0 && errno == ESRCH, 120000);
        for (const QString& file : files)
            QCOMPARE(readAll(file), originals[file]);
        verifyNothingLeft();
    }

    // The run is going until its observer hears of its end, also once its files are done: whoever
    // asks it meanwhile (the window's Start button) starts no second run yet.
    void runIsGoingUntilItsEndIsHeard()
    {
        useEncoder(QStringLiteral("cp '%1' \"$out\"").arg(m_cbr128));
        RunRecorder recorder;
        ConversionRun run(recorder);
        QList<bool> going; // at the last progress report, then just after it: whether the end was heard
        // At 100%, records isRunning, then queues a second check to run after this report.
        recorder.onProgress = [&](const RunProgress& progress) {
            if (progress.percent < 100)
                return;
            going << run.isRunning();
            QMetaObject::invokeMethod(
                &run, [&] { going << run.isRunning() << recorder.ended; }, Qt::QueuedConnection);
        };
        QVERIFY(runToEnd(requestInto(m_out, {source(QStringLiteral("a.mp3"))}), recorder, &run));
        // At 100% and just after it, the run is still going and its end has not yet been heard.
        QCOMPARE(going, (QList<bool>{true, true, false}));
        QVERIFY(!run.isRunning());
    }

    // Final names are decided in list order: nothing overwrites another file or an earlier result.
    void resultsNeverOverwriteEachOther_data()
    {
        QTest::addColumn<QString>("ifExists");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("rename") << QStringLiteral("Rename")
                                << QStringList{QStringLiteral("01 Intro (2).mp3"),
                                               QStringLiteral("01 Intro (3).mp3"),
                                               QStringLiteral("01 Intro.mp3")};
        // Unknown text reads as Rename, and case is ignored, as "overwrite" shows.
        QTest::newRow("junk means rename")
            << QStringLiteral("whatever")
            << QStringList{QStringLiteral("01 Intro (2).mp3"), QStringLiteral("01 Intro (3).mp3"),
                           QStringLiteral("01 Intro.mp3")};
        QTest::newRow("skip") << QStringLiteral("Skip") << QStringList{QStringLiteral("01 Intro.mp3")};
        QTest::newRow("overwrite") << QStringLiteral("overwrite")
                                   << QStringList{QStringLiteral("01 Intro (2).mp3"),
                                                  QStringLiteral("01 Intro.mp3")};
    }
    void resultsNeverOverwriteEachOther()
    {
        QFETCH(QString, ifExists);
        QFETCH(QStringList, names);
        QVERIFY(QDir().mkpath(m_src + QStringLiteral("/A")) && QDir().mkpath(m_src + QStringLiteral("/B")));
        // Two sources with the same name in different folders, one lasting 3 s and one lasting 1
        // s.
        const QString a = source(QStringLiteral("A/01 Intro.mp3"));
        const QString b = source(QStringLiteral("B/01 Intro.mp3"), m_short);
        const QString standing = m_out + QStringLiteral("/01 Intro.mp3");
        // A file the user already has in the output folder.
        QVERIFY(writeAll(standing, "the user's own file"));
        ConversionRequest request = requestInto(m_out, {a, b}, 128, 2);
        request.ifExists = ifExistsFromText(ifExists);
        RunRecorder recorder;
        QVERIFY(runToEnd(request, recorder));
        // Rename numbers both results. Skip leaves only the user's file. Overwrite puts A's result
        // over the user's file and numbers B's, so one result never replaces another.
        QCOMPARE(namesIn(m_out), names);
        const QString message = recorder.endMessage();
        if (request.ifExists == IfExists::Rename) {
            QCOMPARE(readAll(standing), QByteArray("the user's own file"));
            verifyConstantBitRate(m_out + QStringLiteral("/01 Intro (2).mp3"), 128, 3.0); // A's audio
            verifyConstantBitRate(m_out + QStringLiteral("/01 Intro (3).mp3"), 128, 1.0); // B's audio
            QVERIFY2(message.contains(QStringLiteral("Saved under another name:\r") + a +
                                      QStringLiteral(" as 01 Intro (2).mp3\r") + b +
                                      QStringLiteral(" as 01 Intro (3).mp3")),
                     qPrintable(message));
        } else if (request.ifExists == IfExists::Skip) {
            QCOMPARE(readAll(standing), QByteArray("the user's own file"));
            const QString reason = QStringLiteral(": a file of that name is already in the output folder");
            QCOMPARE(recorder.notConverted(), (QStringList{a + reason, b + reason}));
        } else {
            verifyConstantBitRate(standing, 128, 3.0); // A's result over the file that was there
            verifyConstantBitRate(m_out + QStringLiteral("/01 Intro (2).mp3"), 128, 1.0);
        }
        verifyNothingLeft();
        // A second run into the same folder never replaces the first run's results.
        if (request.ifExists == IfExists::Rename) {
            const QByteArray first = readAll(m_out + QStringLiteral("/01 Intro (2).mp3"));
            RunRecorder again;
            // (2) and (3) are taken, so the new result is named (4).
            QVERIFY(runToEnd(requestInto(m_out, {a}), again));
            QCOMPARE(readAll(m_out + QStringLiteral("/01 Intro (2).mp3")), first);
            QVERIFY(QFileInfo::exists(m_out + QStringLiteral("/01 Intro (4).mp3")));
        }
    }

    // Planning keeps the next free number of each name: files sharing one name take the numbers
    // in list order, past names already taken, without trying the taken ones again.
    void planningNumbersEachNameOnce()
    {
        QStringList files;
        for (int i = 0; i < 5; ++i) {
            // Five sources, all named 01.mp3, each in its own folder; planning does not need the
            // files to exist.
            QVERIFY(QDir().mkpath(m_src + QStringLiteral("/%1").arg(i)));
            files.append(m_src + QStringLiteral("/%1/01.mp3").arg(i));
        }
        // The name with (3) is taken before planning starts.
        QVERIFY(writeAll(m_out + QStringLiteral("/01 (3).mp3"), "taken"));
        const QList<PlannedOutput> plans = planOutputs(requestInto(m_out, files));
        QStringList names;
        for (const PlannedOutput& plan : plans)
            names.append(getFileNamePart(plan.outputPath));
        // The first file keeps its name and the second takes 2; 3 is passed over, so the rest take
        // 4, 5 and 6.
        QCOMPARE(names, (QStringList{QStringLiteral("01.mp3"), QStringLiteral("01 (2).mp3"),
                                     QStringLiteral("01 (4).mp3"), QStringLiteral("01 (5).mp3"),
                                     QStringLiteral("01 (6).mp3")}));
        QCOMPARE(plans[2].number, 4);
        QVERIFY(!plans[0].savedUnderAnotherName && plans[1].savedUnderAnotherName);
    }

    // A numbered name that cannot fit in one file name fails its file (it never loops), and a
    // stopped planning stops every file it has not planned.
    void planningFailsOrStopsInsteadOfLooping()
    {
        // The name is "a." plus 252 e: 254 bytes, nearly all of it extension. Even with the base
        // cut away, the extension plus " (2)" comes to 257 bytes.
        const QString longExtension = QStringLiteral("a.") + QString(252, QLatin1Char('e')); // 254 bytes
        const QString a = m_src + QLatin1Char('/') + longExtension;
        // The plain name is taken, so the file would need a number.
        QVERIFY(writeAll(m_out + QLatin1Char('/') + longExtension, "taken"));
        const QList<PlannedOutput> plans = planOutputs(requestInto(m_out, {a}));
        QCOMPARE(plans.size(), 1);
        QCOMPARE(plainReason(plans[0].failure), QStringLiteral("its name is too long for the output folder"));
        QVERIFY(plans[0].outputPath.isEmpty());

        // Already stopped, so planning plans nothing.
        const std::atomic<bool> stopped{true};
        const QList<PlannedOutput> none =
            planOutputs(requestInto(m_out, {a, source(QStringLiteral("b.mp3"))}), &stopped);
        // There is still one result per file, each marked Stopped.
        QCOMPARE(none.size(), 2);
        for (const PlannedOutput& plan : none)
            QCOMPARE(plan.failure.kind, FailureKind::Stopped);
    }

    // sox ends its progress display without a line break before a failure: the failure still counts.
    void failureAfterTheProgressDisplayIsRead()
    {
        // The progress display, followed on the same line by the FAIL message with the program's
        // path before it.
        const QByteArray output =
            "In:0.00% 00:00:00.00 [00:00:30.04] Out:0     [      |      ]        Clip:0    "
            "/tmp/x/sox FAIL sox: `out.mp3' File write failed: Unknown error -1\n"
            "Done.\n";
        // The progress part and the program's path are dropped, and each message becomes a line of
        // its own.
        QCOMPARE(encoderMessageLines(output),
                 (QStringList{QStringLiteral("sox FAIL sox: `out.mp3' File write failed: Unknown error -1"),
                              QStringLiteral("Done.")}));
        // Progress alone leaves no message.
        QCOMPARE(messageAfterProgress(QStringLiteral("In:12.5% 00:00:01.00 [00:00:07.00] Out:44.1k")),
                 QString());
    }

    // One file under several names is converted once; another name is not a failure, and a hard link
    // is called what it is.
    void fileListedTwiceIsConvertedOnce()
    {
        const QString a = source(QStringLiteral("a.mp3"));
        // The same file under the same name, spelled with "/./".
        const QString sameName = m_src + QStringLiteral("/./a.mp3");
        const QString hardLink = m_src + QStringLiteral("/b.mp3");
        QVERIFY(::link(QFile::encodeName(a).constData(), QFile::encodeName(hardLink).constData()) == 0);
        RunRecorder recorder;
        QVERIFY(runToEnd(requestReplacing({a, sameName, hardLink}), recorder));
        QVERIFY(recorder.outcomes[0].converted);
        QCOMPARE(recorder.notConverted(),
                 (QStringList{sameName + QStringLiteral(": listed twice (it is converted once)"),
                              hardLink + QStringLiteral(": the same file as ") + a +
                                  QStringLiteral(" (a hard link): converted once")}));
        // The other names count as having gone well, not as failures.
        QVERIFY(std::all_of(recorder.outcomes.cbegin(), recorder.outcomes.cend(), wentWell));
        const QString message = recorder.endMessage();
        // 1 of 1, because the three names are one file.
        QVERIFY2(message.startsWith(QStringLiteral("Done.\r1 of 1 files converted.")) &&
                     message.contains(QStringLiteral("\r\rOther names of files in the list:\r")),
                 qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("Not converted")), qPrintable(message));
        verifyConstantBitRate(a, 128, 3.0);
    }

    // What a run that was killed (its lock is free) left, a private folder with a partial result, goes
    // with the next run, as its journal lists it; a name that only looks like one stays.
    void staleTemporaryResultsAreRemoved()
    {
        // Builds a run folder as an earlier run would have, then records the debris in its journal
        // and frees its lock.
        prepareEncoderToolFolder();
        const QString killed = createRunFolder();
        const QString debris = QStringLiteral(".quillmoor-1-aaaaaa");
        // The debris is a private 0700 folder holding a partial result.
        QVERIFY(QDir(m_out).mkdir(debris) &&
                ::chmod(QFile::encodeName(m_out + QLatin1Char('/') + debris), 0700) == 0);
        QVERIFY(writeAll(m_out + QLatin1Char('/') + debris + QStringLiteral("/result.mp3"), "partial"));
        // An O_PATH descriptor names the output folder for recordPrivateFolder without opening it
        // for reading.
        const int out = ::open(QFile::encodeName(m_out).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(recordPrivateFolder(killed, out, m_out, QFile::encodeName(debris)));
        ::close(out);
        releaseRunLock(killed); // as when its process is killed
        // It starts with a dot and ends in .mp3 like a temporary result, but the journal does not
        // list it.
        const QString lookalike = QStringLiteral(".x.quillmoor-999999-bbbbbb.mp3");
        QVERIFY(writeAll(m_out + QLatin1Char('/') + lookalike, "the user's"));
        RunRecorder recorder;
        QVERIFY(runToEnd(requestInto(m_out, {source(QStringLiteral("a.mp3"))}), recorder));
        // The debris is gone, and the user's lookalike stays.
        QCOMPARE(namesIn(m_out), (QStringList{lookalike, QStringLiteral("a.mp3")}));
        // The killed run's folder is gone too.
        QVERIFY(!QFileInfo::exists(killed));
    }
};

QTEST_GUILESS_MAIN(TestConversionRun)
#include "tst_conversionrun.moc"
