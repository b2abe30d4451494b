// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTreeView>
#include <functional>

namespace quillmoor {

// m_fileListView: the file list in report view, its paths and their status. It forwards the raw mouse,
// key and drop events to the window's reactions; it starts no outgoing drag and edits nothing in place.
// Ctrl+click, Shift+click and Ctrl+A select several rows.
class FileListView : public QTreeView {
    Q_OBJECT
public:
    explicit FileListView(QWidget* parent = nullptr);

    struct Reactions {
        std::function<void(QMouseEvent*)> mouseDown;
        std::function<void(const QModelIndex&)> itemClick;
        std::function<void(QMouseEvent*)> mouseMove;
        std::function<void(QMouseEvent*)> mouseUp;
        // Gives the row under the pointer, invalid off the rows.
        std::function<void(const QModelIndex&)> doubleClick;
        std::function<void(QKeyEvent*)> keyDown;
        // Drag over: returns false when the drop must be refused (no-drop pointer).
        std::function<bool(const QMimeData*)> dragOver;
        std::function<void(const QMimeData*)> dragDrop;
        // The right button, the Menu key or Shift+F10: a point on the screen for the menu.
        std::function<void(const QPoint&)> contextMenu;
    };
    void setReactions(Reactions reactions) { m_reactions = std::move(reactions); }

    // The row under a point in viewport coordinates, hit across the whole width of the list (also
    // right of the column's end); invalid outside the rows or outside the viewport.
    QModelIndex rowIndexAt(const QPoint& viewportPos) const;
    // The first selected row (column 0), or an invalid index.
    QModelIndex selectedRow() const;
    // Selects a row and makes it current without scrolling: a drag decides itself what to scroll.
    void selectRowInPlace(const QModelIndex& index);

protected:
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
    void openContextMenu(const QPoint& viewportPos);

    Reactions m_reactions;
    QPersistentModelIndex m_anchor; // where a Shift+click range starts
};

} // namespace quillmoor
