// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/FolderScanner.h"

#include "base/FileQueries.h"
#include "base/PathHelpers.h"
#include "engine/FileHelpers.h"
#include "engine/OutputNames.h"
#include "engine/QuillmoorError.h"
#include "engine/RunJournal.h"
#include "engine/StepRunner.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace quillmoor {

namespace {

// Whole attribute values of a hidden system folder (directory, system, hidden) and of the same
// reached through a link. The system bit is never set here, so no folder is skipped for these.
constexpr int HiddenSystemFolder = Attribute::Directory | Attribute::System | Attribute::Hidden;
constexpr int HiddenSystemLink = HiddenSystemFolder | Attribute::ReparsePoint;
// A file that is hidden and archive and nothing else (a writable dot-file) is left out.
constexpr int HiddenArchiveFile = Attribute::Hidden | Attribute::Archive;

// Line numbers of the walk's own error report.
namespace WalkLine {
constexpr int ExistsAndLength = 104;
constexpr int PumpPerFolder = 106;
constexpr int HiddenSystemTest = 108;
constexpr int PumpPerFound = 146;
constexpr int AttributesFound = 148;
} // namespace WalkLine

// Line numbers of the caller's steps for the file listing ("Add All").
namespace ScanLine {
constexpr int StartList = 116;
constexpr int Walk = 118;
constexpr int EachFolder = 120;
constexpr int ListNames = 124;
constexpr int AddName = 132;
} // namespace ScanLine

int systemLength(const QString& path)
{
    return static_cast<int>(QFile::encodeName(path).size());
}

bool isRoot(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    for (const QChar c : folder)
        if (c != QLatin1Char('/'))
            return false;
    return true;
}

// A folder's sub-folder names arrive as bytes; only valid UTF-8 becomes a name here.
bool decodeName(const char* raw, QString& name)
{
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    name = utf8(QByteArrayView(raw));
    return !utf8.hasError();
}

// The number a failed folder listing carries: a folder that is gone (or is no folder any more) is
// "path not found", not "file not found".
int listingErrorNumber(int err)
{
    if (err == ENOENT || err == ENOTDIR)
        return ErrorNumber::PathNotFound;
    return QuillmoorError::fromErrno(err, QString()).number();
}

// Runs one step of the file listing: as the caller's numbered step, or quietly when there is none.
void runStep(StepRunner* steps, int line, const std::function<void()>& step)
{
    if (steps) {
        steps->run(line, step);
        return;
    }
    try {
        step();
    } catch (...) {
        // A drop has no report of its own: the folder that failed adds nothing.
    }
}

} // namespace

struct FolderScanner::Walk {
    // Real folders (device, inode) already in the list during this walk.
    QSet<QPair<quint64, quint64>> seen;
    // While a scan walks: its pattern, and the matching file names of each folder, read in the same
    // pass as the folder's sub-folders so that no folder is read twice.
    const QString* pattern = nullptr;
    QHash<QString, QStringList> filesOf;
    // Matching file names of each folder that are not valid UTF-8 (U+FFFD for the unreadable bytes).
    QHash<QString, QStringList> notUtf8Of;

    bool firstVisit(const struct stat& st)
    {
        const QPair<quint64, quint64> id(static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino));
        if (seen.contains(id))
            return false;
        seen.insert(id);
        return true;
    }
};

FolderScanner::FolderScanner(EventPump pumpEvents, RowSink addFileRow, IErrorReporter* reporter)
    : m_pumpEvents(std::move(pumpEvents)), m_addFileRow(std::move(addFileRow)), m_reporter(reporter)
{
}

bool FolderScanner::hasInvalidChars(const QString& name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t code = name[i].unicode();
        if (QChar::isHighSurrogate(code) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(name[i], name[i + 1]);
            ++i;
        } else if (QChar::isSurrogate(code)) {
            return true; // half a character: not representable
        }
        if (code < 32 || (code >= 127 && code <= 159) || code == U'?')
            return true;
    }
    return false;
}

bool FolderScanner::hasInvalidChars(const QByteArray& systemName)
{
    QString name;
    return !decodeName(systemName.constData(), name) || hasInvalidChars(name);
}

