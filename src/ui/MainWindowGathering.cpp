// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainWindow.h"

#include "app/SettingsKeys.h"
#include "app/SettingsStore.h"
#include "base/FileQueries.h"
#include "base/PathHelpers.h"
#include "engine/OutputNames.h"
#include "engine/RunJournal.h"
#include "filelist/FileGathering.h"
#include "filelist/FileListModel.h"
#include "filelist/FolderScanner.h"
#include "ui/FileListView.h"
#include "ui/FileSelection.h"
#include "ui/FolderChooser.h"
#include "ui/IDialogs.h"
#include "ui/OptionsPanel.h"
#include "ui/StepRunner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMimeData>
#include <QStringDecoder>
#include <QUrl>
#include <memory>
#include <sys/stat.h>

namespace quillmoor {

namespace {

// Line numbers of the error reports of Add MP3 File(s), Add All and the output folder button. A
// Cancel (114, 102, 108) ends the command without a step of its own.
namespace AddFilesLine {
constexpr int Title = 108;
constexpr int Filter = 110;
constexpr int Dialog = 112;
constexpr int AddOne = 120;
constexpr int AddEach = 130;
constexpr int StoreFolder = 144;
} // namespace AddFilesLine

namespace AddFolderLine {
constexpr int Ask = 100;
constexpr int StoreExtension = 104;
constexpr int Browse = 106;
constexpr int BusyPointer = 114;
constexpr int DefaultPointer = 138;
constexpr int StoreFolder = 334;
} // namespace AddFolderLine

namespace OutputFolderLine {
constexpr int Browse = 100;
constexpr int Store = 104;
constexpr int SetWithSlash = 106;
constexpr int SetAsChosen = 108;
} // namespace OutputFolderLine

// "Add MP3 File(s)" opens where files were last added from; the home folder at first, or when that
// folder is gone.
QString addFilesStartFolder(const SettingsStore& settings)
{
    const QString last = settings.loadSetting(SettingsKeys::LastAddFolder, QString());
    return !last.isEmpty() && folderExists(last) ? last : QDir::homePath();
}

// A scan asks for pending events once per folder and per sub-folder name. They are let run at most
// this often: the window still answers at once, and the list's relayout after new rows (which
// grows with the rows already listed) is paid a bounded number of times, not once per folder.
constexpr qint64 ScanPumpIntervalMs = 10;

EventPump scanPump(MainWindow* form)
{
    auto sinceLast = std::make_shared<QElapsedTimer>();
    return [form, sinceLast] {
        if (sinceLast->isValid() && !sinceLast->hasExpired(ScanPumpIntervalMs))
            return;
        form->pumpEvents();
        sinceLast->start();
    };
}

// Rows go straight into the window's list.
std::unique_ptr<FileGathering> makeGathering(MainWindow* form, const QString& leaveOut)
{
    FileListModel* list = form->fileList();
    return std::make_unique<FileGathering>(
        scanPump(form), [list](const QString& path, const QString& base) { list->addFileRow(path, base); },
        [form](const StepFailure& failure) {
            form->showErrorReport(ErrorTag::FolderScan, failure.line, failure.description);
        },
        QStringList{leaveOut});
}

// A path whose bytes are not UTF-8 cannot be held as text: such files are left out and counted, and
// the user is told once per gathering.
void reportFilesWithNamesNotUtf8(MainWindow* form, int count)
{
    if (count <= 0)
        return;
    form->dialogs().showMessage(
        count == 1
            ? MainWindow::tr("1 file with a name that is not valid UTF-8 was not added.")
            : MainWindow::tr("%1 files with names that are not valid UTF-8 were not added.").arg(count),
        form->applicationTitle());
}

void reportFoldersLeftOut(MainWindow* form, int count)
{
    if (count <= 0)
        return;
    form->dialogs().showMessage(MainWindow::tr("%n folder(s) could not be entered (a name that is not valid "
                                               "UTF-8, or a path longer than %1 bytes), so their files were "
                                               "not added.",
                                               nullptr, count)
                                    .arg(FolderScanner::PathLimit),
                                form->applicationTitle());
}

// A dropped path whose bytes (percent-encoded in the URL) are not UTF-8. Its text holds U+FFFD,
// which reaches no file or even another one, so it is never used.
enum class DroppedNotUtf8 { No, Gone, Present };

DroppedNotUtf8 droppedPathNotUtf8(const QUrl& url)
{
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return DroppedNotUtf8::No;
    struct stat st;
    return ::stat(bytes.constData(), &st) == 0 ? DroppedNotUtf8::Present : DroppedNotUtf8::Gone;
}

} // namespace

void MainWindow::addFiles()
{
    StepRunner steps(this, ErrorTag::AddFiles);
    QString title;
    QString filter;
    QStringList chosen;
    bool tooMany = false;
    steps.run(AddFilesLine::Title,
              [&] { title = tr("Add File(s) - Hold Ctrl or Shift to select multiple files"); });
    steps.run(AddFilesLine::Filter, [&] { filter = tr("MP3 Files (*.mp3)"); });
    steps.run(AddFilesLine::Dialog, [&] {
        const QStringList answer = dialogs().openFiles(title, filter, addFilesStartFolder(settings()));
        // The classic dialog refuses a selection that overflows its returned text; so does this one.
        tooMany = FileSelection::exceedsCapacity(answer);
        chosen = answer;
    });
    if (tooMany) {
        dialogs().showMessage(tr("You've selected too many files to add.\r\rPlease try adding via the "
                                 "\"Add All\" button."),
                              applicationTitle());
        return;
    }
    if (chosen.isEmpty()) // 114: Cancel adds nothing
        return;
    if (chosen.size() == 1) {
        steps.run(AddFilesLine::AddOne, [&] { fileList()->addFileRow(chosen.first()); });
    } else {
        for (const QString& path : std::as_const(chosen))
            steps.run(AddFilesLine::AddEach, [&] { fileList()->addFileRow(normalizeSeparators(path)); });
    }
    steps.run(AddFilesLine::StoreFolder, [&] {
        settings().storeSetting(SettingsKeys::LastAddFolder, QFileInfo(chosen.first()).absolutePath());
    });
}

void MainWindow::addFolder()
{
    StepRunner steps(this, ErrorTag::AddFolder);
    QString extension = QStringLiteral("mp3");
    QString answer;
    steps.run(AddFolderLine::Ask,
              [&] { extension = settings().loadSetting(SettingsKeys::Extension, QStringLiteral("mp3")); });
    steps.run(AddFolderLine::Ask, [&] {
        answer = dialogs().inputBox(tr("Enter file extension to load:\r\r(* for all files, txt for all "
                                       "txt files, doc for all doc files, etc.)"),
                                    applicationTitle(), extension);
    });
    if (answer.isEmpty()) // 102
        return;
    steps.run(AddFolderLine::StoreExtension,
              [&] { settings().storeSetting(SettingsKeys::Extension, answer); });

    QString folder;
    steps.run(AddFolderLine::Browse, [&] {
        folder = browseForFolder(dialogs(), tr("Please select folder:"),
                                 settings().loadSetting(SettingsKeys::LastFolder, {}));
    });
    if (folder.isEmpty()) // 108
        return;
    steps.run(AddFolderLine::StoreFolder, [&] { settings().storeSetting(SettingsKeys::LastFolder, folder); });

    steps.run(AddFolderLine::BusyPointer, [&] { setPointer(Pointer::Busy); });
    // Pending events run during the scan: Clear List (refused while busy), another Add All (its
    // rows land as one block among these), drops and Start Converting can all arrive here.
    const std::unique_ptr<FileGathering> gathering = makeGathering(this, m_options->scanLeavesOut());
    gathering->addFolder(folder, QStringLiteral("*.") + answer,
                         [&steps](const StepFailure& failure) { steps.report(failure); });
    steps.run(AddFolderLine::DefaultPointer, [&] { setPointer(Pointer::Default); });
    reportFilesWithNamesNotUtf8(this, gathering->namesNotUtf8());
    reportFoldersLeftOut(this, gathering->foldersLeftOut());
}

void MainWindow::chooseOutputFolder()
{
    StepRunner steps(this, ErrorTag::ChooseOutputFolder);
    QString start;
    QString chosen;
    steps.run(OutputFolderLine::Browse,
              [&] { start = settings().loadSetting(SettingsKeys::LastFolder, {}); });
    steps.run(OutputFolderLine::Browse,
              [&] { chosen = browseForFolder(dialogs(), tr("Please select folder:"), start); });
    if (chosen.isEmpty()) // 102
        return;
    steps.run(OutputFolderLine::Store, [&] { settings().storeSetting(SettingsKeys::LastFolderDot, chosen); });
    if (!chosen.endsWith(QLatin1Char('/')))
        steps.run(OutputFolderLine::SetWithSlash,
                  [&] { m_options->setOutputFolder(chosen + QLatin1Char('/')); });
    else
        steps.run(OutputFolderLine::SetAsChosen, [&] { m_options->setOutputFolder(chosen); });
}

void MainWindow::dropFiles(const QMimeData* mime)
{
    // Taken at once: the data object belongs to the drag, and a folder scan lets events run.
    dropUrls(FileListView::localFileUrls(mime));
}

void MainWindow::dropUrls(const QList<QUrl>& urls)
{
    const std::unique_ptr<FileGathering> gathering = makeGathering(this, m_options->scanLeavesOut());
    int namesNotUtf8 = 0;
    for (const QUrl& url : urls) {
        if (const DroppedNotUtf8 notUtf8 = droppedPathNotUtf8(url); notUtf8 != DroppedNotUtf8::No) {
            namesNotUtf8 += notUtf8 == DroppedNotUtf8::Present ? 1 : 0;
            continue;
        }
        const QString path = url.toLocalFile();
        const int attributes = getAttributes(path);
        if (attributes == -1)
            continue; // gone since it was dragged: nothing to add
        if ((attributes & Attribute::Directory) || !isTemporaryResultName(url.fileName()))
            gathering->add(path, attributes, QStringLiteral("*.*"));
    }
    reportFilesWithNamesNotUtf8(this, namesNotUtf8 + gathering->namesNotUtf8());
    reportFoldersLeftOut(this, gathering->foldersLeftOut());
}

void MainWindow::addCommandLinePaths(const QStringList& paths)
{
    const std::unique_ptr<FileGathering> gathering = makeGathering(this, m_options->scanLeavesOut());
    for (const QString& path : paths)
        gathering->add(normalizeSeparators(path), getAttributes(path), QStringLiteral("*.mp3"));
    reportFilesWithNamesNotUtf8(this, gathering->namesNotUtf8());
    reportFoldersLeftOut(this, gathering->foldersLeftOut());
}

} // namespace quillmoor
