// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BatchConversion.h"

#include "app/PathLists.h"
#include "base/ErrnoText.h"
#include "base/FileQueries.h"
#include "base/PathHelpers.h"
#include "engine/ConversionRun.h"
#include "engine/EncoderCommand.h"
#include "engine/FileConversion.h"
#include "engine/OutputNames.h"
#include "engine/ResultEstimate.h"
#include "engine/RunReport.h"
#include "filelist/FileGathering.h"
#include "filelist/FolderScanner.h"
#include "mp3/Mp3FrameReader.h"
#include "mp3/SourceFacts.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTimer>
#include <algorithm>
#include <sys/stat.h>

namespace quillmoor {

namespace {

// The terminal line is redrawn at most this often, and at every finished file.
constexpr qint64 RedrawIntervalMs = 200;

// Writes the text in the locale's encoding and flushes at once: a progress line ends in a carriage
// return with no line feed, so a buffered stream would hold it back, and flushing after every text
// keeps standard output and standard error in the order they were written.
void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// Control characters are shown escaped, as `ls -b` shows them, so that a file name can neither
// drive the terminal (escape sequences) nor forge lines of the output; a backslash is doubled so that
// the escapes read back unambiguously.
QString escapeControls(const QString& text)
{
    QString shown;
    // Escapes only lengthen the text, so the source's size is a lower bound for the result's.
    shown.reserve(text.size());
    // The loop walks UTF-16 code units; surrogates lie far above every range tested below, so both
    // halves of a pair are appended unchanged and the character survives whole.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The two tables run in parallel: the index at which a character is found in named picks
        // its letter, so a tab (index 2) is shown as a backslash followed by 't'.
        static const char16_t named[] = {u'\a', u'\b', u'\t', u'\n', u'\v', u'\f', u'\r'};
        static const char letters[] = "abtnvfr";
        // The tests run in order: a backslash, then the seven named escapes, then any other C0
        // control, DEL or C1 control, spelled in octal per UTF-8 byte. Worked: ESC (0x1b) is one
        // byte, 27, shown as \033; U+0085 is the bytes 0xC2 0x85, that is 194 and 133, shown as
        // \302\205.
        if (u == u'\\') {
            shown += QStringLiteral("\\\\");
        } else if (const auto at = std::find(std::begin(named), std::end(named), u); at != std::end(named)) {
            shown += QLatin1Char('\\');
            shown += QLatin1Char(letters[at - std::begin(named)]);
        } else if (u < 0x20 || u == 0x7f || (u >= 0x80 && u <= 0x9f)) {
            // Octal, byte by byte, as the name is spelled in UTF-8.
            for (const char byte : QString(c).toUtf8())
                shown += QStringLiteral("\\%1").arg(uint(uchar(byte)), 3, 8, QLatin1Char('0'));
        } else {
            // Everything outside the tested ranges passes as it is.
            shown += c;
        }
    }
    return shown;
}

// The outcome as it is shown: every text that may hold a name or an encoder's words escaped.
FileOutcome shown(FileOutcome outcome)
{
    // The outcome is taken by value, so only this copy's five texts are escaped; the caller's
    // outcome and all non-text fields are left as they were.
    for (QString* text :
         {&outcome.source, &outcome.result, &outcome.failure.detail, &outcome.failure.path, &outcome.note})
        *text = escapeControls(*text);
    return outcome;
}

// A failure of the folder walk that no file's reason covers: said on standard error, and the walk
// goes on, as the window's report box lets it.
StepFailureSink streamReporter(std::FILE* err)
{
    // Each failure becomes one line on err, prefixed with the program's name; the description is
    // escaped because it may hold a path.
    return [err](const StepFailure& failure) {
        print(err, QStringLiteral("quillmoor: %1\n").arg(escapeControls(failure.description)));
    };
}

// Minutes are not wrapped into hours, and seconds always get two digits: 125 gives "2:05", 3725
// gives "62:05".
QString minutesAndSeconds(int seconds)
{
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Window messages break lines with bare carriage returns; a terminal wants line feeds.
QString asTerminalText(QString text)
{
    // Every carriage return becomes a line feed: "a\rb" turns into the two lines "a" and "b".
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

// Only stores the request and the streams; nothing is gathered or started until start().
BatchConversion::BatchConversion(const CommandLineRequest& request, Output output, QObject* parent)
    : QObject(parent), m_commandLine(request), m_output(output)
{
}

BatchConversion::~BatchConversion() = default;

// Adds each path to one FileGathering whose callback appends every file found together with its
// base folder, so files and baseFolders grow side by side in the order found. The counters are
// read once, after every path is added, and each output pointer may be null. Problems of the walk
// go to err as they happen.
QStringList BatchConversion::gatherFiles(const QStringList& paths, std::FILE* err, int* namesNotUtf8,
                                         QStringList* baseFolders, const QStringList& leaveOut,
                                         int* foldersLeftOut)
{
    QStringList files;
    FileGathering gathering(
        {},
        [&files, baseFolders](const QString& path, const QString& base) {
            files.append(path);
            if (baseFolders)
                baseFolders->append(base);
        },
        streamReporter(err), leaveOut);
    for (QString path : paths) {
        // Separators are normalized before the attributes are looked up, so the lookup and the
        // gathering see the same spelling of the path.
        path = normalizeSeparators(path);
        gathering.add(path, getAttributes(path), QStringLiteral("*.mp3"));
    }
    // The counters are written, not added to, so a caller gathering in several calls must sum them
    // itself, as gatherRequestFiles does.
    if (namesNotUtf8)
        *namesNotUtf8 = gathering.namesNotUtf8();
    if (foldersLeftOut)
        *foldersLeftOut = gathering.foldersLeftOut();
    return files;
}

// Gathers the path arguments first, then the list in blocks, passing each batch through keepShare
// so only this shard's files reach files and baseFolders, which are appended to and must not be
// null. The not-UTF-8 and left-out counts are summed over all batches, plus the undecodable list
// entries. Returns false when reading the list failed or some entries were too long; both are
// reported on err.
bool BatchConversion::gatherRequestFiles(const CommandLineRequest& request, const QStringList& paths,
                                         std::FILE* err, QStringList* files, QStringList* baseFolders,
                                         int* namesNotUtf8, const QStringList& leaveOut, int* foldersLeftOut)
{
    int notUtf8 = 0;
    int leftOut = 0;
    // The shard is judged as files come, so that a run keeps only its own share of a long list.
    auto keepShare = [&](const QStringList& found, const QStringList& bases) {
        for (qsizetype i = 0; i < found.size(); ++i) {
            // value() rather than at() gives an empty base if bases were shorter than found; the
            // shard key is built from the file, its base and the working folder.
            const QString& base = bases.value(i);
            if (!shardTakes(request.shard, shardKey(found.at(i), base, request.workingFolder)))
                continue;
            files->append(found.at(i));
            baseFolders->append(base);
        }
    };
    {
        // Kept in its own block, so the argument files' lists are freed before the list is read.
        QStringList bases;
        const QStringList found = gatherFiles(paths, err, &notUtf8, &bases, leaveOut, &leftOut);
        keepShare(found, bases);
    }
    bool readToEnd = true;
    if (!request.filesFrom.isEmpty()) {
        // With -0 each name ends with a NUL byte, otherwise with a line feed.
        PathListReader list(request.filesFrom, request.nulSeparated ? '\0' : '\n');
        // "-" is shown as standard input; any other list name is escaped, as it may hold control
        // characters.
        const QString listName = request.filesFrom == QLatin1String("-")
                                     ? QCoreApplication::translate("BatchConversion", "standard input")
                                     : escapeControls(request.filesFrom);
        // A few thousand names at a time go through the same gathering as names given as arguments.
        constexpr qsizetype ChunkSize = 4096;
        // Names wait here until ChunkSize of them are gathered at once, so memory holds one block
        // of names rather than the whole list.
        QStringList chunk;
        auto gatherChunk = [&] {
            // Per-block counters are needed because gatherFiles overwrites its outputs; each
            // block's counts are then added to the run's totals.
            int chunkNotUtf8 = 0;
            int chunkLeftOut = 0;
            QStringList bases;
            const QStringList found = gatherFiles(chunk, err, &chunkNotUtf8, &bases, leaveOut, &chunkLeftOut);
            notUtf8 += chunkNotUtf8;
            leftOut += chunkLeftOut;
            keepShare(found, bases);
            chunk.clear();
        };
        // Reads entry by entry until the reader closes or has no more entries.
        while (list.isOpen()) {
            const std::optional<QByteArray> entry = list.next();
            if (!entry)
                break;
            // A fresh stateless decoder per entry makes hasError() speak for this name only, so
            // one bad name cannot mark the next.
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString name = utf8(*entry);
            if (utf8.hasError()) {
                // An undecodable name is counted together with the folders' non-UTF-8 names and
                // dropped.
                ++notUtf8;
                continue;
            }
            // Relative names in the list are resolved against the request's working folder.
            chunk.append(absolutePath(request.workingFolder, name));
            // Worked: 10,000 names are gathered as blocks of 4,096 and 4,096 here, then 1,808 at
            // the call after the loop.
            if (chunk.size() >= ChunkSize)
                gatherChunk();
        }
        // Gathers what is left; an empty chunk adds no files and no counts.
        gatherChunk();
        // Errors are reported after gathering, so names read before the failure are still
        // converted; the false return later makes the exit status 1.
        if (!list.error().isEmpty()) {
            print(err, QCoreApplication::translate("BatchConversion", "quillmoor: cannot read %1: %2\n")
                           .arg(listName, list.error()));
            readToEnd = false;
        }
        if (list.entriesTooLong() > 0) {
            print(err, QCoreApplication::translate(
                           "BatchConversion",
                           "quillmoor: %1 name(s) in %2 are longer than a path can be and were left out.\n")
                           .arg(list.entriesTooLong())
                           .arg(listName));
            readToEnd = false;
        }
    }
    if (namesNotUtf8)
        *namesNotUtf8 = notUtf8;
    if (foldersLeftOut)
        *foldersLeftOut = leftOut;
    // Without --files-from nothing can be left unread, so this stays true.
    return readToEnd;
}

// Refuses when no given path exists or an output folder would receive its own results; otherwise
// gathers, reports what was left out, copies the choices, then prints the plan, ends an empty run
// or starts the ConversionRun. Each early ending goes through a zero-delay timer, so finished() is
// emitted from the event loop after start() has returned.
void BatchConversion::start()
{
    ConversionRequest request;
    const QStringList paths = existingPaths();
    // Applies only when paths were given; a run with only --files-from has none and goes on.
    if (paths.isEmpty() && !m_commandLine.paths.isEmpty()) {
        print(m_output.err, QCoreApplication::translate(
                                "BatchConversion", "quillmoor: none of the files or folders given exists.\n"
                                                   "Try 'quillmoor --help' for more information.\n"));
        QTimer::singleShot(0, this, [this] { Q_EMIT finished(UsageError); });
        return;
    }
    QStringList leaveOut;
    // Only an output folder can lie inside a folder being scanned; replacing originals writes into
    // no other folder.
    if (m_commandLine.destination == Destination::OutputFolder) {
        QStringList folders;
        // Only folder arguments are scanned, so only they can pick up results.
        for (const QString& path : paths)
            if (QFileInfo(path).isDir())
                folders.append(path);
        const QString own =
            folderReceivingItsOwnResults(m_commandLine.outputFolder, folders, !m_commandLine.flat);
        if (!own.isEmpty()) {
            // Every run would convert the results of the one before.
            print(m_output.err,
                  QCoreApplication::translate(
                      "BatchConversion", "quillmoor: the results of %1 would be saved in that very folder "
                                         "(the output folder is %2); choose another output folder.\n")
                      .arg(escapeControls(own), escapeControls(m_commandLine.outputFolder)));
            QTimer::singleShot(0, this, [this] { Q_EMIT finished(UsageError); });
            return;
        }
        // These folders are handed to the gathering so that its scan skips them.
        leaveOut = foldersReceivingResults(m_commandLine.outputFolder, folders, !m_commandLine.flat);
    }
    // m_listUnread is set when the list could not be read to its end; it later makes the exit
    // status 1.
    m_listUnread = !gatherRequestFiles(m_commandLine, paths, m_output.err, &request.files,
                                       &request.baseFolders, &m_namesNotUtf8, leaveOut, &m_foldersLeftOut);
    // The counts are said once, after all gathering, rather than once per block.
    if (m_foldersLeftOut > 0)
        print(m_output.err,
              QCoreApplication::translate("BatchConversion",
                                          "quillmoor: %n folder(s) could not be entered (a name that "
                                          "is not valid UTF-8, or a path longer than %1 bytes) "
                                          "and were left out.\n",
                                          nullptr, m_foldersLeftOut)
                  .arg(FolderScanner::PathLimit));
    if (m_namesNotUtf8 > 0)
        print(m_output.err,
              QCoreApplication::translate(
                  "BatchConversion",
                  "quillmoor: %n MP3 file(s) with names that are not valid UTF-8 cannot be converted "
                  "and were left out.\n",
                  nullptr, m_namesNotUtf8));
    takeChoices(m_commandLine, request);
    // The total shown in each "[n/N]" line.
    m_fileCount = static_cast<int>(request.files.size());

    // A dry run comes after gathering and sharding, so it plans exactly the files a real run would
    // get.
    if (m_commandLine.dryRun) {
        const int status = printPlan(request);
        QTimer::singleShot(0, this, [this, status] { Q_EMIT finished(status); });
        return;
    }
    if (request.files.isEmpty()) {
        // "no MP3 files were found" is said only when nothing already reported explains the empty
        // list.
        if (m_namesNotUtf8 == 0 && m_pathsMissing == 0 && m_foldersLeftOut == 0 && !m_listUnread)
            print(m_output.err,
                  QCoreApplication::translate("BatchConversion", "quillmoor: no MP3 files were found.\n"));
        // The end message is still printed; runFinished with no outcomes takes its status from the
        // counters alone, so one missing path gives 1.
        QTimer::singleShot(0, this, [this] { runFinished({}, false); });
        return;
    }
    // The run is a child of this object and reports to it as its observer.
    m_run = new ConversionRun(*this, this);
    // An invalid timer makes the first progress update draw at once.
    m_lastRedraw.invalidate();
    m_run->start(request);
    // interrupt() stops only a running run, so a signal that came before m_run existed has only
    // set m_interrupted; it is acted on here.
    if (m_interrupted) // a signal came before the run could start
        m_run->stop();
}

QStringList BatchConversion::existingPaths()
{
    QStringList paths;
    for (const QString& path : std::as_const(m_commandLine.paths)) {
        struct stat st;
        // lstat looks at a symbolic link itself, so a link whose target is gone still counts as
        // existing here.
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0) {
            paths.append(path);
            continue;
        }
        // A mistyped name is the user's to correct, not a file that went away during the run.
        const int err = errno;
        // errno was saved before this print, whose own calls could overwrite it.
        print(m_output.err, QStringLiteral("quillmoor: ") + escapeControls(path) + QStringLiteral(": ") +
                                errnoText(err) + QLatin1Char('\n'));
        // Each missing path later makes the exit status 1 and keeps back the "no MP3 files" line.
        ++m_pathsMissing;
    }
    return paths;
}

// Pairs each file with its planned output by index and decides, as the run would, whether it is
// skipped, refused or converted, printing "source -> result: action". Converted files add their
// source size and estimated result size to the totals printed at the end. Returns Interrupted,
// SomeNotConverted or 0.
int BatchConversion::printPlan(const ConversionRequest& request)
{
    const QList<PlannedOutput> plans = planOutputs(request);
    int converted = 0;
    // Starts true when anything was already left out or unread, so the status is 1 even if every
    // listed file would convert.
    bool someFail = m_namesNotUtf8 > 0 || m_pathsMissing > 0 || m_foldersLeftOut > 0 || m_listUnread;
    qint64 bytes = 0;
    qint64 estimated = 0;
    // An interrupt ends the listing early; the totals so far are still printed.
    for (qsizetype i = 0; i < request.files.size() && !m_interrupted; ++i) {
        const QString& source = request.files.at(i);
        // value() yields a default plan when the planned list is shorter than the files.
        const PlannedOutput plan = plans.value(i);
        QString result = plan.outputPath;
        QString action;
        bool converts = false;
        // A taken name shows the name found (failure.detail) as the result, and is not counted as
        // a failure below.
        if (plan.failure.kind == FailureKind::NameTaken) {
            result = plan.failure.detail;
            action =
                QCoreApplication::translate("BatchConversion", "skip, a file of that name is already there");
        } else if (plan.failure) {
            action = QCoreApplication::translate("BatchConversion", "not converted: %1")
                         .arg(plainReason(plan.failure));
        } else {
            // The run's own judgement, on what the run would read.
            auto say = [](const char* text) {
                return QCoreApplication::translate("BatchConversion", text);
            };
            struct stat st;
            // The size in st is used only when converts is set, which needs this check to have
            // found no problem.
            Failure problem = sourceFileProblem(source, st);
            Mp3Scan scan;
            bool copies = false;
            if (!problem) {
                scan = readMp3Frames(source);
                // Decides whether the frames can be converted and whether the file is already at
                // the chosen rate.
                const SourceVerdict verdict = judgeSource(scan, request.bitRate, request.reencodeSameRate);
                problem = verdict.failure;
                copies = verdict.alreadyAtRate;
            }
            // A file that is not MP3 shows the reason alone, without "not converted:".
            if (problem.kind == FailureKind::NotMp3) {
                action = plainReason(FailureKind::NotMp3);
            } else if (problem) {
                action = QCoreApplication::translate("BatchConversion", "not converted: %1")
                             .arg(plainReason(problem));
            } else if (copies) {
                // A file already at the rate is copied, or left in place when replacing originals;
                // both count as converted.
                action = plan.replacesSource
                             ? say(QT_TRANSLATE_NOOP("BatchConversion", "leave the original untouched"))
                             : say(QT_TRANSLATE_NOOP("BatchConversion", "copy unchanged"));
                converts = true;
            } else {
                action = plan.replacesSource
                             ? say(QT_TRANSLATE_NOOP("BatchConversion", "replace the original"))
                             : say(QT_TRANSLATE_NOOP("BatchConversion", "encode"));
                converts = true;
            }
            if (converts) {
                // Worked: a 5,000,000-byte file already at the rate adds 5,000,000 to both the
                // source total and the estimate; an encode adds the estimate from its frames
                // instead.
                bytes += st.st_size;
                // A copy keeps the source's size; an encode is estimated from the source's music.
                const qint64 resultBytes =
                    copies ? qint64(st.st_size)
                           : estimatedResultBytes(sourceFactsOf(scan), request.bitRate, true);
                estimated += resultBytes;
                // Only encodes get the resample note, and only when outputSampleRateFor returns a
                // rate for this bit rate and source sample rate.
                if (const std::optional<int> rate = outputSampleRateFor(request.bitRate, scan.sampleRate);
                    rate && !copies)
                    action += say(QT_TRANSLATE_NOOP("BatchConversion", ", resampled to %1 Hz for %2 kbps"))
                                  .arg(groupedNumber(*rate))
                                  .arg(request.bitRate);
                action += say(QT_TRANSLATE_NOOP("BatchConversion", " (about %1)"))
                              .arg(roundedSizeText(resultBytes));
            }
        }
        // A taken name leaves someFail alone; every other file that would not convert sets it.
        if (converts)
            ++converted;
        else if (plan.failure.kind != FailureKind::NameTaken)
            someFail = true;
        // An empty result is shown as "-"; source and result are escaped, the action text is not.
        print(m_output.out, escapeControls(source) + QStringLiteral(" -> ") +
                                (result.isEmpty() ? QStringLiteral("-") : escapeControls(result)) +
                                QStringLiteral(": ") + action + QLatin1Char('\n'));
    }
    // The totals are printed even after an interrupt; %n picks the plural for the converted count.
    print(m_output.out,
          QCoreApplication::translate("BatchConversion",
                                      "%n files would be converted.\nTotal size of the sources: %1 bytes.\n",
                                      nullptr, int(converted))
              .arg(groupedNumber(bytes)));
    print(m_output.out, QCoreApplication::translate("BatchConversion", "About %1 of results.\n")
                            .arg(roundedSizeText(estimated)));
    // Interrupted takes precedence over every other status.
    if (m_interrupted)
        return Interrupted;
    return someFail ? SomeNotConverted : 0;
}

void BatchConversion::interrupt()
{
    // The flag is set first so a dry run's loop and start() see it; only a run that is running is
    // stopped.
    m_interrupted = true;
    if (m_run && m_run->isRunning())
        m_run->stop();
}

// Draws only on a terminal and without --quiet. A redraw happens on the first update, once 200 ms
// have passed, when filesDone changed, or at 100%: two updates 50 ms apart at 40% with the same
// files done draw only once.
void BatchConversion::progressChanged(const RunProgress& progress)
{
    if (m_commandLine.quiet || !m_output.errIsTerminal)
        return;
    // m_shownFilesDone starts at -1, so the first update always counts as a finished file.
    const bool fileEnded = progress.filesDone != m_shownFilesDone;
    if (m_lastRedraw.isValid() && !m_lastRedraw.hasExpired(RedrawIntervalMs) && !fileEnded &&
        progress.percent < 100)
        return;
    m_lastRedraw.start();
    m_shownFilesDone = progress.filesDone;
    QString line = QCoreApplication::translate("BatchConversion", "Converting: %1%, %2 of %n files done",
                                               nullptr, progress.fileCount)
                       .arg(progress.percent)
                       .arg(progress.filesDone);
    // The time left is shown only when the run gave one.
    if (progress.secondsLeft)
        line += QCoreApplication::translate("BatchConversion", ", about %1 left")
                    .arg(minutesAndSeconds(*progress.secondsLeft));
    // Back to the line's start, the new text, then whatever the longer old text left is cleared.
    print(m_output.err, QStringLiteral("\r") + line + QStringLiteral("\x1b[K"));
    // Marks the line so clearProgressLine wipes it before any other text goes to err.
    m_progressShown = true;
}

// Every finished file is counted for "[n/N]", printed or not. A failure is always printed; a
// success only when --quiet is off and err is not a terminal, since on a terminal the progress
// line stands in for success lines.
void BatchConversion::fileFinished(const FileOutcome& finished)
{
    ++m_filesFinished;
    // Every failure is named, whatever their number: the summary names only the first few.
    const bool failed = !wentWell(finished);
    if ((m_commandLine.quiet || m_output.errIsTerminal) && !failed)
        return;
    // Wipes the progress line so the file's line starts at column one; the next update redraws
    // because filesDone changed.
    clearProgressLine();
    const QString line =
        QStringLiteral("[%1/%2] ").arg(m_filesFinished).arg(m_fileCount) + fileLine(finished);
    print(m_output.err, line + QLatin1Char('\n'));
}

void BatchConversion::stepFailed(int line, const QString& description)
{
    // Each step failure gets its own line on err after the progress line is wiped; the description
    // is escaped and the step number appended.
    clearProgressLine();
    print(m_output.err, QCoreApplication::translate("BatchConversion", "quillmoor: %1 (step %2)\n")
                            .arg(escapeControls(description))
                            .arg(line));
}

// Escaped copies go to the end message, while the status is judged on the outcomes as they came.
// Interrupted wins; otherwise stopping, any file not well, or anything left out before the run
// gives 1.
void BatchConversion::runFinished(const QList<FileOutcome>& outcomes, bool stopped)
{
    clearProgressLine();
    QList<FileOutcome> shownOutcomes;
    shownOutcomes.reserve(outcomes.size());
    for (const FileOutcome& outcome : outcomes)
        shownOutcomes.append(shown(outcome));
    print(m_output.out, asTerminalText(endMessage(shownOutcomes, stopped)) + QLatin1Char('\n'));
    // A file skipped because its name is taken is what the user asked for, not a failure.
    const bool allWell = std::all_of(outcomes.cbegin(), outcomes.cend(), wentWell);
    int status = 0;
    if (m_interrupted)
        status = Interrupted;
    else if (stopped || !allWell || m_namesNotUtf8 > 0 || m_pathsMissing > 0 || m_foldersLeftOut > 0 ||
             m_listUnread)
        status = SomeNotConverted;
    Q_EMIT finished(status);
}

void BatchConversion::clearProgressLine()
{
    // m_progressShown is set only by progressChanged, which draws only on a terminal, so piped
    // output never gets this escape sequence.
    if (!m_progressShown)
        return;
    print(m_output.err, QStringLiteral("\r\x1b[K"));
    m_progressShown = false;
}

QString BatchConversion::escapedForTerminal(const QString& text)
{
    // Exposes the file's escaping so other callers show names as the run's lines do.
    return escapeControls(text);
}

void BatchConversion::takeChoices(const CommandLineRequest& commandLine, ConversionRequest& request)
{
    request.bitRate = commandLine.bitRate;
    request.destination = commandLine.destination;
    request.outputFolder = commandLine.outputFolder;
    // A job count of 0 or less means defaultJobCount().
    request.jobs = commandLine.jobs > 0 ? commandLine.jobs : defaultJobCount();
    request.ifExists = commandLine.ifExists;
    request.reencodeSameRate = commandLine.reencode;
    // keepFolders is the inverse of --flat; the files and base folders are left to the caller.
    request.keepFolders = !commandLine.flat;
}

QString BatchConversion::fileLine(const FileOutcome& finished)
{
    // Escapes first, so every name and encoder text in the line is escaped.
    const FileOutcome outcome = shown(finished);
    QString line;
    // Checked in order: converted, skipped, saved under another name, any other failure.
    if (outcome.converted) {
        // Under another name only the file-name part of the result is shown.
        line = outcome.savedUnderAnotherName
                   ? QCoreApplication::translate("BatchConversion", "converted: %1 as %2")
                         .arg(outcome.source, getFileNamePart(outcome.result))
                   : QCoreApplication::translate("BatchConversion", "converted: %1").arg(outcome.source);
        // The already-at-rate note takes the place of the resample note, so a line gets at most
        // one.
        if (outcome.alreadyAtRate)
            line += QCoreApplication::translate("BatchConversion", " (already %1 kbps, not encoded again)")
                        .arg(outcome.bitRate);
        else if (outcome.resampledTo > 0)
            line += QCoreApplication::translate("BatchConversion", " (resampled to %1 Hz)")
                        .arg(groupedNumber(outcome.resampledTo));
    } else if (isSkipped(outcome)) {
        line = QCoreApplication::translate("BatchConversion", "skipped: %1: %2")
                   .arg(outcome.source, plainReason(outcome.failure));
    } else if (isAnotherName(outcome)) {
        line = outcome.source + QStringLiteral(": ") + plainReason(outcome.failure);
    } else {
        const QString reason = plainReason(outcome.failure);
        const QString& detail = outcome.failure.detail;
        line = QCoreApplication::translate("BatchConversion", "not converted: %1: %2")
                   .arg(outcome.source, reason);
        // The detail is added only when it says more than the reason, so no line reads "reason
        // (reason)".
        if (!detail.isEmpty() && detail != reason)
            line += QStringLiteral(" (") + detail + QLatin1Char(')');
    }
    return line;
}

} // namespace quillmoor
