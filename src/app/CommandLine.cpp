// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include "base/PathHelpers.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <optional>

namespace quillmoor::CommandLine {

namespace {

// Lists the offered rates in the reverse of the order bitRates() gives them, comma-separated: a
// list of 128, 192 would read "192, 128". Used both in --help and in the unknown bit rate message.
QString joinedBitRates()
{
    QList<int> rates = bitRates();
    std::reverse(rates.begin(), rates.end());
    QStringList texts;
    for (int rate : std::as_const(rates))
        texts.append(QString::number(rate));
    return texts.join(QStringLiteral(", "));
}

// Returns a request in UsageError mode whose message is two lines, the complaint prefixed with the
// program's name and the hint to --help, each ending in a line feed; every other field keeps its
// default.
CommandLineRequest usageError(const QString& text)
{
    CommandLineRequest request;
    request.mode = CommandLineRequest::Mode::UsageError;
    request.message =
        QStringLiteral("quillmoor: ") + text + QLatin1Char('\n') +
        QCoreApplication::translate("CommandLine", "Try 'quillmoor --help' for more information.") +
        QLatin1Char('\n');
    return request;
}

// An unknown option as the user typed it ("--bogus", "-x", "--bogus=1" shows "--bogus"): the parser
// knows only its name.
QString asTyped(const QStringList& arguments, const QString& name)
{
    // Skips the program name and stops at "--", after which every argument is positional.
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QLatin1String("--"))
            break;
        if (!argument.startsWith(QLatin1Char('-')))
            continue;
        // Drops any "=value", then the leading dashes, before comparing: "--bogus=1" becomes
        // "--bogus", and its "bogus" matches the name.
        QString typed = argument.section(QLatin1Char('='), 0, 0);
        qsizetype dashes = 0;
        while (dashes < typed.size() && typed.at(dashes) == QLatin1Char('-'))
            ++dashes;
        if (typed.mid(dashes) == name)
            return typed;
    }
    // Falls back to a spelling from the name's length when no argument matches, as with grouped
    // short options: "-xy" leaves "xy", which does not match "x", so "-x" is returned.
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// A decimal whole number and nothing else (no sign, no spaces, no "0x").
std::optional<int> wholeNumber(const QString& text)
{
    // At most nine digits keeps toInt() clear of overflow: 999,999,999 fits, while ten digits
    // could exceed 2,147,483,647.
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    // Only ASCII digits pass, so signs, spaces and other scripts' digits are refused; leading
    // zeros are accepted, "0128" reads as 128.
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return text.toInt();
}

QString absoluteFrom(const QString& workingFolder, const QString& path)
{
    return absolutePath(workingFolder, path);
}

// A path the system cannot take (PATH_MAX counts the closing NUL).
constexpr qsizetype PathMaxBytes = 4096;
bool tooLong(const QString& path)
{
    // Counts UTF-8 bytes, not characters: a path of 4,095 bytes fits, one of 4,096 leaves no room
    // for the NUL and is refused.
    return path.toUtf8().size() >= PathMaxBytes;
}

// The start of a long name, enough to recognise it.
QString shortened(const QString& path)
{
    // Cuts after 60 UTF-16 units and marks the cut: a 100-character name shows its first 60 and
    // "...".
    return path.size() > 60 ? path.left(60) + QStringLiteral("...") : path;
}

// --files-from, -0 and --shard into the request; a usage error when one of them is wrong.
std::optional<CommandLineRequest> readListOptions(const QCommandLineParser& parser,
                                                  const QCommandLineOption& filesFrom,
                                                  const QCommandLineOption& nulSeparated,
                                                  const QCommandLineOption& shard,
                                                  const QString& workingFolder, CommandLineRequest& request)
{
    // Returns the usage error to give, or nothing once the three options are in the request;
    // --files-from is read first, then -0, which needs it, then --shard.
    if (parser.isSet(filesFrom)) {
        const QString given = parser.value(filesFrom);
        // An empty value, as with "--files-from=", is refused before any path is built from it.
        if (given.isEmpty())
            return usageError(QCoreApplication::translate(
                "CommandLine", "--files-from needs a file name, or - for standard input."));
        if (given == QLatin1String("-")) {
            // "-" is kept as it is, not resolved against the working folder.
            request.filesFrom = given;
        } else {
            // Any other list is made absolute and must exist and not be a folder; it is not opened
            // here.
            request.filesFrom = absoluteFrom(workingFolder, given);
            const QFileInfo info(request.filesFrom);
            if (!info.exists())
                return usageError(
                    QCoreApplication::translate("CommandLine", "The list '%1' does not exist.").arg(given));
            if (info.isDir())
                return usageError(
                    QCoreApplication::translate("CommandLine", "The list '%1' is a folder.").arg(given));
        }
    }
    // -0 is checked after --files-from is stored, so "--files-from - -0" passes and "-0" alone is
    // refused.
    request.nulSeparated = parser.isSet(nulSeparated);
    if (request.nulSeparated && request.filesFrom.isEmpty())
        return usageError(QCoreApplication::translate("CommandLine", "-0 is only used with --files-from."));
    if (parser.isSet(shard)) {
        const std::optional<Shard> share = parseShard(parser.value(shard), MaxShards);
        // A value parseShard cannot read is a usage error that quotes the value given.
        if (!share)
            return usageError(QCoreApplication::translate("CommandLine",
                                                          "--shard must be K/N with whole numbers "
                                                          "1 <= K <= N <= %1, not '%2'.")
                                  .arg(MaxShards)
                                  .arg(parser.value(shard)));
        request.shard = *share;
    }
    // No complaint: the request has been filled in.
    return std::nullopt;
}

// --watch FOLDER, the options shared with --convert already read into the request.
CommandLineRequest watchRequest(const QString& given, bool ifExistsGiven, const QString& workingFolder,
                                CommandLineRequest request)
{
    // Takes the request by value and returns the finished copy, or a usage error. The folder must
    // be non-empty, short enough once absolute, an existing folder and not the output folder.
    if (given.isEmpty())
        return usageError(QCoreApplication::translate("CommandLine", "--watch needs a folder name."));
    QString folder = absoluteFrom(workingFolder, given);
    // Trailing slashes are dropped but "/" itself is kept: "/music///" becomes "/music".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    // The length is checked on the absolute form, while the message shows the name as given,
    // shortened.
    if (tooLong(folder))
        return usageError(
            QCoreApplication::translate("CommandLine", "'%1' is longer than a path can be (%2 bytes).")
                .arg(shortened(given))
                .arg(PathMaxBytes));
    const QFileInfo info(folder);
    if (!info.exists())
        return usageError(
            QCoreApplication::translate("CommandLine", "The folder '%1' does not exist.").arg(given));
    if (!info.isDir())
        return usageError(QCoreApplication::translate("CommandLine", "'%1' is not a folder.").arg(given));
    // Comparing canonical paths resolves symbolic links and "..", so a link to the watched folder
    // is refused too; parse has already checked that the output folder exists.
    if (request.destination == Destination::OutputFolder &&
        QFileInfo(request.outputFolder).canonicalFilePath() == info.canonicalFilePath())
        return usageError(QCoreApplication::translate(
            "CommandLine", "The output folder cannot be the folder watched; choose another one."));
    // The mode becomes Watch only here, after parse has handled the request as --convert.
    request.mode = CommandLineRequest::Mode::Watch;
    request.watchFolder = folder;
    // A restart finds the results of the files that were there before and leaves those files.
    if (!ifExistsGiven)
        request.ifExists = IfExists::Skip;
    return request;
}

} // namespace

