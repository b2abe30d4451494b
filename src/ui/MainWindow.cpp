// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainWindow.h"

#include "app/SettingsKeys.h"
#include "app/SettingsStore.h"
#include "app/Vendor.h"
#include "engine/QuillmoorError.h"
#include "filelist/FileListModel.h"
#include "ui/CloseRequestFilter.h"
#include "ui/DesktopSession.h"
#include "ui/FileListView.h"
#include "ui/IDialogs.h"
#include "ui/Mnemonics.h"
#include "ui/ObjectNames.h"
#include "ui/OptionsPanel.h"
#include "ui/ProgressBar.h"
#include "ui/RunController.h"
#include "ui/StepRunner.h"
#include "ui/WindowPlacement.h"

#include <QAction>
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
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWindow>

namespace quillmoor {

namespace {

// The error report's line for a command done in one step (Help, Clear List).
constexpr int SingleStepLine = 100;

// The list's columns at the design size: the paths, and the status and the source's facts beside
// them in sight.
constexpr int DesignPathColumn = 215;
constexpr int DesignStatusColumn = 110;
constexpr int DesignSourceColumn = 175;
constexpr int DesignListWidth = 520;
// A column is never made narrower by a resize of the window than this.
constexpr int NarrowestColumn = 40;
// The list shrinks to a few rows before the window stops shrinking.
constexpr int ShortestList = 60;
constexpr int DesignListHeight = 169;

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
                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_deps(std::move(deps))
{
    setObjectName(ObjectName::MainWindow);
    m_applicationTitle = deriveApplicationTitle(Vendor::ProductName);
    buildControls();
    m_run = new RunController(*m_fileList, *m_options, *m_deps.settings, *m_deps.dialogs, *this, *this,
                              m_applicationTitle, this);
    connectReactions();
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
    resize(DesignSize);
    setMinimumSize(DesignSize.width(), DesignSize.height() - DesignListHeight + ShortestList);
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

    auto makeButton = [&](const QString& name, const QString& caption, QWidget* container, QRect geometry,
                          Stretch stretch, bool belowList) {
        auto* button = new QPushButton(container);
        button->setObjectName(name);
        setButtonCaption(button, caption);
        placeControl(button, geometry, stretch, belowList);
        dressButton(button);
        return button;
    };

    m_helpButton = makeButton(ObjectName::HelpButton, tr("Help"), this, twips(120, 120, 7800, 405),
                              Stretch::Width, false);

    m_fileList = new FileListModel(this);
    m_fileListView = new FileListView(this);
    m_fileListView->setObjectName(ObjectName::FileList);
    m_fileListView->setModel(m_fileList);
    placeControl(m_fileListView, twips(120, 630, 7800, 2535), Stretch::List, false);
    m_fileListView->setToolTip(tr("Drag and drop files here. Double-click item to remove it. Move | line "
                                  "to right and out of window to reveal full names."));
    // The header is where the hint's "| line" is: it keeps the hint as its tooltip.
    m_fileListView->header()->setToolTip(m_fileListView->toolTip());
    m_fileListView->setAccessibleName(tr("MP3 files to convert"));
    m_fileListView->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_fileListView->setAccessibleDescription(m_fileListView->toolTip());

    m_addFilesButton = makeButton(ObjectName::AddFilesButton, tr("Add MP3 File(s)"), this,
                                  twips(120, 3250, 3840, 405), Stretch::LeftHalf, true);
    m_addFolderButton = makeButton(ObjectName::AddFolderButton, tr("Add All MP3 File(s) In Folder"), this,
                                   twips(4080, 3250, 3840, 405), Stretch::RightHalf, true);
    m_clearListButton = makeButton(ObjectName::ClearListButton, tr("Clear List"), this,
                                   twips(120, 3760, 3840, 405), Stretch::LeftHalf, true);
    m_samplesButton = makeButton(ObjectName::SamplesButton, tr("Load Sample/Example Files"), this,
                                 twips(4080, 3760, 3840, 405), Stretch::RightHalf, true);

    m_options = new OptionsPanel(*m_deps.settings, this);
    const OptionsPanel::Controls& options = m_options->controls();
    placeControl(options.bitRateFrame, twips(120, 4210, 7800, 800), Stretch::Width, true);
    dressFrame(options.bitRateFrame);
    placeControl(options.bitRateBox, twips(240, 300, 7320, 345), Stretch::Width, false);
    placeControl(options.saveOptionFrame, twips(120, 5085, 7800, 1815), Stretch::Width, true);
    dressFrame(options.saveOptionFrame);
    placeControl(options.saveToFolderOption, twips(240, 300, 3615, 255), Stretch::None, false);
    placeControl(options.outputFolderFrame, twips(480, 495, 6840, 810), Stretch::Width, false);
    dressFrame(options.outputFolderFrame);
    placeControl(options.outputFolderEdit, twips(240, 300, 5670, 345), Stretch::Width, false);
    placeControl(options.outputFolderButton, twips(6000, 300, 600, 345), Stretch::RightEdge, false);
    dressButton(options.outputFolderButton);
    placeControl(options.saveBesideOriginalOption, twips(240, 1410, 3615, 255), Stretch::None, false);
    // Tab reaches the group at its selected button (see eventFilter).
    options.saveToFolderOption->installEventFilter(this);
    options.saveBesideOriginalOption->installEventFilter(this);

    m_startButton = makeButton(ObjectName::StartButton, tr("Start Converting"), this,
                               twips(120, 7020, 7800, 405), Stretch::Width, true);
    m_progressBar = new ProgressBar(this);
    m_progressBar->setObjectName(ObjectName::ProgressBar);
    placeControl(m_progressBar, twips(120, 7540, 7800, 405), Stretch::Width, true);
    m_progressBar->setFocusPolicy(Qt::NoFocus);

    // Style-sheet frames do not pass the window's font down by themselves: give it to them and to
    // what they hold explicitly. The list loses it the same way once the skin is applied.
    m_fileListView->setFont(font());
    for (QWidget* frame :
         {static_cast<QWidget*>(options.bitRateFrame), static_cast<QWidget*>(options.saveOptionFrame)}) {
        frame->setFont(font());
        for (QWidget* child : frame->findChildren<QWidget*>())
            if (!qobject_cast<QPushButton*>(child))
                child->setFont(font());
    }

    // Keyboard order follows the layout, top to bottom and left to right. The option group is one
    // stop (see eventFilter); its buttons are chained so that Tab leaves either for the folder box.
    const QList<QWidget*> order = {m_helpButton,
                                   m_fileListView,
                                   m_addFilesButton,
                                   m_addFolderButton,
                                   m_clearListButton,
                                   m_samplesButton,
                                   options.bitRateBox,
                                   options.saveBesideOriginalOption,
                                   options.saveToFolderOption,
                                   options.outputFolderEdit,
                                   options.outputFolderButton,
                                   m_startButton};
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // The window opens with the focus on the list, where the work is, not on Help.
    m_fileListView->setFocus(Qt::OtherFocusReason);
}

void MainWindow::dressButton(QPushButton* button)
{
    button->setFont(designFont(11.25));
    // Enter is handled in eventFilter: auto-default would also draw the focused button as default.
    button->setAutoDefault(false);
    button->setMouseTracking(true);
    button->installEventFilter(this);
}

void MainWindow::dressFrame(QGroupBox* frame)
{
    frame->setFocusPolicy(Qt::NoFocus);
    frame->setMouseTracking(true);
    frame->installEventFilter(this);
}

void MainWindow::connectReactions()
{
    connect(m_addFilesButton, &QPushButton::clicked, this, &MainWindow::addFiles);
    connect(m_startButton, &QPushButton::clicked, this, &MainWindow::startConverting);
    connect(m_addFolderButton, &QPushButton::clicked, this, &MainWindow::addFolder);
    connect(m_clearListButton, &QPushButton::clicked, this, &MainWindow::clearList);
    connect(m_samplesButton, &QPushButton::clicked, this, &MainWindow::loadSamples);
    connect(m_helpButton, &QPushButton::clicked, this, &MainWindow::showHelp);
    connect(m_options->controls().outputFolderButton, &QPushButton::clicked, this,
            &MainWindow::chooseOutputFolder);
    connect(m_options, &OptionsPanel::bitRateChosen, m_fileList, &FileListModel::setChosenBitRate);
    connect(m_fileList, &QAbstractItemModel::rowsInserted, this, &MainWindow::readVisibleSourcesFirst);
    connect(m_fileList, &QAbstractItemModel::modelReset, this, &MainWindow::readVisibleSourcesFirst);
    connect(m_fileListView->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &MainWindow::readVisibleSourcesFirst);

    connect(m_fileListView, &FileListView::rowPressed, this, &MainWindow::listRowPressed);
    connect(m_fileListView, &FileListView::pointerMoved, this, &MainWindow::surfaceMouseMove);
    connect(m_fileListView, &FileListView::dragMovedOverRow, this, &MainWindow::dragRowOver);
    connect(m_fileListView, &FileListView::dragEnded, this, &MainWindow::endRowDrag);
    connect(m_fileListView, &FileListView::rowDoubleClicked, this, &MainWindow::listDoubleClicked);
    connect(m_fileListView, &FileListView::deleteRequested, this, &MainWindow::removeSelectedRows);
    connect(m_fileListView, &FileListView::contextMenuRequested, this, &MainWindow::listContextMenu);
    connect(m_fileListView, &FileListView::filesDropped, this, &MainWindow::dropUrls);

    // Ctrl+Z anywhere in the window but the folder box, which keeps it for its own text.
    m_undoRemoveAction = new QAction(tr("Undo Remove"), this);
    m_undoRemoveAction->setShortcut(QKeySequence::Undo);
    m_undoRemoveAction->setShortcutContext(Qt::WindowShortcut);
    connect(m_undoRemoveAction, &QAction::triggered, this, &MainWindow::undoRemove);
    addAction(m_undoRemoveAction);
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

void MainWindow::startConverting()
{
    m_run->startOrStop();
}

void MainWindow::showRunning(bool running)
{
    setButtonCaption(m_startButton, running ? tr("Stop Converting") : tr("Start Converting"));
}

void MainWindow::showBusy(bool busy)
{
    setPointer(busy ? Pointer::Busy : Pointer::Default);
}

void MainWindow::showProgress(int percent)
{
    m_progressBar->setValue(percent);
    m_desktop->showProgress(percent);
}

void MainWindow::showProgressText(const QString& text)
{
    m_progressBar->setText(text);
}

void MainWindow::resetProgress()
{
    m_progressBar->setValue(0);
}

void MainWindow::showProgressCaption()
{
    m_progressBar->setText(ProgressBar::tr("Progress Bar"));
}

void MainWindow::clearDesktopProgress()
{
    m_desktop->clearProgress();
}

void MainWindow::notifyEnd(const QString& summary, const QString& detail)
{
    if (!isActiveWindow())
        m_desktop->notify(summary, detail);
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

void MainWindow::placeControl(QWidget* control, QRect design, Stretch stretch, bool belowList)
{
    m_placedControls.push_back({control, design, stretch, belowList});
    control->setGeometry(design);
}

void MainWindow::layoutControls()
{
    const int dx = width() - DesignSize.width();
    const int dy = height() - DesignSize.height();
    for (const PlacedControl& placed : m_placedControls) {
        QRect at = placed.design;
        switch (placed.stretch) {
        case Stretch::None:
            break;
        case Stretch::Width:
            at.setWidth(at.width() + dx);
            break;
        case Stretch::List:
            at.setSize(at.size() + QSize(dx, dy));
            break;
        case Stretch::LeftHalf:
            at.setWidth(at.width() + dx / 2);
            break;
        case Stretch::RightHalf:
            at.translate(dx / 2, 0);
            at.setWidth(at.width() + dx - dx / 2);
            break;
        case Stretch::RightEdge:
            at.translate(dx, 0);
            break;
        }
        if (placed.belowList)
            at.translate(0, dy);
        placed.control->setGeometry(at);
    }
    giveColumnsSlack();
}

void MainWindow::sizeColumns()
{
    m_fileListView->header()->resizeSection(FileListModel::PathColumn, DesignPathColumn);
    m_fileListView->header()->resizeSection(FileListModel::StatusColumn, DesignStatusColumn);
    m_fileListView->header()->resizeSection(FileListModel::SourceColumn, DesignSourceColumn);
    m_columnsListWidth = DesignListWidth;
    giveColumnsSlack();
}

void MainWindow::giveColumnsSlack()
{
    const int change = m_fileListView->width() - m_columnsListWidth;
    if (m_columnsListWidth <= 0 || change == 0)
        return;
    m_columnsListWidth = m_fileListView->width();
    QHeaderView* header = m_fileListView->header();
    constexpr int designWidth = DesignPathColumn + DesignStatusColumn + DesignSourceColumn;
    const int pathShare = change * DesignPathColumn / designWidth;
    const int statusShare = change * DesignStatusColumn / designWidth;
    const int shares[] = {pathShare, statusShare, change - pathShare - statusShare};
    for (int column : {FileListModel::PathColumn, FileListModel::StatusColumn, FileListModel::SourceColumn})
        header->resizeSection(column, qMax(NarrowestColumn, header->sectionSize(column) + shares[column]));
}

QMargins MainWindow::frameMargins() const
{
    if (const QWindow* window = windowHandle(); window && window->isVisible())
        return window->frameMargins();
    // Not framed yet: a title bar and thin borders, so that the frame too finds room on the screen.
    const int border = 4;
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    return QMargins(border, title + border, border, border);
}

void MainWindow::allowSmallerThanScreen(const QRect& available)
{
    const QSize room = available.marginsRemoved(frameMargins()).size();
    const QSize smallest(DesignSize.width(), DesignSize.height() - DesignListHeight + ShortestList);
    setMinimumSize(smallest.boundedTo(room.expandedTo(QSize(1, 1))));
}

void MainWindow::placeOnScreen()
{
    const std::optional<QRect> remembered =
        WindowPlacement::fromText(m_deps.settings->loadSetting(SettingsKeys::WindowPlace, QString()));
    // A place on a screen that is no longer there counts as none.
    QScreen* target = remembered ? QGuiApplication::screenAt(remembered->center()) : nullptr;
    const bool restore = target != nullptr;
    if (!target)
        target = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!target)
        return;
    const QRect available = target->availableGeometry();
    allowSmallerThanScreen(available);
    m_wantedPlace = restore ? *remembered : QRect(QPoint(0, 0), DesignSize);
    m_wantedCentred = !restore;
    setGeometry(restore ? WindowPlacement::fitted(*remembered, frameMargins(), available)
                        : WindowPlacement::centred(DesignSize, frameMargins(), available));
    if (m_deps.settings->loadTruth(SettingsKeys::WindowMaximized, false))
        setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::fitToScreen()
{
    if (isMaximized() || isFullScreen() || !screen())
        return;
    const QRect available = screen()->availableGeometry();
    allowSmallerThanScreen(available);
    // The place asked for before the frame was known is met with the real frame; later, the
    // window is only kept on the screen.
    const QMargins frame = frameMargins();
    QRect inside = WindowPlacement::fitted(geometry(), frame, available);
    if (m_wantedPlace.isValid())
        inside = m_wantedCentred ? WindowPlacement::centred(m_wantedPlace.size(), frame, available)
                                 : WindowPlacement::fitted(m_wantedPlace, frame, available);
    m_wantedPlace = QRect();
    if (inside != geometry())
        setGeometry(inside);
}

void MainWindow::rememberPlacement()
{
    try {
        m_deps.settings->storeSetting(SettingsKeys::WindowPlace, WindowPlacement::toText(normalGeometry()));
        m_deps.settings->storeSetting(SettingsKeys::WindowMaximized,
                                      SettingsStore::truthToText(isMaximized()));
    } catch (const QuillmoorError&) {
        // A settings file that cannot be written costs the place only.
    }
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The frame is known once the window is shown: the whole of it must lie on the screen.
    if (!m_fittedAfterShow) {
        m_fittedAfterShow = true;
        QTimer::singleShot(0, this, &MainWindow::fitToScreen);
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A close request is never refused: handleCloseRequest ends the process itself.
    event->accept();
    handleCloseRequest();
}

} // namespace quillmoor
