// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestWindow.h"
#include "filelist/FileListModel.h"
#include "ui/FileListView.h"
#include "ui/Mnemonics.h"
#include "ui/ProgressBar.h"

#include <QAccessible>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionProgressBar>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmoor;

namespace {

QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// The caption as shown: the "&" that marks a control's Alt+letter key is not part of it.
QString captionOf(QWidget* widget)
{
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return stripMnemonic(button->text());
    if (auto* frame = qobject_cast<QGroupBox*>(widget))
        return stripMnemonic(frame->title());
    if (auto* bar = qobject_cast<ProgressBar*>(widget))
        return bar->text();
    return QString();
}

// Shows the bar's text as its style draws it.
class ProgressBarProbe : public ProgressBar {
public:
    QString drawnText() const
    {
        QStyleOptionProgressBar option;
        initStyleOption(&option);
        return option.textVisible ? option.text : QString();
    }
};

} // namespace

class TestLayout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void controls_data();
    void controls();
    void tabOrder_data();
    void tabOrder();
    void window();
    void whiteBackground();
    void fileList();
    void applicationTitle_data();
    void applicationTitle();
    void progressBar();
    void slackGoesToTheList();

private:
    QTemporaryDir m_appFolder;
    std::unique_ptr<TestWindow> m_window;
};

void TestLayout::initTestCase()
{
    // An application folder without the skin file: the window keeps its plain white colours.
    QVERIFY(m_appFolder.isValid());
    m_window = std::make_unique<TestWindow>(m_appFolder.path());
    // The layout holds in the working state that start-up builds: start-up moves and resizes nothing.
    (*m_window)->startUp();
    (*m_window)->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window->form.get()));
}

void TestLayout::cleanupTestCase()
{
    m_window.reset();
}

void TestLayout::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<qreal>("points");

    // Pixels at 96 dpi, relative to the container's client area.
    const qreal text = 9.0, button = 11.25;
    // clang-format off
    QTest::newRow("PushButton6")  << "PushButton6"  << "Form1"  << QRect(8, 8, 520, 27)    << "Help" << button;
    QTest::newRow("ListView1")    << "ListView1"    << "Form1"  << QRect(8, 42, 520, 169)  << "" << text;
    QTest::newRow("PushButton1")  << "PushButton1"  << "Form1"  << QRect(8, 217, 256, 27)  << "Add MP3 File(s)" << button;
    QTest::newRow("PushButton3")  << "PushButton3"  << "Form1"  << QRect(272, 217, 256, 27)
                                  << "Add All MP3 File(s) In Folder" << button;
    QTest::newRow("PushButton4")  << "PushButton4"  << "Form1"  << QRect(8, 251, 256, 27)  << "Clear List" << button;
    QTest::newRow("PushButton5")  << "PushButton5"  << "Form1"  << QRect(272, 251, 256, 27)
                                  << "Load Sample/Example Files" << button;
    QTest::newRow("Frame1")       << "Frame1"       << "Form1"  << QRect(8, 281, 520, 53)  << "Kilobits Per Second" << text;
    QTest::newRow("Combo1")       << "Combo1"       << "Frame1" << QRect(16, 20, 488, 23)  << "" << text;
    QTest::newRow("Frame5")       << "Frame5"       << "Form1"  << QRect(8, 339, 520, 121) << "Save Option" << text;
    QTest::newRow("Option1")      << "Option1"      << "Frame5" << QRect(16, 20, 241, 17)
                                  << "Save results to this folder:" << text;
    QTest::newRow("Frame2")       << "Frame2"       << "Frame5" << QRect(32, 33, 456, 54)  << "" << text;
    QTest::newRow("Text1")        << "Text1"        << "Frame2" << QRect(16, 20, 378, 23)  << "" << text;
    QTest::newRow("PushButton7")  << "PushButton7"  << "Frame2" << QRect(400, 20, 40, 23)  << "..." << button;
    QTest::newRow("Option2")      << "Option2"      << "Frame5" << QRect(16, 94, 241, 17)
                                  << "Save results in folder of original file" << text;
    QTest::newRow("PushButton2")  << "PushButton2"  << "Form1"  << QRect(8, 468, 520, 27)  << "Start Converting" << button;
    QTest::newRow("ProgressBar1") << "ProgressBar1" << "Form1"  << QRect(8, 503, 520, 27)  << "Progress Bar" << text;
    // clang-format on
}