QList<int> bitRates()
{
    // The offered rates come from offeredBitRates().
    return offeredBitRates();
}

QString versionText()
{
    // QUILLMOOR_VERSION must expand to a string literal, as it is joined to the text around it at
    // compile time.
    return QStringLiteral("quillmoor " QUILLMOOR_VERSION "\n");
}

QString helpText()
{
    // %1 is filled with the offered bit rates and %2 with MaxJobs; the text is translated as a
    // whole.
    return QCoreApplication::translate(
               "CommandLine",
               "Usage: quillmoor [--new-window] [FILE|FOLDER ...]\n"
               "       quillmoor --convert --bitrate KBPS (--output-folder DIR | --replace-originals)\n"
               "                 [--jobs N] [--if-exists rename|skip|overwrite] [--flat] [--reencode]\n"
               "                 [--dry-run] [--quiet] [--shard K/N]\n"
               "                 (FILE|FOLDER ... | --files-from LIST [-0])\n"
               "       quillmoor --watch FOLDER --bitrate KBPS (--output-folder DIR |\n"
               "                 --replace-originals) [--jobs N] [--if-exists MODE] [--flat]\n"
               "                 [--reencode]\n"
               "       quillmoor --info FILE|FOLDER ...\n"
               "\n"
               "Converts variable bit rate MP3 files to MP3 files at one constant bit rate.\n"
               "\n"
               "Without --convert, opens the window with the files listed; folders are searched,\n"
               "with all their sub-folders, for *.mp3 files. When a window is already open, the\n"
               "files are added to its list instead.\n"
               "\n"
               "Window:\n"
               "  --new-window              open another window even when one is open\n"
               "\n"
               "Converting without a window:\n"
               "  --convert                 convert the files and folders given, then exit\n"
               "  --bitrate KBPS            the constant bit rate, one of\n"
               "                            %1\n"
               "  --output-folder DIR       save the results in DIR\n"
               "  --replace-originals       save each result in place of its original\n"
               "  --jobs N                  convert up to N files at once (1 to %2;\n"
               "                            default: the number of processors)\n"
               "  --if-exists MODE          when a result's name is taken in DIR: rename (save as\n"
               "                            \"name (2).mp3\", the default), skip, or overwrite\n"
               "  --flat                    save every result straight into DIR; without it, the\n"
               "                            files of a folder go to DIR/<folder's name>/<sub folders>\n"
               "  --reencode                encode files already at KBPS too (without it, they are\n"
               "                            copied unchanged, or, replacing originals, left alone)\n"
               "  --dry-run                 change nothing: print what would be done to each file\n"
               "  --quiet                   show no progress, only the summary\n"
               "  --files-from LIST         convert the files and folders named in LIST, one a\n"
               "                            line (- reads standard input)\n"
               "  -0, --null                the names in LIST end with NUL, as find -print0 gives\n"
               "  --shard K/N               convert only share K of N of the files, chosen by\n"
               "                            their paths below the folder or list given, so that\n"
               "                            N runs (on N machines) each take their own share\n"
               "\n"
               "Watching a folder:\n"
               "  --watch FOLDER            convert every MP3 file that arrives in FOLDER or its\n"
               "                            sub-folders once it is complete, and those already\n"
               "                            there, until stopped by Ctrl-C or SIGTERM; one line\n"
               "                            per file on standard output (--if-exists defaults\n"
               "                            to skip here)\n"
               "\n"
               "Looking at files:\n"
               "  --info                    print one line per file, tab-separated, after a header\n"
               "                            line: path, VBR or CBR, average kbps, length in\n"
               "                            seconds, sample rate, channels, tag bytes, audio bytes\n"
               "                            and why it cannot be read; folders are searched as\n"
               "                            with --convert; nothing is written (exit status 1 when\n"
               "                            any file cannot be read)\n"
               "\n"
               "  -h, --help                show this help and exit\n"
               "  -v, --version             show the version and exit\n"
               "\n"
               "Exit status: 0 when every file was converted, 1 when any was not, 2 on a usage\n"
               "error, 130 when stopped by Ctrl-C or SIGTERM.\n")
        .arg(joinedBitRates())
        .arg(MaxJobs);
}

