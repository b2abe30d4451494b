// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainWindow.h"

#include "app/SettingsKeys.h"
#include "app/SettingsStore.h"
#include "filelist/FileListModel.h"
#include "ui/CursorFile.h"
#include "ui/FileListView.h"
#include "ui/IDialogs.h"
#include "ui/ObjectNames.h"
#include "ui/OptionsPanel.h"
#include "ui/StepRunner.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QItemSelection>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

namespace quillmoor {

namespace {

// The error report's line for storing the Keep Folders choice.
constexpr int KeepFoldersLine = 330;

// While a row is dragged, the pointer's height on the screen decides whether a neighbour of the
// entered row is scrolled into view: the row before it above this band, the row after it below.
constexpr int ScrollBackBelowScreenY = 305;
constexpr int ScrollOnAboveScreenY = 364;

// The row the folder actions of the context menu act on: the current row when it is selected,
// else the first selected row.
QModelIndex folderRow(const FileListView& list)
{
    const QModelIndex current = list.currentIndex();
    if (current.isValid() && list.selectionModel()->isRowSelected(current.row(), {}))
        return current.siblingAtColumn(0);
    return list.selectedRow();
}

} // namespace

void MainWindow::listRowPressed(const QModelIndex& row, Qt::KeyboardModifiers modifiers)
{
    // Ctrl and Shift clicks change the selection; they carry no row. A press off the rows keeps
    // the remembered row for the drag.
    if (modifiers & (Qt::ControlModifier | Qt::ShiftModifier)) {
        m_draggedRow = QPersistentModelIndex();
        return;
    }
    if (!row.isValid())
        return;
    // 1. The list's drag pointer, when its icon could be read.
    if (!m_dragCursorLoaded) {
        if (std::optional<QCursor> cursor =
                readCursorFile(applicationFolder() + QStringLiteral("/drag.ico"))) {
            m_dragCursor = *cursor;
            m_dragCursorLoaded = true;
        }
    }
    if (m_dragCursorLoaded)
        m_fileListView->viewport()->setCursor(m_dragCursor);
    // 2. Dragging a row reorders the list; it must never leave the list as an outgoing drag.
    m_fileListView->setDragEnabled(false);
    // 3. The row to carry.
    m_draggedRow = row.siblingAtColumn(0);
}

void MainWindow::dragRowOver(const QModelIndex& hover, const QPoint& screenPos)
{
    // A remembered row that has been removed since counts as none.
    if (!m_draggedRow.isValid())
        return;
    const int hoverRow = hover.row() + 1;
    const int draggedRow = m_draggedRow.row() + 1;
    if (m_fileList->rowText(draggedRow) == m_fileList->rowText(hoverRow))
        return; // also the row that holds the dragged text itself
    // 1. The whole row moves, its status with it; the remembered row goes with it.
    m_fileList->swapRows(draggedRow, hoverRow);
    // 2. It is the selected row where it now stands.
    m_fileListView->selectRowInPlace(m_draggedRow);
    // 3. Near the top or the bottom of the screen, the neighbour it would enter next comes into
    //    view: the row before it high on the screen, the row after it low on the screen.
    if (screenPos.y() < ScrollBackBelowScreenY) {
        if (hoverRow >= 2)
            m_fileListView->scrollTo(m_fileList->index(hoverRow - 2));
    } else if (screenPos.y() > ScrollOnAboveScreenY) {
        if (m_fileList->count() >= hoverRow + 1)
            m_fileListView->scrollTo(m_fileList->index(hoverRow));
    }
}

void MainWindow::endRowDrag()
{
    m_fileListView->viewport()->setCursor(Qt::ArrowCursor);
}

void MainWindow::listDoubleClicked(const QModelIndex& underPointer)
{
    // The row under the pointer; off the rows, the selected rows as Delete removes them.
    if (!underPointer.isValid())
        return removeSelectedRows();
    if (rowsMayBeRemoved())
        m_fileList->removeRowsAt({underPointer.row()});
}

void MainWindow::removeSelectedRows()
{
    if (!rowsMayBeRemoved() || m_fileList->count() == 0)
        return;
    QList<int> positions;
    for (const QModelIndex& row : m_fileListView->selectionModel()->selectedRows())
        positions.append(row.row());
    m_fileList->removeRowsAt(positions);
}

void MainWindow::removeConvertedRows()
{
    if (!rowsMayBeRemoved())
        return;
    QList<int> positions;
    for (int p = 0; p < m_fileList->count(); ++p)
        if (m_fileList->isConverted(p))
            positions.append(p);
    m_fileList->removeRowsAt(positions);
}

void MainWindow::removeConstantBitRateRows()
{
    if (rowsMayBeRemoved())
        m_fileList->removeRowsAt(m_fileList->constantBitRateRows());
}

void MainWindow::readVisibleSourcesFirst()
{
    if (m_visibleSourcesPosted)
        return;
    // Rows are added many at a time: the view is asked once they are all in (and before the reader
    // starts on them, which it does from the event loop too).
    m_visibleSourcesPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_visibleSourcesPosted = false;
            const QModelIndex top = m_fileListView->indexAt(QPoint(0, 0));
            if (!top.isValid())
                return;
            const QModelIndex bottom =
                m_fileListView->indexAt(QPoint(0, m_fileListView->viewport()->height() - 1));
            m_fileList->readSourcesFirst(top.row(),
                                         bottom.isValid() ? bottom.row() : m_fileList->count() - 1);
        },
        Qt::QueuedConnection);
}

