#pragma once

#include "engine/ConversionRequest.h"
#include "engine/ErrorReport.h"

#include <QCursor>
#include <QPersistentModelIndex>
#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QMimeData;
class QPushButton;
class QRadioButton;

namespace quillmoor {

class ConversionRun;
class CloseRequestFilter;
class FileListModel;
class FileListView;
class IDialogs;
class ProgressBar;
class SettingsStore;

// The main window. Controls carry the object names of the window design; the reactions are thin and
// run numbered steps that call classes which know nothing of widgets.
class Form1 : public QWidget, public IErrorReporter, private IConversionObserver {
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

    explicit Form1(Dependencies deps, QWidget* parent = nullptr);
    ~Form1() override;

    // The window's one pointer: default, hourglass (busy) or the hand.
    enum class Pointer { Default, Busy, Hand };
    Pointer pointer() const { return m_pointer; }
    void setPointer(Pointer pointer);
    bool isBusy() const { return m_pointer == Pointer::Busy; }

    // Lets the window process its pending events (the one place the program pumps).
    void pumpEvents();

    const QString& applicationTitle() const { return m_applicationTitle; }
    static QString DeriveApplicationTitle(const QString& productName);
    // The 18 entries of the bit-rate box, top to bottom.
    static QStringList bitRateEntries();
    bool IsConverting() const { return m_isConverting; }
    // The conversion run of the window (there is one, idle between runs).
    ConversionRun& conversionRun() const { return *m_conversionRun; }
    FileListModel* fileList() const { return m_fileList; }
    IDialogs& dialogs() const { return *m_deps.dialogs; }
    SettingsStore& settings() const { return *m_deps.settings; }
    const QString& applicationFolder() const { return m_deps.applicationFolder; }

    void ShowErrorReport(const QString& tag, int line, const QString& description) override;

    // Reactions.
    void Form_Load();
    void Form_QueryUnload();
    void PushButton1_Click(); // Add MP3 File(s)
    void PushButton2_Click(); // Start Converting
    void PushButton3_Click(); // Add All MP3 File(s) In Folder
    void PushButton4_Click(); // Clear List
    void PushButton5_Click(); // Load Sample/Example Files
    void PushButton6_Click(); // Help
    void PushButton7_Click(); // "..." output folder
    void Option_Click();      // shared by Option1 and Option2
    void Text1_Change();
    void Combo1_Click();
    bool ListView1_OLEDragOver(const QMimeData* data);
    void ListView1_OLEDragDrop(const QMimeData* data);
    // Files and folders named on the command line, of this start or of a later one: a file is added
    // as "Add MP3 File(s)" adds it, a folder is searched for "*.mp3" as a dropped folder is.
    void AddCommandLinePaths(const QStringList& paths);
    void ListView1_MouseDown(QMouseEvent* event);
    void ListView1_ItemClick(const QModelIndex& index);
    void ListView1_MouseMove(QMouseEvent* event);
    void ListView1_MouseUp(QMouseEvent* event);
    void ListView1_DblClick();
    void ListView1_KeyDown(QKeyEvent* event);
    // Pointer feedback over the window surface and frames (Default) and the push buttons (Hand).
    void surfaceMouseMove();
    void pushButtonMouseMove();

    // The hand pointer as loaded at start-up (the standard pointing hand when none was loaded).
    QCursor handCursor() const { return m_handCursor; }
    // The list's own pointer while a row is dragged.
    QCursor dragCursor() const { return m_dragCursor; }

    // Controls, named as in the window design.
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QPushButton* PushButton3 = nullptr;
    QPushButton* PushButton4 = nullptr;
    QPushButton* PushButton5 = nullptr;
    QPushButton* PushButton6 = nullptr;
    QPushButton* PushButton7 = nullptr;
    FileListView* ListView1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame5 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QComboBox* Combo1 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QLineEdit* Text1 = nullptr;
    ProgressBar* ProgressBar1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void connectReactions();
    void ApplySkin();
    void createConversionRun();
    // How the conversion run reports to the window.
    void progressChanged(const RunProgress& progress) override;
    void fileFinished(const FileOutcome& outcome) override;
    void stepFailed(int line, const QString& description) override;
    void runFinished(const QList<FileOutcome>& outcomes, bool stopped) override;
    void loadHandCursor();
    bool isPushButton(const QObject* object) const;
    // A file becomes one row; a folder (attributes with the directory bit) is scanned with the
    // pattern. Returns how many files of the folder were left out for names that are not UTF-8.
    int addFileOrFolder(QString path, int attributes, const QString& folderPattern);

    Dependencies m_deps;
    FileListModel* m_fileList = nullptr;
    bool m_isConverting = false;
    ConversionRun* m_conversionRun = nullptr; // a child of the window
    Pointer m_pointer = Pointer::Default;
    QCursor m_handCursor{Qt::PointingHandCursor};
    QCursor m_dragCursor{Qt::ArrowCursor};
    bool m_dragCursorLoaded = false;
    QString m_applicationTitle;
    // List interaction state: armed by any press, the row that holds the dragged text.
    bool m_dragArmed = false;
    QPersistentModelIndex m_draggedRow;
    std::unique_ptr<CloseRequestFilter> m_closeRequestFilter;
};

} // namespace quillmoor
