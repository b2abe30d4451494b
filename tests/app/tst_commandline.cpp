// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestPaths.h"
#include "app/CommandLine.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmoor;
using Mode = CommandLineRequest::Mode;

// Most slots call CommandLine::parse directly with a known working folder and check the returned
// request. realProgramNeedsNoDisplay and windowWithoutDisplaySaysSo instead start the built
// program from TestPaths::program(), with the display variables removed.
class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before all rows. It creates the real folder and file that parse rows name as OUT
    // and FILE. The parser checks that an output folder exists and is a folder, so both must be on
    // disk before any row runs.
    void initTestCase();
    void parse_data();
    void parse();
    void validConvertRequest();
    void pathsAreMadeAbsolute();
    void realProgramNeedsNoDisplay_data();
    void realProgramNeedsNoDisplay();
    void namesNotUtf8();
    void pathsTooLong();
    void windowWithoutDisplaySaysSo_data();
    void windowWithoutDisplaySaysSo();

private:
    // Lives as long as the test object. Its path is the working folder given to parse, so relative
    // names such as "out/" or "one.mp3" resolve inside it.
    QTemporaryDir m_dir;
    // Holds the absolute path of the "out" folder; rows name it as OUT, and parse() puts this path
    // in its place.
    QString m_out;  // an existing folder
    // Holds the absolute path of the empty "a.mp3"; rows name it as FILE, and parse() puts this
    // path in its place.
    QString m_file; // an existing file
};

