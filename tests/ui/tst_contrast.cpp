// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestWindow.h"
#include "filelist/FileListModel.h"
#include "ui/FileListView.h"
#include "ui/Mnemonics.h"
#include "ui/ProgressBar.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace quillmoor;

namespace {

// Contrast ratio of two colours as the accessibility guidelines define it (1 to 21).
double relativeLuminance(const QColor& colour)
{
    auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the text in `area` of a rendered window. For each pixel row the background is
// that row's pixel in column `backgroundX`, which holds no text (rows differ where a background
// is a gradient); the text colour is the pixel farthest from its row's background. The area must
// hold no border, so that only glyphs can stand out.
double textContrast(const QImage& image, const QRect& area, int backgroundX)
{
    double best = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QColor background = image.pixelColor(backgroundX, y);
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, contrastRatio(image.pixelColor(x, y), background));
    }
    return best;
}

// A desktop palette with light text on dark surfaces, as dark themes have.
QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::WindowText, QColor(0xd8, 0xd8, 0xd8));
    p.setColor(QPalette::Base, QColor(0x24, 0x24, 0x24));
    p.setColor(QPalette::AlternateBase, QColor(0x2c, 0x2c, 0x2c));
    p.setColor(QPalette::Text, QColor(0xc8, 0xc8, 0xc8));
    p.setColor(QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
    p.setColor(QPalette::ButtonText, QColor(0xe0, 0xe0, 0xe0));
    p.setColor(QPalette::Highlight, QColor(0x2a, 0x64, 0xb0));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0x24, 0x24, 0x24));
    p.setColor(QPalette::ToolTipText, QColor(0xe0, 0xe0, 0xe0));
    p.setColor(QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
    p.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    p.setColor(QPalette::Midlight, QColor(0x45, 0x45, 0x45));
    p.setColor(QPalette::Mid, QColor(0x2a, 0x2a, 0x2a));
    p.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::Shadow, Qt::black);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    return p;
}

struct Measured {
    QString what;
    double ratio;
};

} // namespace

class TestContrast : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void textStandsOut_data();
    void textStandsOut();
    void lightLookIsKept();
};

void TestContrast::cleanup()
{
    QApplication::setPalette(QApplication::style()->standardPalette());
}

void TestContrast::textStandsOut_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("skinned");
    QTest::newRow("light palette, skin") << false << true;
    QTest::newRow("light palette, no skin") << false << false;
    QTest::newRow("dark palette, skin") << true << true;
    QTest::newRow("dark palette, no skin") << true << false;
}

void TestContrast::textStandsOut()
{
    QFETCH(bool, dark);
    QFETCH(bool, skinned);

    QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
    QTemporaryDir bare;
    TestWindow w(skinned ? QString() : bare.path());
    MainWindow* form = w.form.get();
    form->startUp();
    for (const char* row : {"/music/first song.mp3", "/music/second song.mp3", "/music/third song.mp3"})
        form->fileList()->addFileRow(QString::fromLatin1(row));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    findControl<FileListView>(*form, ObjectName::FileList)->setFocus();
    findControl<FileListView>(*form, ObjectName::FileList)
        ->setCurrentIndex(form->fileList()->index(1)); // selected, framed as current
    const QImage image = form->grab().toImage();
    QCOMPARE(image.size(), form->size());

    QList<Measured> measured;
    auto measure = [&](const QString& what, QWidget* on, const QRect& area, int backgroundX) {
        const QPoint offset = on->mapTo(form, QPoint(0, 0));
        measured.append({what, textContrast(image, area.translated(offset), backgroundX + offset.x())});
    };

    // Push buttons: the caption stands in the middle, the left of the face is bare.
    for (QPushButton* button : {findControl<QPushButton>(*form, ObjectName::AddFilesButton),
                                findControl<QPushButton>(*form, ObjectName::StartButton),
                                findControl<QPushButton>(*form, ObjectName::AddFolderButton),
                                findControl<QPushButton>(*form, ObjectName::ClearListButton),
                                findControl<QPushButton>(*form, ObjectName::SamplesButton),
                                findControl<QPushButton>(*form, ObjectName::HelpButton),
                                findControl<QPushButton>(*form, ObjectName::OutputFolderButton)}) {
        const QRect face = button->rect().adjusted(4, 4, -4, -4);
        measure(button->accessibleName(), button, face, face.left());
    }

    // Option captions, right of their indicators.
    for (QRadioButton* option : {findControl<QRadioButton>(*form, ObjectName::SaveToFolderOption),
                                 findControl<QRadioButton>(*form, ObjectName::SaveBesideOriginalOption)}) {
        QStyleOptionButton opt;
        opt.initFrom(option);
        opt.text = option->text();
        const QRect indicator =
            option->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opt, option);
        const QRect caption = option->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, option);
        QVERIFY(caption.left() > indicator.right() + 1);
        measure(option->accessibleName(), option,
                QRect(caption.left(), 0, option->width() - caption.left(), option->height()),
                indicator.right() + 1);
    }

    // Frame titles: their text begins where the title's padding ends; the window shows left of
    // the frame.
    for (QGroupBox* frame : {findControl<QGroupBox>(*form, ObjectName::BitRateFrame),
                             findControl<QGroupBox>(*form, ObjectName::SaveOptionFrame)}) {
        const QString title = stripMnemonic(frame->title());
        const QFontMetrics metrics(frame->font());
        const QRect text(12, 0, metrics.horizontalAdvance(title), metrics.height());
        measure(title, frame, text, -4);
    }

    // The list: its column title, a plain row and the selected, current row. Each row's text is
    // short; the right part of the column is bare.
    FileListView* list = findControl<FileListView>(*form, ObjectName::FileList);
    QHeaderView* header = list->header();
    const QRect section(header->sectionViewportPosition(0) + 2, 2, 200, header->height() - 4);
    measure(QStringLiteral("list column title"), header->viewport(), section, section.right());
    // The selection's colours are the desktop's own unless the skin sets them.
    for (int row : skinned ? QList<int>{0, 1} : QList<int>{0}) {
        const QRect rect = list->visualRect(form->fileList()->index(row)).adjusted(2, 2, -2, -2);
        measure(row == 1 ? QStringLiteral("selected list row") : QStringLiteral("list row"), list->viewport(),
                rect, rect.right());
    }

    const QRect bar = findControl<ProgressBar>(*form, ObjectName::ProgressBar)->rect().adjusted(3, 3, -3, -3);
    measure(QStringLiteral("progress bar"), findControl<ProgressBar>(*form, ObjectName::ProgressBar), bar,
            bar.left());

    // Whatever is later drawn straight on the window or a frame takes their palettes' pair.
    for (QWidget* surface :
         {static_cast<QWidget*>(form),
          static_cast<QWidget*>(findControl<QGroupBox>(*form, ObjectName::BitRateFrame)),
          static_cast<QWidget*>(findControl<QGroupBox>(*form, ObjectName::SaveOptionFrame))}) {
        const QPalette palette = surface->palette();
        measured.append(
            {surface->objectName() + QStringLiteral(" palette"),
             contrastRatio(palette.color(QPalette::Window), palette.color(QPalette::WindowText))});
    }

    QStringList failures;
    for (const Measured& m : std::as_const(measured)) {
        if (m.ratio < 4.5)
            failures << QStringLiteral("%1: %2:1").arg(m.what).arg(m.ratio, 0, 'f', 2);
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
}

void TestContrast::lightLookIsKept()
{
    // Under a light palette the designed colours stand: a white window with black text and, with
    // the skin, a white list.
    QApplication::setPalette(QApplication::style()->standardPalette());
    QTemporaryDir bare;
    TestWindow plain(bare.path());
    plain->startUp();
    QCOMPARE(plain->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(plain->palette().color(QPalette::WindowText), QColor(Qt::black));

    TestWindow skinned;
    skinned->startUp();
    skinned->fileList()->addFileRow(QStringLiteral("/music/song.mp3"));
    skinned->show();
    QVERIFY(QTest::qWaitForWindowExposed(skinned.form.get()));
    const QImage rows = skinned.control<FileListView>(ObjectName::FileList)->viewport()->grab().toImage();
    QCOMPARE(rows.pixelColor(rows.width() - 3, rows.height() - 3), QColor(Qt::white));
    QCOMPARE(skinned->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));
}

QTEST_MAIN(TestContrast)
#include "tst_contrast.moc"
