#include "ui/MainWindow.h"

#include "filelist/FileListModel.h"
#include "ui/CursorFile.h"
#include "ui/FileListView.h"

#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

namespace quillmoor {

namespace {

// While a row is dragged, the pointer's height on the screen decides whether a neighbour of the
// entered row is scrolled into view: the row before it above this band, the row after it below.
constexpr int ScrollBackBelowScreenY = 305;
constexpr int ScrollOnAboveScreenY = 364;

// Double-click and Delete: remove the selected row, unless the window is busy.
void RemoveSelectedRow(MainWindow& form)
{
    if (form.isBusy() || form.fileList()->count() == 0)
        return;
    const QModelIndex selected = form.m_fileListView->selectedRow();
    if (!selected.isValid())
        return;
    form.fileList()->removeFileRow(selected.row() + 1);
}

} // namespace

void MainWindow::listMousePressed(QMouseEvent*)
{
    m_dragArmed = true;
}

void MainWindow::listItemClicked(const QModelIndex&)
{
    if (!m_dragCursorLoaded) {
        // Without a readable drag icon the list keeps the pointer it has.
        if (std::optional<QCursor> cursor =
                ReadCursorFile(applicationFolder() + QStringLiteral("/drag.ico"))) {
            m_dragCursor = *cursor;
            m_dragCursorLoaded = true;
        }
    }
    if (m_dragCursorLoaded)
        m_fileListView->viewport()->setCursor(m_dragCursor);
    // Dragging a row reorders the list; it must never leave the list as an outgoing drag.
    m_fileListView->setDragEnabled(false);
    m_draggedRow = m_fileListView->selectedRow();
}

void MainWindow::listMouseMoved(QMouseEvent* event)
{
    surfaceMouseMove();
    if (!m_dragArmed)
        return;
    if (event->buttons() == Qt::NoButton) {
        // The release went elsewhere (a message box took the mouse mid-drag): a bare hover must
        // not reorder the list.
        listMouseReleased(event);
        return;
    }
    const QModelIndex hover = m_fileListView->rowIndexAt(event->position().toPoint());
    // A remembered row that has been removed since counts as none.
    if (!hover.isValid() || !m_draggedRow.isValid())
        return;
    const int hoverRow = hover.row() + 1;
    const int draggedRow = m_draggedRow.row() + 1;
    const QString draggedText = m_fileList->rowText(draggedRow);
    const QString hoverText = m_fileList->rowText(hoverRow);
    if (draggedText == hoverText)
        return; // also the row that holds the dragged text itself
    m_fileList->setRowText(draggedRow, hoverText);
    m_fileList->setRowText(hoverRow, draggedText);
    m_fileListView->selectRowInPlace(hover);
    m_draggedRow = hover;

    const int screenY = QCursor::pos().y();
    if (screenY < ScrollBackBelowScreenY) {
        if (hoverRow >= 2)
            m_fileListView->scrollTo(m_fileList->index(hoverRow - 2));
    } else if (screenY > ScrollOnAboveScreenY) {
        if (m_fileList->count() >= hoverRow + 1)
            m_fileListView->scrollTo(m_fileList->index(hoverRow));
    }
}

void MainWindow::listMouseReleased(QMouseEvent*)
{
    m_dragArmed = false;
    m_fileListView->viewport()->setCursor(Qt::ArrowCursor);
}

void MainWindow::listDoubleClicked()
{
    RemoveSelectedRow(*this);
}

void MainWindow::listKeyPressed(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete)
        RemoveSelectedRow(*this);
}

bool MainWindow::isPushButton(const QObject* object) const
{
    return object == m_addFilesButton || object == m_startButton || object == m_addFolderButton ||
           object == m_clearListButton || object == m_samplesButton || object == m_helpButton ||
           object == m_outputFolderButton;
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
    if (event->type() == QEvent::Shortcut && (watched == m_bitRateFrame || watched == m_saveOptionFrame)) {
        // A frame's key focuses what it holds: the bit-rate box, or the selected option button
        // (the group's first stop in the tab order when none is), without changing the choice.
        QWidget* target = m_bitRateBox;
        if (watched == m_saveOptionFrame)
            target = m_saveToFolderOption->isChecked() ? m_saveToFolderOption : m_saveBesideOriginalOption;
        target->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    if (event->type() == QEvent::FocusIn &&
        (watched == m_saveToFolderOption || watched == m_saveBesideOriginalOption)) {
        // The keyboard enters the option group at its selected button, as a group of option
        // buttons does; Qt would stop on whichever button comes first in the chain.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        QRadioButton* other =
            watched == m_saveToFolderOption ? m_saveBesideOriginalOption : m_saveToFolderOption;
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) &&
            !static_cast<QRadioButton*>(watched)->isChecked() && other->isChecked())
            QMetaObject::invokeMethod(
                other, [other, reason] { other->setFocus(reason); }, Qt::QueuedConnection);
    }
    if (event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        if (isPushButton(watched)) {
            pushButtonMouseMove();
        } else if (watched == m_bitRateFrame || watched == m_outputFolderFrame ||
                   watched == m_saveOptionFrame) {
            // As on the window surface: the frame's own area, not the controls it holds.
            if (!static_cast<QWidget*>(watched)->childAt(move->position().toPoint()))
                surfaceMouseMove();
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillmoor
