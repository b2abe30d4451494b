// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/FileListModel.h"

#include "engine/QuillmoorError.h"
#include "engine/ResultEstimate.h"
#include "engine/RunReport.h"
#include "filelist/SourceSummary.h"

#include <algorithm>

namespace quillmoor {

FileListModel::FileListModel(QObject* parent)
    : QAbstractTableModel(parent), m_sourceFacts(new SourceFactsReader(this))
{
    connect(m_sourceFacts, &SourceFactsReader::factsArrived, this, &FileListModel::sourceFactsArrived);
}

// Both the Source column and its header tooltip, which shows the totals, depend on the facts read
// so far.
void FileListModel::sourceFactsArrived()
{
    // One change for the whole column: the view repaints only the rows in sight.
    if (count() > 0)
        Q_EMIT dataChanged(index(0, SourceColumn), index(count() - 1, SourceColumn), {Qt::DisplayRole});
    Q_EMIT headerDataChanged(Qt::Horizontal, SourceColumn, SourceColumn);
}

// The range is clamped to the list: -3..500 on ten rows hands over rows 0..9, and an inverted
// range hands over an empty list.
void FileListModel::readSourcesFirst(int first, int last)
{
    QStringList paths;
    for (int p = std::max(0, first); p <= last && p < count(); ++p)
        paths.append(m_rows.at(p));
    m_sourceFacts->readFirst(paths);
}

// Every row's path is asked for again in list order; a path listed twice is asked for twice.
void FileListModel::readSourcesAgain()
{
    for (const QString& path : std::as_const(m_rows))
        m_sourceFacts->read(path);
}

// Gives zero-based positions. Rows whose facts have not arrived yet are not included.
QList<int> FileListModel::constantBitRateRows() const
{
    QList<int> rows;
    for (int p = 0; p < count(); ++p)
        if (const SourceFacts* facts = sourceFacts(p); facts && facts->isMp3() && facts->constantBitRate)
            rows.append(p);
    return rows;
}

// files counts every row and read only rows with facts. Files that are not MP3 add to bytesNow but
// not to the VBR/CBR counts or the length. Rows already converted are left out of the estimate
// only when skipConverted is set.
FileListModel::SourceTotals FileListModel::sourceTotals(int bitRate, bool skipConverted,
                                                        bool reencodeSameRate) const
{
    SourceTotals totals;
    totals.files = count();
    for (int p = 0; p < count(); ++p) {
        const SourceFacts* facts = sourceFacts(p);
        if (!facts)
            continue;
        ++totals.read;
        totals.bytesNow += facts->fileSize;
        if (!facts->isMp3())
            continue;
        ++(facts->constantBitRate ? totals.constant : totals.variable);
        totals.seconds += facts->seconds();
        if (!(skipConverted && isConverted(p)))
            totals.estimatedBytes += estimatedResultBytes(*facts, bitRate, reencodeSameRate);
    }
    return totals;
}

// The same rate again emits nothing; otherwise the header tooltip changes, since its "Results at"
// line uses this rate.
void FileListModel::setChosenBitRate(int kbps)
{
    if (kbps == m_chosenBitRate)
        return;
    m_chosenBitRate = kbps;
    Q_EMIT headerDataChanged(Qt::Horizontal, SourceColumn, SourceColumn);
}

// Lines are joined with '\n'. The estimate line appears only for a rate above 0, and the last line
// counts rows without facts: 12 files with 9 read add "3 files still being read".
QString FileListModel::sourceTotalsText() const
{
    const SourceTotals totals = sourceTotals(m_chosenBitRate);
    QStringList lines;
    lines.append(
        tr("%n files: %1 VBR, %2 CBR", nullptr, totals.files).arg(totals.variable).arg(totals.constant));
    lines.append(tr("Total length: %1").arg(lengthText(totals.seconds)));
    lines.append(tr("Total size now: %1").arg(roundedSizeText(totals.bytesNow)));
    if (m_chosenBitRate > 0)
        lines.append(tr("Results at %1 kbps: about %2")
                         .arg(m_chosenBitRate)
                         .arg(roundedSizeText(totals.estimatedBytes)));
    if (totals.read < totals.files)
        lines.append(tr("%n files still being read", nullptr, totals.files - totals.read));
    return lines.join(QLatin1Char('\n'));
}

// The order of checks matters: already-at-rate comes before the plain converted text, and Stopped
// comes before the skipped and other-name checks.
QString FileListModel::outcomeText(const FileOutcome& outcome)
{
    if (outcome.converted && outcome.alreadyAtRate)
        return tr("Already %1 kbps").arg(outcome.bitRate);
    if (outcome.converted) {
        QString text = outcome.savedUnderAnotherName
                           ? tr("Converted as %1").arg(outcome.result.section(QLatin1Char('/'), -1))
                           : tr("Converted");
        if (outcome.resampledTo > 0)
            text += tr(", resampled to %1 Hz").arg(groupedNumber(outcome.resampledTo));
        return text;
    }
    if (outcome.failure.kind == FailureKind::Stopped)
        return tr("Stopped");
    if (isSkipped(outcome))
        return tr("Skipped: a file of that name is already there");
    const QString reason = plainReason(outcome.failure);
    if (isAnotherName(outcome)) // converted under its first name: say so, not "not converted"
        return reason.left(1).toUpper() + reason.mid(1);
    return tr("Not converted: %1").arg(reason);
}

// Public row numbers are 1-based: 1 to count() are valid, while 0 or count()+1 throw error 35600.
void FileListModel::checkRow(int i) const
{
    if (i < 1 || i > count())
        throw QuillmoorError(35600, tr("Index out of bounds"));
}

// The row's mark is shared through a shared_ptr: its position follows the row through moves and
// removals, so a RowHandle holding it can reach the row later. Reading the file's facts starts
// only after the insert is finished.
void FileListModel::addFileRow(const QString& path, const QString& baseFolder)
{
    const int at = count();
    beginInsertRows(QModelIndex(), at, at);
    m_rows.append(path);
    auto mark = std::make_shared<RowHandle::Row>();
    mark->position = at;
    mark->baseFolder = baseFolder;
    m_marks.push_back(std::move(mark));
    endInsertRows();
    m_sourceFacts->read(path);
}

// Every row is saved with its position, path and a copy of its mark, so restoreRemovedRows can
// bring the whole list back. Clearing a list that is already empty keeps the previous saved
// removal.
void FileListModel::removeAllRows()
{
    if (!m_rows.isEmpty()) {
        m_removed.clear();
        m_removed.reserve(m_marks.size());
        for (size_t p = 0; p < m_marks.size(); ++p)
            m_removed.push_back({int(p), m_rows.at(qsizetype(p)), *m_marks[p]});
    }
    // Files of the emptied list are not read any more; those added again are asked for again.
    m_sourceFacts->forgetPaths();
    beginResetModel();
    m_rows.clear();
    // Handles still sharing these marks see position -1 from now on.
    for (const auto& mark : m_marks)
        mark->position = -1;
    m_marks.clear();
    endResetModel();
}

const QString& FileListModel::rowText(int i) const
{
    checkRow(i);
    return m_rows[i - 1];
}

// The change spans from PathColumn to SourceColumn, covering the columns in between.
void FileListModel::setRowText(int i, const QString& text)
{
    checkRow(i);
    m_rows[i - 1] = text;
    Q_EMIT dataChanged(index(i - 1, PathColumn), index(i - 1, SourceColumn), {Qt::DisplayRole});
}

void FileListModel::removeFileRow(int i)
{
    checkRow(i);
    removeRowsAt({i - 1});
}

// Positions are sorted, duplicates dropped and out-of-range values discarded: {7,2,3,3,9} becomes
// {2,3,7,9}, giving the runs 2–3, 7 and 9, which are removed 9 first. The saved removal is
// replaced only when something is removed, and each saved mark is copied before its position
// becomes -1, so a restored row keeps its status and base folder.
void FileListModel::removeRowsAt(QList<int> positions)
{
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    positions.removeIf([this](int p) { return p < 0 || p >= count(); });
    if (positions.isEmpty())
        return;
    m_removed.clear();
    m_removed.reserve(size_t(positions.size()));
    for (int p : std::as_const(positions))
        m_removed.push_back({p, m_rows.at(p), *m_marks[size_t(p)]});
    // Contiguous runs, last first, so the positions before each run stay as they were.
    struct Range {
        int first, last;
    };
    QList<Range> ranges;
    for (int p : std::as_const(positions)) {
        if (!ranges.isEmpty() && ranges.last().last + 1 == p)
            ranges.last().last = p;
        else
            ranges.append({p, p});
    }
    // Many scattered rows: one pass and a fresh view beat moving the tail once per run.
    const bool reset = ranges.size() > 32;
    if (reset)
        beginResetModel();
    for (qsizetype r = ranges.size() - 1; r >= 0; --r) {
        const Range range = ranges.at(r);
        if (!reset)
            beginRemoveRows(QModelIndex(), range.first, range.last);
        // In reset mode, -1 is the only marker the compaction pass below uses to drop the row.
        for (int p = range.first; p <= range.last; ++p)
            m_marks[size_t(p)]->position = -1;
        if (!reset) {
            m_rows.remove(range.first, range.last - range.first + 1);
            m_marks.erase(m_marks.begin() + range.first, m_marks.begin() + range.last + 1);
            // Rows after the removed run move up, so their stored positions are renumbered.
            for (size_t p = size_t(range.first); p < m_marks.size(); ++p)
                m_marks[p]->position = int(p);
            endRemoveRows();
        }
    }
    if (reset) {
        QStringList rows;
        std::vector<std::shared_ptr<RowHandle::Row>> marks;
        rows.reserve(m_rows.size());
        marks.reserve(m_marks.size());
        for (size_t p = 0; p < m_marks.size(); ++p) {
            if (m_marks[p]->position < 0)
                continue;
            // Survivors are renumbered by their place in the new list.
            m_marks[p]->position = int(marks.size());
            marks.push_back(std::move(m_marks[p]));
            rows.append(m_rows.at(qsizetype(p)));
        }
        m_rows = std::move(rows);
        m_marks = std::move(marks);
        endResetModel();
    }
}

// m_removed is in ascending position order. A returning row is placed as soon as the merged list
// reaches its old position: from A B C with X saved at 1 and Y at 3, the merge gives A X B Y C.
// Once the rows still in the list run out, the remaining returning rows go at the end. Each
// returning row gets a fresh mark, so handles to the old one stay at -1.
QList<int> FileListModel::restoreRemovedRows()
{
    QList<int> restored;
    if (m_removed.empty())
        return restored;
    // One merge of the rows there are and the rows that come back: each returning row takes its old
    // position as long as the rows before it allow.
    beginResetModel();
    QStringList rows;
    std::vector<std::shared_ptr<RowHandle::Row>> marks;
    const size_t total = m_marks.size() + m_removed.size();
    rows.reserve(qsizetype(total));
    marks.reserve(total);
    size_t staying = 0;
    auto back = m_removed.begin();
    while (marks.size() < total) {
        const bool takeBack =
            back != m_removed.end() && (staying == m_marks.size() || back->position <= int(marks.size()));
        if (takeBack) {
            restored.append(int(marks.size()));
            auto mark = std::make_shared<RowHandle::Row>(back->row);
            rows.append(back->path);
            marks.push_back(std::move(mark));
            ++back;
        } else {
            rows.append(m_rows.at(qsizetype(staying)));
            marks.push_back(std::move(m_marks[staying]));
            ++staying;
        }
        marks.back()->position = int(marks.size()) - 1;
    }
    m_removed.clear();
    m_rows = std::move(rows);
    m_marks = std::move(marks);
    endResetModel();
    // Rows of a cleared list are looked at again (without reading a file that is unchanged).
    for (int p : std::as_const(restored))
        if (!sourceFacts(p))
            m_sourceFacts->read(m_rows.at(p));
    return restored;
}

// i and j are 1-based. Swapping 2 and 5 in A B C D E: B moves to index 4, giving A C D E B, then
// E, now at index 3, moves to index 1, giving A E C D B.
void FileListModel::swapRows(int i, int j)
{
    checkRow(i);
    checkRow(j);
    if (i == j)
        return;
    // Two moves: the first row to the second's place, then the second (one step nearer) back to
    // where the first was; between neighbours the first move is all it takes.
    const int first = std::min(i, j) - 1;
    const int second = std::max(i, j) - 1;
    moveRows(QModelIndex(), first, 1, QModelIndex(), second + 1);
    if (second - 1 != first)
        moveRows(QModelIndex(), second - 1, 1, QModelIndex(), first);
}

// The block is placed with one rotate over the span it crosses. Moving down, [sourceRow,
// destinationChild) is rotated so the block ends just before destinationChild; moving up,
// [destinationChild, sourceRow+count) is rotated so the block starts at destinationChild.
bool FileListModel::moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                             const QModelIndex& destinationParent, int destinationChild)
{
    if (sourceParent.isValid() || destinationParent.isValid() || count < 1 || sourceRow < 0 ||
        sourceRow + count > this->count() || destinationChild < 0 || destinationChild > this->count())
        return false;
    if (!beginMoveRows(sourceParent, sourceRow, sourceRow + count - 1, destinationParent, destinationChild))
        return false; // into itself
    // A row's path, status and handle move together; its source facts are found by its path.
    const int low = std::min(sourceRow, destinationChild);
    const int high = std::max(sourceRow + count, destinationChild);
    const int middle = destinationChild > sourceRow ? sourceRow + count : sourceRow;
    std::rotate(m_rows.begin() + low, m_rows.begin() + middle, m_rows.begin() + high);
    std::rotate(m_marks.begin() + low, m_marks.begin() + middle, m_marks.begin() + high);
    for (int p = low; p < high; ++p)
        m_marks[size_t(p)]->position = p;
    endMoveRows();
    return true;
}