void TestCommandLine::initTestCase()
{
    // Every later path is built from m_dir, so nothing below means anything if the temporary
    // folder could not be made.
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("out")));
    m_out = m_dir.filePath(QStringLiteral("out"));
    m_file = m_dir.filePath(QStringLiteral("a.mp3"));
    // An empty file is enough, because only its being a non-folder is used, by the "output folder
    // is a file" row. The file closes when it goes out of scope.
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// Each line: the arguments after the program's name ("OUT" stands for an existing folder, "FILE" for
// an existing file), the mode, the exit status, and a part of the message (empty: no message).
void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    // Inputs such as "Music" need not exist for parse to succeed. Only the real program reports
    // missing inputs, as the "no path given exists" row further down shows.
    const QStringList valid = {"--convert", "--bitrate", "128", "--output-folder", "OUT", "a.mp3"};
    // Turns each plain C string into a QString with fromUtf8, so every row can be written as
    // literals.
    auto row = [](const char* name, QStringList args, Mode mode, int status, const char* message) {
        QTest::newRow(name) << args << mode << status << QString::fromUtf8(message);
    };
    row("no arguments: window", {}, Mode::Window, 0, "");
    row("files and a folder: window", {"a.mp3", "Music"}, Mode::Window, 0, "");
    row("new window", {"--new-window", "a.mp3"}, Mode::Window, 0, "");
    // "--" ends option parsing, so the "--convert" after it is a file name and the mode stays
    // Window.
    row("a file named like an option after --", {"--", "--convert"}, Mode::Window, 0, "");
    row("help", {"--help"}, Mode::Help, 0, "Usage: quillmoor [--new-window] [FILE|FOLDER ...]");
    // Help wins even when another option comes first. The expected text comes from the option
    // list, not from the usage line.
    row("-h with other options", {"--convert", "-h"}, Mode::Help, 0, "--if-exists MODE");
    // QUILLMOOR_VERSION is a string literal, joined to "quillmoor " at compile time.
    row("version", {"--version"}, Mode::Version, 0, "quillmoor " QUILLMOOR_VERSION);
    row("-v", {"-v"}, Mode::Version, 0, "quillmoor " QUILLMOOR_VERSION);
    row("valid convert", valid, Mode::Convert, 0, "");
    row("valid convert, every option",
        {"--convert", "--bitrate", "8", "--replace-originals", "--jobs", "64", "--if-exists", "skip",
         "--quiet", "a.mp3", "Music"},
        Mode::Convert, 0, "");
    // Options may follow the files, and "--opt=value" is accepted as well as "--opt value".
    row("option after the files", {"--convert", "a.mp3", "--bitrate=320", "--output-folder=OUT"},
        Mode::Convert, 0, "");
    row("info", {"--info", "a.mp3", "Music"}, Mode::Info, 0, "");
    // Info mode needs paths, and it rejects convert-only options with the same "cannot be used
    // with" wording.
    row("info without files", {"--info"}, Mode::UsageError, 2,
        "quillmoor: --info needs at least one FILE or FOLDER.");
    row("info with convert", {"--info", "--convert", "a.mp3"}, Mode::UsageError, 2,
        "quillmoor: --convert cannot be used with --info.");
    row("info with a bit rate", {"--info", "--bitrate", "128", "a.mp3"}, Mode::UsageError, 2,
        "quillmoor: --bitrate cannot be used with --info.");

    row("unknown option", {"--colour"}, Mode::UsageError, 2, "quillmoor: Unknown option '--colour'.");
    row("unknown short option", {"-x", "a.mp3"}, Mode::UsageError, 2, "Unknown option '-x'.");
    // A switch given an "=value" is refused, not silently accepted.
    row("value for a switch", {"--convert=yes"}, Mode::UsageError, 2, "Unexpected value after '--convert'.");
    row("bit rate without value", {"--convert", "a.mp3", "--bitrate"}, Mode::UsageError, 2,
        "Missing value after '--bitrate'.");
    // The message lists every accepted rate; 100 is not among them. The adjacent literals join
    // into one string.
    row("bad bit rate", {"--convert", "--bitrate", "100", "--output-folder", "OUT", "a.mp3"},
        Mode::UsageError, 2,
        "Unknown bit rate '100': choose one of 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, "
        "192, "
        "224, 256, 320 (kbps).");
    // The value must be a bare listed number: "128k" is refused, and so is "0", even though 0 is a
    // number.
    row("bit rate with unit", {"--convert", "--bitrate", "128k", "--replace-originals", "a.mp3"},
        Mode::UsageError, 2, "Unknown bit rate '128k'");
    row("bit rate 0", {"--convert", "--bitrate", "0", "--replace-originals", "a.mp3"}, Mode::UsageError, 2,
        "Unknown bit rate '0'");
    // --replace-originals satisfies the destination rule, but --bitrate is required on its own.
    row("no bit rate", {"--convert", "--replace-originals", "a.mp3"}, Mode::UsageError, 2,
        "--convert needs --bitrate KBPS.");
    // Giving an option twice is an error even when both values are valid, so the last one does not
    // silently win.
    row("bit rate twice",
        {"--convert", "--bitrate", "128", "--bitrate", "256", "--replace-originals", "a.mp3"},
        Mode::UsageError, 2, "--bitrate is given more than once.");
    row("both output choices",
        {"--convert", "--bitrate", "128", "--output-folder", "OUT", "--replace-originals", "a.mp3"},
        Mode::UsageError, 2, "Choose either --output-folder or --replace-originals, not both.");
    row("neither output choice", {"--convert", "--bitrate", "128", "a.mp3"}, Mode::UsageError, 2,
        "--convert needs --output-folder DIR or --replace-originals.");
    // The relative folder name is quoted as the user typed it, not as an absolute path.
    row("missing output folder", {"--convert", "--bitrate", "128", "--output-folder", "no/such", "a.mp3"},
        Mode::UsageError, 2, "The output folder 'no/such' does not exist.");
    // FILE becomes m_file, whose path changes from run to run, so only the end of the message is
    // matched.
    row("output folder is a file", {"--convert", "--bitrate", "128", "--output-folder", "FILE", "a.mp3"},
        Mode::UsageError, 2, "is not a folder.");
    // "--output-folder=" gives an empty value, which gets its own message, different from a
    // missing value.
    row("empty output folder", {"--convert", "--bitrate", "128", "--output-folder=", "a.mp3"},
        Mode::UsageError, 2, "--output-folder needs a folder name.");
    row("no files", {"--convert", "--bitrate", "128", "--output-folder", "OUT"}, Mode::UsageError, 2,
        "--convert needs at least one FILE or FOLDER.");
    row("empty file name", {"--convert", "--bitrate", "128", "--replace-originals", ""}, Mode::UsageError, 2,
        "An empty FILE or FOLDER name was given.");
    // The three jobs rows cover the bounds: 0 and 65 fall outside 1 to 64, and "2x" is refused
    // rather than read as 2.
    row("jobs 0", {"--convert", "--bitrate", "128", "--replace-originals", "--jobs", "0", "a.mp3"},
        Mode::UsageError, 2, "--jobs must be a whole number from 1 to 64.");
    row("jobs 65", {"--convert", "--bitrate", "128", "--replace-originals", "--jobs", "65", "a.mp3"},
        Mode::UsageError, 2, "--jobs must be a whole number from 1 to 64.");
    row("jobs junk", {"--convert", "--bitrate", "128", "--replace-originals", "--jobs", "2x", "a.mp3"},
        Mode::UsageError, 2, "--jobs must be a whole number from 1 to 64.");
    row("if-exists junk",
        {"--convert", "--bitrate", "128", "--replace-originals", "--if-exists", "keep", "a.mp3"},
        Mode::UsageError, 2, "--if-exists must be rename, skip or overwrite, not 'keep'.");
    // Batch options outside --convert are refused by name, one option per row.
    row("batch option without --convert", {"--bitrate", "128", "a.mp3"}, Mode::UsageError, 2,
        "--bitrate is only used with --convert.");
    row("quiet without --convert", {"--quiet"}, Mode::UsageError, 2, "--quiet is only used with --convert.");
    row("dry run without --convert", {"--dry-run", "a.mp3"}, Mode::UsageError, 2,
        "--dry-run is only used with --convert.");
    row("flat without --convert", {"--flat", "a.mp3"}, Mode::UsageError, 2,
        "--flat is only used with --convert.");
    // The path "a" plays no part here; the conflict between --new-window and --convert is what the
    // row checks.
    row("new window with --convert",
        {"--convert", "--new-window", "--bitrate", "128", "--replace-originals", "a"}, Mode::UsageError, 2,
        "--new-window cannot be used with --convert.");
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(Mode, mode);
    QFETCH(int, status);
    QFETCH(QString, message);

    // The anchored patterns replace only a whole argument "OUT" or "FILE", never a name that
    // merely contains those letters.
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^OUT$")), m_out);
    // Handles the "--output-folder=OUT" form: the capture \1 keeps the option prefix, and the
    // folder path is put after it.
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^(--output-folder=)OUT$")),
                               QStringLiteral("\\1") + m_out);
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^FILE$")), m_file);
    // parse expects a full argument vector, so the program name is put first. m_dir.path() is the
    // working folder for relative names.
    const CommandLineRequest request =
        CommandLine::parse(QStringList{QStringLiteral("quillmoor")} + arguments, m_dir.path());
    QCOMPARE(request.mode, mode);
    // The table expects exit status 0 for Window, Help, Version, Info and Convert rows, and 2 for
    // every UsageError row.
    QCOMPARE(request.exitStatus(), status);
    // An empty message column requires an empty message, so any stray note or warning makes the
    // row fail.
    if (message.isEmpty())
        QVERIFY2(request.message.isEmpty(), qPrintable(request.message));
    else
        QVERIFY2(request.message.contains(message), qPrintable(request.message));
    // Whatever part a row matched, every usage error must carry the "quillmoor: " prefix and the
    // closing hint line.
    if (mode == Mode::UsageError) {
        QVERIFY(request.message.startsWith(QStringLiteral("quillmoor: ")));
        QVERIFY(request.message.endsWith(QStringLiteral("Try 'quillmoor --help' for more information.\n")));
    }
}

