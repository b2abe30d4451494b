// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/PathHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmoor;

// The string helpers run over one case table.
class TestPathHelpers : public QObject {
    Q_OBJECT

    enum Function { FileNamePart, FolderPart, Strip, Extension, Normalize };

private slots:
    // Each stringHelpers row names one of the five helpers in its function column, so a single
    // table and a single test method cover them all.
    void stringHelpers_data();
    void stringHelpers();
    void backslashIsOrdinary();
    void matchesFilePattern_data();
    void matchesFilePattern();
    void absolutePathResolvesDotDotAsTheKernelDoes_data();
    void absolutePathResolvesDotDotAsTheKernelDoes();
};

// The Function value goes into an int column because int is a built-in metatype, and stringHelpers
// casts it back before it picks the helper.
void TestPathHelpers::stringHelpers_data()
{
    QTest::addColumn<int>("function");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    struct Row {
        const char* name;
        Function function;
        // The table expects getFolderPart to keep everything up to and including the last slash
        // and to change nothing before it, so C:/a//b gives C:/a//. It expects getFileNamePart to
        // give what follows that slash, which is empty after a trailing one.
        const char* input;
        // stripExtension and getExtension use the last dot at index 1 or later anywhere in the
        // path, so C:/my.dir/song gives C:/my and dir/song, while .mp3 has no extension.
        // normalizeSeparators makes one pass that turns each pair of slashes into one, so a run of
        // four inside becomes two. A leading run of any length becomes a single slash, as
        // ////srv/x gives /srv/x.
        const char* expected;
    };
    // clang-format off
    const Row rows[] = {
        {"name: empty",                      FileNamePart, "",                      ""},
        {"name: no separator",               FileNamePart, "song.mp3",              "song.mp3"},
        {"name: full path",                  FileNamePart, "C:/Music/song.mp3",     "song.mp3"},
        {"name: trailing separator",         FileNamePart, "C:/a/",                 ""},
        {"name: network path",               FileNamePart, "//srv/share/a.mp3",     "a.mp3"},
        {"name: lone separator",             FileNamePart, "/",                     ""},

        {"folder: empty",                    FolderPart,   "",                      ""},
        {"folder: no separator",             FolderPart,   "song.mp3",              ""},
        {"folder: full path",                FolderPart,   "C:/a/b.mp3",            "C:/a/"},
        {"folder: trailing separator",       FolderPart,   "C:/a/",                 "C:/a/"},
        {"folder: network path kept as is",  FolderPart,   "//srv/share/a.mp3",     "//srv/share/"},
        {"folder: doubled separator kept",   FolderPart,   "C:/a//b",               "C:/a//"},

        {"strip: empty",                     Strip,        "",                      ""},
        {"strip: full path",                 Strip,        "C:/Music/song.mp3",     "C:/Music/song"},
        {"strip: no dot",                    Strip,        "noext",                 "noext"},
        {"strip: dot only at position 1",    Strip,        ".mp3",                  ".mp3"},
        {"strip: dot at position 2",         Strip,        "a.b",                   "a"},
        {"strip: last of several dots",      Strip,        "a.b.c",                 "a.b"},
        {"strip: dot in a folder name",      Strip,        "C:/my.dir/song",        "C:/my"},
        {"strip: trailing dot",              Strip,        "song.",                 "song"},
        {"strip: lone dot",                  Strip,        ".",                     "."},
        {"strip: hidden file in a folder",   Strip,        "/m/.hidden",            "/m/"},

        {"ext: empty",                       Extension,    "",                      ""},
        {"ext: full path",                   Extension,    "C:/Music/song.mp3",     "mp3"},
        {"ext: trailing dot",                Extension,    "song.",                 ""},
        {"ext: dot in a folder name",        Extension,    "C:/my.dir/song",        "dir/song"},
        {"ext: last of several dots",        Extension,    "a.b.c",                 "c"},
        // No dot at position 2 or later: no extension at all (the temporary name then has none).
        {"ext: no dot",                      Extension,    "noext",                 ""},
        {"ext: dot only at position 1",      Extension,    ".mp3",                  ""},
        {"ext: case kept",                   Extension,    "A.MP3",                 "MP3"},

        {"norm: empty",                      Normalize,    "",                      ""},
        {"norm: nothing to do",              Normalize,    "C:/a/b.mp3",            "C:/a/b.mp3"},
        {"norm: one pass",                   Normalize,    "C://a///b",             "C:/a//b"},
        {"norm: run of four becomes two",    Normalize,    "a////b",                "a//b"},
        {"norm: folder joined to name",      Normalize,    "C:/Users/x/Desktop//song.mp3",
                                                           "C:/Users/x/Desktop/song.mp3"},
        {"norm: trailing pair",              Normalize,    "C:/a//",                "C:/a/"},
        {"norm: leading pair becomes one",   Normalize,    "//server/share//a.mp3", "/server/share/a.mp3"},
        {"norm: lead of four",               Normalize,    "////srv/x",             "/srv/x"},
        {"norm: lead of three, pair inside", Normalize,    "///a////b",             "/a//b"},
        {"norm: single lead kept",           Normalize,    "/music/a.mp3",          "/music/a.mp3"},
        {"norm: lone separator",             Normalize,    "/",                     "/"},
        {"norm: separators only",            Normalize,    "/////",                 "/"},
    };
    // clang-format on

    for (const Row& row : rows)
        QTest::newRow(row.name) << int(row.function) << QString::fromUtf8(row.input)
                                << QString::fromUtf8(row.expected);
}

