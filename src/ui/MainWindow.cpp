// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainWindow.h"

#include "engine/StepRunner.h"
#include "engine/Vendor.h"
#include "filelist/FileListModel.h"
#include "filelist/IDialogs.h"
#include "ui/CloseRequestFilter.h"
#include "ui/DesktopSession.h"
#include "ui/FileListView.h"
#include "ui/Mnemonics.h"
#include "ui/ObjectNames.h"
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

// The error report's line for a command done in one step (Help, Clear List).
constexpr int SingleStepLine = 100;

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

MainWindow::MainWindow(Dependencies deps, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_deps(std::move(deps))
{
    setObjectName(ObjectName::MainWindow);
    m_applicationTitle = deriveApplicationTitle(Vendor::ProductName);
    buildControls();
    connectReactions();
    createConversionRun();
    m_desktop = std::make_unique<DesktopSession>();
    // A close request never goes lost, not even while a modal dialog blocks this window.
    if (const auto atoms = CloseRequestFilter::x11Atoms())
        m_closeRequestFilter =
            std::make_unique<CloseRequestFilter>(this, *atoms, [this] { handleCloseRequest(); });
}

MainWindow::~MainWindow() = default;

QString MainWindow::deriveApplicationTitle(const QString& productName)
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

void MainWindow::buildControls()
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
    auto makeButton = [&](const QString& name, const QString& caption, QWidget* container, QRect geometry) {
        auto* button = new QPushButton(container);
        button->setObjectName(name);
        setButtonCaption(button, caption);
        button->setGeometry(geometry);
        button->setFont(buttonFont);
        // Enter is handled in eventFilter: auto-default would also draw the focused button as default.
        button->setAutoDefault(false);
        button->setMouseTracking(true);
        button->installEventFilter(this);
        return button;
    };
    auto makeFrame = [&](const QString& name, const QString& title, QWidget* container, QRect geometry) {
        auto* frame = new QGroupBox(container);
        frame->setObjectName(name);
        setFrameCaption(frame, title);
        frame->setGeometry(geometry);
        frame->setFocusPolicy(Qt::NoFocus);
        frame->setMouseTracking(true);
        frame->installEventFilter(this);
        return frame;
    };

    m_helpButton = makeButton(ObjectName::HelpButton, tr("Help"), this, twips(120, 120, 7800, 405));

    m_fileList = new FileListModel(this);
    m_fileListView = new FileListView(this);
    m_fileListView->setObjectName(ObjectName::FileList);
    m_fileListView->setModel(m_fileList);
    m_fileListView->setGeometry(twips(120, 630, 7800, 2535));
    m_fileListView->setToolTip(tr("Drag and drop files here. Double-click item to remove it. Move | line "
                                  "to right and out of window to reveal full names."));
    m_fileListView->setAccessibleName(tr("MP3 files to convert"));
    m_fileListView->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_fileListView->setAccessibleDescription(m_fileListView->toolTip());

    m_addFilesButton =
        makeButton(ObjectName::AddFilesButton, tr("Add MP3 File(s)"), this, twips(120, 3250, 3840, 405));
    m_addFolderButton = makeButton(ObjectName::AddFolderButton, tr("Add All MP3 File(s) In Folder"), this,
                                   twips(4080, 3250, 3840, 405));
    m_clearListButton =
        makeButton(ObjectName::ClearListButton, tr("Clear List"), this, twips(120, 3760, 3840, 405));
    m_samplesButton = makeButton(ObjectName::SamplesButton, tr("Load Sample/Example Files"), this,
                                 twips(4080, 3760, 3840, 405));

    m_bitRateFrame =
        makeFrame(ObjectName::BitRateFrame, tr("Kilobits Per Second"), this, twips(120, 4210, 7800, 800));
    m_bitRateBox = new QComboBox(m_bitRateFrame);
    m_bitRateBox->setObjectName(ObjectName::BitRateBox);
    m_bitRateBox->setEditable(false); // a drop-down list: pick an entry, no typing
    m_bitRateBox->setGeometry(twips(240, 300, 7320, 345));
    m_bitRateBox->setAccessibleName(tr("Kilobits Per Second"));

    m_saveOptionFrame =
        makeFrame(ObjectName::SaveOptionFrame, tr("Save Option"), this, twips(120, 5085, 7800, 1815));
    m_saveToFolderOption = new QRadioButton(m_saveOptionFrame);
    m_saveToFolderOption->setObjectName(ObjectName::SaveToFolderOption);
    setButtonCaption(m_saveToFolderOption, tr("Save results to this folder:"));
    m_saveToFolderOption->setGeometry(twips(240, 300, 3615, 255));
    m_saveToFolderOption->setChecked(true);
    m_outputFolderFrame =
        makeFrame(ObjectName::OutputFolderFrame, QString(), m_saveOptionFrame, twips(480, 495, 6840, 810));
    m_outputFolderEdit = new QLineEdit(m_outputFolderFrame);
    m_outputFolderEdit->setObjectName(ObjectName::OutputFolderEdit);
    m_outputFolderEdit->setGeometry(twips(240, 300, 5670, 345));
    m_outputFolderEdit->setAccessibleName(tr("Output folder"));
    m_outputFolderButton = makeButton(ObjectName::OutputFolderButton, QStringLiteral("..."),
                                      m_outputFolderFrame, twips(6000, 300, 600, 345));
    m_saveBesideOriginalOption = new QRadioButton(m_saveOptionFrame);
    m_saveBesideOriginalOption->setObjectName(ObjectName::SaveBesideOriginalOption);
    setButtonCaption(m_saveBesideOriginalOption, tr("Save results in folder of original file"));
    m_saveBesideOriginalOption->setGeometry(twips(240, 1410, 3615, 255));
    m_outputFolderFrame->setAccessibleName(tr("Output folder"));
    // Tab reaches the group at its selected button (see eventFilter).
    m_saveToFolderOption->installEventFilter(this);
    m_saveBesideOriginalOption->installEventFilter(this);

    m_startButton =
        makeButton(ObjectName::StartButton, tr("Start Converting"), this, twips(120, 7020, 7800, 405));
    m_progressBar = new ProgressBar(this);
    m_progressBar->setObjectName(ObjectName::ProgressBar);
    m_progressBar->setGeometry(twips(120, 7540, 7800, 405));
    m_progressBar->setFocusPolicy(Qt::NoFocus);

    // Style-sheet frames do not pass the window's font down by themselves: give it to them and to
    // what they hold explicitly. The list loses it the same way once the skin is applied.
    m_fileListView->setFont(font());
    for (QWidget* frame : {static_cast<QWidget*>(m_bitRateFrame), static_cast<QWidget*>(m_saveOptionFrame)}) {
        frame->setFont(font());
        for (QWidget* child : frame->findChildren<QWidget*>())
            if (!qobject_cast<QPushButton*>(child))
                child->setFont(font());
    }

    // Keyboard order follows the layout, top to bottom and left to right. The option group is one
    // stop (see eventFilter); its buttons are chained so that Tab leaves either for the folder box.
    const QList<QWidget*> order = {
        m_helpButton,         m_fileListView,     m_addFilesButton,     m_addFolderButton,
        m_clearListButton,    m_samplesButton,    m_bitRateBox,         m_saveBesideOriginalOption,
        m_saveToFolderOption, m_outputFolderEdit, m_outputFolderButton, m_startButton};
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // The window opens with the focus on the list, where the work is, not on Help.
    m_fileListView->setFocus(Qt::OtherFocusReason);
}

