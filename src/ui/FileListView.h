// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QTreeView>
#include <QUrl>
#include <optional>
#include <utility>

class QMimeData;

namespace quillmoor {

// m_fileListView: the file list in report view, its paths and their status. It tells the window
// what the user does to it through signals that name rows, not mouse events; it starts no outgoing
// drag and edits nothing in place. Ctrl+click, Shift+click and Ctrl+A select several rows.
class FileListView : public QTreeView {
    Q_OBJECT
public:
    explicit FileListView(QWidget* parent = nullptr);

    // The row under a point in viewport coordinates, hit across the whole width of the list (also
    // right of the column's end); invalid outside the rows or outside the viewport.
    QModelIndex rowIndexAt(const QPoint& viewportPos) const;
    // The first selected row (column 0), or an invalid index.
    QModelIndex selectedRow() const;
    // Selects a row and makes it current without scrolling: a drag decides itself what to scroll.
    void selectRowInPlace(const QModelIndex& index);
    void setModel(QAbstractItemModel* model) override;
    // The local files and folders a drag carries; the list takes a drop only when there are any.
    static QList<QUrl> localFileUrls(const QMimeData* data);

Q_SIGNALS:
    // Any button went down over the list, after the selection followed it; `row` is the row under
    // the pointer (column 0), invalid off the rows.
    void rowPressed(const QModelIndex& row, Qt::KeyboardModifiers modifiers);
    // The pointer moved over the list, held button or not.
    void pointerMoved();
    // With a button held since a press on the list, the pointer is over `row`; `screenPos` is where
    // the pointer stands on the screen, as the system reports it.
    void dragMovedOverRow(const QModelIndex& row, const QPoint& screenPos);
    // The button held since the press is up again (or the list saw a move without it).
    void dragEnded();
    // A double-click; `row` is the row under the pointer, invalid off the rows.
    void rowDoubleClicked(const QModelIndex& row);
    // The Delete key.
    void deleteRequested();
    // The right button, the Menu key or Shift+F10: a point on the screen for the menu.
    void contextMenuRequested(const QPoint& globalPos);
    // Local files and folders were dropped on the list.
    void filesDropped(const QList<QUrl>& urls);

protected:
    void doItemsLayout() override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void selectOnPress(const QModelIndex& row, const QMouseEvent& event);
    void openContextMenu(const QPoint& viewportPos);
    void endDrag();
    void repaintRows(int first, int last);

    bool m_buttonHeld = false; // since a press on the list, until its release
    // The rows a move of the model has just touched, first and last, while the view takes it in.
    std::optional<std::pair<int, int>> m_movedRows;
    QMetaObject::Connection m_beforeMove;
    QMetaObject::Connection m_afterMove;
};

} // namespace quillmoor
