#include "FakeConversionHost.h"
#include "Mp3Fixtures.h"
#include "engine/ConversionRun.h"
#include "engine/EncoderStaging.h"
#include "engine/QuillmoorError.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillmoor;
using namespace Mp3Fixtures;

namespace {

ino_t inodeOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_ino;
}

QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden, QDir::Name);
}

} // namespace

class TestConversionRun : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_fixtures;
    QString m_vbr;    // 3 s, 44.1 kHz stereo, variable bit rate
    QString m_cbr128; // 3 s, 44.1 kHz stereo, 128 kbps
    QString m_cbr64;  // 3 s, 44.1 kHz stereo, 64 kbps
    QString m_short;  // 1 s, 44.1 kHz stereo, 128 kbps
    std::unique_ptr<OwnTempFolder> m_temp;
    std::unique_ptr<QTemporaryDir> m_work;
    QString m_src;
    QString m_out;

    QString source(const QString& name, const QString& from = QString())
    {
        const QString path = m_src + QLatin1Char('/') + name;
        QFile::copy(from.isEmpty() ? m_vbr : from, path);
        return path;
    }

    // Runs Start Converting once with the host as the window.
    static void start(FakeConversionHost& host, bool* flag = nullptr, QList<FileOutcome>* outcomes = nullptr)
    {
        bool local = false;
        ConversionRun run(host, flag ? *flag : local, 5);
        run.PushButton2_Click();
        if (outcomes)
            *outcomes = run.outcomes();
    }

    static void verifyConstantBitRate(const QString& path, int bitRate, double seconds)
    {
        const Mp3Scan scan = ReadMp3Frames(path);
        QVERIFY2(scan.valid, qPrintable(path + QStringLiteral(": ") + scan.problem));
        QCOMPARE(scan.bitRates, QList<int>{bitRate});
        QVERIFY2(qAbs(scan.durationSeconds - seconds) < 0.3,
                 qPrintable(QString::number(scan.durationSeconds)));
    }

