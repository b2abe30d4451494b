// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/ConversionObserver.h"
#include "engine/ConversionRequest.h"
#include "filelist/FileListModel.h"
#include "ui/ErrorReport.h"
#include "ui/RunController.h"

#include <QCursor>
#include <QPersistentModelIndex>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QGroupBox;
class QMimeData;
class QUrl;
class QPushButton;

namespace quillmoor {

class CloseRequestFilter;
class DesktopSession;
class FileListView;
class IDialogs;
class OptionsPanel;
class ProgressBar;
class SettingsStore;

// The main window. Controls carry the object names of the window design (tests and tools find them
// by these names); the reactions are thin and run numbered steps that call classes which know
// nothing of widgets. The output options are a panel of their own, and a run is driven by the run
// controller.
class MainWindow : public QWidget, public IErrorReporter, private IRunDisplay {
    Q_OBJECT
public:
    struct Dependencies {
        IDialogs* dialogs = nullptr;
        SettingsStore* settings = nullptr;
        // Folder of the executable, without a trailing separator.
        QString applicationFolder;
        // Draws a whole number from 1 to 100 (the vendor site is visited on 7).
        std::function<int()> random100;
        // Ends the process at once; tests replace it.
        std::function<void()> endProgram;
    };

    explicit MainWindow(Dependencies deps, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The size of the window design, where every control stands where the design puts it.
    static constexpr QSize DesignSize{536, 538};
    // Puts the window where it was last closed, or centred at the design size, in either case
    // shrunk and moved to lie within its screen's available area.
    void placeOnScreen();
    // Stores the window's size and place for the next start.
    void rememberPlacement();

    // The window's one pointer: default, hourglass (busy) or the hand.
    enum class Pointer { Default, Busy, Hand };
    Pointer pointer() const { return m_pointer; }
    void setPointer(Pointer pointer);
    bool isBusy() const { return m_pointer == Pointer::Busy; }

    // Lets the window process its pending events (the one place the program pumps).
    void pumpEvents();

    const QString& applicationTitle() const { return m_applicationTitle; }
    static QString deriveApplicationTitle(const QString& productName);
    // The 18 entries of the bit-rate box, top to bottom.
    static QStringList bitRateEntries();
    bool isConverting() const { return m_run->isConverting(); }
    FileListModel* fileList() const { return m_fileList; }
    IDialogs& dialogs() const { return *m_deps.dialogs; }
    SettingsStore& settings() const { return *m_deps.settings; }
    const QString& applicationFolder() const { return m_deps.applicationFolder; }

    void showErrorReport(const QString& tag, int line, const QString& description) override;

    // Reactions.
    void startUp();
    void handleCloseRequest();
    void addFiles();           // Add MP3 File(s)
    void startConverting();    // Start Converting
    void addFolder();          // Add All MP3 File(s) In Folder
    void clearList();          // Clear List
    void loadSamples();        // Load Sample/Example Files
    void showHelp();           // Help
    void chooseOutputFolder(); // "..." output folder
    // Dropped files and folders: the local ones that a drag's data carries.
    void dropFiles(const QMimeData* mime);
    void dropUrls(const QList<QUrl>& urls);
    // Files and folders named on the command line, of this start or of a later one: a file is added
    // as "Add MP3 File(s)" adds it, a folder is searched for "*.mp3" as a dropped folder is.
    void addCommandLinePaths(const QStringList& paths);
    // The list's reactions, given rows: a press (a plain one on a row takes that row for a drag,
    // Ctrl and Shift take none), a drag step over a row with the pointer's screen position, the
    // drag's end, a double-click (invalid off the rows).
    void listRowPressed(const QModelIndex& row, Qt::KeyboardModifiers modifiers);
    void dragRowOver(const QModelIndex& hover, const QPoint& screenPos);
    void endRowDrag();
    void listDoubleClicked(const QModelIndex& underPointer);
    // The list's context menu, at a point on the screen; it acts on the selected rows and, for the
    // folders, on the current row.
    void listContextMenu(const QPoint& globalPos);
    void removeSelectedRows();        // "Remove", Delete
    void removeConvertedRows();       // "Remove Converted Files"
    void removeConstantBitRateRows(); // "Remove Constant Bit Rate Files"
    // The rows in view are read before the others; once per turn of the event loop.
    void readVisibleSourcesFirst();
    void openContainingFolder(); // "Open Containing Folder"
    void openResultFolder();     // "Open Result's Folder"
    // Shows a folder in the file manager; says so when it is gone or nothing could open it.
    void openFolder(const QString& folder) override;
    void undoRemove(); // "Undo Remove", Ctrl+Z: the rows last removed come back
    // Rows may be removed: no run is going and the window is not busy.
    bool rowsMayBeRemoved() const { return !isBusy() && !isConverting(); }
    // Pointer feedback over the window surface and frames (Default) and the push buttons (Hand).
    void surfaceMouseMove();
    void pushButtonMouseMove();

    // The hand pointer as loaded at start-up (the standard pointing hand when none was loaded).
    QCursor handCursor() const { return m_handCursor; }
    // The list's own pointer while a row is dragged.
    QCursor dragCursor() const { return m_dragCursor; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // How a control follows the window when it is larger or smaller than the design: the list takes
    // the slack, the rest keeps its height and order.
    enum class Stretch { None, Width, List, LeftHalf, RightHalf, RightEdge };
    struct PlacedControl {
        QWidget* control;
        QRect design;
        Stretch stretch;
        bool belowList; // moves down as the list grows
    };
    void placeControl(QWidget* control, QRect design, Stretch stretch, bool belowList);
    // The window's look and pointer reactions for a push button and a frame, wherever they sit.
    void dressButton(QPushButton* button);
    void dressFrame(QGroupBox* frame);
    void layoutControls();
    // The list's width change goes to both columns, each by its share of the design.
    void giveColumnsSlack();
    // The frame the window manager adds, estimated until the window has one.
    QMargins frameMargins() const;
    void allowSmallerThanScreen(const QRect& available);
    void fitToScreen();
    // The columns as designed, then widened or narrowed with the list.
    void sizeColumns();
    void buildControls();
    void connectReactions();
    void applySkin();
    // What a run shows in the window.
    void showRunning(bool running) override;
    void showBusy(bool busy) override;
    void showProgress(int percent) override;
    void showProgressText(const QString& text) override;
    void resetProgress() override;
    void showProgressCaption() override;
    void clearDesktopProgress() override;
    void notifyEnd(const QString& summary, const QString& detail) override;
    void loadHandCursor();
    bool isPushButton(const QObject* object) const;
    void setKeepFolders(bool keep);

    Dependencies m_deps;
    // Controls, named as in the window design; the output options are the panel's.
    QPushButton* m_addFilesButton = nullptr;
    QPushButton* m_startButton = nullptr;
    QPushButton* m_addFolderButton = nullptr;
    QPushButton* m_clearListButton = nullptr;
    QPushButton* m_samplesButton = nullptr;
    QPushButton* m_helpButton = nullptr;
    FileListView* m_fileListView = nullptr;
    ProgressBar* m_progressBar = nullptr;
    QAction* m_undoRemoveAction = nullptr;
    OptionsPanel* m_options = nullptr; // a child of the window
    FileListModel* m_fileList = nullptr;
    bool m_addingSamples = false;   // Load Sample/Example Files is under way
    RunController* m_run = nullptr; // a child of the window
    Pointer m_pointer = Pointer::Default;
    QCursor m_handCursor{Qt::PointingHandCursor};
    QCursor m_dragCursor{Qt::ArrowCursor};
    bool m_dragCursorLoaded = false;
    QString m_applicationTitle;
    // The row that holds the dragged text; it follows its row as the list moves, and stays
    // remembered after the release.
    QPersistentModelIndex m_draggedRow;
    std::vector<PlacedControl> m_placedControls;
    int m_columnsListWidth = 0; // the list's width when its columns were last sized
    bool m_fittedAfterShow = false;
    bool m_visibleSourcesPosted = false;
    // Where placeOnScreen meant the window to go, met again once the real frame is known.
    QRect m_wantedPlace;
    bool m_wantedCentred = false;
    std::unique_ptr<DesktopSession> m_desktop;
    std::unique_ptr<CloseRequestFilter> m_closeRequestFilter;
};

} // namespace quillmoor
