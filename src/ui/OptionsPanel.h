// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace quillmoor {

class SettingsStore;

// The window's output options: the bit rate and where the results are saved. It makes their
// controls (the window places them and gives them its look), keeps the settings in step with them
// and tells what they choose. Each bit-rate entry carries its rate as the entry's data.
class OptionsPanel : public QObject {
    Q_OBJECT
public:
    // The controls are children of `window`.
    OptionsPanel(SettingsStore& settings, QWidget* window);

    // The 18 entries of the bit-rate box, top to bottom.
    static QStringList bitRateEntries();

    struct Controls {
        QGroupBox* bitRateFrame = nullptr;
        QComboBox* bitRateBox = nullptr;
        QGroupBox* saveOptionFrame = nullptr;
        QRadioButton* saveToFolderOption = nullptr;
        QGroupBox* outputFolderFrame = nullptr;
        QLineEdit* outputFolderEdit = nullptr;
        QPushButton* outputFolderButton = nullptr;
        QRadioButton* saveBesideOriginalOption = nullptr;
    };
    const Controls& controls() const { return m_controls; }

    // Start-up, in its order of steps. The box gets its entries, each added by `addEntry` inside
    // the caller's step for it, with nothing selected and nothing stored.
    void offerBitRates(const std::function<void(int entry, const std::function<void()>& add)>& step);
    // Selects the stored entry (which stores it again); throws "Invalid property value" when the
    // stored text is no entry.
    void restoreBitRate();
    // Shows the stored output folder, the desktop folder by default; stored again either way.
    void restoreOutputFolder();
    // Both stored option buttons are read before either is set: setting one stores the pair.
    struct StoredSaveOptions {
        QString toFolder;
        QString besideOriginal;
    };
    StoredSaveOptions storedSaveOptions() const;
    void restoreSaveToFolder(const QString& stored);
    void restoreSaveBesideOriginal(const QString& stored);
    // Enables the output folder with its option, and stores the buttons' states where the stored
    // ones do not agree with them (junk that could not be read).
    void settleSaveOptions();

    // The chosen rate in kbps, 0 when no entry is chosen. Throws Overflow for a rate the encoder's
    // 16-bit number cannot hold.
    int chosenBitRate() const;
    bool savesToFolder() const;
    bool savesBesideOriginal() const;
    QString outputFolder() const;
    void setOutputFolder(const QString& folder);
    // The folder scans leave out: the output folder, when results go there.
    QString scanLeavesOut() const;

Q_SIGNALS:
    // A new entry was chosen; 0 when the rate is none or cannot be used.
    void bitRateChosen(int kbps);

private:
    void buildControls(QWidget* window);
    // Reactions. A store that cannot be written leaves the control as it is: no report.
    void saveOptionChosen();
    void outputFolderChanged();
    void bitRateEntryChosen();

    SettingsStore& m_settings;
    Controls m_controls;
};

} // namespace quillmoor