private slots:
    void initTestCase()
    {
        m_vbr = m_fixtures.filePath(QStringLiteral("vbr.mp3"));
        m_cbr128 = m_fixtures.filePath(QStringLiteral("cbr128.mp3"));
        m_cbr64 = m_fixtures.filePath(QStringLiteral("cbr64.mp3"));
        m_short = m_fixtures.filePath(QStringLiteral("short.mp3"));
        QVERIFY(MakeVbrMp3(m_vbr));
        QVERIFY(MakeCbrMp3(m_cbr128, 128));
        QVERIFY(MakeCbrMp3(m_cbr64, 64));
        QVERIFY(MakeCbrMp3(m_short, 128, 44100, 2, 1.0));
    }

    void init()
    {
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
        m_work.reset();
        m_temp.reset();
    }

    void bitRateFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bitRate");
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
        QTest::newRow("largest") << QStringLiteral("32767 kbps") << 32767;
        QTest::newRow("smallest") << QStringLiteral("-32768") << -32768;
    }
    void bitRateFromText()
    {
        QFETCH(QString, text);
        QFETCH(int, bitRate);
        QCOMPARE(int(BitRateFromText(text)), bitRate);
    }

    void bitRateOverflow_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("just above") << QStringLiteral("32768 kbps");
        QTest::newRow("just below") << QStringLiteral("-32769");
        QTest::newRow("exponent") << QStringLiteral("1e10 kbps");
        QTest::newRow("huge") << QStringLiteral("9").repeated(400);
    }
    void bitRateOverflow()
    {
        QFETCH(QString, text);
        try {
            BitRateFromText(text);
            QFAIL("no overflow");
        } catch (const QuillmoorError& e) {
            QCOMPARE(e.number(), 6);
        }
    }

    void temporaryNames_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("expected");
        QTest::newRow("usual name") << QStringLiteral("/music/song.mp3") << 1
                                    << QStringLiteral("/music/song_tmp.mp3");
        QTest::newRow("two dots") << QStringLiteral("/music/a.b.mp3") << 1
                                  << QStringLiteral("/music/a.b_tmp.mp3");
        QTest::newRow("name taken") << QStringLiteral("/music/song.mp3") << 2
                                    << QStringLiteral("/music/song_tmp2.mp3");
        // The last dot of the path lies in a folder name: the temporary file stays in its folder.
        QTest::newRow("dotted folder, no extension")
            << QStringLiteral("/my.dir/song") << 1 << QStringLiteral("/my.dir/song_tmp");
        QTest::newRow("fits exactly")
            << QStringLiteral("/m/") + QString(247, QLatin1Char('a')) + QStringLiteral(".mp3") << 1
            << QStringLiteral("/m/") + QString(247, QLatin1Char('a')) + QStringLiteral("_tmp.mp3");
        QTest::newRow("too long") << QStringLiteral("/m/") + QString(250, QLatin1Char('a')) +
                                         QStringLiteral(".mp3")
                                  << 1
                                  << QStringLiteral("/m/") + QString(247, QLatin1Char('a')) +
                                         QStringLiteral("_tmp.mp3");
        // Two bytes per character: the cut falls between characters.
        QTest::newRow("too long, multibyte")
            << QStringLiteral("/m/") + QString(125, QChar(0xFC)) + QStringLiteral(".mp3") << 1
            << QStringLiteral("/m/") + QString(123, QChar(0xFC)) + QStringLiteral("_tmp.mp3");
        QTest::newRow("too long, four-byte characters")
            << QStringLiteral("/m/") + QString::fromUcs4(U"\U0001F3B5").repeated(63) + QStringLiteral(".mp3")
            << 1
            << QStringLiteral("/m/") + QString::fromUcs4(U"\U0001F3B5").repeated(61) +
                   QStringLiteral("_tmp.mp3");
    }
    void temporaryNames()
    {
        QFETCH(QString, output);
        QFETCH(int, variant);
        QFETCH(QString, expected);
        const QString name = TemporaryResultPath(output, variant);
        QCOMPARE(name, expected);
        QVERIFY(QFile::encodeName(name.mid(name.lastIndexOf(QLatin1Char('/')) + 1)).size() <= 255);
    }

    void encoderCommand()
    {
        QCOMPARE(BuildEncoderCommandLine(QStringLiteral("/tmp/quillmoor-0/sox"),
                                         QStringLiteral("/music/a b.mp3"), 320,
                                         QStringLiteral("/out/a b_tmp.mp3")),
                 QStringLiteral("\"/tmp/quillmoor-0/sox\" \"/music/a b.mp3\" -C 320 \"/out/a b_tmp.mp3\""));
        QCOMPARE(EncoderArguments(QStringLiteral("/music/a b.mp3"), 128, QStringLiteral("/out/x.mp3")),
                 (QStringList{QStringLiteral("/music/a b.mp3"), QStringLiteral("-C"), QStringLiteral("128"),
                              QStringLiteral("/out/x.mp3")}));
        // Names that the encoder would read as an option, a pipe command or "no file".
        QCOMPARE(EncoderArguments(QStringLiteral("-n"), 8, QStringLiteral("|rm x.mp3")),
                 (QStringList{QStringLiteral("./-n"), QStringLiteral("-C"), QStringLiteral("8"),
                              QStringLiteral("./|rm x.mp3")}));
    }

    void doneMessageListsWhatWasNotConverted()
    {
        QCOMPARE(ConversionRun::DoneMessage({{QStringLiteral("/a.mp3"), QStringLiteral("cmd"), true, {}}}),
                 QStringLiteral("Done."));
        QList<FileOutcome> outcomes;
        for (int i = 1; i <= 23; ++i)
            outcomes.append(
                {QStringLiteral("/m/%1.mp3").arg(i), {}, i == 5, QStringLiteral("reason %1").arg(i)});
        const QString text = ConversionRun::DoneMessage(outcomes);
        QVERIFY(text.startsWith(
            QStringLiteral("Done.\r\r/m/1.mp3: reason 1\r/m/2.mp3: reason 2\r/m/3.mp3: reason 3\r"
                           "/m/4.mp3: reason 4\r/m/6.mp3: reason 6\r")));
        QVERIFY(text.contains(QStringLiteral("\r/m/21.mp3: reason 21\rand 2 more not converted.")));
        QVERIFY(!text.contains(QStringLiteral("/m/22.mp3")));
        QVERIFY(!text.contains(QLatin1Char('\n')));
    }

    void convertsIntoAnotherFolder()
    {
        const QString a = source(QStringLiteral("a.mp3"));
        const QString b = m_src + QStringLiteral("/b.mp3");
        QVERIFY(MakeVbrMp3(b, 22050, 1));
        const QByteArray aBytes = ReadAll(a), bBytes = ReadAll(b);
        FakeConversionHost host;
        host.rows = {a, b};
        host.folderText = m_out + QLatin1Char('/'); // a trailing separator gives one separator
        bool converting = false;
        QList<FileOutcome> outcomes;
        start(host, &converting, &outcomes);

        QCOMPARE(host.messages, QStringList{QStringLiteral("Done.")});
        QVERIFY(host.errorReports.isEmpty());
        QCOMPARE(namesIn(m_out), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3")}));
        verifyConstantBitRate(m_out + QStringLiteral("/a.mp3"), 128, 3.0);
        verifyConstantBitRate(m_out + QStringLiteral("/b.mp3"), 128, 3.0);
        QCOMPARE(ReadMp3Frames(m_out + QStringLiteral("/b.mp3")).channels, 1);
        QCOMPARE(ReadAll(a), aBytes);
        QCOMPARE(ReadAll(b), bBytes);
        QCOMPARE(namesIn(m_src), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3")}));

        QCOMPARE(outcomes.size(), 2);
        QCOMPARE(WithoutExactLength(outcomes[0].commandLine, a),
                 QStringLiteral("\"%1\" \"%2\" -C 128 \"%3/a_tmp.mp3\"").arg(EncoderToolPath(), a, m_out));
        QVERIFY(outcomes[0].converted && outcomes[1].converted);
        // Progress: each file's share when it starts, then the bar back at rest.
        QVERIFY(host.bar.values.contains(50) && host.bar.values.contains(100));
        QVERIFY(host.bar.texts.contains(QStringLiteral("Processing: a.mp3")));
        QVERIFY(host.bar.texts.contains(QStringLiteral("Processing: b.mp3")));
        QCOMPARE(host.bar.value(), 0);
        QCOMPARE(host.bar.text(), QStringLiteral("Progress Bar"));
        QCOMPARE(host.pointerChanges.first(), true);
        QCOMPARE(host.pointerChanges.last(), false);
        QVERIFY(!converting);
        QVERIFY(!QFileInfo::exists(EncoderToolFolder()));
    }

    void replacesOriginalsInTheirFolder()
    {
        const QString a = source(QStringLiteral("a.mp3"));
        QVERIFY(QFile::setPermissions(a, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadGroup));
        const ino_t before = inodeOf(a);
        FakeConversionHost host;
        host.rows = {a};
        host.isOption1 = false;
        host.isOption2 = true;
        host.folderText = m_out; // tested for existence whichever option is chosen
        host.bitRateText = QStringLiteral("192 kbps");
        start(host);
        QCOMPARE(host.messages, QStringList{QStringLiteral("Done.")});
        verifyConstantBitRate(a, 192, 3.0);
        QVERIFY(inodeOf(a) != before); // renamed into place, not written over
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(a).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0640)); // the original's permissions
        QCOMPARE(namesIn(m_src), QStringList{QStringLiteral("a.mp3")});
        QVERIFY(namesIn(m_out).isEmpty());
    }

    void taggedSourceConverts()
    {
        // sox carries the comments over as an ID3v2 tag before the frames of the result.
        const QString a = m_src + QStringLiteral("/tagged.mp3");
        QVERIFY(
            RunSox({QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
                    QStringLiteral("2"), QStringLiteral("-C"), QStringLiteral("-4.2"),
                    QStringLiteral("--comment"), QStringLiteral("Title=Tagged"), a, QStringLiteral("synth"),
                    QStringLiteral("3"), QStringLiteral("sine"), QStringLiteral("300-2000")}));
        QVERIFY(ReadMp3Frames(a).firstFrameOffset > 0);
        FakeConversionHost host;
        host.rows = {a};
        host.folderText = m_out;
        start(host);
        QCOMPARE(host.messages, QStringList{QStringLiteral("Done.")});
        const QString result = m_out + QStringLiteral("/tagged.mp3");
        verifyConstantBitRate(result, 128, 3.0);
        QVERIFY(ReadMp3Frames(result).firstFrameOffset > 0);
    }

    void refusalsWriteNothing()
    {
        FakeConversionHost empty;
        empty.folderText = m_out;
        bool converting = false;
        start(empty, &converting);
        QCOMPARE(empty.messages, QStringList{QStringLiteral("No files added.")});
        QVERIFY(empty.pointerChanges.isEmpty());
        QVERIFY(!QFileInfo::exists(EncoderToolFolder()));
        QVERIFY(!converting);

        FakeConversionHost noFolder;
        noFolder.rows = {source(QStringLiteral("a.mp3"))};
        noFolder.isOption1 = false;
        noFolder.isOption2 = true;
        noFolder.folderText = m_work->filePath(QStringLiteral("missing"));
        const QByteArray before = ReadAll(noFolder.rows[0]);
        start(noFolder, &converting);
        QCOMPARE(noFolder.messages,
                 QStringList{QStringLiteral("Folder does not exist. Please select another folder.")});
        QVERIFY(noFolder.pointerChanges.isEmpty());
        QVERIFY(noFolder.bar.texts.isEmpty());
        QVERIFY(!QFileInfo::exists(EncoderToolFolder()));
        QCOMPARE(namesIn(m_src), QStringList{QStringLiteral("a.mp3")});
        QCOMPARE(ReadAll(noFolder.rows[0]), before);
        QVERIFY(!converting);
    }

    void secondStartDuringARunDoesNothing()
    {
        FakeConversionHost host;
        host.rows = {source(QStringLiteral("a.mp3")), source(QStringLiteral("b.mp3"))};
        host.folderText = m_out;
        bool converting = false;
        int refused = 0;
        // Clicks while the run lets events run, and while it waits for the encoder.
        auto clickAgain = [&] {
            ConversionRun again(host, converting, 5);
            again.PushButton2_Click();
            ++refused;
        };
        host.onPump = clickAgain;
        QTimer clicker;
        QObject::connect(&clicker, &QTimer::timeout, clickAgain);
        clicker.start(1);
        start(host, &converting);
        clicker.stop();
        QVERIFY(refused > 2);
        QCOMPARE(host.messages, QStringList{QStringLiteral("Done.")});
        QVERIFY(host.errorReports.isEmpty());
        verifyConstantBitRate(m_out + QStringLiteral("/a.mp3"), 128, 3.0);
        verifyConstantBitRate(m_out + QStringLiteral("/b.mp3"), 128, 3.0);
        QCOMPARE(host.bar.texts.count(QStringLiteral("Processing: a.mp3")),
                 2); // set, then restored by the wait
    }

    // Stand-in encoders that fail in the ways sox does; the original, and a file that stood at the
    // output path before, stay byte for byte as they were.
    void failingEncoderLosesNothing_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("replace");
        const QString last = QStringLiteral("out=; for a; do [ \"$a\" = trim ] && break; out=\"$a\"; done\n");
        const struct {
            const char* name;
            QString body;
            QString reason;
        } cases[] = {
            {"half a file, exit 1", QStringLiteral("head -c 24000 '%1' > \"$out\"\nexit 1").arg(m_cbr128),
             QStringLiteral("the encoder ended with exit code 1")},
            {"half a file, exit 0 (full disk)", QStringLiteral("head -c 24000 '%1' > \"$out\"").arg(m_cbr128),
             QStringLiteral("the result is not a complete MP3 file: its last frame is cut short")},
            {"FAIL line, exit 0",
             QStringLiteral("cp '%1' \"$out\"\necho \"sox FAIL sox: \\`$out' File write failed\" >&2")
                 .arg(m_cbr128),
             QStringLiteral("the encoder failed: sox FAIL sox: `")},
            {"write warning",
             QStringLiteral("cp '%1' \"$out\"\necho 'sox WARN mp3: short write to output' >&2").arg(m_cbr128),
             QStringLiteral("the encoder could not write the whole result: sox WARN mp3: short write")},
            {"variable bit rate", QStringLiteral("cp '%1' \"$out\"").arg(m_vbr),
             QStringLiteral("the result is not at one constant bit rate")},
            {"another bit rate", QStringLiteral("cp '%1' \"$out\"").arg(m_cbr64),
             QStringLiteral("the result is at 64 kbps instead of 128 kbps")},
            {"too short", QStringLiteral("cp '%1' \"$out\"").arg(m_short),
             QStringLiteral("the result lasts 1.0 s")},
            {"nothing written", QStringLiteral("rm -f \"$out\""),
             QStringLiteral("the encoder wrote no result")},
            {"not MP3", QStringLiteral("echo hello > \"$out\""),
             QStringLiteral(
                 "the result is not a complete MP3 file: it holds no MPEG layer III audio frames")},
            {"crash", QStringLiteral("kill -SEGV $$"), QStringLiteral("the encoder stopped abnormally")},
            {"error line, exit 2", QStringLiteral("echo 'sox WARN something odd' >&2\nexit 2"),
             QStringLiteral("the encoder failed: sox WARN something odd")},
        };
        for (const auto& c : cases) {
            QTest::addRow("%s, over the original", c.name) << last + c.body << c.reason << true;
            QTest::addRow("%s, into a folder", c.name) << last + c.body << c.reason << false;
        }
    }
    void failingEncoderLosesNothing()
    {
        QFETCH(QString, script);
        QFETCH(QString, reason);
        QFETCH(bool, replace);
        const QString encoder = m_work->filePath(QStringLiteral("encoder.sh"));
        QVERIFY(WriteScript(encoder, script));
        qputenv("QUILLMOOR_SOX", QFile::encodeName(encoder));

        const QString a = source(QStringLiteral("a.mp3"));
        const QByteArray original = ReadAll(a);
        const QString standing = m_out + QStringLiteral("/a.mp3");
        QVERIFY(WriteAll(standing, "a file that stood there before"));
        FakeConversionHost host;
        host.rows = {a};
        host.isOption1 = !replace;
        host.isOption2 = replace;
        host.folderText = m_out;
        start(host);

        QCOMPARE(ReadAll(a), original);
        QCOMPARE(ReadAll(standing), QByteArray("a file that stood there before"));
        QCOMPARE(namesIn(m_src), QStringList{QStringLiteral("a.mp3")});
        QCOMPARE(namesIn(m_out), QStringList{QStringLiteral("a.mp3")});
        QCOMPARE(host.messages.size(), 1);
        const QString expected = QStringLiteral("Done.\r\r") + a + QStringLiteral(": ") + reason;
        QVERIFY2(host.messages[0].startsWith(expected), qPrintable(host.messages[0]));
        QVERIFY(host.errorReports.isEmpty());
    }

    void harmlessWarningsDoNotFail()
    {
        // Clipping is reported by sox as a warning; a name with "FAIL" or "write" in it is just a name.
        const QString encoder = m_work->filePath(QStringLiteral("encoder.sh"));
        QVERIFY(WriteScript(
            encoder,
            QStringLiteral("out=; for a; do [ \"$a\" = trim ] && break; out=\"$a\"; done\ncp '%1' \"$out\"\n"
                           "echo \"sox WARN sox: \\`$out' output clipped 12 samples; decrease "
                           "volume?\" >&2")
                .arg(m_cbr128)));
        qputenv("QUILLMOOR_SOX", QFile::encodeName(encoder));
        FakeConversionHost host;
        host.rows = {source(QStringLiteral("EPIC FAIL rewrite.mp3"))};
        host.folderText = m_out;
        start(host);
        QCOMPARE(host.messages, QStringList{QStringLiteral("Done.")});
        QCOMPARE(namesIn(m_out), QStringList{QStringLiteral("EPIC FAIL rewrite.mp3")});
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
        const QString size = QStringLiteral("size=%1k").arg((room + 4095) / 4096 * 4);
        if (::geteuid() != 0 ||
            QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), size,
                               QStringLiteral("tmpfs"), small}) != 0)
            QSKIP("a small file system cannot be mounted here");
        struct Unmount {
            QString path;
            ~Unmount() { QProcess::execute(QStringLiteral("umount"), {path}); }
        } unmount{small};

        const QString a = replace ? small + QStringLiteral("/a.mp3") : source(QStringLiteral("a.mp3"));
        QVERIFY(replace ? QFile::copy(m_vbr, a) : true);
        const QByteArray original = ReadAll(a);
        const QString standing = small + QStringLiteral("/a.mp3");
        if (!replace)
            QVERIFY(WriteAll(standing, "a file that stood there before"));
        const QByteArray standingBytes = ReadAll(standing);
        FakeConversionHost host;
        host.rows = {a};
        host.isOption1 = !replace;
        host.isOption2 = replace;
        host.folderText = small;
        start(host);

        QCOMPARE(ReadAll(a), original);
        QCOMPARE(ReadAll(standing), standingBytes);
        QCOMPARE(namesIn(small), QStringList{QStringLiteral("a.mp3")});
        QVERIFY2(host.messages.value(0).startsWith(QStringLiteral("Done.\r\r") + a +
                                                   QStringLiteral(": the encoder failed: sox FAIL sox: `")) &&
                     host.messages.value(0).contains(QStringLiteral("File write failed")),
                 qPrintable(host.messages.value(0)));
    }

    void sameFileInAnotherWrittenForm_data()
    {
        QTest::addColumn<QString>("folderForm");
        QTest::newRow("through a linked folder") << QStringLiteral("link");
        QTest::newRow("with a dot folder") << QStringLiteral("dot");
        QTest::newRow("with a doubled separator") << QStringLiteral("double");
    }
    void sameFileInAnotherWrittenForm()
    {
        QFETCH(QString, folderForm);
        const QString a = source(QStringLiteral("a.mp3"));
        QString folder = m_src + QStringLiteral("/.");
        if (folderForm == QLatin1String("link")) {
            folder = m_work->filePath(QStringLiteral("link"));
            QVERIFY(QFile::link(m_src, folder));
        } else if (folderForm == QLatin1String("double")) {
            folder = m_work->path() + QStringLiteral("//src");
        }
        FakeConversionHost host;
        host.rows = {a};
        host.folderText = folder;
        host.bitRateText = QStringLiteral("96 kbps");
        start(host);
        QCOMPARE(host.messages, QStringList{QStringLiteral("Done.")});
        verifyConstantBitRate(a, 96, 3.0);
        QCOMPARE(namesIn(m_src), QStringList{QStringLiteral("a.mp3")});
    }

    void sourcesThatAreNoRegularFilesAreSkipped()
    {
        const QString good = source(QStringLiteral("good.mp3"));
        const QString pipe = m_src + QStringLiteral("/pipe.mp3");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const QString folder = m_src + QStringLiteral("/folder.mp3");
        QVERIFY(QDir().mkdir(folder));
        const QString missing = m_src + QStringLiteral("/missing.mp3");
        FakeConversionHost host;
        host.rows = {missing, pipe, folder, good};
        host.folderText = m_out;
        start(host);
        QCOMPARE(host.messages,
                 QStringList{
                     QStringLiteral("Done.\r\r") + missing + QStringLiteral(": the file no longer exists\r") +
                     pipe + QStringLiteral(": it is not a regular file (a folder, a pipe or a device)\r") +
                     folder + QStringLiteral(": it is not a regular file (a folder, a pipe or a device)")});
        QCOMPARE(namesIn(m_out), QStringList{QStringLiteral("good.mp3")});
    }

    void noOutputPlaceAndFailedStepsSkipTheFile()
    {
        const QString a = source(QStringLiteral("a.mp3"));
        const QString b = source(QStringLiteral("b.mp3"));
        const QString c = source(QStringLiteral("c.mp3"));
        FakeConversionHost host;
        host.rows = {a, b, c};
        host.folderText = m_out;
        QList<FileOutcome> outcomes;
        // Changes made while the run lets events run apply to the file that follows.
        host.onPump = [&] {
            const QString shown = host.bar.text();
            host.isOption1 = shown != QStringLiteral("Processing: b.mp3");
            host.bitRateText = shown == QStringLiteral("Processing: c.mp3") ? QStringLiteral("99999 kbps")
                                                                            : QStringLiteral("128 kbps");
        };
        start(host, nullptr, &outcomes);
        QCOMPARE(namesIn(m_out), QStringList{QStringLiteral("a.mp3")});
        verifyConstantBitRate(m_out + QStringLiteral("/a.mp3"), 128, 3.0);
        QCOMPARE(host.errorReports,
                 QStringList{QStringLiteral("in Quillmoor2021/08/31.Form1.PushButton2_Click |176|Overflow")});
        QCOMPARE(
            host.messages,
            QStringList{QStringLiteral("Done.\r\r") + b +
                        QStringLiteral(": no output place is chosen (neither save option is selected)\r") +
                        c + QStringLiteral(": an error was reported: Overflow")});
        QVERIFY(outcomes[1].commandLine.isEmpty());
        QVERIFY(outcomes[2].commandLine.isEmpty());
        QCOMPARE(namesIn(m_src),
                 (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.mp3")}));
    }

    void outputFolderChangedDuringTheRun()
    {
        FakeConversionHost host;
        host.rows = {source(QStringLiteral("a.mp3")), source(QStringLiteral("b.mp3"))};
        host.folderText = m_out;
        host.onPump = [&] {
            if (host.bar.text() == QStringLiteral("Processing: b.mp3"))
                host.folderText.clear();
        };
        start(host);
        QCOMPARE(host.messages, QStringList{QStringLiteral("Done.\r\r") + host.rows[1] +
                                            QStringLiteral(": the output folder \"\" does not exist")});
        QCOMPARE(namesIn(m_out), QStringList{QStringLiteral("a.mp3")});
    }

    void encoderThatDisappearsCannotBeStarted()
    {
        // As when the run of another instance ends and removes the shared staged encoder.
        const QString encoder = m_work->filePath(QStringLiteral("encoder.sh"));
        QVERIFY(WriteScript(encoder, QStringLiteral("rm -f \"$0\"\nout=; for a; do [ \"$a\" = trim ] && "
                                                    "break; out=\"$a\"; done\ncp '%1' \"$out\"")
                                         .arg(m_cbr128)));
        qputenv("QUILLMOOR_SOX", QFile::encodeName(encoder));
        FakeConversionHost host;
        host.rows = {source(QStringLiteral("a.mp3")), source(QStringLiteral("b.mp3"))};
        host.folderText = m_out;
        start(host);
        QCOMPARE(host.messages,
                 QStringList{QStringLiteral("Done.\r\r") + host.rows[1] +
                             QStringLiteral(": the encoder could not be started (No such file or "
                                            "directory)")});
        QCOMPARE(namesIn(m_out), QStringList{QStringLiteral("a.mp3")});
    }

    void rowsThatDisappearAreSkipped()
    {
        FakeConversionHost host;
        host.rows = {source(QStringLiteral("a.mp3")), source(QStringLiteral("b.mp3")),
                     source(QStringLiteral("c.mp3"))};
        host.folderText = m_out;
        host.onPump = [&] {
            if (host.rows.size() == 3)
                host.rows = host.rows.mid(0, 1);
        };
        start(host);
        QCOMPARE(host.messages, QStringList{QStringLiteral("Done.")});
        QVERIFY(host.errorReports.isEmpty());
        QCOMPARE(namesIn(m_out), QStringList{QStringLiteral("a.mp3")});
    }

    void longNamesStillConvert()
    {
        const QString name = QString(125, QChar(0xE9)) + QStringLiteral(".mp3"); // 254 bytes
        const QString a = source(name);
        QVERIFY(QFileInfo::exists(a));
        FakeConversionHost host;
        host.rows = {a};
        host.isOption1 = false;
        host.isOption2 = true;
        host.folderText = m_src;
        start(host);
        QCOMPARE(host.messages, QStringList{QStringLiteral("Done.")});
        verifyConstantBitRate(a, 128, 3.0);
        QCOMPARE(namesIn(m_src), QStringList{name});
    }

    void fileAtTheTemporaryNameIsNeverTouched()
    {
        const QString a = source(QStringLiteral("song.mp3"));
        const QString taken = source(QStringLiteral("song_tmp.mp3"), m_cbr64);
        const QByteArray takenBytes = ReadAll(taken);
        FakeConversionHost host;
        host.rows = {a};
        host.isOption1 = false;
        host.isOption2 = true;
        host.folderText = m_src;
        QList<FileOutcome> outcomes;
        start(host, nullptr, &outcomes);
        QCOMPARE(host.messages, QStringList{QStringLiteral("Done.")});
        QVERIFY(WithoutExactLength(outcomes[0].commandLine, a).endsWith(QStringLiteral("/song_tmp2.mp3\"")));
        verifyConstantBitRate(a, 128, 3.0);
        QCOMPARE(ReadAll(taken), takenBytes);
        QCOMPARE(namesIn(m_src), (QStringList{QStringLiteral("song.mp3"), QStringLiteral("song_tmp.mp3")}));
    }

    void incompleteOriginalIsKept()
    {
        // Cut in the middle: its Xing frame still announces 3 s. sox would convert it and exit 0.
        const QString a = m_src + QStringLiteral("/cut.mp3");
        QVERIFY(WriteAll(a, ReadAll(m_vbr).left(int(QFileInfo(m_vbr).size() / 2))));
        const QByteArray before = ReadAll(a);
        FakeConversionHost host;
        host.rows = {a};
        host.isOption1 = false;
        host.isOption2 = true;
        host.folderText = m_src;
        start(host);
        QCOMPARE(ReadAll(a), before);
        QVERIFY2(host.messages.value(0).startsWith(QStringLiteral("Done.\r\r") + a +
                                                   QStringLiteral(": the original is incomplete: it holds ")),
                 qPrintable(host.messages.value(0)));
        QCOMPARE(namesIn(m_src), QStringList{QStringLiteral("cut.mp3")});
    }

    void unreadableSourceIsListedWithTheEncodersWords()
    {
        const QString a = m_src + QStringLiteral("/text.mp3");
        QVERIFY(WriteAll(a, QByteArray("not audio\n").repeated(50)));
        FakeConversionHost host;
        host.rows = {a};
        host.folderText = m_out;
        start(host);
        QVERIFY2(host.messages.value(0).startsWith(QStringLiteral("Done.\r\r") + a +
                                                   QStringLiteral(": the encoder failed: ")),
                 qPrintable(host.messages.value(0)));
        QVERIFY(namesIn(m_out).isEmpty());
    }

    void encoderIsStagedForTheRunOnly()
    {
        const QString log = m_work->filePath(QStringLiteral("log"));
        const QString encoder = m_work->filePath(QStringLiteral("encoder.sh"));
        QVERIFY(WriteScript(encoder, QStringLiteral("echo \"$0\" >> '%1'\nout=; for a; do [ \"$a\" = trim ] "
                                                    "&& break; out=\"$a\"; done\ncp '%2' \"$out\"")
                                         .arg(log, m_cbr128)));
        qputenv("QUILLMOOR_SOX", QFile::encodeName(encoder));
        FakeConversionHost host;
        host.rows = {source(QStringLiteral("a.mp3")), source(QStringLiteral("b.mp3"))};
        host.folderText = m_out;
        start(host);
        QCOMPARE(host.messages, QStringList{QStringLiteral("Done.")});
        QCOMPARE(QString::fromUtf8(ReadAll(log)),
                 EncoderToolPath() + QLatin1Char('\n') + EncoderToolPath() + QLatin1Char('\n'));
        QVERIFY(!QFileInfo::exists(EncoderToolPath()));
        QVERIFY(!QFileInfo::exists(EncoderToolFolder()));
    }

    void stagingFailureConvertsNothing_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<int>("line");
        QTest::newRow("no encoder") << QStringLiteral("missing") << 110;
        QTest::newRow("unsafe folder") << QStringLiteral("link") << 112;
    }
    void stagingFailureConvertsNothing()
    {
        QFETCH(QString, problem);
        QFETCH(int, line);
        if (problem == QLatin1String("missing"))
            qputenv("QUILLMOOR_SOX", "/nonexistent/sox");
        else
            QVERIFY(QFile::link(m_work->path(), EncoderToolFolder()));
        const QString a = source(QStringLiteral("a.mp3"));
        const QByteArray before = ReadAll(a);
        FakeConversionHost host;
        host.rows = {a};
        host.isOption1 = false;
        host.isOption2 = true;
        host.folderText = m_src;
        start(host);
        QCOMPARE(host.errorReports.size(), 1);
        QVERIFY2(host.errorReports[0].startsWith(
                     QStringLiteral("in Quillmoor2021/08/31.Form1.PushButton2_Click |%1|").arg(line)),
                 qPrintable(host.errorReports[0]));
        QCOMPARE(host.messages,
                 QStringList{QStringLiteral("Done.\r\r") + a +
                             QStringLiteral(": the encoder could not be prepared (see the error report)")});
        QCOMPARE(ReadAll(a), before);
        QCOMPARE(namesIn(m_src), QStringList{QStringLiteral("a.mp3")});
        QCOMPARE(host.bar.value(), 0);
        QCOMPARE(host.pointerChanges.last(), false);
    }
};

QTEST_GUILESS_MAIN(TestConversionRun)
#include "tst_conversionrun.moc"
