// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/FolderScanner.h"

#include "base/FileQueries.h"
#include "base/PathHelpers.h"
#include "engine/FileHelpers.h"
#include "engine/OutputNames.h"
#include "engine/QuillmoorError.h"
#include "engine/RunJournal.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace quillmoor {

namespace {

// A file that is hidden and archive and nothing else (a writable dot-file) is left out.
constexpr int HiddenArchiveFile = Attribute::Hidden | Attribute::Archive;

// Line numbers of the walk's own error report.
namespace WalkLine {
constexpr int ExistsAndLength = 104;
constexpr int PumpPerFolder = 106;
constexpr int PumpPerFound = 146;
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

// A folder's sub-folder names arrive as bytes; only valid UTF-8 becomes a name here.
bool decodeName(const char* raw, QString& name)
{
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    name = utf8(QByteArrayView(raw));
    return !utf8.hasError();
}

// What a failed folder listing's errno means for the walk: a folder it has no rights to, or one that
// is gone (or is no folder any more, or cannot be reached by its path), is unreachable.
FolderScanner::ListingProblem listingProblemOf(int err)
{
    switch (err) {
    case 0:
        return FolderScanner::ListingProblem::None;
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return FolderScanner::ListingProblem::Unreachable;
    default:
        return FolderScanner::ListingProblem::Other;
    }
}

// The scan's file pattern ("*.mp3", "*.*"), matched as the system's file search matches: without
// regard to case, and "*.*" (or "*") takes every name, with a dot or without.
class FileNameFilter {
public:
    explicit FileNameFilter(const QString& pattern)
        : m_everyName(pattern == QLatin1String("*.*") || pattern == QLatin1String("*")),
          m_expression(QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive))
    {
    }

    bool matches(const QString& name) const { return m_everyName || m_expression.match(name).hasMatch(); }

private:
    bool m_everyName;
    QRegularExpression m_expression;
};

// Bare names of the regular files in the folder that match, in the order the system lists them;
// those that are not valid UTF-8 go to namesNotUtf8 instead. A missing folder has none; any other
// listing failure throws.
QStringList listMatchingFiles(const QString& folder, const FileNameFilter& filter, QStringList& namesNotUtf8)
{
    QStringList names;
    const int err = listFolderEntries(folder + QLatin1Char('/'), [&](const FolderEntry& entry) {
        if (entry.isFile && filter.matches(entry.name))
            (entry.utf8 ? names : namesNotUtf8).append(entry.name);
    });
    if (err != 0 && err != ENOENT && err != ENOTDIR)
        throw QuillmoorError::fromErrno(err, folder);
    return names;
}

// Runs one numbered step and hands its failure on; without a sink (a drop has no report of its own)
// the step that failed adds nothing and says nothing.
void runStep(const StepFailureSink& failed, int line, const std::function<void()>& step)
{
    const std::optional<StepFailure> failure = runNumberedStep(line, step);
    if (failure && failed)
        failed(*failure);
}

} // namespace

struct FolderScanner::Walk {
    explicit Walk(const QString& pattern) : filter(pattern) {}

