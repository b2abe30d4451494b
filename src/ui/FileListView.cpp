// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FileListView.h"

#include "filelist/FileListModel.h"

#include <QContextMenuEvent>
#include <QCursor>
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
#include <algorithm>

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

void FileListView::setModel(QAbstractItemModel* model)
{
    disconnect(m_beforeMove);
    disconnect(m_afterMove);
    QTreeView::setModel(model);
    if (!model)
        return;
    // Connected after the base class, whose own reaction to a move asks for a new layout of every
    // row. The rows of this flat list stand where they were laid out after a move (row i is still
    // row i of the same model, one line high), so the layout the move asks for is only a repaint:
    // a drag step costs the same whatever the list's length. A layout owed from before the move
    // is done in full first.
    m_beforeMove = connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this,
                           [this] { executeDelayedItemsLayout(); });
    m_afterMove =
        connect(model, &QAbstractItemModel::rowsMoved, this,
                [this](const QModelIndex& from, int first, int last, const QModelIndex& into, int to) {
                    if (from.isValid() || into.isValid())
                        return; // not a move among the list's own rows
                    m_movedRows = {std::min(first, to), std::max(last, to - 1)};
                    executeDelayedItemsLayout();
                    m_movedRows = {};
                });
}

void FileListView::doItemsLayout()
{
    if (m_movedRows && !rootIndex().isValid()) {
        repaintRows(m_movedRows->first, m_movedRows->second);
        return;
    }
    QTreeView::doItemsLayout();
}

void FileListView::repaintRows(int first, int last)
{
    // Every row is one line high: the band of rows is found from the top row in sight.
    const QModelIndex top = indexAt(QPoint(columnViewportPosition(0), 0));
    if (!top.isValid()) {
        viewport()->update();
        return;
    }
    const QRect topRect = visualRect(top);
    const int from = topRect.top() + (first - top.row()) * topRect.height();
    const int to = topRect.top() + (last + 1 - top.row()) * topRect.height();
    const QRect band = QRect(0, from, viewport()->width(), to - from).intersected(viewport()->rect());
    if (!band.isEmpty())
        viewport()->update(band);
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
    // Any button selects the row under it, and the window hears of the press once the selection
    // has followed it: a drag's row is known before the moves of the same drag.
    m_buttonHeld = true;
    const QModelIndex row = rowIndexAt(event->position().toPoint());
    if (row.isValid())
        selectOnPress(row, *event);
    Q_EMIT rowPressed(row, event->modifiers());
    event->accept();
}

void FileListView::selectOnPress(const QModelIndex& row, const QMouseEvent& event)
{
    // 1. Qt's own extended selection decides what Ctrl and Shift do and keeps where a Shift range
    //    starts, for the mouse and the keyboard alike. It is given the press at the row's start:
    //    the whole width of a row hits it. It scrolls nothing on the press.
    const bool keep =
        event.button() == Qt::RightButton && selectionModel()->isRowSelected(row.row(), row.parent());
    const QModelIndex before = currentIndex();
    QMouseEvent atRow(event.type(), QPointF(columnViewportPosition(0), event.position().y()),
                      event.scenePosition(), event.globalPosition(), event.button(), event.buttons(),
                      event.modifiers(), event.pointingDevice());
    const bool autoScrolling = hasAutoScroll();
    setAutoScroll(false);
    QTreeView::mousePressEvent(&atRow);
    setAutoScroll(autoScrolling);
    // 2. A plain press selects its row now, not at the release as Qt does on a selected row: the
    //    row is dragged before the release. The right button keeps a selection it presses on, for
    //    the context menu.
    if (!(event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) && !keep)
        selectionModel()->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // 3. A new current row comes into view, as the keyboard's does.
    if (autoScrolling && currentIndex() != before && currentIndex().isValid())
        scrollTo(currentIndex());
}

void FileListView::mouseMoveEvent(QMouseEvent* event)
{
    Q_EMIT pointerMoved();
    event->accept();
    if (!m_buttonHeld)
        return;
    if (event->buttons() == Qt::NoButton) {
        // The release went elsewhere (a message box took the mouse mid-drag): a bare hover must
        // not reorder the list.
        endDrag();
        return;
    }
    // The system's pointer position, not the event's: the drag's scrolling is measured on the
    // screen where the pointer really is.
    if (const QModelIndex row = rowIndexAt(event->position().toPoint()); row.isValid())
        Q_EMIT dragMovedOverRow(row, QCursor::pos());
}

void FileListView::mouseReleaseEvent(QMouseEvent* event)
{
    endDrag();
    event->accept();
}

void FileListView::endDrag()
{
    m_buttonHeld = false;
    Q_EMIT dragEnded();
}

void FileListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    Q_EMIT rowDoubleClicked(rowIndexAt(event->position().toPoint()));
    event->accept();
}

void FileListView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        Q_EMIT deleteRequested();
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
    QTreeView::keyPressEvent(event);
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
    Q_EMIT contextMenuRequested(viewport()->mapToGlobal(viewportPos));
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

QList<QUrl> FileListView::localFileUrls(const QMimeData* data)
{
    QList<QUrl> local;
    if (!data || !data->hasUrls())
        return local;
    const QList<QUrl> urls = data->urls();
    for (const QUrl& url : urls)
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            local.append(url);
    return local;
}

void FileListView::dragEnterEvent(QDragEnterEvent* event)
{
    // Only local files and folders can be dropped; which of them are taken is decided at the drop.
    if (localFileUrls(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void FileListView::dragMoveEvent(QDragMoveEvent* event)
{
    if (localFileUrls(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void FileListView::dropEvent(QDropEvent* event)
{
    // Taken at once: the data object belongs to the drag.
    const QList<QUrl> urls = localFileUrls(event->mimeData());
    if (urls.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Q_EMIT filesDropped(urls);
}

} // namespace quillmoor
