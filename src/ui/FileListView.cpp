// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FileListView.h"

#include "filelist/FileListModel.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QToolTip>

namespace quillmoor {

namespace {

// A status, or a source's facts, is cut at its end: its start says what happened, or what the file is.
class StatusDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideRight;
    }
};

// A file name may look like markup ("<b>.mp3"); a tooltip shows it as it is.
QString plainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style='white-space:pre'>") +
           text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) + QStringLiteral("</p>");
}

} // namespace

FileListView::FileListView(QWidget* parent) : QTreeView(parent)
{
    // A long path loses its middle, so that the file's own name stays in sight.
    setTextElideMode(Qt::ElideMiddle);
    setItemDelegateForColumn(FileListModel::StatusColumn, new StatusDelegate(this));
    setItemDelegateForColumn(FileListModel::SourceColumn, new StatusDelegate(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true); // keeps layout cheap with hundreds of thousands of rows
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setDropIndicatorShown(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    viewport()->setMouseTracking(true);
    setMouseTracking(true);
}

QModelIndex FileListView::rowIndexAt(const QPoint& viewportPos) const
{
    if (!viewport()->rect().contains(viewportPos))
        return {};
    // Rows are selected whole, so the whole width hits them: ask at the column's own start.
    return indexAt(QPoint(columnViewportPosition(0), viewportPos.y()));
}

QModelIndex FileListView::selectedRow() const
{
    if (!selectionModel())
        return {};
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? QModelIndex() : rows.first();
}

void FileListView::selectRowInPlace(const QModelIndex& index)
{
    // A new current row scrolls itself into view unless auto-scroll is off for the moment.
    const bool autoScrolling = hasAutoScroll();
    setAutoScroll(false);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    setAutoScroll(autoScrolling);
}

void FileListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const
{
    QTreeView::drawRow(painter, option, index);
    // The current row is framed whenever the list has the focus. Styles frame it only once the
    // keyboard has moved the focus, and the list holds the focus from the start.
    if (!hasFocus() || index.row() != currentIndex().row())
        return;
    const bool selected = selectionModel() && selectionModel()->isRowSelected(index.row(), index.parent());
    painter->save();
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(visualRect(index.siblingAtColumn(0)).adjusted(0, 0, -1, -1));
    painter->restore();
}

void FileListView::mousePressEvent(QMouseEvent* event)
{
    if (m_reactions.mouseDown)
        m_reactions.mouseDown(event);
    // Any button selects the row under it; the row click follows the press, before any move. Ctrl
    // and Shift change the selection only; the right button keeps a selection it presses on, for
    // the context menu.
    const QModelIndex index = rowIndexAt(event->position().toPoint());
    if (index.isValid()) {
        const auto rows = QItemSelectionModel::Rows;
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        if (modifiers & Qt::ShiftModifier) {
            const QModelIndex from = m_anchor.isValid() ? QModelIndex(m_anchor) : index;
            const auto command = (modifiers & Qt::ControlModifier) ? QItemSelectionModel::Select
                                                                   : QItemSelectionModel::ClearAndSelect;
            selectionModel()->select(QItemSelection(from, index), command | rows);
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        } else if (modifiers & Qt::ControlModifier) {
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::Toggle | rows);
            m_anchor = index;
        } else {
            const bool keep = event->button() == Qt::RightButton &&
                              selectionModel()->isRowSelected(index.row(), index.parent());
            selectionModel()->setCurrentIndex(index, keep ? QItemSelectionModel::NoUpdate
                                                          : QItemSelectionModel::ClearAndSelect | rows);
            m_anchor = index;
            if (m_reactions.itemClick)
                m_reactions.itemClick(index);
        }
    }
    event->accept();
}

void FileListView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_reactions.mouseMove)
        m_reactions.mouseMove(event);
    event->accept();
}

void FileListView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_reactions.mouseUp)
        m_reactions.mouseUp(event);
    event->accept();
}

void FileListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_reactions.doubleClick)
        m_reactions.doubleClick(rowIndexAt(event->position().toPoint()));
    event->accept();
}

void FileListView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && m_reactions.keyDown) {
        m_reactions.keyDown(event);
        event->accept();
        return;
    }
    // The Menu key and Shift+F10 open the context menu at the current row.
    if ((event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier) ||
        (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        const QModelIndex current = currentIndex();
        openContextMenu(current.isValid() ? visualRect(current).center() : viewport()->rect().center());
        event->accept();
        return;
    }
    if (m_reactions.keyDown)
        m_reactions.keyDown(event);
    QTreeView::keyPressEvent(event);
    // Keyboard moves without Shift set where a Shift range starts.
    if (!(event->modifiers() & Qt::ShiftModifier) && currentIndex().isValid())
        m_anchor = currentIndex();
}

void FileListView::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint at =
        event->reason() == QContextMenuEvent::Mouse
            ? viewport()->mapFromGlobal(event->globalPos())
            : (currentIndex().isValid() ? visualRect(currentIndex()).center() : viewport()->rect().center());
    openContextMenu(at);
    event->accept();
}

void FileListView::openContextMenu(const QPoint& viewportPos)
{
    if (m_reactions.contextMenu)
        m_reactions.contextMenu(viewport()->mapToGlobal(viewportPos));
}

void FileListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                               const QList<int>& roles)
{
    // A status changes one cell at a time, most of them out of sight. The base class looks for the
    // row among the rows laid out, which can cost up to the list's length; rows out of sight need
    // no repaint, and the rows in sight are found from the scroll position at once.
    if (topLeft == bottomRight && topLeft.isValid() && isVisible() && model()) {
        const int x = columnViewportPosition(0);
        const QModelIndex top = indexAt(QPoint(x, 0));
        const QModelIndex bottom = indexAt(QPoint(x, viewport()->height() - 1));
        const int firstShown = top.isValid() ? top.row() : 0;
        const int lastShown = bottom.isValid() ? bottom.row() : model()->rowCount() - 1;
        if (topLeft.row() < firstShown || topLeft.row() > lastShown)
            return;
    }
    QTreeView::dataChanged(topLeft, bottomRight, roles);
}

bool FileListView::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QTreeView::viewportEvent(event);
    // A row tells its own full path and status; off the rows the list's hint is the tooltip.
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex row = rowIndexAt(help->pos());
    const QString rowTip = row.isValid() ? row.data(Qt::ToolTipRole).toString() : QString();
    if (rowTip.isEmpty())
        QToolTip::showText(help->globalPos(), toolTip(), this);
    else
        QToolTip::showText(help->globalPos(), plainToolTip(rowTip), viewport(), visualRect(row));
    return true;
}

void FileListView::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_reactions.dragOver && m_reactions.dragOver(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void FileListView::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_reactions.dragOver && m_reactions.dragOver(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void FileListView::dropEvent(QDropEvent* event)
{
    if (m_reactions.dragOver && !m_reactions.dragOver(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (m_reactions.dragDrop)
        m_reactions.dragDrop(event->mimeData());
}

} // namespace quillmoor
