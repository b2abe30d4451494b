#include "ui/Form1.h"

#include "engine/StepRunner.h"
#include "engine/Vendor.h"
#include "filelist/FileListModel.h"
#include "filelist/IDialogs.h"
#include "ui/CloseRequestFilter.h"
#include "ui/FileListView.h"
#include "ui/Mnemonics.h"
#include "ui/ProgressBar.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace quillmoor {

namespace {

// The window design measures in twips: 15 twips are one pixel at 96 dpi.
QRect twips(int left, int top, int width, int height)
{
    return QRect(qRound(left / 15.0), qRound(top / 15.0), qRound(width / 15.0), qRound(height / 15.0));
}

QFont designFont(qreal points)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

} // namespace

Form1::Form1(Dependencies deps, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_deps(std::move(deps))
{
    setObjectName(QStringLiteral("Form1"));
    m_applicationTitle = DeriveApplicationTitle(Vendor::ProductName);
    buildControls();
    connectReactions();
    createConversionRun();
    // A close request never goes lost, not even while a modal dialog blocks this window.
    if (const auto atoms = CloseRequestFilter::x11Atoms())
        m_closeRequestFilter =
            std::make_unique<CloseRequestFilter>(this, *atoms, [this] { Form_QueryUnload(); });
}

Form1::~Form1() = default;

QString Form1::DeriveApplicationTitle(const QString& productName)
{
    QString title = productName;
    while (title.size() > 40) {
        const qsizetype space = title.lastIndexOf(QLatin1Char(' '));
        if (space < 0)
            break; // one word longer than the limit: nothing more to drop
        title = title.left(space);
    }
    return title;
}

void Form1::buildControls()
{
    setFixedSize(536, 538);
    setFont(designFont(9));
    // The designed white comes with black text, so that a dark desktop palette (light text) cannot
    // leave pale text on it.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);
    setAutoFillBackground(true);
    setMouseTracking(true);
    // Plain frames, so that their inside shows the window's white; the skin replaces these rules. A
    // frame's title is drawn in the palette's text colour (the partner of the list's background, not
    // of the window's), so it is given its own. The list keeps its frame two pixels wide in both
    // states, so that the focus border moves nothing.
    setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid #c4c4c4; border-radius: 4px; margin-top: 7px; } "
        "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; color: #000000; } "
        "QRadioButton { background-color: #ffffff; color: #000000; } "
        "QTreeView { border: 1px solid #a0a0a0; padding: 1px; } "
        "QTreeView:focus { border: 2px solid #1f5fb4; padding: 0px; }"));

    const QFont buttonFont = designFont(11.25);
    auto makeButton = [&](const char* name, const QString& caption, QWidget* container, QRect geometry) {
        auto* button = new QPushButton(container);
        button->setObjectName(QLatin1String(name));
        SetButtonCaption(button, caption);
        button->setGeometry(geometry);
        button->setFont(buttonFont);
        // Enter is handled in eventFilter: auto-default would also draw the focused button as default.
        button->setAutoDefault(false);
        button->setMouseTracking(true);
        button->installEventFilter(this);
        return button;
    };
    auto makeFrame = [&](const char* name, const QString& title, QWidget* container, QRect geometry) {
        auto* frame = new QGroupBox(container);
        frame->setObjectName(QLatin1String(name));
        SetFrameCaption(frame, title);
        frame->setGeometry(geometry);
        frame->setFocusPolicy(Qt::NoFocus);
        frame->setMouseTracking(true);
        frame->installEventFilter(this);
        return frame;
    };

    PushButton6 = makeButton("PushButton6", QStringLiteral("Help"), this, twips(120, 120, 7800, 405));

    m_fileList = new FileListModel(this);
    ListView1 = new FileListView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setModel(m_fileList);
    ListView1->setGeometry(twips(120, 630, 7800, 2535));
    ListView1->setToolTip(
        QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | line "
                       "to right and out of window to reveal full names."));
    ListView1->setAccessibleName(QStringLiteral("MP3 files to convert"));
    ListView1->setAccessibleDescription(ListView1->toolTip());

    PushButton1 =
        makeButton("PushButton1", QStringLiteral("Add MP3 File(s)"), this, twips(120, 3250, 3840, 405));
    PushButton3 = makeButton("PushButton3", QStringLiteral("Add All MP3 File(s) In Folder"), this,
                             twips(4080, 3250, 3840, 405));
    PushButton4 = makeButton("PushButton4", QStringLiteral("Clear List"), this, twips(120, 3760, 3840, 405));
    PushButton5 = makeButton("PushButton5", QStringLiteral("Load Sample/Example Files"), this,
                             twips(4080, 3760, 3840, 405));

    Frame1 = makeFrame("Frame1", QStringLiteral("Kilobits Per Second"), this, twips(120, 4210, 7800, 800));
    Combo1 = new QComboBox(Frame1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(false); // a drop-down list: pick an entry, no typing
    Combo1->setGeometry(twips(240, 300, 7320, 345));
    Combo1->setAccessibleName(QStringLiteral("Kilobits Per Second"));

    Frame5 = makeFrame("Frame5", QStringLiteral("Save Option"), this, twips(120, 5085, 7800, 1815));
    Option1 = new QRadioButton(Frame5);
    Option1->setObjectName(QStringLiteral("Option1"));
    SetButtonCaption(Option1, QStringLiteral("Save results to this folder:"));
    Option1->setGeometry(twips(240, 300, 3615, 255));
    Option1->setChecked(true);
    Frame2 = makeFrame("Frame2", QString(), Frame5, twips(480, 495, 6840, 810));
    Text1 = new QLineEdit(Frame2);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twips(240, 300, 5670, 345));
    Text1->setAccessibleName(QStringLiteral("Output folder"));
    PushButton7 = makeButton("PushButton7", QStringLiteral("..."), Frame2, twips(6000, 300, 600, 345));
    Option2 = new QRadioButton(Frame5);
    Option2->setObjectName(QStringLiteral("Option2"));
    SetButtonCaption(Option2, QStringLiteral("Save results in folder of original file"));
    Option2->setGeometry(twips(240, 1410, 3615, 255));
    Frame2->setAccessibleName(QStringLiteral("Output folder"));
    // Tab reaches the group at its selected button (see eventFilter).
    Option1->installEventFilter(this);
    Option2->installEventFilter(this);

    PushButton2 =
        makeButton("PushButton2", QStringLiteral("Start Converting"), this, twips(120, 7020, 7800, 405));
    ProgressBar1 = new ProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(twips(120, 7540, 7800, 405));
    ProgressBar1->setFocusPolicy(Qt::NoFocus);

    // Style-sheet frames do not pass the window's font down by themselves: give it to them and to
    // what they hold explicitly. The list loses it the same way once the skin is applied.
    ListView1->setFont(font());
    for (QWidget* frame : {static_cast<QWidget*>(Frame1), static_cast<QWidget*>(Frame5)}) {
        frame->setFont(font());
        for (QWidget* child : frame->findChildren<QWidget*>())
            if (!qobject_cast<QPushButton*>(child))
                child->setFont(font());
    }

    // Keyboard order: list, bit rate, the four list buttons with Start between them,
    // Help, the option group, the folder box and its button.
    const QList<QWidget*> order = {ListView1,   Combo1,      PushButton1, PushButton3,
                                   PushButton2, PushButton4, PushButton5, PushButton6,
                                   Option2,     Option1,     Text1,       PushButton7};
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void Form1::connectReactions()
{
    connect(PushButton1, &QPushButton::clicked, this, &Form1::PushButton1_Click);
    connect(PushButton2, &QPushButton::clicked, this, &Form1::PushButton2_Click);
    connect(PushButton3, &QPushButton::clicked, this, &Form1::PushButton3_Click);
    connect(PushButton4, &QPushButton::clicked, this, &Form1::PushButton4_Click);
    connect(PushButton5, &QPushButton::clicked, this, &Form1::PushButton5_Click);
    connect(PushButton6, &QPushButton::clicked, this, &Form1::PushButton6_Click);
    connect(PushButton7, &QPushButton::clicked, this, &Form1::PushButton7_Click);
    connect(Option1, &QRadioButton::clicked, this, &Form1::Option_Click);
    connect(Option2, &QRadioButton::clicked, this, &Form1::Option_Click);
    connect(Text1, &QLineEdit::textChanged, this, &Form1::Text1_Change);
    connect(Combo1, &QComboBox::currentTextChanged, this, &Form1::Combo1_Click);

    FileListView::Reactions reactions;
    reactions.mouseDown = [this](QMouseEvent* e) {
        ListView1_MouseDown(e);
    };
    reactions.itemClick = [this](const QModelIndex& index) {
        ListView1_ItemClick(index);
    };
    reactions.mouseMove = [this](QMouseEvent* e) {
        ListView1_MouseMove(e);
    };
    reactions.mouseUp = [this](QMouseEvent* e) {
        ListView1_MouseUp(e);
    };
    reactions.doubleClick = [this] {
        ListView1_DblClick();
    };
    reactions.keyDown = [this](QKeyEvent* e) {
        ListView1_KeyDown(e);
    };
    reactions.dragOver = [this](const QMimeData* data) {
        return ListView1_OLEDragOver(data);
    };
    reactions.dragDrop = [this](const QMimeData* data) {
        ListView1_OLEDragDrop(data);
    };
    ListView1->setReactions(std::move(reactions));
}