void MainWindow::connectReactions()
{
    connect(m_addFilesButton, &QPushButton::clicked, this, &MainWindow::addFiles);
    connect(m_startButton, &QPushButton::clicked, this, &MainWindow::startConverting);
    connect(m_addFolderButton, &QPushButton::clicked, this, &MainWindow::addFolder);
    connect(m_clearListButton, &QPushButton::clicked, this, &MainWindow::clearList);
    connect(m_samplesButton, &QPushButton::clicked, this, &MainWindow::loadSamples);
    connect(m_helpButton, &QPushButton::clicked, this, &MainWindow::showHelp);
    connect(m_outputFolderButton, &QPushButton::clicked, this, &MainWindow::chooseOutputFolder);
    connect(m_saveToFolderOption, &QRadioButton::clicked, this, &MainWindow::saveOptionChosen);
    connect(m_saveBesideOriginalOption, &QRadioButton::clicked, this, &MainWindow::saveOptionChosen);
    connect(m_outputFolderEdit, &QLineEdit::textChanged, this, &MainWindow::outputFolderChanged);
    connect(m_bitRateBox, &QComboBox::currentTextChanged, this, &MainWindow::bitRateChosen);

    FileListView::Reactions reactions;
    reactions.mouseDown = [this](QMouseEvent* e) {
        listMousePressed(e);
    };
    reactions.itemClick = [this](const QModelIndex& index) {
        listItemClicked(index);
    };
    reactions.mouseMove = [this](QMouseEvent* e) {
        listMouseMoved(e);
    };
    reactions.mouseUp = [this](QMouseEvent* e) {
        listMouseReleased(e);
    };
    reactions.doubleClick = [this](const QModelIndex& underPointer) {
        listDoubleClicked(underPointer);
    };
    reactions.contextMenu = [this](const QPoint& globalPos) {
        listContextMenu(globalPos);
    };
    reactions.keyDown = [this](QKeyEvent* e) {
        listKeyPressed(e);
    };
    reactions.dragOver = [this](const QMimeData* mime) {
        return acceptsDrop(mime);
    };
    reactions.dragDrop = [this](const QMimeData* mime) {
        dropFiles(mime);
    };
    m_fileListView->setReactions(std::move(reactions));
}

void MainWindow::setPointer(Pointer pointer)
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

void MainWindow::pumpEvents()
{
    QCoreApplication::processEvents();
}

void MainWindow::showErrorReport(const QString& tag, int line, const QString& description)
{
    m_deps.dialogs->showErrorReport(buildErrorReportText(tag, line, description));
}

void MainWindow::showHelp()
{
    StepRunner steps(this, ErrorTag::ShowHelp);
    steps.run(SingleStepLine, [&] {
        m_deps.dialogs->showMessage(tr("Please make a backup of your MP3 files before working with "
                                       "this software.\r\rQuestions? Please contact Team Marrowby at %1")
                                        .arg(Vendor::ContactPage),
                                    m_applicationTitle);
    });
}

void MainWindow::clearList()
{
    StepRunner steps(this, ErrorTag::ClearList);
    steps.run(SingleStepLine, [&] {
        if (!isBusy())
            m_fileList->removeAllRows();
    });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A close request is never refused: handleCloseRequest ends the process itself.
    event->accept();
    handleCloseRequest();
}

} // namespace quillmoor