// Fetches one row and calls the helper its function value selects. The switch has no default, so a
// value outside the enum leaves actual as an empty string, which then passes only rows that expect
// an empty result.
void TestPathHelpers::stringHelpers()
{
    QFETCH(int, function);
    QFETCH(QString, input);
    QFETCH(QString, expected);

    QString actual;
    switch (Function(function)) {
    case FileNamePart:
        actual = getFileNamePart(input);
        break;
    case FolderPart:
        actual = getFolderPart(input);
        break;
    case Strip:
        actual = stripExtension(input);
        break;
    case Extension:
        actual = getExtension(input);
        break;
    case Normalize:
        actual = normalizeSeparators(input);
        break;
    }
    // QString equality treats null and empty strings alike, so a row expecting empty passes
    // whichever of the two the helper returns.
    QCOMPARE(actual, expected);
}

void TestPathHelpers::backslashIsOrdinary()
{
    // A backslash is a legal character in a Linux file name: it neither splits a path nor is
    // collapsed.
    QCOMPARE(getFileNamePart(QStringLiteral("/m/a\\b.mp3")), QStringLiteral("a\\b.mp3"));
    // With no forward slash the whole string is a file name, so the folder part is empty, as in
    // the no-separator row.
    QCOMPARE(getFolderPart(QStringLiteral("a\\b.mp3")), QString());
    // Doubled backslashes survive, because only forward slashes are collapsed.
    QCOMPARE(normalizeSeparators(QStringLiteral("\\\\a\\\\b")), QStringLiteral("\\\\a\\\\b"));
}