void Form1::setPointer(Pointer pointer)
{
    m_pointer = pointer;
    switch (pointer) {
    case Pointer::Default:
        unsetCursor();
        break;
    case Pointer::Busy:
        setCursor(Qt::WaitCursor);
        break;
    case Pointer::Hand:
        setCursor(m_handCursor);
        break;
    }
}

void Form1::pumpEvents()
{
    QCoreApplication::processEvents();
}

void Form1::ShowErrorReport(const QString& tag, int line, const QString& description)
{
    m_deps.dialogs->showErrorReport(BuildErrorReportText(tag, line, description));
}

void Form1::PushButton6_Click()
{
    StepRunner steps(this, ErrorTag::PushButton6_Click);
    steps.run(100, [&] {
        m_deps.dialogs->showMessage(
            QStringLiteral("Please make a backup of your MP3 files before working with "
                           "this software.\r\rQuestions? Please contact Team Marrowby at ") +
                Vendor::ContactPage,
            m_applicationTitle);
    });
}

void Form1::PushButton4_Click()
{
    StepRunner steps(this, ErrorTag::PushButton4_Click);
    steps.run(100, [&] {
        if (!isBusy())
            m_fileList->removeAllRows();
    });
}

void Form1::closeEvent(QCloseEvent* event)
{
    // A close request is never refused: Form_QueryUnload ends the process itself.
    event->accept();
    Form_QueryUnload();
}

} // namespace quillmoor
