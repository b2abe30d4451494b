#pragma once

#include <QAbstractListModel>
#include <QStringList>

namespace quillmoor {

// The ordered list of input paths: appended at the end, never sorted, duplicates allowed.
// Rows are numbered from 1 in the program's own calls (rowText, setRowText, removeFileRow).
class FileListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit FileListModel(QObject* parent = nullptr);

    static inline const QString ColumnHeader = QStringLiteral("MP3 File(s)");

    void AddFileRow(const QString& path);
    void removeAllRows();
    int count() const { return static_cast<int>(m_rows.size()); }
    // Row i (1-based); throws when there is no such row.
    const QString& rowText(int i) const;
    void setRowText(int i, const QString& text);
    void removeFileRow(int i);
    bool containsExactly(const QString& path) const { return m_rows.contains(path); }
    const QStringList& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QStringList m_rows;
};

} // namespace quillmoor