// The rows fix how a pattern matches: against the whole name, without regard to case, with *
// matching any run including an empty one and ? matching exactly one character.
void TestPathHelpers::matchesFilePattern_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");

    QTest::newRow("extension") << "song.mp3"
                               << "*.mp3" << true;
    QTest::newRow("case-insensitive name") << "SONG.MP3"
                                           << "*.mp3" << true;
    QTest::newRow("case-insensitive pattern") << "song.mp3"
                                              << "*.MP3" << true;
    // Case folding goes beyond ASCII: the capital umlaut in the name matches the small one in the
    // pattern.
    QTest::newRow("non-ASCII case") << QStringLiteral("Ärger.mp3") << QStringLiteral("ä*.MP3") << true;
    QTest::newRow("longer extension") << "song.mp3x"
                                      << "*.mp3" << false;
    // The match is anchored at the end, so an extension followed by more text fails.
    QTest::newRow("extension not last") << "song.mp3.bak"
                                        << "*.mp3" << false;
    // *.* is expected to match even a name without a dot, unlike a glob in which the dot is a
    // literal character.
    QTest::newRow("star-dot-star, no dot") << "README"
                                           << "*.*" << true;
    QTest::newRow("star-dot-star, dot-file") << ".hidden"
                                             << "*.*" << true;
    QTest::newRow("star alone") << "anything"
                                << "*" << true;
    QTest::newRow("star matches empty run") << ".mp3"
                                            << "*.mp3" << true;
    QTest::newRow("question mark is one char") << "abc"
                                               << "a?c" << true;
    QTest::newRow("question mark needs a char") << "ac"
                                                << "a?c" << false;
    // Matching must backtrack: the first * takes X, and the second must take Xb rather than just X
    // so that the final c lines up with the last character.
    QTest::newRow("backtracking") << "aXbXbc"
                                  << "a*b*c" << true;
    // With no c anywhere in the name, every split the stars try fails.
    QTest::newRow("backtracking fails") << "aXbXb"
                                        << "a*b*c" << false;
    QTest::newRow("exact name") << "Song.mp3"
                                << "song.MP3" << true;
    QTest::newRow("trailing stars") << "ab"
                                    << "ab**" << true;
    QTest::newRow("empty pattern") << "a"
                                   << "" << false;
    QTest::newRow("prefix only") << "song.mp3"
                                 << "song" << false;
}

// The namespace qualifier is needed: inside this class the bare name would find this slot, not the
// helper.
void TestPathHelpers::matchesFilePattern()
{
    QFETCH(QString, name);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    QCOMPARE(quillmoor::matchesFilePattern(name, pattern), matches);
}

// No application object is created, since none of these slots needs one. The moc include supplies
// the meta-object code for the Q_OBJECT class declared in this file.
QTEST_APPLESS_MAIN(TestPathHelpers)
#include "tst_pathhelpers.moc"

void TestPathHelpers::absolutePathResolvesDotDotAsTheKernelDoes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected"); // relative to the test folder, "/" for the root
    QTest::newRow("plain") << "x.mp3"
                           << "work/x.mp3";
    QTest::newRow("dot and doubled separators") << ".//./x.mp3"
                                                << "work/x.mp3";
    QTest::newRow("up from the working folder") << "../x.mp3"
                                                << "x.mp3";
    // "link" points to other/deep: its ".." is "other", not the working folder.
    QTest::newRow("up through a link") << "link/../x.mp3"
                                       << "other/x.mp3";
    // Once link/.. lands in other, the rest of the path is resolved from there.
    QTest::newRow("up through a link, then down") << "link/../deep/./x.mp3"
                                                  << "other/deep/x.mp3";
    // Since missing does not exist, its .. cannot be resolved through the file system, and the
    // joined path keeps both segments unchanged.
    QTest::newRow("nothing to resolve: kept") << "missing/../x.mp3"
                                              << "work/missing/../x.mp3";
}

// For each row this builds a fresh tree: base/work, base/other/deep, and base/work/link pointing
// to base/other/deep. It then resolves the row's path against base/work.
void TestPathHelpers::absolutePathResolvesDotDotAsTheKernelDoes()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    // The temporary folder and everything in it are removed when dir goes out of scope at the end
    // of each row.
    QTemporaryDir dir;
    // Taking the canonical path resolves any link in the temporary folder's own location, so
    // expected strings built from base match the resolved results.
    const QString base = QFileInfo(dir.path()).canonicalFilePath();
    QVERIFY(QDir().mkpath(base + QStringLiteral("/work")) &&
            QDir().mkpath(base + QStringLiteral("/other/deep")));
    // QFile::link takes the target first and the new link's name second.
    QVERIFY(QFile::link(base + QStringLiteral("/other/deep"), base + QStringLiteral("/work/link")));
    QCOMPARE(absolutePath(base + QStringLiteral("/work"), path), base + QLatin1Char('/') + expected);
    // Independent of the row: at the root .. stays at /, and . segments are dropped.
    QCOMPARE(absolutePath(QStringLiteral("/"), QStringLiteral("/../a/./b")), QStringLiteral("/a/b"));
}
