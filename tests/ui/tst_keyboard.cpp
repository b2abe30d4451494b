// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestWindow.h"
#include "filelist/FileListModel.h"
#include "ui/FileListView.h"
#include "ui/Mnemonics.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace quillmoor;

namespace {

// A shown, active main window in its working state, with or without the skin.
struct ActiveWindow {
    // An empty path keeps the default application folder with the skin; otherwise the empty
    // temporary folder is used. bare is declared before w, so it exists when w's constructor reads
    // its path, and it outlives w.
    explicit ActiveWindow(bool skinned = true) : w(skinned ? QString() : bare.path())
    {
        w->startUp();
        w->show();
        w->activateWindow();
        // A window that does not activate only warns, so tests needing the focus fail on their own
        // checks.
        if (!QTest::qWaitForWindowActive(w.form.get()))
            qWarning("the main window did not become active");
    }
    QTemporaryDir bare; // an application folder without the skin file
    TestWindow w;
};

QList<QAbstractButton*> buttonsOf(MainWindow* form)
{
    // Nine clickable controls: seven push buttons and both option buttons.
    return {findControl<QPushButton>(*form, ObjectName::AddFilesButton),
            findControl<QPushButton>(*form, ObjectName::StartButton),
            findControl<QPushButton>(*form, ObjectName::AddFolderButton),
            findControl<QPushButton>(*form, ObjectName::ClearListButton),
            findControl<QPushButton>(*form, ObjectName::SamplesButton),
            findControl<QPushButton>(*form, ObjectName::HelpButton),
            findControl<QPushButton>(*form, ObjectName::OutputFolderButton),
            findControl<QRadioButton>(*form, ObjectName::SaveToFolderOption),
            findControl<QRadioButton>(*form, ObjectName::SaveBesideOriginalOption)};
}

// The key that reaches a control: a button's shortcut, or the mnemonic of a frame's title.
QKeySequence keyOf(QWidget* control)
{
    // A button's shortcut comes from its caption's '&'; a group box has none, so its key is read
    // from its title's mnemonic. Other widgets give an empty sequence.
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->shortcut();
    if (auto* frame = qobject_cast<QGroupBox*>(control))
        return QKeySequence::mnemonic(frame->title());
    return {};
}

// Pixels of the list's frame, left edge, away from the header.
QList<QColor> frameColumn(FileListView* list)
{
    // Samples the two leftmost pixel columns 20 pixels above the bottom; comparing two such lists
    // tells focused from unfocused drawing.
    const QImage image = list->grab().toImage();
    QList<QColor> column;
    for (int x = 0; x < 2; ++x)
        column << image.pixelColor(x, image.height() - 20);
    return column;
}

// Whether the current-row frame is drawn: the top line of a row, past its text, in the row's text colour.
bool rowFramed(FileListView* list, int row)
{
    const QModelIndex index = list->model()->index(row, 0);
    const QRect rect = list->visualRect(index);
    // Grabs the viewport, whose coordinates match visualRect.
    const QImage image = list->viewport()->grab().toImage();
    // An invalid parent index asks about a top-level row.
    const bool selected = list->selectionModel()->isRowSelected(row, {});
    // Selected rows draw in the highlighted-text colour, others in the text colour.
    const QColor ink = list->palette().color(selected ? QPalette::HighlightedText : QPalette::Text);
    const int y = rect.top();
    // Checks 50 pixels, from 60 to 11 left of the row's right edge, on the row's top line; short
    // row text leaves that stretch empty, so only a frame line gives the ink colour there.
    for (int x = rect.right() - 60; x < rect.right() - 10; ++x)
        if (image.pixelColor(x, y) != ink)
            return false;
    return true;
}

} // namespace

// Tests the main window's keyboard use: Enter on buttons, mnemonics, the Start button's caption
// change, and how the list shows focus and its current row. Controls are found by their object
// names.
class TestKeyboard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void enterInTheFolderBoxDoesNothing();
    void mnemonicReachesItsControl_data();
    void mnemonicReachesItsControl();
    void mnemonicsDoNotClash();
    void stopCaptionKeepsTheLetter();
    void listShowsFocusAndCurrentRow_data();
    void listShowsFocusAndCurrentRow();
};

void TestKeyboard::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Seven push buttons, each with Return and with keypad Enter, which arrives with
    // KeypadModifier: 14 rows.
    for (const char* name : {"PushButton1", "PushButton2", "PushButton3", "PushButton4", "PushButton5",
                             "PushButton6", "PushButton7"}) {
        QTest::addRow("%s, Enter", name) << name << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::addRow("%s, keypad Enter", name) << name << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
}

void TestKeyboard::enterPressesTheFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(int, modifiers);

    ActiveWindow a;
    // Enabled so every listed button, including any inside the frame, can take the focus.
    a.w.control<QGroupBox>(ObjectName::OutputFolderFrame)->setEnabled(true);
    auto* target = a.w->findChild<QPushButton*>(button);
    QVERIFY(target);
    target->setFocus(Qt::TabFocusReason);
    // The focus must really have moved, or the key would act elsewhere.
    QCOMPARE(QApplication::focusWidget(), target);
    QSignalSpy clicked(target, &QAbstractButton::clicked);

    // Sent to the focused button itself, where Enter acts.
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(clicked.count(), 1);
    // Its reaction ran: every button but "Clear List" shows a dialog (answered by the fake).
    if (button != QLatin1String("PushButton4"))
        QVERIFY(!a.w.dialogs.shown.isEmpty());

    // A held Enter presses once, not once per repeat.
    QKeyEvent repeat(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(), true);
    // The last argument marks the event as an auto-repeat; the count must stay at one.
    QCoreApplication::sendEvent(target, &repeat);
    QCOMPARE(clicked.count(), 1);
}

// Enter in the output folder box must not fall through to any button: no click, no dialog, and the
// box keeps its text and the focus.
void TestKeyboard::enterInTheFolderBoxDoesNothing()
{
    ActiveWindow a;
    // Held by shared_ptr because a QSignalSpy cannot be copied into the list.
    QList<std::shared_ptr<QSignalSpy>> spies;
    for (QAbstractButton* button : buttonsOf(a.w.form.get()))
        spies << std::make_shared<QSignalSpy>(button, &QAbstractButton::clicked);
    auto* folderBox = a.w.control<QLineEdit>(ObjectName::OutputFolderEdit);
    const QString folder = folderBox->text();
    folderBox->setFocus(Qt::TabFocusReason);

    QTest::keyClick(folderBox, Qt::Key_Return);
    QTest::keyClick(folderBox, Qt::Key_Enter, Qt::KeypadModifier);

    for (const auto& spy : std::as_const(spies))
        QCOMPARE(spy->count(), 0);
    QVERIFY(a.w.dialogs.shown.isEmpty());
    QCOMPARE(folderBox->text(), folder);
    QCOMPARE(QApplication::focusWidget(), folderBox);
}

void TestKeyboard::mnemonicReachesItsControl_data()
{
    QTest::addColumn<QString>("control"); // the control whose key is pressed
    QTest::addColumn<int>("key");
    // Where the focus is then: a push button is pressed where the focus stands, as a desktop
    // dialog does; an option button and a frame's control take the focus.
    QTest::addColumn<QString>("focused");
    QTest::addColumn<bool>("presses"); // whether the key also presses the control
    // secondOption chooses which option button is selected before the key, so the frame rows show
    // the key going to the selected one.
    QTest::addColumn<bool>("secondOption");

    // clang-format off
    QTest::newRow("Help")          << "PushButton6" << int(Qt::Key_H) << "ListView1" << true << false;
    QTest::newRow("Add files")     << "PushButton1" << int(Qt::Key_A) << "ListView1" << true << false;
    QTest::newRow("Add all")       << "PushButton3" << int(Qt::Key_I) << "ListView1" << true << false;
    QTest::newRow("Clear")         << "PushButton4" << int(Qt::Key_C) << "ListView1" << true << false;
    QTest::newRow("Samples")       << "PushButton5" << int(Qt::Key_L) << "ListView1" << true << false;
    QTest::newRow("Start")         << "PushButton2" << int(Qt::Key_S) << "ListView1" << true << false;
    QTest::newRow("...")           << "PushButton7" << int(Qt::Key_F) << "ListView1" << true << false;
    QTest::newRow("first option")  << "Option1"     << int(Qt::Key_T) << "Option1"     << true << true;
    QTest::newRow("second option") << "Option2"     << int(Qt::Key_R) << "Option2"     << true << false;
    // Frame1's key lands on Combo1 and Frame5's on whichever option is selected; the last two rows
    // differ only in that choice.
    QTest::newRow("bit rate frame")                 << "Frame1" << int(Qt::Key_K) << "Combo1"  << false << false;
    QTest::newRow("option frame, first selected")   << "Frame5" << int(Qt::Key_O) << "Option1" << false << false;
    QTest::newRow("option frame, second selected")  << "Frame5" << int(Qt::Key_O) << "Option2" << false << true;
    // clang-format on
}

void TestKeyboard::mnemonicReachesItsControl()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(QString, focused);
    QFETCH(bool, presses);
    QFETCH(bool, secondOption);

    ActiveWindow a;
    MainWindow* form = a.w.form.get();
    (secondOption ? findControl<QRadioButton>(*form, ObjectName::SaveBesideOriginalOption)
                  : findControl<QRadioButton>(*form, ObjectName::SaveToFolderOption))
        ->click();
    // Enabled so the focus can move into the frame's controls.
    findControl<QGroupBox>(*form, ObjectName::OutputFolderFrame)->setEnabled(true);
    // The key is sent from the list, so a control that leaves the focus on the list shows up as
    // "ListView1".
    findControl<FileListView>(*form, ObjectName::FileList)->setFocus();
    auto* target = form->findChild<QWidget*>(control);
    QVERIFY(target);
    // The shortcut must be exactly Alt plus the row's letter before it is pressed.
    QCOMPARE(keyOf(target), QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(key))));
    std::unique_ptr<QSignalSpy> clicked;
    // Only buttons get a spy; frame rows have presses false, so the null spy is never read.
    if (auto* button = qobject_cast<QAbstractButton*>(target))
        clicked = std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked);
    // Read after the setup click, so frame rows can show the choice did not change.
    const bool firstWasSelected =
        findControl<QRadioButton>(*form, ObjectName::SaveToFolderOption)->isChecked();

    // Sent to whatever holds the focus, as a real key press would be.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::AltModifier);

    // QTRY_COMPARE retries while processing events, so a focus change or click delivered later is
    // still seen.
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), focused);
    if (presses)
        QTRY_COMPARE(clicked->count(), 1);
    if (control == QLatin1String("Option1") || control == QLatin1String("Option2"))
        QVERIFY(qobject_cast<QRadioButton*>(target)->isChecked());
    else
        QCOMPARE(findControl<QRadioButton>(*form, ObjectName::SaveToFolderOption)->isChecked(),
                 firstWasSelected); // a frame's key changes no choice
}

void TestKeyboard::mnemonicsDoNotClash()
{
    ActiveWindow a;
    MainWindow* form = a.w.form.get();
    // Every push button, both option buttons and every titled frame has a key of its own.
    QList<QWidget*> controls;
    for (QAbstractButton* button : form->findChildren<QAbstractButton*>())
        controls << button;
    for (QGroupBox* frame : form->findChildren<QGroupBox*>())
        if (!frame->title().isEmpty())
            controls << frame;
    // A fixed total: adding a button or a titled frame fails here until it has a key and the count
    // is updated.
    QCOMPARE(controls.size(), 11);

    // Maps each key seen so far to its owner, so a clash names both controls.
    QHash<QKeySequence, QString> owners;
    for (QWidget* control : std::as_const(controls)) {
        const QKeySequence key = keyOf(control);
        QVERIFY2(!key.isEmpty(), qPrintable(control->objectName() + QStringLiteral(" has no key")));
        // key[0] is the sequence's first combination; every key must carry Alt as its only
        // modifier.
        QVERIFY2(key[0].keyboardModifiers() == Qt::AltModifier, qPrintable(key.toString()));
        QVERIFY2(!owners.contains(key),
                 qPrintable(key.toString() + QStringLiteral(" belongs to ") + owners.value(key) +
                            QStringLiteral(" and ") + control->objectName()));
        owners.insert(key, control->objectName());
        // One marked letter at most: a second "&" would show underlined without working.
        const QString caption = qobject_cast<QAbstractButton*>(control)
                                    ? qobject_cast<QAbstractButton*>(control)->text()
                                    : qobject_cast<QGroupBox*>(control)->title();
        QVERIFY(caption.count(QLatin1Char('&')) <= 1);
    }
    // The table names no control twice and no letter twice, so that a caption set later (the run's
    // "Stop Converting") cannot clash either.
    QSet<QString> names;
    QSet<QChar> letters;
    for (const Mnemonic& entry : mnemonicTable()) {
        names.insert(entry.objectName);
        // Letters are compared in upper case, so 's' and 'S' count as one.
        letters.insert(entry.key().toUpper());
    }
    // Equal sizes mean no repeats, since a set drops them.
    QCOMPARE(names.size(), mnemonicTable().size());
    QCOMPARE(letters.size(), mnemonicTable().size());
}

void TestKeyboard::stopCaptionKeepsTheLetter()
{
    ActiveWindow a;
    MainWindow* form = a.w.form.get();
    auto* start = findControl<QPushButton>(*form, ObjectName::StartButton);
    // The spy sees the click even though the form's own reactions are cut off below.
    QSignalSpy clicked(start, &QAbstractButton::clicked);
    // Pressing it would start a run; only the key is under test here.
    QObject::disconnect(start, &QAbstractButton::clicked, form, nullptr);

    // The '&' goes before the letter the button's key uses, so "Stop Converting" becomes "&Stop
    // Converting", while the accessible name keeps the caption without it.
    setButtonCaption(start, QStringLiteral("Stop Converting"));
    QCOMPARE(start->text(), QStringLiteral("&Stop Converting"));
    QCOMPARE(start->accessibleName(), QStringLiteral("Stop Converting"));
    // Alt+S from the list must still reach the button after its caption changed.
    QTest::keyClick(findControl<FileListView>(*form, ObjectName::FileList), Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(clicked.count(), 1);

    setButtonCaption(start, QStringLiteral("Start Converting"));
    QCOMPARE(start->text(), QStringLiteral("&Start Converting"));
    QCOMPARE(start->accessibleName(), QStringLiteral("Start Converting"));
    // Switching back leaves the shortcut at Alt+S.
    QCOMPARE(start->shortcut(), QKeySequence(QStringLiteral("Alt+S")));
}

void TestKeyboard::listShowsFocusAndCurrentRow_data()
{
    QTest::addColumn<bool>("skinned");
    QTest::newRow("skin") << true;
    // Without the skin, the application folder is the empty temporary one.
    QTest::newRow("no skin") << false;
}

void TestKeyboard::listShowsFocusAndCurrentRow()
{
    QFETCH(bool, skinned);

    ActiveWindow a(skinned);
    MainWindow* form = a.w.form.get();
    FileListView* list = findControl<FileListView>(*form, ObjectName::FileList);
    // Four rows, so moving down and up and deleting still leave a row below the current one.
    for (const char* row : {"/a.mp3", "/b.mp3", "/c.mp3", "/d.mp3"})
        form->fileList()->addFileRow(QString::fromLatin1(row));

    // The list holds the focus from the start, and shows it.
    QCOMPARE(QApplication::focusWidget(), list);
    // Taken while the list has the focus, then again after it moves away, to compare the frame
    // drawing.
    const QList<QColor> focusedFrame = frameColumn(list);
    const QRect rowsArea = list->viewport()->geometry();
    findControl<QPushButton>(*form, ObjectName::AddFilesButton)->setFocus(Qt::TabFocusReason);
    const QList<QColor> plainFrame = frameColumn(list);
    QCOMPARE(list->viewport()->geometry(), rowsArea); // the focus border moves nothing inside
    QVERIFY2(focusedFrame != plainFrame, "the list's frame looks the same with and without the focus");
    // Backtab from Add Files brings the focus back to the list, which therefore comes just before
    // it in tab order.
    QTest::keyClick(findControl<QPushButton>(*form, ObjectName::AddFilesButton), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), list);
    QCOMPARE(frameColumn(list), focusedFrame);

    // The arrow keys move the current row, which is the selected one and is framed.
    QTest::keyClick(list, Qt::Key_Down);
    // The first Down may only make a row current, so later moves are measured from where it lands.
    const int first = list->currentIndex().row();
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentIndex().row(), first + 1);
    QCOMPARE(list->selectedRow().row(), first + 1);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Up);
    const int current = list->currentIndex().row();
    // Down then Up returns to first + 1.
    QCOMPARE(current, first + 1);
    QCOMPARE(list->selectedRow().row(), current);
    QVERIFY(rowFramed(list, current));
    // Only the current row is framed, not the one below it.
    QVERIFY(!rowFramed(list, current + 1));

    // Delete removes it.
    const QString removed = form->fileList()->rowText(current + 1);
    QTest::keyClick(list, Qt::Key_Delete);
    // Four rows less one.
    QCOMPARE(form->fileList()->count(), 3);
    QVERIFY(!form->fileList()->rows().contains(removed));

    // Without the focus, no row is framed.
    QTest::keyClick(list, Qt::Key_Up);
    // Up makes a row current again after the delete, so there is a row to check.
    QVERIFY(rowFramed(list, list->currentIndex().row()));
    // Moving the focus leaves the current row in place; only its frame must go.
    findControl<QComboBox>(*form, ObjectName::BitRateBox)->setFocus(Qt::TabFocusReason);
    QVERIFY(!rowFramed(list, list->currentIndex().row()));
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