void TestCommandLine::validConvertRequest()
{
    // Uses every convert option at once. "out/" is relative and ends in a slash, yet it must come
    // out equal to m_out, which has neither.
    const CommandLineRequest request = CommandLine::parse(
        {"quillmoor", "--convert", "--jobs", "3", "--bitrate", "96", "--output-folder", "out/", "--if-exists",
         "overwrite", "--quiet", "--flat", "--reencode", "--dry-run", "one.mp3", "sub/two.mp3"},
        m_dir.path());
    QCOMPARE(request.mode, Mode::Convert);
    QCOMPARE(request.bitRate, 96);
    QCOMPARE(request.destination, Destination::OutputFolder);
    QCOMPARE(request.outputFolder, m_out);
    QCOMPARE(request.jobs, 3);
    QCOMPARE(request.ifExists, IfExists::Overwrite);
    QVERIFY(request.quiet);
    QVERIFY(request.flat);
    QVERIFY(request.reencode);
    QVERIFY(request.dryRun);
    // Input paths are made absolute against the working folder and keep their order. They need not
    // exist: neither one.mp3 nor sub/two.mp3 does.
    QCOMPARE(request.paths, QStringList({m_dir.filePath("one.mp3"), m_dir.filePath("sub/two.mp3")}));

    // Without --jobs the request holds 0 jobs, while an explicit "--jobs 0" is refused by the
    // parse rows. The "/" working folder only resolves x.mp3.
    const CommandLineRequest defaults = CommandLine::parse(
        {"quillmoor", "--convert", "--bitrate", "320", "--replace-originals", "x.mp3"}, "/");
    QCOMPARE(defaults.destination, Destination::BesideOriginal);
    QCOMPARE(defaults.jobs, 0);
    QCOMPARE(defaults.ifExists, IfExists::Rename);
    QVERIFY(!defaults.quiet);
    QVERIFY(!defaults.flat);
    QVERIFY(!defaults.reencode);
    QVERIFY(!defaults.dryRun);
}

