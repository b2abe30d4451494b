// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainWindow.h"

#include "app/SampleFiles.h"
#include "app/SettingsKeys.h"
#include "app/SettingsStore.h"
#include "app/Vendor.h"
#include "base/FileQueries.h"
#include "engine/FileHelpers.h"
#include "engine/QuillmoorError.h"
#include "filelist/FileListModel.h"
#include "ui/ApplicationIcon.h"
#include "ui/CursorFile.h"
#include "ui/FileListView.h"
#include "ui/IDialogs.h"
#include "ui/OptionsPanel.h"
#include "ui/StepRunner.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QUrl>

namespace quillmoor {

namespace {

// Line numbers of the start's error report; each bit-rate entry has its own, two apart from the
// first.
namespace StartUpLine {
constexpr int Skin = 100;
constexpr int FindHand = 102;
constexpr int LoadHand = 104;
constexpr int Title = 106;
constexpr int WebSite = 108;
constexpr int Samples = 110;
constexpr int Columns = 134;
constexpr int FirstBitRate = 136;
constexpr int BitRate = 172;
constexpr int OutputFolder = 174;
constexpr int SaveToFolder = 176;
constexpr int SaveBesideOriginal = 178;
constexpr int OutputFrame = 180;
} // namespace StartUpLine

namespace CloseLine {
constexpr int FirstPump = 104;
constexpr int SecondPump = 106;
constexpr int Abort = 108;
} // namespace CloseLine

// The error report's line of Load Sample/Example Files, done in one step.
constexpr int SingleStepLine = 100;

} // namespace

QStringList MainWindow::bitRateEntries()
{
    return OptionsPanel::bitRateEntries();
}

void MainWindow::startUp()
{
    StepRunner steps(this, ErrorTag::StartUp);
    const QString app = m_deps.applicationFolder;

    steps.run(StartUpLine::Skin, [&] { applySkin(); });
    bool handPresent = false;
    steps.run(StartUpLine::FindHand, [&] { handPresent = fileExists(app + QStringLiteral("/HAND-M.CUR")); });
    if (handPresent)
        steps.run(StartUpLine::LoadHand, [&] { loadHandCursor(); });
    steps.run(StartUpLine::Title, [&] {
        setWindowTitle(Vendor::ProductName);
        setWindowIcon(applicationIcon());
        m_applicationTitle = deriveApplicationTitle(Vendor::ProductName);
    });
    steps.run(StartUpLine::WebSite, [&] {
        if (m_deps.random100 && m_deps.random100() == 7)
            m_deps.dialogs->openUrl(QUrl(Vendor::WebSite));
    });
    // Said before any setting is read: the values that follow are the defaults.
    if (!m_deps.settings->loadProblem().isEmpty())
        m_deps.dialogs->showMessage(m_deps.settings->loadProblem(), m_applicationTitle);
    steps.run(StartUpLine::Samples, [&] {
        if (m_deps.settings->loadSetting(SettingsKeys::Snapshot, QString()).isEmpty())
            SampleFiles::recordSampleList(app, *m_deps.settings, [this] { pumpEvents(); });
    });
    // The list's columns come from its model: the paths, and the status beside them in sight.
    steps.run(StartUpLine::Columns, [&] { sizeColumns(); });

    m_options->offerBitRates([&](int entry, const std::function<void()>& add) {
        steps.run(StartUpLine::FirstBitRate + 2 * entry, add);
    });
    steps.run(StartUpLine::BitRate, [&] { m_options->restoreBitRate(); });
    steps.run(StartUpLine::OutputFolder, [&] { m_options->restoreOutputFolder(); });
    // Both option keys are read before either button's reaction stores the pair again, so that the
    // second step still sees what was stored.
    const OptionsPanel::StoredSaveOptions stored = m_options->storedSaveOptions();
    steps.run(StartUpLine::SaveToFolder, [&] { m_options->restoreSaveToFolder(stored.toFolder); });
    steps.run(StartUpLine::SaveBesideOriginal,
              [&] { m_options->restoreSaveBesideOriginal(stored.besideOriginal); });
    steps.run(StartUpLine::OutputFrame, [&] { m_options->settleSaveOptions(); });
}

void MainWindow::applySkin()
{
    const QString skin = m_deps.applicationFolder + QStringLiteral("/x/o.cjs");
    if (!fileExists(skin))
        return;
    // The button face comes with the text colour the desktop draws on it.
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    const QColor buttonText = QApplication::palette().color(QPalette::ButtonText);
    auto paint = [&](QWidget* widget) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, buttonFace);
        palette.setColor(QPalette::WindowText, buttonText);
        widget->setPalette(palette);
    };
    paint(this);
    for (QWidget* child : findChildren<QWidget*>()) {
        if (qobject_cast<QRadioButton*>(child) || qobject_cast<QCheckBox*>(child) ||
            qobject_cast<QGroupBox*>(child) || qobject_cast<QLabel*>(child))
            paint(child);
    }
    QFile file(skin);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw QuillmoorError(ErrorNumber::PermissionDenied, skin + QStringLiteral(": ") + file.errorString());
    setStyleSheet(QString::fromUtf8(file.readAll()));
}

void MainWindow::loadHandCursor()
{
    // Drawn for the screen the window opens on, so that the hand is as large as the other pointers.
    const QScreen* shownOn = screen();
    m_handCursor = loadCursorFile(m_deps.applicationFolder + QStringLiteral("/HAND-M.CUR"),
                                  QCursor(Qt::PointingHandCursor),
                                  shownOn ? shownOn->devicePixelRatio() : devicePixelRatio());
}

void MainWindow::handleCloseRequest()
{
    StepRunner steps(this, ErrorTag::Close);
    rememberPlacement();
    steps.run(CloseLine::FirstPump, [&] { pumpEvents(); });
    steps.run(CloseLine::SecondPump, [&] { pumpEvents(); });
    steps.run(CloseLine::Abort, [&] {
        // Nothing half-done stays behind: running encoders end, their temporary results and the
        // run's tool go.
        m_run->abortNow();
        if (m_deps.endProgram)
            m_deps.endProgram();
    });
}

void MainWindow::loadSamples()
{
    // The window stays live while the samples are added; a second press meanwhile does nothing.
    if (m_addingSamples)
        return;
    const QScopedValueRollback adding(m_addingSamples, true);
    StepRunner steps(this, ErrorTag::LoadSamples);
    steps.run(SingleStepLine, [&] {
        SampleFiles::addRecordedSamples(*m_deps.settings, *m_fileList, [this] { pumpEvents(); });
        if (m_deps.dialogs->askYesNo(
                QCoreApplication::translate(SampleFiles::TranslationContext, SampleFiles::QuestionText),
                m_applicationTitle))
            m_deps.dialogs->openUrl(
                QUrl::fromLocalFile(SampleFiles::sampleFolder(m_deps.applicationFolder) + QLatin1Char('/')));
    });
}

} // namespace quillmoor