    // Real folders (device, inode) already in the list during this walk.
    QSet<QPair<quint64, quint64>> seen;
    // The scan's pattern, and the matching file names of each folder, read in the same pass as the
    // folder's sub-folders so that no folder is read twice.
    FileNameFilter filter;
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

FolderScanner::FolderScanner(EventPump pumpEvents, RowSink addFileRow, StepFailureSink walkFailed)
    : m_pumpEvents(std::move(pumpEvents)), m_addFileRow(std::move(addFileRow)),
      m_walkFailed(std::move(walkFailed))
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

void FolderScanner::scanFolderTree(const QString& folder, const QString& pattern,
                                   const StepFailureSink& listingFailed)
{
    QStringList folders;
    runStep(listingFailed, ScanLine::StartList, [&] {
        // The root already ends with its separator; every other folder gains one.
        folders = {folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/')};
    });
    Walk walk(pattern);
    runStep(listingFailed, ScanLine::Walk, [&] { walkFolders(folders, walk); });

    for (const QString& entry : std::as_const(folders)) {
        // Adding the rows of a large tree takes a while too: the window stays live here as well.
        runStep(listingFailed, ScanLine::EachFolder, [&] { pump(m_pumpEvents); });
        const QString dir = entry.chopped(1);
        QStringList names;
        QStringList namesNotUtf8;
        runStep(listingFailed, ScanLine::ListNames, [&] {
            // A folder the walk did not read (not descended into) is read now.
            const auto read = walk.filesOf.constFind(entry);
            if (read != walk.filesOf.cend()) {
                names = *read;
                namesNotUtf8 = walk.notUtf8Of.value(entry);
                return;
            }
            QStringList notUtf8;
            names = listMatchingFiles(dir, walk.filter, notUtf8);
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
            runStep(listingFailed, ScanLine::AddName, [&] {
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

void FolderScanner::walkFolders(QStringList& folders, Walk& walk)
{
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
        if (examineFolder(folder, false, walk, found) == Examined::Dropped)
            folders.removeOne(folder);

    // Then level by level: each level is examined only after the whole level above it.
    pumpPerFound(found);
    QStringList deeper = found;
    std::vector<bool> dropped(deeper.size(), false);
    qsizetype levelBegin = 0;
    while (levelBegin < deeper.size()) {
        const qsizetype levelEnd = deeper.size();
        QStringList next;
        for (qsizetype i = levelBegin; i < levelEnd; ++i)
            if (examineFolder(deeper.at(i), true, walk, next) == Examined::Dropped)
                dropped[i] = true;
        pumpPerFound(next);
        deeper += next;
        dropped.resize(deeper.size(), false);
        levelBegin = levelEnd;
    }

    folders.reserve(folders.size() + deeper.size());
    for (qsizetype i = 0; i < deeper.size(); ++i)
        if (!dropped[i])
            folders.append(deeper.at(i));
}

FolderScanner::Examined FolderScanner::examineFolder(const QString& folder, bool foundByWalk, Walk& walk,
                                                     QStringList& found)
{
    // A folder found by this walk was a folder a moment ago; only the starting entries are looked up.
    bool skip = false;
    bool tooLong = false;
    runStep(m_walkFailed, WalkLine::ExistsAndLength, [&] {
        tooLong = systemLength(folder) >= PathLimit;
        skip = (!foundByWalk && !folderExists(folder)) || tooLong;
    });
    if (tooLong)
        ++m_foldersLeftOut;
    if (skip)
        return Examined::Kept;
    runStep(m_walkFailed, WalkLine::PumpPerFolder, [&] { pump(m_pumpEvents); });

    // Listing failures are handled here, without a report. Any but an unreachable folder leaves the
    // folder in the list with the sub-folders found so far.
    ListingProblem problem = ListingProblem::Other;
    try {
        problem = listSubFolders(folder, walk, found);
    } catch (...) {
    }
    if (problem != ListingProblem::None) {
        walk.filesOf.remove(folder); // read again, whole, when its files are listed
        walk.notUtf8Of.remove(folder);
    }
    return problem == ListingProblem::Unreachable ? Examined::Dropped : Examined::Kept;
}

FolderScanner::ListingProblem FolderScanner::listSubFolders(const QString& folder, Walk& walk,
                                                            QStringList& found)
{
    QStringList& files = walk.filesOf[folder];
    files.clear(); // a folder listed twice holds its files once
    walk.notUtf8Of.remove(folder);
    QStringList subFolders;
    const int err = listFolderEntries(folder, [&](const FolderEntry& entry) {
        if (entry.isFile) {
            if (walk.filter.matches(entry.name))
                (entry.utf8 ? files : walk.notUtf8Of[folder]).append(entry.name);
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
    return listingProblemOf(err);
}

void FolderScanner::pumpPerFound(const QStringList& found)
{
    for (qsizetype i = 0; i < found.size(); ++i)
        runStep(m_walkFailed, WalkLine::PumpPerFound, [&] { pump(m_pumpEvents); });
}

} // namespace quillmoor