// Checks run in a fixed order and the first problem found is returned as a usage error: parse
// errors, --help, --version, repeated values, empty names, then --info, window mode, --watch, and
// the --convert checks, which --watch shares.
CommandLineRequest parse(const QStringList& arguments, const QString& workingFolder)
{
    QCommandLineParser parser;
    // Options after a file name still count as options: "quillmoor a.mp3 --convert" converts
    // a.mp3.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption newWindow(QStringLiteral("new-window"));
    const QCommandLineOption convert(QStringLiteral("convert"));
    const QCommandLineOption bitRate(QStringLiteral("bitrate"), QString(), QStringLiteral("KBPS"));
    const QCommandLineOption outputFolder(QStringLiteral("output-folder"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption replaceOriginals(QStringLiteral("replace-originals"));
    const QCommandLineOption jobs(QStringLiteral("jobs"), QString(), QStringLiteral("N"));
    const QCommandLineOption ifExists(QStringLiteral("if-exists"), QString(), QStringLiteral("MODE"));
    const QCommandLineOption quiet(QStringLiteral("quiet"));
    const QCommandLineOption reencode(QStringLiteral("reencode"));
    const QCommandLineOption flat(QStringLiteral("flat"));
    const QCommandLineOption dryRun(QStringLiteral("dry-run"));
    const QCommandLineOption filesFrom(QStringLiteral("files-from"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption nulSeparated(QStringList{QStringLiteral("0"), QStringLiteral("null")});
    const QCommandLineOption shard(QStringLiteral("shard"), QString(), QStringLiteral("K/N"));
    const QCommandLineOption watch(QStringLiteral("watch"), QString(), QStringLiteral("FOLDER"));
    const QCommandLineOption infoOption(QStringLiteral("info"));
    parser.addOptions({help, version, newWindow, convert, bitRate, outputFolder, replaceOriginals, jobs,
                       ifExists, quiet, reencode, flat, dryRun});
    parser.addOptions({filesFrom, nulSeparated, shard, watch, infoOption});

    // Parsing fails on unknown options and on options lacking a value; with no unknown name the
    // parser's own text is shown.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty())
            return usageError(parser.errorText());
        // Only the first unknown option is named, spelled as the user typed it.
        return usageError(QCoreApplication::translate("CommandLine", "Unknown option '%1'.")
                              .arg(asTyped(arguments, unknown.first())));
    }

    CommandLineRequest request;
    // --help is checked before --version, and both before every check but parsing, so "-h -v"
    // prints help.
    if (parser.isSet(help)) {
        request.mode = CommandLineRequest::Mode::Help;
        request.message = helpText();
        return request;
    }
    if (parser.isSet(version)) {
        request.mode = CommandLineRequest::Mode::Version;
        request.message = versionText();
        return request;
    }

    // A value given twice is a mistake whichever one was meant; a repeated switch is harmless.
    for (const QCommandLineOption& option : {bitRate, outputFolder, jobs, ifExists, filesFrom, shard, watch})
        if (parser.values(option).size() > 1)
            return usageError(QCoreApplication::translate("CommandLine", "--%1 is given more than once.")
                                  .arg(option.names().first()));

    // Each name is made absolute; one too long for the system is set aside, and its fate depends
    // on the mode chosen below: an error for --info and --convert, a message for the window.
    const QStringList positional = parser.positionalArguments();
    QStringList tooLongPaths;
    for (const QString& path : positional) {
        // An empty name is refused at once, whatever the mode.
        if (path.isEmpty())
            return usageError(
                QCoreApplication::translate("CommandLine", "An empty FILE or FOLDER name was given."));
        const QString absolute = absoluteFrom(workingFolder, path);
        if (tooLong(absolute))
            tooLongPaths.append(path);
        else
            request.paths.append(absolute);
    }

    // --info takes no other option; the message names an option by its last name, "--null" rather
    // than "--0".
    if (parser.isSet(infoOption)) {
        for (const QCommandLineOption& option :
             {convert, watch, newWindow, bitRate, outputFolder, replaceOriginals, jobs, ifExists, quiet,
              reencode, flat, dryRun, filesFrom, nulSeparated, shard})
            if (parser.isSet(option))
                return usageError(
                    QCoreApplication::translate("CommandLine", "--%1 cannot be used with --info.")
                        .arg(option.names().constLast()));
        if (!tooLongPaths.isEmpty())
            return usageError(
                QCoreApplication::translate("CommandLine", "'%1' is longer than a path can be (%2 bytes).")
                    .arg(shortened(tooLongPaths.first()))
                    .arg(PathMaxBytes));
        // After the too-long check, --info still needs at least one path.
        if (request.paths.isEmpty())
            return usageError(
                QCoreApplication::translate("CommandLine", "--info needs at least one FILE or FOLDER."));
        request.mode = CommandLineRequest::Mode::Info;
        return request;
    }

    // Without --convert or --watch the window opens, and any converting option is refused by its
    // first name.
    if (!parser.isSet(convert) && !parser.isSet(watch)) {
        for (const QCommandLineOption& option :
             {bitRate, outputFolder, replaceOriginals, jobs, ifExists, quiet, reencode, flat, dryRun,
              filesFrom, nulSeparated, shard})
            if (parser.isSet(option))
                return usageError(
                    QCoreApplication::translate("CommandLine", "--%1 is only used with --convert.")
                        .arg(option.names().first()));
        request.mode = CommandLineRequest::Mode::Window;
        request.newWindow = parser.isSet(newWindow);
        // Too-long names do not stop the window; they are left out and counted in the message.
        if (!tooLongPaths.isEmpty())
            request.message =
                QCoreApplication::translate("CommandLine",
                                            "quillmoor: %n name(s) given are longer than a path can be (%1 "
                                            "bytes) and were left out.\n",
                                            nullptr, int(tooLongPaths.size()))
                    .arg(PathMaxBytes);
        return request;
    }

    // --watch refuses the options that have no meaning for a watched folder, any file names, and a
    // missing bit rate or destination, then goes through the --convert checks below.
    if (parser.isSet(watch)) {
        const QList<QCommandLineOption> notWithWatch = {convert,   newWindow,    dryRun,
                                                        filesFrom, nulSeparated, shard};
        for (const QCommandLineOption& option : notWithWatch)
            if (parser.isSet(option))
                return usageError(
                    QCoreApplication::translate("CommandLine", "--%1 cannot be used with --watch.")
                        .arg(option.names().constLast()));
        if (!positional.isEmpty())
            return usageError(QCoreApplication::translate(
                "CommandLine", "--watch takes one FOLDER, given with it; no other files or folders."));
        if (!parser.isSet(bitRate))
            return usageError(QCoreApplication::translate("CommandLine", "--watch needs --bitrate KBPS."));
        if (!parser.isSet(outputFolder) && !parser.isSet(replaceOriginals))
            return usageError(QCoreApplication::translate(
                "CommandLine", "--watch needs --output-folder DIR or --replace-originals."));
    }
    // Set here for both --convert and --watch; watchRequest changes it to Watch later.
    request.mode = CommandLineRequest::Mode::Convert;
    // For --watch this was refused above, so only --convert reaches it.
    if (parser.isSet(newWindow))
        return usageError(
            QCoreApplication::translate("CommandLine", "--new-window cannot be used with --convert."));

    if (!parser.isSet(bitRate))
        return usageError(QCoreApplication::translate("CommandLine", "--convert needs --bitrate KBPS."));
    // Only a plain number in the offered list is accepted: "128k", "+128" or a rate not offered
    // are refused.
    const std::optional<int> kbps = wholeNumber(parser.value(bitRate));
    if (!kbps || !bitRates().contains(*kbps))
        return usageError(
            QCoreApplication::translate("CommandLine", "Unknown bit rate '%1': choose one of %2 (kbps).")
                .arg(parser.value(bitRate), joinedBitRates()));
    request.bitRate = *kbps;

    const bool toFolder = parser.isSet(outputFolder);
    const bool replace = parser.isSet(replaceOriginals);
    if (toFolder && replace)
        return usageError(QCoreApplication::translate(
            "CommandLine", "Choose either --output-folder or --replace-originals, not both."));
    if (!toFolder && !replace)
        return usageError(QCoreApplication::translate(
            "CommandLine", "--convert needs --output-folder DIR or --replace-originals."));
    // The output folder is made absolute and must already exist as a folder; it is not created.
    if (toFolder) {
        const QString given = parser.value(outputFolder);
        if (given.isEmpty())
            return usageError(
                QCoreApplication::translate("CommandLine", "--output-folder needs a folder name."));
        const QString folder = absoluteFrom(workingFolder, given);
        const QFileInfo info(folder);
        if (!info.exists())
            return usageError(
                QCoreApplication::translate("CommandLine", "The output folder '%1' does not exist.")
                    .arg(given));
        if (!info.isDir())
            return usageError(
                QCoreApplication::translate("CommandLine", "The output folder '%1' is not a folder.")
                    .arg(given));
        request.destination = Destination::OutputFolder;
        request.outputFolder = folder;
    } else {
        request.destination = Destination::BesideOriginal;
    }

    if (parser.isSet(jobs)) {
        // A value outside 1 to MaxJobs is refused; without --jobs the request's jobs field keeps
        // its default.
        const std::optional<int> n = wholeNumber(parser.value(jobs));
        if (!n || *n < 1 || *n > MaxJobs)
            return usageError(
                QCoreApplication::translate("CommandLine", "--jobs must be a whole number from 1 to %1.")
                    .arg(MaxJobs));
        request.jobs = *n;
    }

    if (parser.isSet(ifExists)) {
        const QString mode = parser.value(ifExists);
        // Values must match exactly in lower case; "Skip" is refused.
        if (mode == QLatin1String("rename"))
            request.ifExists = IfExists::Rename;
        else if (mode == QLatin1String("skip"))
            request.ifExists = IfExists::Skip;
        else if (mode == QLatin1String("overwrite"))
            request.ifExists = IfExists::Overwrite;
        else
            return usageError(QCoreApplication::translate(
                                  "CommandLine", "--if-exists must be rename, skip or overwrite, not '%1'.")
                                  .arg(mode));
    }
    request.quiet = parser.isSet(quiet);
    request.reencode = parser.isSet(reencode);
    request.flat = parser.isSet(flat);
    request.dryRun = parser.isSet(dryRun);
    // The working folder is kept so that list entries and shard keys can be resolved against it
    // later.
    request.workingFolder = workingFolder;
    // The list options are read last; an error from them ends parsing.
    if (const std::optional<CommandLineRequest> wrong =
            readListOptions(parser, filesFrom, nulSeparated, shard, workingFolder, request))
        return *wrong;
    // --watch returns here; it was refused any file names, so the path checks below do not concern
    // it.
    if (parser.isSet(watch))
        return watchRequest(parser.value(watch), parser.isSet(ifExists), workingFolder, request);

    // For --convert a too-long name is an error naming the first such name.
    if (!tooLongPaths.isEmpty())
        return usageError(
            QCoreApplication::translate("CommandLine", "'%1' is longer than a path can be (%2 bytes).")
                .arg(shortened(tooLongPaths.first()))
                .arg(PathMaxBytes));
    // With no paths and no list there is nothing to convert.
    if (request.paths.isEmpty() && request.filesFrom.isEmpty())
        return usageError(
            QCoreApplication::translate("CommandLine", "--convert needs at least one FILE or FOLDER."));
    return request;
}

// Decodes each argument as UTF-8 and notes those that are not valid, leaving out the program name.
// Help, version and usage errors come back as parse made them; --convert and --watch refuse the
// first invalid name; the window and --info drop those names from their paths and add a line
// saying how many.
CommandLineRequest parse(int argc, const char* const* argv, const QString& workingFolder)
{
    QStringList arguments;
    QStringList notUtf8;
    for (int i = 0; i < argc; ++i) {
        // A fresh decoder per argument makes hasError() speak for that argument alone.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        arguments.append(utf8(QByteArrayView(argv[i])));
        if (utf8.hasError() && i > 0)
            notUtf8.append(arguments.last());
    }
    CommandLineRequest request = parse(arguments, workingFolder);
    // Invalid names matter only when paths will be used, so help, version and errors return
    // unchanged.
    if (notUtf8.isEmpty() || request.mode == CommandLineRequest::Mode::UsageError ||
        request.mode == CommandLineRequest::Mode::Help || request.mode == CommandLineRequest::Mode::Version)
        return request;
    if (request.mode == CommandLineRequest::Mode::Convert || request.mode == CommandLineRequest::Mode::Watch)
        return usageError(
            QCoreApplication::translate("CommandLine",
                                        "'%1' is not a valid UTF-8 name, so it cannot be converted; please "
                                        "rename it.")
                .arg(notUtf8.first()));
    // Each name is removed by rebuilding its absolute form as parse did, so the two spellings
    // match.
    for (const QString& name : std::as_const(notUtf8))
        request.paths.removeAll(absoluteFrom(workingFolder, name));
    // Appended, so a message about too-long names made by parse comes before it.
    request.message += QCoreApplication::translate(
        "CommandLine", "quillmoor: %n name(s) given are not valid UTF-8 and were left out.\n", nullptr,
        int(notUtf8.size()));
    return request;
}

} // namespace quillmoor::CommandLine