// ".." is resolved as the kernel resolves it: "link/.." is the folder above the link's target, not
// the folder that holds the link. Where nothing can be resolved, the ".." stays.
void TestCommandLine::pathsAreMadeAbsolute()
{
    QTemporaryDir dir;
    // Canonical, so base holds no symlink of its own and the expected strings below compare
    // exactly.
    const QString base = QFileInfo(dir.path()).canonicalFilePath();
    const QString work = base + QStringLiteral("/work");
    QVERIFY(QDir().mkpath(work) && QDir().mkpath(base + QStringLiteral("/other/deep")));
    // work/link points at other/deep. So "link/.." must give base/other, not work, because the
    // kernel resolves ".." from the link's target.
    QVERIFY(QFile::link(base + QStringLiteral("/other/deep"), work + QStringLiteral("/link")));
    const CommandLineRequest request =
        CommandLine::parse({"quillmoor", "song.mp3", "./Music/", "../up.mp3", "/abs//x.mp3", "~tilde.mp3",
                            "link/../x.mp3", "/nowhere/../y.mp3"},
                           work);
    // Traced: "./Music/" loses its dot and slash; "../up.mp3" leaves work; "//" collapses; "~" is
    // not expanded; "/nowhere/.." stays because nothing there resolves.
    QCOMPARE(request.paths, QStringList({work + "/song.mp3", work + "/Music", base + "/up.mp3", "/abs/x.mp3",
                                         work + "/~tilde.mp3", base + "/other/x.mp3", "/nowhere/../y.mp3"}));
    // Without --new-window the request's newWindow stays false.
    QVERIFY(!request.newWindow);
}

