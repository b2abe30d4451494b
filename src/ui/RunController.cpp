// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/RunController.h"

#include "app/SettingsKeys.h"
#include "app/SettingsStore.h"
#include "base/FileQueries.h"
#include "base/PathHelpers.h"
#include "engine/ConversionRun.h"
#include "engine/OutputNames.h"
#include "engine/QuillmoorError.h"
#include "engine/ResultEstimate.h"
#include "engine/RunReport.h"
#include "filelist/FileListModel.h"
#include "ui/DesktopSession.h"
#include "ui/IDialogs.h"
#include "ui/MainWindow.h"
#include "ui/Mnemonics.h"
#include "ui/OptionsPanel.h"
#include "ui/ProgressBar.h"
#include "ui/StepRunner.h"

#include <QDir>
#include <QFileInfo>

namespace quillmoor {

namespace {

// Line numbers of Start Converting's error report. The request (options, bit rate and files) is
// taken in one step, so its parts share one line.
namespace StartLine {
constexpr int StopRun = 100;
constexpr int CountFiles = 104;
constexpr int CheckFolder = 106;
constexpr int BusyPointer = 108;
constexpr int NoDestination = 154;
constexpr int TakeRequest = 176;
constexpr int DefaultPointer = 202;
constexpr int ResetProgress = 204;
constexpr int ProgressCaption = 206;
constexpr int EndMessage = 208;
constexpr int FolderMissing = 210;
constexpr int NoFiles = 212;
} // namespace StartLine

QString minutesAndSeconds(int seconds)
{
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Every file of a run, one per line, with what became of it.
QString runDetails(const QList<FileOutcome>& outcomes)
{
    QStringList lines;
    lines.reserve(outcomes.size());
    for (const FileOutcome& outcome : outcomes) {
        QString line = outcome.source + QStringLiteral(": ") + FileListModel::outcomeText(outcome);
        const QString extra = outcome.converted ? outcome.note : outcome.failure.detail;
        if (!extra.isEmpty() && extra != plainReason(outcome.failure) &&
            outcome.failure.kind != FailureKind::Stopped)
            line += QStringLiteral(" (") + extra + QLatin1Char(')');
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

// The one folder that every result of a run went to; empty when none was converted or they went
// to several.
QString resultFolder(const QList<FileOutcome>& outcomes)
{
    QString folder;
    for (const FileOutcome& outcome : outcomes) {
        if (!outcome.converted || outcome.result.isEmpty())
            continue;
        const QString own = QFileInfo(outcome.result).absolutePath();
        if (folder.isEmpty())
            folder = own;
        else if (own != folder)
            return QString();
    }
    return folder;
}

// The second Start's question: its buttons, in order, and the answer that is the default.
enum SecondStartAnswer { ConvertAgain, SkipThem, Cancel };
// The question about a missing output folder: its buttons, in order; Cancel is the default.
enum MissingFolderAnswer { CreateFolder, KeepFolderMissing };
// The question before originals are replaced: its buttons, in order; Cancel is the default.
enum ReplaceAnswer { ReplaceOriginals, KeepOriginals };

} // namespace

RunController::RunController(FileListModel& list, const OptionsPanel& options, SettingsStore& settings,
                             IDialogs& dialogs, IErrorReporter& reporter, IRunDisplay& display,
                             const QString& applicationTitle, QObject* parent)
    : QObject(parent), m_list(list), m_options(options), m_settings(settings), m_dialogs(dialogs),
      m_reporter(reporter), m_display(display), m_applicationTitle(applicationTitle),
      m_conversionRun(new ConversionRun(*this, this))
{
}

RunController::~RunController() = default;

bool RunController::isConverting() const
{
    return m_conversionRun->isRunning();
}

void RunController::abortNow()
{
    m_conversionRun->abortNow();
}

void RunController::progressChanged(const RunProgress& progress)
{
    m_display.showProgress(progress.percent);
    if (progress.fileName.isEmpty())
        return;
    QString text = MainWindow::tr("Processing: %1").arg(progress.fileName);
    if (progress.secondsLeft)
        text += MainWindow::tr(" (%1 of %2 done, about %3 left)")
                    .arg(progress.filesDone)
                    .arg(progress.fileCount)
                    .arg(minutesAndSeconds(*progress.secondsLeft));
    m_display.showProgressText(text);
}

void RunController::fileStarted(int index)
{
    if (index >= 0 && size_t(index) < m_runRows.size())
        m_list.setConverting(m_runRows[size_t(index)], 0);
}

void RunController::fileProgress(int index, int percent)
{
    if (index >= 0 && size_t(index) < m_runRows.size())
        m_list.setConverting(m_runRows[size_t(index)], percent);
}

void RunController::fileFinished(const FileOutcome& outcome)
{
    if (outcome.index >= 0 && size_t(outcome.index) < m_runRows.size())
        m_list.setOutcome(m_runRows[size_t(outcome.index)], outcome);
}

void RunController::stepFailed(int line, const QString& description)
{
    m_reporter.showErrorReport(ErrorTag::StartConverting, line, description);
}

// Start Converting takes the list and the options as they stand at the press; what changes during
// the run applies to the next one. While a run is going the same button stops it.
void RunController::startOrStop()
{
    if (isConverting()) {
        StepRunner steps(&m_reporter, ErrorTag::StartConverting);
        steps.run(StartLine::StopRun, [&] { m_conversionRun->stop(); });
        return;
    }
    start();
}

void RunController::start()
{
    StepRunner steps(&m_reporter, ErrorTag::StartConverting);
    auto refuse = [&](int line, const QString& text) {
        steps.run(line, [&] { m_dialogs.showMessage(text, m_applicationTitle); });
    };

    bool empty = false;
    steps.run(StartLine::CountFiles, [&] { empty = m_list.count() == 0; });
    if (empty)
        return refuse(StartLine::NoFiles, MainWindow::tr("No files added."));
    bool folderMissing = false;
    // The folder is checked only when the results go there.
    steps.run(StartLine::CheckFolder, [&] {
        folderMissing = !m_options.savesBesideOriginal() && !folderExists(m_options.outputFolder());
    });
    if (folderMissing && !createdOutputFolder(steps))
        return;

    ConversionRequest request;
    bool requestReady = false;
    steps.run(StartLine::TakeRequest, [&] {
        request.bitRate = m_options.chosenBitRate();
        request.outputFolder = m_options.outputFolder();
        request.destination =
            m_options.savesBesideOriginal() ? Destination::BesideOriginal : Destination::OutputFolder;
        request.jobs = jobCountFromText(m_settings.loadSetting(SettingsKeys::Jobs, QString()));
        request.ifExists = ifExistsFromText(m_settings.loadSetting(SettingsKeys::IfExists, QString()));
        request.reencodeSameRate = m_settings.loadTruth(SettingsKeys::ReencodeSameRate, false);
        request.keepFolders = m_settings.loadTruth(SettingsKeys::KeepFolders, true);
        requestReady = true;
    });
    if (!requestReady)
        return;
    // A stored bit rate that is no entry leaves the box empty; the encoder would fail every file.
    if (request.bitRate <= 0)
        return refuse(StartLine::TakeRequest, MainWindow::tr("Please select a bit rate."));
    if (!m_options.savesToFolder() && !m_options.savesBesideOriginal())
        return refuse(StartLine::NoDestination, MainWindow::tr("Please choose where to save the results."));

    // Files already converted are converted again only when the user says so: a second generation
    // of loss in place, or a second set of copies in a folder.
    bool skipConverted = false;
    if (const int converted = m_list.convertedCount(); converted > 0) {
        const int answer = m_dialogs.askChoice(
            MainWindow::tr(
                "%1 of the %n files in the list have already been converted.\n\nConvert them again? Results "
                "of earlier runs in the output folder are replaced where they are unchanged.",
                nullptr, m_list.count())
                    .arg(converted) +
                resultsEstimateText(request.bitRate, request.reencodeSameRate),
            m_applicationTitle,
            {MainWindow::tr("Convert Again"), MainWindow::tr("Skip Them"), MainWindow::tr("Cancel")},
            SkipThem, Cancel);
        if (answer != ConvertAgain && answer != SkipThem)
            return;
        skipConverted = answer == SkipThem;
    }
    // The run's files, each tied to its row so that its status finds the row wherever it moves.
    m_runRows.clear();
    steps.run(StartLine::TakeRequest, [&] {
        const QStringList& rows = m_list.rows();
        for (int p = 0; p < rows.size(); ++p) {
            if (skipConverted && m_list.isConverted(p))
                continue;
            request.files.append(normalizeSeparators(rows.at(p)));
            request.baseFolders.append(m_list.baseFolder(p));
            // Converted again into a folder: its own earlier result there is replaced while unchanged.
            request.earlierResults.append(request.destination == Destination::OutputFolder &&
                                                  m_list.isConverted(p)
                                              ? m_list.status(p).placed
                                              : std::nullopt);
            m_runRows.push_back(m_list.handle(p));
        }
    });
    if (request.files.isEmpty() || size_t(request.files.size()) != m_runRows.size()) {
        // Skipping every file leaves nothing to do; that is said rather than done in silence.
        if (skipConverted && request.files.isEmpty())
            m_dialogs.showMessage(
                MainWindow::tr("All %n files in the list are already converted.", nullptr, m_list.count()),
                m_applicationTitle);
        m_runRows.clear();
        return;
    }
    if (request.destination == Destination::OutputFolder) {
        // Results saved among their own folder's files would be converted again by every run.
        QStringList folders;
        for (const QString& base : std::as_const(request.baseFolders))
            if (!base.isEmpty() && !folders.contains(base))
                folders.append(base);
        const QString own = folderReceivingItsOwnResults(request.outputFolder, folders, request.keepFolders);
        if (!own.isEmpty()) {
            m_runRows.clear();
            return refuse(
                StartLine::CheckFolder,
                MainWindow::tr(
                    "The results of %1 would be saved in that very folder (the output folder is %2). "
                    "Please select another folder.")
                    .arg(own, request.outputFolder));
        }
    }
    if (!mayReplaceOriginals(request)) {
        m_runRows.clear();
        return;
    }
    for (const FileListModel::RowHandle& row : m_runRows)
        m_list.setWaiting(row);

    steps.run(StartLine::BusyPointer, [&] { m_display.showBusy(true); });
    m_display.showRunning(true);
    m_conversionRun->start(request);
}

// What the results of the second Start's answers will weigh, as far as the files have been read.
QString RunController::resultsEstimateText(int bitRate, bool reencodeSameRate) const
{
    const FileListModel::SourceTotals all = m_list.sourceTotals(bitRate, false, reencodeSameRate);
    const FileListModel::SourceTotals others = m_list.sourceTotals(bitRate, true, reencodeSameRate);
    QString text = QStringLiteral("\n\n") +
                   MainWindow::tr("Converting them again makes about %1 of results; skipping them, about %2.")
                       .arg(roundedSizeText(all.estimatedBytes), roundedSizeText(others.estimatedBytes));
    if (all.read < all.files)
        text += QLatin1Char(' ') +
                MainWindow::tr("%n files still being read are not counted.", nullptr, all.files - all.read);
    return text;
}

// A missing output folder is named, and made when the user says so.
bool RunController::createdOutputFolder(StepRunner& steps)
{
    const QString folder = m_options.outputFolder();
    if (folder.trimmed().isEmpty()) {
        steps.run(StartLine::FolderMissing, [&] {
            m_dialogs.showMessage(MainWindow::tr("Folder does not exist. Please select another folder."),
                                  m_applicationTitle);
        });
        return false;
    }
    int answer = KeepFolderMissing;
    steps.run(StartLine::FolderMissing, [&] {
        answer = m_dialogs.askChoice(
            MainWindow::tr("Folder does not exist:\r%1\r\rPlease select another folder, or create this one.")
                .arg(folder),
            m_applicationTitle, {MainWindow::tr("Create Folder"), MainWindow::tr("Cancel")},
            KeepFolderMissing, KeepFolderMissing);
    });
    if (answer != CreateFolder)
        return false;
    if (QDir().mkpath(folder) && folderExists(folder))
        return true;
    steps.run(StartLine::FolderMissing, [&] {
        m_dialogs.showWarning(MainWindow::tr("The folder %1 could not be created.").arg(folder),
                              m_applicationTitle);
    });
    return false;
}

// A run that saves beside the originals replaces them, and they cannot be brought back: the user
// says so first, unless asked not to be asked again.
bool RunController::mayReplaceOriginals(const ConversionRequest& request)
{
    if (request.destination != Destination::BesideOriginal ||
        m_settings.loadTruth(SettingsKeys::ReplaceWithoutAsking, false))
        return true;
    bool doNotAskAgain = false;
    const int answer = m_dialogs.askChoiceWithCheck(
        MainWindow::tr(
            "Replace the %n original files with their converted versions? The originals cannot be brought "
            "back.",
            nullptr, int(request.files.size())),
        m_applicationTitle, {MainWindow::tr("Replace Originals"), MainWindow::tr("Cancel")}, KeepOriginals,
        KeepOriginals, MainWindow::tr("Do not ask again"), doNotAskAgain);
    if (answer != ReplaceOriginals)
        return false;
    if (doNotAskAgain) {
        try {
            m_settings.storeSetting(SettingsKeys::ReplaceWithoutAsking, SettingsStore::truthToText(true));
        } catch (const QuillmoorError&) {
            // Not remembered: the question comes again next time, which is the safe side.
        }
    }
    return true;
}

void RunController::runFinished(const QList<FileOutcome>& outcomes, bool stopped)
{
    StepRunner steps(&m_reporter, ErrorTag::StartConverting);
    m_display.showRunning(false);
    steps.run(StartLine::DefaultPointer, [&] { m_display.showBusy(false); });
    steps.run(StartLine::ResetProgress, [&] { m_display.resetProgress(); });
    steps.run(StartLine::ProgressCaption, [&] { m_display.showProgressCaption(); });
    // Every row gets its file's last word, also the files the run never reached.
    for (const FileOutcome& outcome : outcomes)
        fileFinished(outcome);
    m_runRows.clear();
    // Originals replaced by their results have new facts.
    m_list.readSourcesAgain();
    m_display.clearDesktopProgress();
    const bool allConverted = std::all_of(outcomes.cbegin(), outcomes.cend(), wentWell);
    const QString text = endSummary(outcomes, stopped);
    // Someone working in another window hears of the end; decided before the message takes focus.
    const QStringList lines = text.split(QLatin1Char('\r'));
    m_display.notifyEnd(lines.value(0), lines.value(1));
    steps.run(StartLine::EndMessage, [&] {
        // Results that all went to one folder can be looked at from the message.
        const QString folder = resultFolder(outcomes);
        if (folder.isEmpty()) {
            m_dialogs.showReport(text, m_applicationTitle, runDetails(outcomes), !allConverted);
            return;
        }
        if (m_dialogs.showReportWithAction(text, m_applicationTitle, runDetails(outcomes), !allConverted,
                                           MainWindow::tr("&Open Output Folder")))
            m_display.openFolder(folder);
    });
}

} // namespace quillmoor
