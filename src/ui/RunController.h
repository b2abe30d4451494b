// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/ConversionObserver.h"
#include "engine/ConversionRequest.h"
#include "filelist/FileListModel.h"

#include <QObject>
#include <vector>

namespace quillmoor {

class ConversionRun;
class IDialogs;
class IErrorReporter;
class OptionsPanel;
class SettingsStore;
class StepRunner;

// What a run shows in the window around it.
class IRunDisplay {
public:
    virtual ~IRunDisplay() = default;
    // "Start Converting" reads "Stop Converting" while a run goes.
    virtual void showRunning(bool running) = 0;
    // The hourglass while a run goes.
    virtual void showBusy(bool busy) = 0;
    // The progress bar's and the desktop's share done.
    virtual void showProgress(int percent) = 0;
    virtual void showProgressText(const QString& text) = 0;
    // The progress bar empty again once the run has ended, and its caption as between runs.
    virtual void resetProgress() = 0;
    virtual void showProgressCaption() = 0;
    // The desktop's progress goes once the run has ended.
    virtual void clearDesktopProgress() = 0;
    // Tells the end to someone working in another window; nothing when the window is active.
    virtual void notifyEnd(const QString& summary, const QString& detail) = 0;
    // Shows a folder in the file manager; says so when it is gone or nothing could open it.
    virtual void openFolder(const QString& folder) = 0;
};

// Start Converting and the run it starts: takes the list and the options as they stand at the
// press, asks what must be asked, starts the run, puts each file's status on its row and ends with
// the summary. While a run is going the same press stops it. It touches no widget itself: the
// display shows what the run does. Its texts are the window's, in the window's translation context.
class RunController : public QObject, private IConversionObserver {
    Q_OBJECT
public:
    // `applicationTitle` is the window's, read at each message.
    RunController(FileListModel& list, const OptionsPanel& options, SettingsStore& settings,
                  IDialogs& dialogs, IErrorReporter& reporter, IRunDisplay& display,
                  const QString& applicationTitle, QObject* parent = nullptr);
    ~RunController() override;

    // The run itself says whether it is going, until its end has been heard.
    bool isConverting() const;
    // Start Converting, or Stop Converting while a run goes.
    void startOrStop();
    // The window is closing: running encoders end, their temporary results and the run's tool go.
    void abortNow();

private:
    void start();
    // Offers to make the missing output folder; true once it exists.
    bool createdOutputFolder(StepRunner& steps);
    // The second Start's words on the results' size at the bit rate.
    QString resultsEstimateText(int bitRate, bool reencodeSameRate) const;
    // Asks before a run that replaces originals; false when the user keeps them.
    bool mayReplaceOriginals(const ConversionRequest& request);

    void progressChanged(const RunProgress& progress) override;
    void fileStarted(int index) override;
    void fileProgress(int index, int percent) override;
    void fileFinished(const FileOutcome& outcome) override;
    void stepFailed(int line, const QString& description) override;
    void runFinished(const QList<FileOutcome>& outcomes, bool stopped) override;

    FileListModel& m_list;
    const OptionsPanel& m_options;
    SettingsStore& m_settings;
    IDialogs& m_dialogs;
    IErrorReporter& m_reporter;
    IRunDisplay& m_display;
    const QString& m_applicationTitle;
    ConversionRun* m_conversionRun = nullptr; // a child
    // The row of each file of the running run, by the file's index in the run.
    std::vector<FileListModel::RowHandle> m_runRows;
};

} // namespace quillmoor