void TestLayout::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, container);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(qreal, points);

    MainWindow* form = m_window->form.get();
    auto* control = form->findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name + QStringLiteral(" is missing")));
    QCOMPARE(control->parentWidget()->objectName(), container);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(captionOf(control), caption);
    QVERIFY(control->isVisible());
    QVERIFY(control->isEnabled());

    const QFont font = control->font();
    QCOMPARE(font.pointSizeF(), points);
    QVERIFY(font.bold());
    const QString family = QFontInfo(font).family();
    QVERIFY2(family == QLatin1String("Arial") || family == QLatin1String("Liberation Sans"),
             qPrintable(family));

    // A screen reader names a control by its accessible name; a frame by its title when it has one.
    auto* frame = qobject_cast<QGroupBox*>(control);
    const QString spokenName =
        control->accessibleName().isEmpty() && frame ? frame->title() : control->accessibleName();
    QVERIFY2(!spokenName.isEmpty(), qPrintable(name + QStringLiteral(" has no accessible name")));
    QVERIFY(!accessibleName(control).isEmpty());
    // A caption is spoken as shown; only the "..." button has a name of its own.
    if ((qobject_cast<QAbstractButton*>(control) || frame) && !caption.isEmpty() && caption != "...")
        QCOMPARE(accessibleName(control), caption);
}

void TestLayout::tabOrder_data()
{
    QTest::addColumn<bool>("secondOption");
    QTest::addColumn<QStringList>("order");

    // The layout, top to bottom and left to right; the option group is one stop: the selected
    // button of "Save Option".
    const QStringList before = {"PushButton6", "ListView1",   "PushButton1", "PushButton3",
                                "PushButton4", "PushButton5", "Combo1"};
    const QStringList after = {"Text1", "PushButton7", "PushButton2"};
    QTest::newRow("first option selected") << false << before + QStringList{"Option1"} + after;
    QTest::newRow("second option selected") << true << before + QStringList{"Option2"} + after;
}

