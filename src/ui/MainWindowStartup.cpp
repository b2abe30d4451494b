// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainWindow.h"

#include "app/SampleFiles.h"
#include "app/SettingsKeys.h"
#include "app/SettingsStore.h"
#include "app/Vendor.h"
#include "base/FileQueries.h"
#include "engine/ConversionRun.h"
#include "engine/EncoderCommand.h"
#include "engine/FileHelpers.h"
#include "engine/QuillmoorError.h"
#include "filelist/FileListModel.h"
#include "filelist/IDialogs.h"
#include "ui/ApplicationIcon.h"
#include "ui/CursorFile.h"
#include "ui/FileListView.h"
#include "ui/StepRunner.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStandardPaths>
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

// The box's entries, as stored under the setting: "320 kbps" down to "8 kbps".
QStringList bitRateTexts()
{
    QStringList texts;
    for (int rate : offeredBitRates())
        texts.append(QStringLiteral("%1 kbps").arg(rate));
    return texts;
}

const QStringList BitRateEntries = bitRateTexts();

// An option button of an exclusive group cannot be cleared by setChecked(false) alone.
void clearOption(QRadioButton* option)
{
    const bool exclusive = option->autoExclusive();
    option->setAutoExclusive(false);
    option->setChecked(false);
    option->setAutoExclusive(exclusive);
}

// The desktop folder of the XDG user directories, under its own (often translated) name; where
// the system has none, the home folder, so that the first start offers a folder that exists.
QString desktopFolderDefault()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (folder.isEmpty())
        throw QuillmoorError(ErrorNumber::PathNotFound,
                             MainWindow::tr("The desktop folder could not be found"));
    if (!folderExists(folder) && folderExists(QDir::homePath()))
        folder = QDir::homePath();
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

QStringList MainWindow::bitRateEntries()
{
    return BitRateEntries;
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

    {
        // Filling the box selects nothing and stores nothing.
        const QSignalBlocker blocker(m_bitRateBox);
        m_bitRateBox->clear();
        for (int i = 0; i < BitRateEntries.size(); ++i)
            steps.run(StartUpLine::FirstBitRate + 2 * i, [&] { m_bitRateBox->addItem(BitRateEntries[i]); });
        m_bitRateBox->setCurrentIndex(-1);
    }
    steps.run(StartUpLine::BitRate, [&] {
        const QString stored =
            m_deps.settings->loadSetting(SettingsKeys::BitRate, QStringLiteral("256 kbps"));
        const int at = m_bitRateBox->findText(stored, Qt::MatchExactly);
        if (at < 0)
            throw QuillmoorError(380, tr("Invalid property value"));
        m_bitRateBox->setCurrentIndex(at); // runs bitRateChosen, which stores the text again
    });
    steps.run(StartUpLine::OutputFolder, [&] {
        const QString folder =
            m_deps.settings->loadSetting(SettingsKeys::OutputFolder, desktopFolderDefault());
        if (m_outputFolderEdit->text() == folder)
            outputFolderChanged(); // no change signal for an equal text, but the value is stored all the same
        else
            m_outputFolderEdit->setText(folder);
    });
    // Both option keys are read before either button's reaction stores the pair again, so that the
    // second step still sees what was stored.
    const QString storedOption1 =
        m_deps.settings->loadSetting(SettingsKeys::SaveToFolder, QStringLiteral("1"));
    const QString storedOption2 =
        m_deps.settings->loadSetting(SettingsKeys::SaveBesideOriginal, QStringLiteral("0"));
    steps.run(StartUpLine::SaveToFolder, [&] {
        if (SettingsStore::textToTruth(storedOption1)) {
            m_saveToFolderOption->setChecked(true);
            saveOptionChosen();
        } else {
            clearOption(m_saveToFolderOption);
        }
    });
    steps.run(StartUpLine::SaveBesideOriginal, [&] {
        if (SettingsStore::textToTruth(storedOption2)) {
            m_saveBesideOriginalOption->setChecked(true);
            saveOptionChosen();
        } else {
            clearOption(m_saveBesideOriginalOption);
        }
    });
    steps.run(StartUpLine::OutputFrame, [&] {
        m_outputFolderFrame->setEnabled(m_saveToFolderOption->isChecked());
        // A stored option that could not be read (junk) is brought in line with the buttons.
        auto agrees = [&](const QString& key, const QString& fallback, bool state) {
            try {
                return SettingsStore::textToTruth(m_deps.settings->loadSetting(key, fallback)) == state;
            } catch (const QuillmoorError&) {
                return false;
            }
        };
        if (!agrees(SettingsKeys::SaveToFolder, QStringLiteral("1"), m_saveToFolderOption->isChecked()) ||
            !agrees(SettingsKeys::SaveBesideOriginal, QStringLiteral("0"),
                    m_saveBesideOriginalOption->isChecked())) {
            m_deps.settings->storeSetting(SettingsKeys::SaveToFolder,
                                          SettingsStore::truthToText(m_saveToFolderOption->isChecked()));
            m_deps.settings->storeSetting(
                SettingsKeys::SaveBesideOriginal,
                SettingsStore::truthToText(m_saveBesideOriginalOption->isChecked()));
        }
    });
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
        m_conversionRun->abortNow();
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
        if (m_deps.dialogs->askYesNo(tr(SampleFiles::QuestionText), m_applicationTitle))
            m_deps.dialogs->openUrl(
                QUrl::fromLocalFile(SampleFiles::sampleFolder(m_deps.applicationFolder) + QLatin1Char('/')));
    });
}

// The output options carry no report: a store that cannot be written leaves the control as it is.
namespace {
template <typename Write> void storeQuietly(Write write)
{
    try {
        write();
    } catch (const QuillmoorError&) {
    }
}
} // namespace

void MainWindow::saveOptionChosen()
{
    storeQuietly([&] {
        m_deps.settings->storeSetting(SettingsKeys::SaveToFolder,
                                      SettingsStore::truthToText(m_saveToFolderOption->isChecked()));
        m_deps.settings->storeSetting(SettingsKeys::SaveBesideOriginal,
                                      SettingsStore::truthToText(m_saveBesideOriginalOption->isChecked()));
    });
    m_outputFolderFrame->setEnabled(m_saveToFolderOption->isChecked());
}

void MainWindow::outputFolderChanged()
{
    storeQuietly(
        [&] { m_deps.settings->storeSetting(SettingsKeys::OutputFolder, m_outputFolderEdit->text()); });
}

void MainWindow::bitRateChosen()
{
    storeQuietly([&] { m_deps.settings->storeSetting(SettingsKeys::BitRate, m_bitRateBox->currentText()); });
    int kbps = 0;
    try {
        kbps = bitRateFromText(m_bitRateBox->currentText());
    } catch (const QuillmoorError&) {
        // No rate to estimate the results at: the header leaves the estimate out.
    }
    m_fileList->setChosenBitRate(kbps);
}

} // namespace quillmoor