// The real program prints help, version and usage errors and exits before it starts any
// application object: with no display at all, and whatever the platform plugin would be.
void TestCommandLine::realProgramNeedsNoDisplay_data()
{
    // An empty out or err column requires that stream to be empty. Otherwise out must start with
    // the given text and err must contain it.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: quillmoor"
                          << "";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "quillmoor " QUILLMOOR_VERSION "\n"
                             << "";
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 2 << ""
                                    << "quillmoor: Unknown option '--frobnicate'.\n"
                                       "Try 'quillmoor --help' for more information.\n";
    QTest::newRow("bad bit rate") << QStringList{"--convert", "--bitrate", "100", "--replace-originals",
                                                 "a.mp3"}
                                  << 2 << ""
                                  << "quillmoor: Unknown bit rate '100'";
    // Each missing path gets its own line, followed by one summary line; the exit status is still
    // 2.
    QTest::newRow("no path given exists")
        << QStringList{"--convert", "--bitrate", "128", "--replace-originals", "/nope.mp3", "/nope/folder"}
        << 2 << ""
        << "quillmoor: /nope.mp3: No such file or directory\nquillmoor: /nope/folder: No such file or "
           "directory\nquillmoor: none of the files or folders given exists.\n";
    QTest::newRow("no files") << QStringList{"--convert", "--bitrate", "128", "--replace-originals"} << 2
                              << ""
                              << "--convert needs at least one FILE or FOLDER.";
    // A name 5000 characters long goes past the 4096-byte limit named in the message.
    QTest::newRow("path too long") << QStringList{"--convert", "--bitrate", "128", "--replace-originals",
                                                  QString(5000, QLatin1Char('a'))}
                                   << 2 << ""
                                   << "is longer than a path can be (4096 bytes).";
}

void TestCommandLine::realProgramNeedsNoDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QProcess program;
    // The variables are removed so no display can be found. Forcing xcb then makes any attempt to
    // set up the GUI fail at start-up, so a pass shows the program exited before doing so.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        env.remove(QString::fromLatin1(name));
    // A platform that cannot start: any attempt to open a window would fail loudly.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(env);
    program.start(TestPaths::program(), arguments);
    // Waits up to 120 seconds, given in milliseconds, for the program to end.
    QVERIFY(program.waitForFinished(120000));
    const QString stdOut = QString::fromUtf8(program.readAllStandardOutput());
    const QString stdErr = QString::fromUtf8(program.readAllStandardError());
    // NormalExit rules out a crash or signal, such as an abort raised while starting the platform
    // plugin.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), status);
    if (out.isEmpty())
        QVERIFY2(stdOut.isEmpty(), qPrintable(stdOut));
    else
        QVERIFY2(stdOut.startsWith(out), qPrintable(stdOut));
    if (err.isEmpty())
        QVERIFY2(stdErr.isEmpty(), qPrintable(stdErr));
    else
        QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
}

// A name whose bytes are not UTF-8 reaches no file once it is text.
void TestCommandLine::namesNotUtf8()
{
    // This parse overload takes argc and raw argv bytes, so a name that is not UTF-8 can be
    // passed. In convert mode that one name refuses the whole request.
    const char* convert[] = {"quillmoor",           "--convert", "--bitrate",  "128",
                             "--replace-originals", "ok.mp3",    "bad\xff.mp3"};
    const CommandLineRequest refused = CommandLine::parse(7, convert, QStringLiteral("/music"));
    QCOMPARE(refused.mode, Mode::UsageError);
    QVERIFY2(refused.message.contains(QStringLiteral("is not a valid UTF-8 name")),
             qPrintable(refused.message));

    const char* window[] = {"quillmoor", "ok.mp3", "bad\xff.mp3", "caf\xc3\xa9.mp3"};
    const CommandLineRequest opened = CommandLine::parse(4, window, QStringLiteral("/music"));
    QCOMPARE(opened.mode, Mode::Window);
    QCOMPARE(opened.paths, QStringList({"/music/ok.mp3", QStringLiteral("/music/caf\u00e9.mp3")}));
    QVERIFY(
        opened.message.contains(QStringLiteral("1 name(s) given are not valid UTF-8 and were left out.")));
}

