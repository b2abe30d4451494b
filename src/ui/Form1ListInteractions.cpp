#include "ui/Form1.h"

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
void RemoveSelectedRow(Form1& form)
{
    if (form.isBusy() || form.fileList()->count() == 0)
        return;
    const QModelIndex selected = form.ListView1->selectedRow();
    if (!selected.isValid())
        return;
    form.fileList()->removeFileRow(selected.row() + 1);
}

} // namespace

void Form1::ListView1_MouseDown(QMouseEvent*)
{
    m_dragArmed = true;
}

void Form1::ListView1_ItemClick(const QModelIndex&)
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
        ListView1->viewport()->setCursor(m_dragCursor);
    // Dragging a row reorders the list; it must never leave the list as an outgoing drag.
    ListView1->setDragEnabled(false);
    m_draggedRow = ListView1->selectedRow();
}

void Form1::ListView1_MouseMove(QMouseEvent* event)
{
    surfaceMouseMove();
    if (!m_dragArmed)
        return;
    if (event->buttons() == Qt::NoButton) {
        // The release went elsewhere (a message box took the mouse mid-drag): a bare hover must
        // not reorder the list.
        ListView1_MouseUp(event);
        return;
    }
    const QModelIndex hover = ListView1->rowIndexAt(event->position().toPoint());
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
    ListView1->selectRowInPlace(hover);
    m_draggedRow = hover;

    const int screenY = QCursor::pos().y();
    if (screenY < ScrollBackBelowScreenY) {
        if (hoverRow >= 2)
            ListView1->scrollTo(m_fileList->index(hoverRow - 2));
    } else if (screenY > ScrollOnAboveScreenY) {
        if (m_fileList->count() >= hoverRow + 1)
            ListView1->scrollTo(m_fileList->index(hoverRow));
    }
}

void Form1::ListView1_MouseUp(QMouseEvent*)
{
    m_dragArmed = false;
    ListView1->viewport()->setCursor(Qt::ArrowCursor);
}

void Form1::ListView1_DblClick()
{
    RemoveSelectedRow(*this);
}

void Form1::ListView1_KeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete)
        RemoveSelectedRow(*this);
}

bool Form1::isPushButton(const QObject* object) const
{
    return object == PushButton1 || object == PushButton2 || object == PushButton3 || object == PushButton4 ||
           object == PushButton5 || object == PushButton6 || object == PushButton7;
}

void Form1::surfaceMouseMove()
{
    // The hourglass stays until the work that set it ends.
    if (!isBusy() && pointer() != Pointer::Default)
        setPointer(Pointer::Default);
}

void Form1::pushButtonMouseMove()
{
    if (!isBusy() && pointer() != Pointer::Hand)
        setPointer(Pointer::Hand);
}

void Form1::mouseMoveEvent(QMouseEvent* event)
{
    // Only the window's own surface: a move that a child control passed up (one held down on an
    // option button, say) is that control's, and it has no pointer reaction.
    if (!childAt(event->position().toPoint()))
        surfaceMouseMove();
    event->accept();
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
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
    if (event->type() == QEvent::Shortcut && (watched == Frame1 || watched == Frame5)) {
        // A frame's key focuses what it holds: the bit-rate box, or the selected option button
        // (the group's first stop in the tab order when none is), without changing the choice.
        QWidget* target = Combo1;
        if (watched == Frame5)
            target = Option1->isChecked() ? Option1 : Option2;
        target->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    if (event->type() == QEvent::FocusIn && (watched == Option1 || watched == Option2)) {
        // The keyboard enters the option group at its selected button, as a group of option
        // buttons does; Qt would stop on whichever button comes first in the chain.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        QRadioButton* other = watched == Option1 ? Option2 : Option1;
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) &&
            !static_cast<QRadioButton*>(watched)->isChecked() && other->isChecked())
            QMetaObject::invokeMethod(
                other, [other, reason] { other->setFocus(reason); }, Qt::QueuedConnection);
    }
    if (event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        if (isPushButton(watched)) {
            pushButtonMouseMove();
        } else if (watched == Frame1 || watched == Frame2 || watched == Frame5) {
            // As on the window surface: the frame's own area, not the controls it holds.
            if (!static_cast<QWidget*>(watched)->childAt(move->position().toPoint()))
                surfaceMouseMove();
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillmoor
