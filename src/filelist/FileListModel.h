// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/FileOutcome.h"
#include "filelist/SourceFactsReader.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <memory>
#include <vector>

namespace quillmoor {

// The ordered list of input paths: appended at the end, never sorted, duplicates allowed.
// Rows are numbered from 1 in the program's own calls (rowText, setRowText, removeFileRow).
// Column 0 is the path; column 1 is what the last run made of the row; column 2 the source's facts,
// read in the background after the row is added.
class FileListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FileListModel(QObject* parent = nullptr);

    enum Column { PathColumn = 0, StatusColumn = 1, SourceColumn = 2, ColumnCount = 3 };

    // A row's state in a run. Empty until a run takes the row.
    enum class State : quint8 { None, Waiting, Converting, Converted, NotConverted, Stopped };
    struct Status {
        State state = State::None;
        int percent = -1;   // while converting, when the file's length is known
        QString text;       // as shown in the column
        QString detail;     // for the tooltip: the technical detail of a failure, a converted file's note
        QString resultPath; // where a converted file's result went
        // The result as a run into a folder placed it, for Convert Again to replace while unchanged.
        std::optional<PlacedResult> placed;
    };
    // A row's identity, held by a run: it follows the row through drags and removals, so that a
    // status reaches its row in constant time. A removed row's handle reaches nothing.
    class RowHandle {
    public:
        RowHandle() = default;
        bool isValid() const { return m_row && m_row->position >= 0; }

    private:
        friend class FileListModel;
        struct Row {
            int position = -1; // from 0; -1 once removed
            Status status;
            QString baseFolder; // the scanned folder the file was found in; empty when added by itself
        };
        explicit RowHandle(std::shared_ptr<Row> row) : m_row(std::move(row)) {}
        std::shared_ptr<Row> m_row;
    };

    // The status text of a finished file: "Converted", "Converted as <name>" (either with ",
    // resampled to <rate> Hz"), "Already <rate> kbps", "Skipped: ...", "Not converted: <reason>"
    // (the end message's reason) or "Stopped".
    static QString outcomeText(const FileOutcome& outcome);

    // baseFolder: the folder a scan found the file in (its result keeps its place below that
    // folder's name); empty for a file added by itself.
    void addFileRow(const QString& path, const QString& baseFolder = {});
    // Clear List. Like every removal below, it can be undone with restoreRemovedRows.
    void removeAllRows();
    int count() const { return static_cast<int>(m_rows.size()); }
    // Row i (1-based); throws when there is no such row.
    const QString& rowText(int i) const;
    void setRowText(int i, const QString& text);
    void removeFileRow(int i);
    // Removes the rows at these positions (from 0, any order, repeats allowed) in one pass.
    void removeRowsAt(QList<int> positions);
    // The rows of the last removal can be brought back.
    bool hasRemovedRows() const { return !m_removed.empty(); }
    // Brings back the rows of the last removal, with their status, each at the position it had
    // (rows added since stay after them); the positions they are back at, ascending.
    QList<int> restoreRemovedRows();
    // Exchanges two whole rows (1-based): path and status move together, as do the view's
    // selection and every persistent index of the two rows.
    void swapRows(int i, int j);
    bool containsExactly(const QString& path) const { return m_rows.contains(path); }
    const QStringList& rows() const { return m_rows; }

    // Row at position (from 0).
    RowHandle handle(int position) const { return RowHandle(m_marks.at(size_t(position))); }
    const Status& status(int position) const { return m_marks.at(size_t(position))->status; }
    const QString& baseFolder(int position) const { return m_marks.at(size_t(position))->baseFolder; }
    bool isConverted(int position) const
    {
        return m_marks.at(size_t(position))->status.state == State::Converted;
    }
    int convertedCount() const;
    // Status changes through a run's handle; each costs the same whatever the list's length.
    void setWaiting(const RowHandle& row);
    void setConverting(const RowHandle& row, int percent);
    void setOutcome(const RowHandle& row, const FileOutcome& outcome);

    // The facts of the file of the row at position (from 0), or null while they are being read.
    const SourceFacts* sourceFacts(int position) const { return m_sourceFacts->facts(m_rows.at(position)); }
    SourceFactsReader& sourceFactsReader() const { return *m_sourceFacts; }
    // The rows from first to last (positions from 0) are read before the others.
    void readSourcesFirst(int first, int last);
    // Every row's file is looked at again (after a run that may have replaced some).
    void readSourcesAgain();
    // Rows whose every frame has one bit rate, by position, ascending.
    QList<int> constantBitRateRows() const;

    // What the list holds, as far as its files have been read.
    struct SourceTotals {
        int files = 0;    // rows
        int read = 0;     // rows whose facts are in
        int variable = 0; // VBR rows
        int constant = 0; // CBR rows
        double seconds = 0;
        qint64 bytesNow = 0;
        qint64 estimatedBytes = 0; // of the results at the bit rate
    };
    // skipConverted: rows converted already count for nothing (the second Start's "Skip Them");
    // reencodeSameRate: files already at the rate are encoded too, not copied.
    SourceTotals sourceTotals(int bitRate, bool skipConverted = false, bool reencodeSameRate = false) const;
    // The bit rate the Source header's totals estimate the results at.
    void setChosenBitRate(int kbps);

    using QAbstractTableModel::index;
    QModelIndex index(int row) const { return QAbstractTableModel::index(row, PathColumn); }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Whole rows move: path, status and the run's handle; the facts follow the path.
    bool moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                  const QModelIndex& destinationParent, int destinationChild) override;

private:
    // The status column's text.
    QString statusText(int position) const;
    // A row's tooltip, the same on both cells: the full path, the full status and its detail, one a line.
    QString rowToolTip(int position) const;
    void setStatus(const RowHandle& row, Status status);
    void checkRow(int i) const;
    void sourceFactsArrived();
    QString sourceTotalsText() const;

    QStringList m_rows;
    // One per row, in row order, each knowing its position.
    std::vector<std::shared_ptr<RowHandle::Row>> m_marks;
    // The last removal, by the positions the rows had, ascending.
    struct RemovedRow {
        int position;
        QString path;
        RowHandle::Row row;
    };
    std::vector<RemovedRow> m_removed;
    SourceFactsReader* m_sourceFacts = nullptr; // a child
    int m_chosenBitRate = 0;
};

} // namespace quillmoor