// Status lives in each mark, so the count follows rows through moves and removals.
int FileListModel::convertedCount() const
{
    return int(std::count_if(m_marks.cbegin(), m_marks.cend(),
                             [](const auto& mark) { return mark->status.state == State::Converted; }));
}

// Only the Status column is announced as changed.
void FileListModel::setStatus(const RowHandle& row, Status status)
{
    if (!row.isValid())
        return; // removed since the run took it
    row.m_row->status = std::move(status);
    const QModelIndex changed = index(row.m_row->position, StatusColumn);
    Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole});
}

void FileListModel::setWaiting(const RowHandle& row)
{
    // A percent of -1 makes statusText show a plain "Converting"/"Waiting" text with no number.
    setStatus(row, {State::Waiting, -1, {}, {}, {}, {}});
}

void FileListModel::setConverting(const RowHandle& row, int percent)
{
    setStatus(row, {State::Converting, percent, {}, {}, {}, {}});
}

// A row that was not converted shows the technical detail in its tooltip, falling back to the
// plain reason when there is no detail.
void FileListModel::setOutcome(const RowHandle& row, const FileOutcome& outcome)
{
    Status status;
    status.text = outcomeText(outcome);
    if (outcome.converted) {
        status.state = State::Converted;
        status.resultPath = outcome.result;
        status.placed = outcome.placed;
        status.detail = outcome.note;
    } else if (outcome.failure.kind == FailureKind::Stopped) {
        status.state = State::Stopped;
    } else {
        status.state = State::NotConverted;
        status.detail =
            outcome.failure.detail.isEmpty() ? plainReason(outcome.failure) : outcome.failure.detail;
    }
    setStatus(row, std::move(status));
}

int FileListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

int FileListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// Tooltips are given for every column. The Path column answers display and accessible text; the
// Source column is empty until its facts arrive; every other column shows the status.
QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::ToolTipRole)
        return rowToolTip(index.row());
    if (index.column() == PathColumn) {
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return m_rows[index.row()];
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    if (index.column() == SourceColumn) {
        const SourceFacts* facts = sourceFacts(index.row());
        return facts ? sourceSummary(*facts) : QString();
    }
    return statusText(index.row());
}

// The tooltip lists the path, the shown status, the detail unless the status already contains it,
// and the result path when it differs from the row's own path.
QString FileListModel::rowToolTip(int position) const
{
    const Status& status = m_marks[size_t(position)]->status;
    QStringList lines = {m_rows[position]};
    const QString shown = statusText(position);
    if (!shown.isEmpty())
        lines.append(shown);
    if (!status.detail.isEmpty() && !shown.contains(status.detail))
        lines.append(status.detail);
    if (!status.resultPath.isEmpty() && status.resultPath != m_rows[position])
        lines.append(tr("Result: %1").arg(status.resultPath));
    return lines.join(QLatin1Char('\n'));
}

// Waiting and Converting texts are built here from state and percent, so progress updates store no
// text; end states show the text outcomeText stored.
QString FileListModel::statusText(int position) const
{
    const Status& status = m_marks[size_t(position)]->status;
    switch (status.state) {
    case State::None:
        return QString();
    case State::Waiting:
        return tr("Waiting");
    case State::Converting:
        return status.percent < 0 ? tr("Converting") : tr("Converting %1%").arg(status.percent);
    case State::Converted:
    case State::NotConverted:
    case State::Stopped:
        break;
    }
    return status.text;
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == SourceColumn && role == Qt::ToolTipRole)
        return sourceTotalsText();
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == PathColumn)
        return tr("MP3 File(s)");
    if (section == StatusColumn)
        return tr("Status");
    if (section == SourceColumn)
        return tr("Source");
    return {};
}

// An invalid index, the list's root, is drop-enabled only, so files can be dropped below the last
// row.
Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const
{
    // Selectable, never editable in place; drops are handled by the list view itself.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsDropEnabled;
}

} // namespace quillmoor