void MainWindow::undoRemove()
{
    if (!rowsMayBeRemoved() || !m_fileList->hasRemovedRows())
        return;
    const QList<int> restored = m_fileList->restoreRemovedRows();
    // The rows that came back are selected, the first in sight.
    QItemSelection selection;
    for (int p : restored)
        selection.select(m_fileList->index(p, FileListModel::PathColumn),
                         m_fileList->index(p, FileListModel::SourceColumn));
    m_fileListView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (!restored.isEmpty()) {
        m_fileListView->selectionModel()->setCurrentIndex(m_fileList->index(restored.first()),
                                                          QItemSelectionModel::NoUpdate);
        m_fileListView->scrollTo(m_fileList->index(restored.first()));
    }
}

void MainWindow::openContainingFolder()
{
    const QModelIndex row = folderRow(*m_fileListView);
    if (row.isValid())
        openFolder(QFileInfo(m_fileList->rowText(row.row() + 1)).absolutePath());
}

void MainWindow::openResultFolder()
{
    const QModelIndex row = folderRow(*m_fileListView);
    if (!row.isValid() || !m_fileList->isConverted(row.row()))
        return;
    openFolder(QFileInfo(m_fileList->status(row.row()).resultPath).absolutePath());
}

void MainWindow::openFolder(const QString& folder)
{
    if (!QFileInfo(folder).isDir()) {
        m_deps.dialogs->showWarning(tr("The folder \"%1\" does not exist any more.").arg(folder),
                                    m_applicationTitle);
        return;
    }
    if (!m_deps.dialogs->openUrl(QUrl::fromLocalFile(folder)))
        m_deps.dialogs->showWarning(tr("No program could be started to show the folder \"%1\".").arg(folder),
                                    m_applicationTitle);
}

void MainWindow::setKeepFolders(bool keep)
{
    StepRunner steps(this, ErrorTag::StartConverting);
    steps.run(KeepFoldersLine, [&] {
        m_deps.settings->storeSetting(SettingsKeys::KeepFolders, SettingsStore::truthToText(keep));
    });
}

void MainWindow::listContextMenu(const QPoint& globalPos)
{
    // A menu of its own each time, so that its entries say what can be done now; it closes itself
    // and goes when an entry is chosen or the user clicks elsewhere.
    auto* menu = new QMenu(this);
    menu->setObjectName(ObjectName::FileListMenu);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool removable = rowsMayBeRemoved();
    const bool anySelected = m_fileListView->selectionModel()->hasSelection();
    menu->addAction(tr("Remove"), this, &MainWindow::removeSelectedRows)
        ->setEnabled(removable && anySelected);
    menu->addAction(tr("Remove Converted Files"), this, &MainWindow::removeConvertedRows)
        ->setEnabled(removable && m_fileList->convertedCount() > 0);
    menu->addAction(tr("Remove Constant Bit Rate Files"), this, &MainWindow::removeConstantBitRateRows)
        ->setEnabled(removable && !m_fileList->constantBitRateRows().isEmpty());
    // The window's own Ctrl+Z stays enabled: the menu's entry only shows the key.
    QAction* undo = menu->addAction(m_undoRemoveAction->text(), this, &MainWindow::undoRemove);
    undo->setShortcut(m_undoRemoveAction->shortcut());
    undo->setShortcutContext(Qt::WidgetShortcut);
    undo->setEnabled(removable && m_fileList->hasRemovedRows());
    menu->addSeparator();
    const QModelIndex chosenRow = folderRow(*m_fileListView);
    menu->addAction(tr("Open Containing Folder"), this, &MainWindow::openContainingFolder)
        ->setEnabled(chosenRow.isValid());
    if (chosenRow.isValid() && m_fileList->isConverted(chosenRow.row()))
        menu->addAction(tr("Open Result's Folder"), this, &MainWindow::openResultFolder);
    menu->addSeparator();
    QAction* keep = menu->addAction(tr("Keep Folders in the Output Folder"));
    keep->setCheckable(true);
    keep->setChecked(m_deps.settings->loadTruth(SettingsKeys::KeepFolders, true));
    connect(keep, &QAction::toggled, this, &MainWindow::setKeepFolders);
    menu->popup(globalPos);
}

bool MainWindow::isPushButton(const QObject* object) const
{
    return object == m_addFilesButton || object == m_startButton || object == m_addFolderButton ||
           object == m_clearListButton || object == m_samplesButton || object == m_helpButton ||
           object == m_options->controls().outputFolderButton;
}

void MainWindow::surfaceMouseMove()
{
    // The hourglass stays until the work that set it ends.
    if (!isBusy() && pointer() != Pointer::Default)
        setPointer(Pointer::Default);
}

void MainWindow::pushButtonMouseMove()
{
    if (!isBusy() && pointer() != Pointer::Hand)
        setPointer(Pointer::Hand);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event)
{
    // Only the window's own surface: a move that a child control passed up (one held down on an
    // option button, say) is that control's, and it has no pointer reaction.
    if (!childAt(event->position().toPoint()))
        surfaceMouseMove();
    event->accept();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    const OptionsPanel::Controls& options = m_options->controls();
    if (event->type() == QEvent::KeyPress && isPushButton(watched)) {
        // Enter and keypad Enter press the focused button, as in a dialog (Space already does).
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (!key->isAutoRepeat())
                static_cast<QPushButton*>(watched)->click();
            return true;
        }
    }
    if (event->type() == QEvent::Shortcut &&
        (watched == options.bitRateFrame || watched == options.saveOptionFrame)) {
        // A frame's key focuses what it holds: the bit-rate box, or the selected option button
        // (the group's first stop in the tab order when none is), without changing the choice.
        QWidget* target = options.bitRateBox;
        if (watched == options.saveOptionFrame)
            target = options.saveToFolderOption->isChecked() ? options.saveToFolderOption
                                                             : options.saveBesideOriginalOption;
        target->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    if (event->type() == QEvent::FocusIn &&
        (watched == options.saveToFolderOption || watched == options.saveBesideOriginalOption)) {
        // The keyboard enters the option group at its selected button, as a group of option
        // buttons does; Qt would stop on whichever button comes first in the chain.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        QRadioButton* other = watched == options.saveToFolderOption ? options.saveBesideOriginalOption
                                                                    : options.saveToFolderOption;
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) &&
            !static_cast<QRadioButton*>(watched)->isChecked() && other->isChecked())
            QMetaObject::invokeMethod(
                other, [other, reason] { other->setFocus(reason); }, Qt::QueuedConnection);
    }
    if (event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        if (isPushButton(watched)) {
            pushButtonMouseMove();
        } else if (watched == options.bitRateFrame || watched == options.outputFolderFrame ||
                   watched == options.saveOptionFrame) {
            // As on the window surface: the frame's own area, not the controls it holds.
            if (!static_cast<QWidget*>(watched)->childAt(move->position().toPoint()))
                surfaceMouseMove();
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillmoor
