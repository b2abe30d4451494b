// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestWindow.h"
#include "ui/QtDialogs.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace quillmoor;

namespace {

// Returns the interface Qt's accessibility layer builds for the object; the checks that follow
// each call catch a null result.
QAccessibleInterface* accessibleOf(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// The names and descriptions of an object and of everything inside it: what a screen reader reads
// of a box. (A message box also reports its text as its value, which the Linux bridge does not pass
// on for a box: it has no text of its own there.)
QStringList readableTexts(QAccessibleInterface* iface)
{
    QStringList texts;
    if (!iface)
        return texts;
    // Only the name and the description are gathered, and empty ones are skipped, so a node that
    // says nothing adds no entry and each entry is one thing a reader would speak.
    for (QAccessible::Text kind : {QAccessible::Name, QAccessible::Description})
        if (const QString text = iface->text(kind); !text.isEmpty())
            texts << text;
    // Children are read depth-first after the node's own texts, so the list holds every readable
    // text in the box, and the checks can count how often a text occurs.
    for (int i = 0; i < iface->childCount(); ++i)
        texts << readableTexts(iface->child(i));
    return texts;
}

} // namespace

// Checks what a screen reader gets from the main window and its message boxes: names, announced
// keys, label relations and message texts.
class TestAccessibility : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void namesAndKeys_data();
    void namesAndKeys();
    void bitRateBoxIsLabelledByItsFrame();
    void messageBoxTextIsReadOnce_data();
    void messageBoxTextIsReadOnce();

private:
    // One window serves every test function. A choice changed in one test stays for the next, so a
    // test that changes one restores it.
    std::unique_ptr<TestWindow> m_window;
};

void TestAccessibility::initTestCase()
{
    // The window is started and then shown, and the wait lets it appear on screen before any
    // accessible interface is queried.
    m_window = std::make_unique<TestWindow>();
    (*m_window)->startUp();
    (*m_window)->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window->form.get()));
}

void TestAccessibility::namesAndKeys_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name"); // as a screen reader says it
    QTest::addColumn<QString>("key");  // the key it announces with the control
    // clang-format off
    QTest::newRow("Help")         << "PushButton6" << "Help"                                    << "Alt+H";
    QTest::newRow("Add files")    << "PushButton1" << "Add MP3 File(s)"                         << "Alt+A";
    QTest::newRow("Add all")      << "PushButton3" << "Add All MP3 File(s) In Folder"           << "Alt+I";
    QTest::newRow("Clear")        << "PushButton4" << "Clear List"                              << "Alt+C";
    QTest::newRow("Samples")      << "PushButton5" << "Load Sample/Example Files"               << "Alt+L";
    QTest::newRow("Start")        << "PushButton2" << "Start Converting"                        << "Alt+S";
    QTest::newRow("...")          << "PushButton7" << "Choose output folder"                    << "Alt+F";
    QTest::newRow("Option1")      << "Option1"     << "Save results to this folder:"            << "Alt+T";
    QTest::newRow("Option2")      << "Option2"     << "Save results in folder of original file" << "Alt+R";
    // An empty key means the control announces none, so namesAndKeys checks only its name and
    // returns early.
    QTest::newRow("bit-rate frame") << "Frame1"    << "Kilobits Per Second"                     << "";
    QTest::newRow("option frame") << "Frame5"      << "Save Option"                             << "";
    QTest::newRow("folder box")   << "Text1"       << "Output folder"                           << "";
    QTest::newRow("list")         << "ListView1"   << "MP3 files to convert"                    << "";
    QTest::newRow("progress bar") << "ProgressBar1" << "Progress Bar"                           << "";
    // clang-format on
}

void TestAccessibility::namesAndKeys()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, key);

    // Rows name controls by object name; a name the form lacks fails here rather than crashing on
    // a null widget.
    auto* widget = m_window->form->findChild<QWidget*>(control);
    QVERIFY(widget);
    QAccessibleInterface* iface = accessibleOf(widget);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), name);
    if (key.isEmpty())
        return;
    // As the Linux bridge announces it: the key of the control's first action, else its accelerator.
    QAccessibleActionInterface* actions = iface->actionInterface();
    QVERIFY(actions);
    // With no actions, value(0) gives an empty name. The bindings are then expected to be empty,
    // and the accelerator is used instead.
    QStringList keys = actions->keyBindingsForAction(actions->actionNames().value(0));
    // Empty bindings are dropped so that they neither count as a key nor block the accelerator
    // fallback.
    keys.removeAll(QString());
    if (keys.isEmpty())
        keys << iface->text(QAccessible::Accelerator);
    // Exactly one key must remain. It is compared case-insensitively, so "alt+h" passes for
    // "Alt+H", and a failure prints the key found.
    QCOMPARE(keys.size(), 1);
    QVERIFY2(keys.first().compare(key, Qt::CaseInsensitive) == 0, qPrintable(keys.first()));
}

void TestAccessibility::bitRateBoxIsLabelledByItsFrame()
{
    MainWindow* form = m_window->form.get();
    QAccessibleInterface* combo = accessibleOf(findControl<QComboBox>(*form, ObjectName::BitRateBox));
    QVERIFY(combo);

    // Only Label relations whose labelling object is the bit-rate frame count, so another label
    // cannot satisfy the check. The lambda is called again after the change to show that the label
    // survives it.
    auto labels = [&] {
        QStringList names;
        for (const auto& [label, relation] : combo->relations(QAccessible::Label)) {
            if (label->object() == findControl<QGroupBox>(*form, ObjectName::BitRateFrame))
                names << label->text(QAccessible::Name);
        }
        return names;
    };
    QCOMPARE(labels(), QStringList{"Kilobits Per Second"});
    QCOMPARE(combo->text(QAccessible::Value), QStringLiteral("256 kbps"));

    // The value follows the choice; the label stays.
    findControl<QComboBox>(*form, ObjectName::BitRateBox)->setCurrentText(QStringLiteral("128 kbps"));
    QCOMPARE(combo->text(QAccessible::Value), QStringLiteral("128 kbps"));
    QCOMPARE(labels(), QStringList{"Kilobits Per Second"});
    // The frame says whom it labels.
    bool labelsCombo = false;
    // The reverse direction: the frame's Labelled relations must include the combo box.
    for (const auto& [target, relation] :
         accessibleOf(findControl<QGroupBox>(*form, ObjectName::BitRateFrame))
             ->relations(QAccessible::Labelled))
        labelsCombo =
            labelsCombo || target->object() == findControl<QComboBox>(*form, ObjectName::BitRateBox);
    QVERIFY(labelsCombo);
    // Puts back the starting choice, 256 kbps, because the window is shared with the tests that
    // follow.
    findControl<QComboBox>(*form, ObjectName::BitRateBox)->setCurrentText(QStringLiteral("256 kbps"));
}

void TestAccessibility::messageBoxTextIsReadOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("message") << "message";
    QTest::newRow("question") << "question";
    QTest::newRow("error report") << "report";
}

void TestAccessibility::messageBoxTextIsReadOnce()
{
    QFETCH(QString, kind);

    // The text has two parts separated by carriage returns; checks 223 and 224 count how often it
    // appears in the box.
    const QString text = QStringLiteral("You've selected too many files to add.\r\rPlease try adding via the "
                                        "\"Add All\" button.");
    const QString shown = QtDialogs::displayText(text);
    QtDialogs dialogs;
    dialogs.setParentWidget(m_window->form.get());

    QStringList readable;
    QString boxName;
    // The three show calls block until the box closes. This zero-delay timer fires inside the
    // box's own event loop, reads the box, then clicks its first button so the call returns. If no
    // modal box is active it does nothing, which leaves readable empty.
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        QAccessibleInterface* iface = accessibleOf(box);
        boxName = iface->text(QAccessible::Name);
        readable = readableTexts(iface);
        box->buttons().first()->click();
    });
    if (kind == QLatin1String("message"))
        dialogs.showMessage(text, QStringLiteral("Quillmoor"));
    else if (kind == QLatin1String("question"))
        dialogs.askYesNo(text, QStringLiteral("Quillmoor"));
    else
        dialogs.showErrorReport(text);

    QVERIFY2(!readable.isEmpty(), "no message box was shown");
    // An error report carries the fixed title "Application Error"; the other two kinds carry the
    // title passed in.
    QCOMPARE(boxName, kind == QLatin1String("report") ? QStringLiteral("Application Error")
                                                      : QStringLiteral("Quillmoor"));
    // The shown text must sit in exactly one readable entry, not repeated as both name and
    // description. The raw phrase is checked the same way.
    QCOMPARE(readable.filter(shown).size(), 1);
    QCOMPARE(readable.filter(QStringLiteral("too many files")).size(), 1);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
