/*
 * Drives the Start Converting button and shows what the ConversionRun reports back.
 * startConverting either stops a run in progress or checks the list and options, builds a
 * ConversionRequest and starts the run. runFinished undoes what the start changed: caption,
 * pointer and progress bar. m_isConverting is the shared state: it is set before the checks and
 * cleared by every refusal and by runFinished.
 */
#include "ui/MainWindow.h"

#include "app/SettingsStore.h"
#include "engine/ConversionRun.h"
#include "engine/FileHelpers.h"
#include "engine/PathHelpers.h"
#include "engine/StepRunner.h"
#include "filelist/FileListModel.h"
#include "filelist/IDialogs.h"
#include "ui/Mnemonics.h"
#include "ui/ProgressBar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace quillmoor {

namespace {

// Minutes are not padded, seconds are padded to two digits, so 125 gives "2:05" and 59 gives
// "0:59".
QString minutesAndSeconds(int seconds)
{
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

void MainWindow::createConversionRun()
{
    m_conversionRun = new ConversionRun(*this, this);
}

void MainWindow::progressChanged(const RunProgress& progress)
{
    m_progressBar->setValue(progress.percent);
    // An empty file name moves only the bar, and the text keeps its last value.
    if (progress.fileName.isEmpty())
        return;
    QString text = QStringLiteral("Processing: ") + progress.fileName;
    // secondsLeft is optional; without it the text is only "Processing: " and the name.
    if (progress.secondsLeft)
        text += QStringLiteral(" (%1 of %2, about %3 left)")
                    .arg(progress.filePosition)
                    .arg(progress.fileCount)
                    .arg(minutesAndSeconds(*progress.secondsLeft));
    m_progressBar->setText(text);
}

// Outcomes are not shown one by one; runFinished gets them all at the end.
void MainWindow::fileFinished(const FileOutcome&) {}

void MainWindow::stepFailed(int line, const QString& description)
{
    ShowErrorReport(ErrorTag::StartConverting, line, description);
}

// Start Converting takes the list and the options as they stand at the press; what changes during
// the run applies to the next one. While a run is going the same button stops it.
void MainWindow::startConverting()
{
    StepRunner steps(this, ErrorTag::StartConverting);
    // The flag stays true until runFinished clears it, so every press before then goes to stop().
    if (m_isConverting) {
        steps.run(100, [&] { m_conversionRun->stop(); });
        return;
    }
    // Set before any check, so each early return must clear it again; refuse does this with step
    // 214.
    steps.run(102, [&] { m_isConverting = true; });
    // Shows the reason, then leaves the window ready for another press.
    auto refuse = [&](int line, const QString& text) {
        steps.run(line, [&] { m_deps.dialogs->showMessage(text, m_applicationTitle); });
        steps.run(214, [&] { m_isConverting = false; });
    };

    bool empty = false;
    steps.run(104, [&] { empty = m_fileList->count() == 0; });
    if (empty)
        return refuse(212, QStringLiteral("No files added."));
    bool folderMissing = false;
    // The folder is checked only when the results go there.
    steps.run(106, [&] {
        folderMissing = !m_saveBesideOriginalOption->isChecked() && !FolderExists(m_outputFolderEdit->text());
    });
    if (folderMissing)
        return refuse(210, QStringLiteral("Folder does not exist. Please select another folder."));

    ConversionRequest request;
    bool requestReady = false;
    steps.run(176, [&] {
        request.bitRate = BitRateFromText(m_bitRateBox->currentText());
        for (const QString& row : m_fileList->rows())
            request.files.append(NormalizeSeparators(row));
        request.outputFolder = m_outputFolderEdit->text();
        request.destination =
            m_saveBesideOriginalOption->isChecked() ? Destination::BesideOriginal : Destination::OutputFolder;
        request.jobs = JobCountFromText(m_deps.settings->LoadSetting(QStringLiteral("Jobs"), QString()));
        request.ifExists =
            IfExistsFromText(m_deps.settings->LoadSetting(QStringLiteral("IfExists"), QString()));
        requestReady = true;
    });
    // requestReady stays false when the step did not complete; its error is already reported, so
    // only the flag is cleared.
    if (!requestReady) {
        steps.run(214, [&] { m_isConverting = false; });
        return;
    }
    // A stored bit rate that is no entry leaves the box empty; the encoder would fail every file.
    if (request.bitRate <= 0)
        return refuse(176, QStringLiteral("Please select a bit rate."));
    // Neither save option is checked.
    if (!m_saveToFolderOption->isChecked() && !m_saveBesideOriginalOption->isChecked())
        return refuse(154, QStringLiteral("Please choose where to save the results."));

    steps.run(108, [&] { setPointer(Pointer::Busy); });
    SetButtonCaption(m_startButton, QStringLiteral("Stop Converting"));
    m_conversionRun->start(request);
}

void MainWindow::runFinished(const QList<FileOutcome>& outcomes, bool stopped)
{
    StepRunner steps(this, ErrorTag::StartConverting);
    SetButtonCaption(m_startButton, QStringLiteral("Start Converting"));
    steps.run(202, [&] { setPointer(Pointer::Default); });
    steps.run(204, [&] { m_progressBar->setValue(0); });
    steps.run(206, [&] { m_progressBar->setText(QStringLiteral("Progress Bar")); });
    // all_of is true for an empty list, so a run with no outcomes ends with a message rather than
    // a warning.
    const bool allConverted =
        std::all_of(outcomes.cbegin(), outcomes.cend(), [](const FileOutcome& o) { return o.converted; });
    steps.run(208, [&] {
        const QString text = EndMessage(outcomes, stopped);
        if (allConverted)
            m_deps.dialogs->showMessage(text, m_applicationTitle);
        else
            m_deps.dialogs->showWarning(text, m_applicationTitle);
    });
    // Cleared last; until this step startConverting treats a press as a stop request.
    steps.run(214, [&] { m_isConverting = false; });
}

} // namespace quillmoor