void FolderScanner::leaveOut(const QStringList& folders)
{
    m_leaveOut.clear();
    for (const QString& folder : folders) {
        struct stat st;
        if (!folder.isEmpty() && ::stat(QFile::encodeName(folder).constData(), &st) == 0 &&
            S_ISDIR(st.st_mode))
            m_leaveOut.append(QPair<quint64, quint64>(quint64(st.st_dev), quint64(st.st_ino)));
    }
}

void FolderScanner::scanFolderTree(const QString& folder, const QString& pattern, StepRunner* callerSteps)
{
    QStringList folders;
    runStep(callerSteps, ScanLine::StartList, [&] {
        // The root already ends with its separator; every other folder gains one.
        folders = {folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/')};
    });
    Walk walk;
    walk.pattern = &pattern;
    runStep(callerSteps, ScanLine::Walk, [&] { walkFolders(folders, true, walk); });

    for (const QString& entry : std::as_const(folders)) {
        // Adding the rows of a large tree takes a while too: the window stays live here as well.
        runStep(callerSteps, ScanLine::EachFolder, [&] { pump(m_pumpEvents); });
        const QString dir = entry.chopped(1);
        QStringList names;
        QStringList namesNotUtf8;
        runStep(callerSteps, ScanLine::ListNames, [&] {
            // A folder the walk did not read (not descended into) is read now.
            const auto read = walk.filesOf.constFind(entry);
            if (read != walk.filesOf.cend()) {
                names = *read;
                namesNotUtf8 = walk.notUtf8Of.value(entry);
                return;
            }
            QStringList notUtf8;
            names = getFilesInFolder(dir, pattern, &notUtf8);
            namesNotUtf8 = notUtf8;
        });
        sortNaturally(names);
        // Such a name would have been a row, but no path held as text reaches the file.
        for (const QString& name : std::as_const(namesNotUtf8))
            if (!name.startsWith(QLatin1Char('~')))
                ++m_filesWithNamesNotUtf8;
        for (const QString& name : std::as_const(names)) {
            // Temporary results of a conversion that is running (or was killed) are no one's music.
            if (name.startsWith(QLatin1Char('~')) || isTemporaryResultName(name))
                continue;
            runStep(callerSteps, ScanLine::AddName, [&] {
                const QString path = dir + QLatin1Char('/') + name;
                // The listing has just found it an existing file. Only a dot-file carries the hidden
                // bit, so only a dot-file can be exactly hidden and archive.
                if (name.startsWith(QLatin1Char('.')) && getAttributes(path) == HiddenArchiveFile)
                    return;
                // Normalising leaves a path without a doubled separator as it is; most have none.
                m_addFileRow(path.contains(QLatin1String("//")) ? normalizeSeparators(path) : path);
            });
        }
    }
}

void FolderScanner::collectSubFolders(QStringList& folders, bool walkDeeper)
{
    Walk walk;
    walkFolders(folders, walkDeeper, walk);
}

void FolderScanner::walkFolders(QStringList& folders, bool walkDeeper, Walk& walk)
{
    StepRunner steps(m_reporter, ErrorTag::FolderScan);
    for (const QPair<quint64, quint64>& folder : std::as_const(m_leaveOut))
        walk.seen.insert(folder);
    for (const QString& start : std::as_const(folders)) {
        struct stat st;
        if (::stat(QFile::encodeName(start).constData(), &st) == 0)
            walk.firstVisit(st);
    }

    // The starting entries: one that cannot be listed leaves the list.
    QStringList found;
    const QStringList starting = folders;
    for (const QString& folder : starting)
        if (examineFolder(folder, false, walk, found, steps) == Examined::Dropped)
            folders.removeOne(folder);

    // Then level by level: each level is examined only after the whole level above it.
    QStringList deeper = keepEligible(found, steps);
    std::vector<bool> dropped(deeper.size(), false);
    qsizetype levelBegin = 0;
    while (walkDeeper && levelBegin < deeper.size()) {
        const qsizetype levelEnd = deeper.size();
        QStringList next;
        for (qsizetype i = levelBegin; i < levelEnd; ++i)
            if (examineFolder(deeper.at(i), true, walk, next, steps) == Examined::Dropped)
                dropped[i] = true;
        deeper += keepEligible(next, steps);
        dropped.resize(deeper.size(), false);
        levelBegin = levelEnd;
    }

    folders.reserve(folders.size() + deeper.size());
    for (qsizetype i = 0; i < deeper.size(); ++i)
        if (!dropped[i])
            folders.append(deeper.at(i));
}

FolderScanner::Examined FolderScanner::examineFolder(const QString& folder, bool foundEligible, Walk& walk,
                                                     QStringList& found, StepRunner& steps)
{
    // A folder found by this walk was tested for attributes when it was kept; only the starting
    // entries are tested here.
    bool skip = false;
    bool tooLong = false;
    steps.run(WalkLine::ExistsAndLength, [&] {
        tooLong = systemLength(folder) >= PathLimit;
        skip = (!foundEligible && !folderExists(folder)) || tooLong;
    });
    if (tooLong)
        ++m_foldersLeftOut;
    if (skip)
        return Examined::Kept;
    steps.run(WalkLine::PumpPerFolder, [&] { pump(m_pumpEvents); });
    steps.run(WalkLine::HiddenSystemTest, [&] {
        if (foundEligible || isRoot(folder))
            return; // the root is always descended into
        const int attributes = getAttributes(folder);
        skip = attributes == HiddenSystemFolder || attributes == HiddenSystemLink;
    });
    if (skip)
        return Examined::Kept;

    // Listing failures are handled here, without a report.
    try {
        listSubFolders(folder, walk, found);
    } catch (const QuillmoorError& e) {
        walk.filesOf.remove(folder); // read again, whole, when its files are listed
        walk.notUtf8Of.remove(folder);
        if (e.number() == ErrorNumber::PermissionDenied || e.number() == ErrorNumber::PathNotFound)
            return Examined::Dropped;
    } catch (...) {
        // Any other failure leaves the folder in the list with the sub-folders found so far.
        walk.filesOf.remove(folder);
        walk.notUtf8Of.remove(folder);
    }
    return Examined::Kept;
}

void FolderScanner::listSubFolders(const QString& folder, Walk& walk, QStringList& found)
{
    QStringList* files = walk.pattern ? &walk.filesOf[folder] : nullptr;
    if (files) {
        files->clear(); // a folder listed twice holds its files once
        walk.notUtf8Of.remove(folder);
    }
    QStringList subFolders;
    const int err = listFolderEntries(folder, [&](const FolderEntry& entry) {
        if (entry.isFile && files) {
            if (matchesFilePattern(entry.name, *walk.pattern))
                (entry.utf8 ? *files : walk.notUtf8Of[folder]).append(entry.name);
            return;
        }
        if (!entry.isFolder)
            return;
        pump(m_pumpEvents);
        if (!walk.firstVisit(entry.status))
            return;
        // Any name the system gives can be entered ("?" and control characters too); one that is
        // not text cannot be held as a path, and is counted so that the user hears of it.
        if (!entry.utf8 || systemLength(entry.name) >= PathLimit)
            ++m_foldersLeftOut;
        else
            subFolders.append(entry.name);
    });
    sortNaturally(subFolders);
    for (const QString& name : std::as_const(subFolders))
        found.append(folder + name + QLatin1Char('/'));
    if (err != 0)
        throw QuillmoorError(listingErrorNumber(err), folder);
}

QStringList FolderScanner::keepEligible(const QStringList& found, StepRunner& steps)
{
    QStringList kept;
    kept.reserve(found.size());
    for (const QString& entry : found) {
        // Each was found a moment ago as a folder (after following links): it exists.
        steps.run(WalkLine::PumpPerFound, [&] { pump(m_pumpEvents); });
        bool eligible = true;
        steps.run(WalkLine::AttributesFound, [&] {
            if (isRoot(entry))
                return;
            const int attributes = getAttributes(entry);
            eligible = attributes != HiddenSystemFolder && attributes != HiddenSystemLink;
        });
        if (eligible)
            kept.append(entry);
    }
    return kept;
}

} // namespace quillmoor