void TestLayout::tabOrder()
{
    QFETCH(bool, secondOption);
    QFETCH(QStringList, order);

    MainWindow* form = m_window->form.get();
    (secondOption ? findControl<QRadioButton>(*form, ObjectName::SaveBesideOriginalOption)
                  : findControl<QRadioButton>(*form, ObjectName::SaveToFolderOption))
        ->setChecked(true);
    findControl<QGroupBox>(*form, ObjectName::OutputFolderFrame)->setEnabled(true);
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    findControl<QPushButton>(*form, ObjectName::HelpButton)->setFocus(Qt::TabFocusReason);

    QStringList forward;
    for (qsizetype i = 0; i < order.size(); ++i) {
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        forward << focused->objectName();
        QTest::keyClick(focused, Qt::Key_Tab);
        QCoreApplication::processEvents(); // focus may be handed on within the option group
    }
    QCOMPARE(forward, order);
    QCOMPARE(QApplication::focusWidget(),
             findControl<QPushButton>(*form, ObjectName::HelpButton)); // round to the start

    QStringList backward;
    for (qsizetype i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCoreApplication::processEvents();
        backward.prepend(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(backward, order);
    findControl<QRadioButton>(*form, ObjectName::SaveToFolderOption)->setChecked(true);
}

void TestLayout::window()
{
    MainWindow* form = m_window->form.get();
    QCOMPARE(form->size(), QSize(536, 538));
    // Resizable, down to a list of a few rows, and maximisable.
    QVERIFY(form->minimumHeight() < 538);
    QVERIFY(form->maximumSize().width() > 536 && form->maximumSize().height() > 538);
    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowMaximizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(form->font().bold());
    QCOMPARE(form->font().pointSizeF(), 9.0);
    QCOMPARE(form->pointer(), MainWindow::Pointer::Default);
    QVERIFY(!form->isConverting());
}

void TestLayout::whiteBackground()
{
    // The window, the frames and the option buttons all show white where nothing is drawn.
    MainWindow* form = m_window->form.get();
    const QImage image = form->grab().toImage();
    const QList<QPoint> blank = {
        {3, 3},     // window margin
        {267, 230}, // between the two upper list buttons
        {100, 214}, // between the list and the buttons
        {500, 464}, // between "Save Option" and "Start Converting"
        {520, 400}, // inside "Save Option", right of the folder frame
        {300, 370}, // inside "Save Option", right of the first option
        {530, 535}, // below the progress bar
    };
    for (const QPoint& p : blank)
        QVERIFY2(image.pixelColor(p) == QColor(Qt::white),
                 qPrintable(
                     QStringLiteral("(%1, %2) is %3").arg(p.x()).arg(p.y()).arg(image.pixelColor(p).name())));
    // The option buttons' own background, right of their captions.
    const QImage option =
        findControl<QRadioButton>(*form, ObjectName::SaveBesideOriginalOption)->grab().toImage();
    QCOMPARE(option.pixelColor(option.width() - 2, 1), QColor(Qt::white));
    QCOMPARE(form->palette().color(form->backgroundRole()), QColor(Qt::white));
}

void TestLayout::fileList()
{
    MainWindow* form = m_window->form.get();
    QCOMPARE(findControl<FileListView>(*form, ObjectName::FileList)->toolTip(),
             QStringLiteral(
                 "Drag and drop files here. Double-click item to remove it. Move | line to right and out "
                 "of window to reveal full names."));
    QHeaderView* header = findControl<FileListView>(*form, ObjectName::FileList)->header();
    QVERIFY(!findControl<FileListView>(*form, ObjectName::FileList)->isHeaderHidden());
    QCOMPARE(header->count(), 3);
    QCOMPARE(findControl<FileListView>(*form, ObjectName::FileList)
                 ->model()
                 ->headerData(0, Qt::Horizontal)
                 .toString(),
             QStringLiteral("MP3 File(s)"));
    QCOMPARE(findControl<FileListView>(*form, ObjectName::FileList)
                 ->model()
                 ->headerData(1, Qt::Horizontal)
                 .toString(),
             QStringLiteral("Status"));
    QCOMPARE(findControl<FileListView>(*form, ObjectName::FileList)
                 ->model()
                 ->headerData(2, Qt::Horizontal)
                 .toString(),
             QStringLiteral("Source"));
    QCOMPARE(header->sectionSize(0), 215);
    QCOMPARE(header->sectionSize(1), 110);
    QCOMPARE(header->sectionSize(2), 175);
    QCOMPARE(form->fileList()->count(), 0);
}

void TestLayout::applicationTitle_data()
{
    QTest::addColumn<QString>("productName");
    QTest::addColumn<QString>("title");

    const QString forty = QStringLiteral("Quillmoor VBR to CBR MP3 Converter Pro X"); // 40 characters
    QTest::newRow("product name") << "Quillmoor"
                                  << "Quillmoor";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("exactly 40") << forty << forty;
    QTest::newRow("41 loses its last word") << forty + "Y"
                                            << "Quillmoor VBR to CBR MP3 Converter Pro";
    QTest::newRow("45, last word of 6 letters gives 38") << "Quillmoor Audio File Converter for Mac Studio"
                                                         << "Quillmoor Audio File Converter for Mac";
    QTest::newRow("several words dropped")
        << "Quillmoor converts variable bit rate files into constant bit rate files"
        << "Quillmoor converts variable bit rate";
    QTest::newRow("space at the limit") << forty + " " << forty;
    // A single word longer than the limit has no space to cut at: it is kept whole.
    QTest::newRow("one long word") << QString(45, QLatin1Char('Q')) << QString(45, QLatin1Char('Q'));
}

void TestLayout::applicationTitle()
{
    QFETCH(QString, productName);
    QFETCH(QString, title);
    const QString derived = MainWindow::deriveApplicationTitle(productName);
    QCOMPARE(derived, title);
    QVERIFY(derived.size() <= 40 || !derived.contains(QLatin1Char(' ')));
    QCOMPARE(m_window->form->applicationTitle(), QStringLiteral("Quillmoor"));
}

void TestLayout::progressBar()
{
    ProgressBarProbe bar;
    QCOMPARE(bar.text(), QStringLiteral("Progress Bar"));
    QCOMPARE(bar.value(), 0);
    QCOMPARE(bar.minimum(), 0);
    QCOMPARE(bar.maximum(), 100);
    QCOMPARE(accessibleName(&bar), QStringLiteral("Progress Bar"));

    // A file name may hold "%" and what look like the bar's placeholders: shown as they are.
    const QString text = QStringLiteral("Processing: 100% %p %v %m %% done.mp3");
    bar.setText(text);
    QCOMPARE(bar.text(), text);
    QCOMPARE(bar.drawnText(), text);
    QCOMPARE(accessibleName(&bar), text);

    // The value may pass the end of the range: it is kept, and the bar shows full.
    bar.setValue(250);
    QCOMPARE(bar.value(), 250);
    QCOMPARE(bar.QProgressBar::value(), 100);
    QCOMPARE(bar.drawnText(), text);
    bar.setValue(-5);
    QCOMPARE(bar.value(), -5);
    QCOMPARE(bar.QProgressBar::value(), 0);
}

void TestLayout::slackGoesToTheList()
{
    MainWindow* form = m_window->form.get();
    auto geometryOf = [&](const char* name) {
        return form->findChild<QWidget*>(name)->geometry();
    };
    QHeaderView* header = findControl<FileListView>(*form, ObjectName::FileList)->header();

    // 200 pixels wider and 100 taller: the list takes both, the controls below it move down and
    // the rows of controls widen with it; the option buttons stay as they are.
    form->resize(736, 638);
    QTRY_COMPARE(geometryOf("ListView1"), QRect(8, 42, 720, 269));
    QCOMPARE(geometryOf("PushButton6"), QRect(8, 8, 720, 27));
    QCOMPARE(geometryOf("PushButton1"), QRect(8, 317, 356, 27));
    QCOMPARE(geometryOf("PushButton3"), QRect(372, 317, 356, 27));
    QCOMPARE(geometryOf("PushButton4"), QRect(8, 351, 356, 27));
    QCOMPARE(geometryOf("PushButton5"), QRect(372, 351, 356, 27));
    QCOMPARE(geometryOf("Frame1"), QRect(8, 381, 720, 53));
    QCOMPARE(geometryOf("Combo1"), QRect(16, 20, 688, 23));
    QCOMPARE(geometryOf("Frame5"), QRect(8, 439, 720, 121));
    QCOMPARE(geometryOf("Option1"), QRect(16, 20, 241, 17));
    QCOMPARE(geometryOf("Frame2"), QRect(32, 33, 656, 54));
    QCOMPARE(geometryOf("Text1"), QRect(16, 20, 578, 23));
    QCOMPARE(geometryOf("PushButton7"), QRect(600, 20, 40, 23));
    QCOMPARE(geometryOf("Option2"), QRect(16, 94, 241, 17));
    QCOMPARE(geometryOf("PushButton2"), QRect(8, 568, 720, 27));
    QCOMPARE(geometryOf("ProgressBar1"), QRect(8, 603, 720, 27));
    // Every column gets its share of the width.
    QCOMPARE(header->sectionSize(0), 215 + 86);
    QCOMPARE(header->sectionSize(1), 110 + 44);
    QCOMPARE(header->sectionSize(2), 175 + 70);

    // Back at the design size, everything is where the design puts it.
    form->resize(536, 538);
    QTRY_COMPARE(geometryOf("ListView1"), QRect(8, 42, 520, 169));
    QCOMPARE(geometryOf("PushButton3"), QRect(272, 217, 256, 27));
    QCOMPARE(geometryOf("PushButton7"), QRect(400, 20, 40, 23));
    QCOMPARE(geometryOf("ProgressBar1"), QRect(8, 503, 520, 27));
    QCOMPARE(header->sectionSize(0), 215);
    QCOMPARE(header->sectionSize(1), 110);
    QCOMPARE(header->sectionSize(2), 175);
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