// A path the system cannot take is an error, never a silent "nothing found".
void TestCommandLine::pathsTooLong()
{
    // over is one byte longer, at 4096 bytes, and is refused.
    const QString longest = QStringLiteral("/") + QString(4094, QLatin1Char('a')); // 4095 bytes: fits
    const QString over = QStringLiteral("/") + QString(4095, QLatin1Char('a'));
    const CommandLineRequest fits = CommandLine::parse(
        {"quillmoor", "--convert", "--bitrate", "128", "--replace-originals", longest}, "/");
    QCOMPARE(fits.mode, Mode::Convert);
    const CommandLineRequest refused = CommandLine::parse(
        {"quillmoor", "--convert", "--bitrate", "128", "--replace-originals", "ok.mp3", over}, "/");
    QCOMPARE(refused.mode, Mode::UsageError);
    // The message opens with the start of the quoted path and contains "...", so the path is
    // shortened in the message rather than printed in full.
    QVERIFY2(refused.message.startsWith(QStringLiteral("quillmoor: '/aaa")) &&
                 refused.message.contains(QStringLiteral("...' is longer than a path can be (4096 bytes).")),
             qPrintable(refused.message));
    // Relative names count as the absolute paths they become; é takes two bytes.
    const QString relative = QString(2048, QChar(0xE9));
    // Traced: 2048 é at two bytes each is 4096 bytes. With "/music/" in front the absolute path is
    // 4103 bytes, over the limit.
    QCOMPARE(CommandLine::parse(
                 {"quillmoor", "--convert", "--bitrate", "128", "--replace-originals", relative}, "/music")
                 .mode,
             Mode::UsageError);

    // As with names that are not UTF-8, window mode drops the long name, keeps the rest and counts
    // what it dropped.
    const CommandLineRequest window = CommandLine::parse({"quillmoor", "ok.mp3", over}, "/music");
    QCOMPARE(window.mode, Mode::Window);
    QCOMPARE(window.paths, QStringList{"/music/ok.mp3"});
    QVERIFY2(window.message.contains(QStringLiteral(
                 "1 name(s) given are longer than a path can be (4096 bytes) and were left out.")),
             qPrintable(window.message));
}

// Without a display the window cannot open: the program says so in one line and ends with 1,
// instead of a core dump, whether no display is named or the one named cannot be reached.
void TestCommandLine::windowWithoutDisplaySaysSo_data()
{
    // An empty display column likewise leaves DISPLAY unset.
    QTest::addColumn<QString>("platform"); // empty: not set
    QTest::addColumn<QString>("display");
    QTest::newRow("nothing set") << QString() << QString();
    QTest::newRow("X11 chosen, no display") << QStringLiteral("xcb") << QString();
    QTest::newRow("a display nobody serves") << QStringLiteral("xcb") << QStringLiteral(":4093");
    QTest::newRow("a display nobody serves, no platform") << QString() << QStringLiteral(":4093");
}

void TestCommandLine::windowWithoutDisplaySaysSo()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    // Skips when a socket file for display :4093 exists, since the rows that name that display
    // would then reach a server.
    if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X4093")))
        QSKIP("display :4093 exists here");
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        env.remove(QString::fromLatin1(name));
    // An empty platform column leaves QT_QPA_PLATFORM unset, so the program's default platform
    // choice is tested too.
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    program.setProcessEnvironment(env);
    // With no arguments parse chooses Window mode, as the first parse row shows, so the program
    // tries to open a window.
    program.start(TestPaths::program(), QStringList());
    QVERIFY(program.waitForFinished(120000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // Exit status 1 is kept apart from 2, which is used for usage errors.
    QCOMPARE(program.exitCode(), 1);
    // The whole standard error output is compared, so the program must print exactly this one line
    // and nothing else.
    QCOMPARE(
        QString::fromUtf8(program.readAllStandardError()),
        QStringLiteral("quillmoor: cannot open a window: no display. To convert without a window: quillmoor "
                       "--convert ... (see --help).\n"));
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
}

// The test process itself starts without a GUI, so it needs no display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
