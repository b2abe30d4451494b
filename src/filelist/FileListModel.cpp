#include "filelist/FileListModel.h"

#include "engine/QuillmoorError.h"

namespace quillmoor {

FileListModel::FileListModel(QObject* parent) : QAbstractListModel(parent) {}

void FileListModel::AddFileRow(const QString& path)
{
    const int at = count();
    beginInsertRows(QModelIndex(), at, at);
    m_rows.append(path);
    endInsertRows();
}

void FileListModel::removeAllRows()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

const QString& FileListModel::rowText(int i) const
{
    if (i < 1 || i > count())
        throw QuillmoorError(35600, QStringLiteral("Index out of bounds"));
    return m_rows[i - 1];
}

void FileListModel::setRowText(int i, const QString& text)
{
    if (i < 1 || i > count())
        throw QuillmoorError(35600, QStringLiteral("Index out of bounds"));
    m_rows[i - 1] = text;
    const QModelIndex changed = index(i - 1);
    Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole});
}

void FileListModel::removeFileRow(int i)
{
    if (i < 1 || i > count())
        throw QuillmoorError(35600, QStringLiteral("Index out of bounds"));
    beginRemoveRows(QModelIndex(), i - 1, i - 1);
    m_rows.removeAt(i - 1);
    endRemoveRows();
}

int FileListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_rows[index.row()];
    return {};
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return ColumnHeader;
    return {};
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const
{
    // Selectable, never editable in place; drops are handled by the list view itself.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsDropEnabled;
}

} // namespace quillmoor
