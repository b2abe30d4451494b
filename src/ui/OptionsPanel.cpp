// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/OptionsPanel.h"

#include "app/SettingsKeys.h"
#include "app/SettingsStore.h"
#include "base/FileQueries.h"
#include "engine/ConversionRequest.h"
#include "engine/QuillmoorError.h"
#include "ui/MainWindow.h"
#include "ui/Mnemonics.h"
#include "ui/ObjectNames.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <limits>

namespace quillmoor {

namespace {

// The entry's text, as stored under the setting: "320 kbps" down to "8 kbps".
QString bitRateText(int kbps)
{
    // restoreBitRate finds the stored setting by exact text, so this format must match what was
    // stored: 128 gives "128 kbps".
    return QStringLiteral("%1 kbps").arg(kbps);
}

// An option button of an exclusive group cannot be cleared by setChecked(false) alone.
void clearOption(QRadioButton* option)
{
    const bool exclusive = option->autoExclusive();
    // While auto-exclusive, Qt refuses to uncheck the checked button of its group, so exclusion is
    // lifted just for the uncheck and then put back.
    option->setAutoExclusive(false);
    option->setChecked(false);
    option->setAutoExclusive(exclusive);
}

// The desktop folder of the XDG user directories, under its own (often translated) name; where
// the system has none, the home folder, so that the first start offers a folder that exists.
QString desktopFolderDefault()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // An empty location means the system reports no desktop at all; this throws PathNotFound
    // rather than offering an empty folder.
    if (folder.isEmpty())
        throw QuillmoorError(ErrorNumber::PathNotFound,
                             MainWindow::tr("The desktop folder could not be found"));
    // Home replaces the desktop only when the desktop is missing and home exists; otherwise the
    // desktop path is kept even if missing.
    if (!folderExists(folder) && folderExists(QDir::homePath()))
        folder = QDir::homePath();
    // Ends the folder with a slash: ".../Desktop" becomes ".../Desktop/".
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Swallows only QuillmoorError; any other exception still reaches the caller.
template <typename Write> void storeQuietly(Write write)
{
    try {
        write();
    } catch (const QuillmoorError&) {
    }
}

} // namespace

OptionsPanel::OptionsPanel(SettingsStore& settings, QWidget* window) : QObject(window), m_settings(settings)
{
    buildControls(window);
    // clicked fires on user clicks, not on setChecked, which is why the restore functions call
    // saveOptionChosen themselves.
    connect(m_controls.saveToFolderOption, &QRadioButton::clicked, this, &OptionsPanel::saveOptionChosen);
    connect(m_controls.saveBesideOriginalOption, &QRadioButton::clicked, this,
            &OptionsPanel::saveOptionChosen);
    connect(m_controls.outputFolderEdit, &QLineEdit::textChanged, this, &OptionsPanel::outputFolderChanged);
    // currentTextChanged also fires on setCurrentIndex, so restoreBitRate's selection stores the
    // text and emits bitRateChosen.
    connect(m_controls.bitRateBox, &QComboBox::currentTextChanged, this, &OptionsPanel::bitRateEntryChosen);
}

QStringList OptionsPanel::bitRateEntries()
{
    QStringList texts;
    for (int rate : offeredBitRates())
        texts.append(bitRateText(rate));
    return texts;
}

void OptionsPanel::buildControls(QWidget* window)
{
    Controls& c = m_controls;
    // Each object name is set before its caption, because setFrameCaption and setButtonCaption
    // look the control up in the mnemonic table by that name.
    c.bitRateFrame = new QGroupBox(window);
    c.bitRateFrame->setObjectName(ObjectName::BitRateFrame);
    setFrameCaption(c.bitRateFrame, MainWindow::tr("Kilobits Per Second"));
    c.bitRateBox = new QComboBox(c.bitRateFrame);
    c.bitRateBox->setObjectName(ObjectName::BitRateBox);
    c.bitRateBox->setEditable(false); // a drop-down list: pick an entry, no typing
    c.bitRateBox->setAccessibleName(MainWindow::tr("Kilobits Per Second"));

    c.saveOptionFrame = new QGroupBox(window);
    c.saveOptionFrame->setObjectName(ObjectName::SaveOptionFrame);
    setFrameCaption(c.saveOptionFrame, MainWindow::tr("Save Option"));
    c.saveToFolderOption = new QRadioButton(c.saveOptionFrame);
    c.saveToFolderOption->setObjectName(ObjectName::SaveToFolderOption);
    setButtonCaption(c.saveToFolderOption, MainWindow::tr("Save results to this folder:"));
    // Both option buttons are children of the save-option frame, so auto-exclusion makes them one
    // group, and this is the default choice.
    c.saveToFolderOption->setChecked(true);
    c.outputFolderFrame = new QGroupBox(c.saveOptionFrame);
    c.outputFolderFrame->setObjectName(ObjectName::OutputFolderFrame);
    // The frame has no table entry, so its empty title stays empty.
    setFrameCaption(c.outputFolderFrame, QString());
    c.outputFolderEdit = new QLineEdit(c.outputFolderFrame);
    c.outputFolderEdit->setObjectName(ObjectName::OutputFolderEdit);
    c.outputFolderEdit->setAccessibleName(MainWindow::tr("Output folder"));
    c.outputFolderButton = new QPushButton(c.outputFolderFrame);
    c.outputFolderButton->setObjectName(ObjectName::OutputFolderButton);
    // The literal "..." holds no letter, so setButtonCaption gives it an Alt shortcut and the
    // spoken name "Choose output folder".
    setButtonCaption(c.outputFolderButton, QStringLiteral("..."));
    c.saveBesideOriginalOption = new QRadioButton(c.saveOptionFrame);
    c.saveBesideOriginalOption->setObjectName(ObjectName::SaveBesideOriginalOption);
    setButtonCaption(c.saveBesideOriginalOption, MainWindow::tr("Save results in folder of original file"));
    c.outputFolderFrame->setAccessibleName(MainWindow::tr("Output folder"));
}

void OptionsPanel::offerBitRates(const std::function<void(int entry, const std::function<void()>& add)>& step)
{
    // Filling the box selects nothing and stores nothing.
    QComboBox* box = m_controls.bitRateBox;
    // The blocker silences currentTextChanged while items are added; the first item added to the
    // empty box becomes current and would otherwise be stored. It is released on return, after the
    // index is reset.
    const QSignalBlocker blocker(box);
    box->clear();
    const QList<int>& rates = offeredBitRates();
    for (int i = 0; i < rates.size(); ++i) {
        const int kbps = rates[i];
        // An entry appears only if the caller's step calls add, which stores kbps as the item's
        // data for chosenBitRate.
        step(i, [box, kbps] { box->addItem(bitRateText(kbps), kbps); });
    }
    box->setCurrentIndex(-1);
}

void OptionsPanel::restoreBitRate()
{
    // The default must be one of the offered entries, since a text that is no entry throws below.
    const QString stored = m_settings.loadSetting(SettingsKeys::BitRate, QStringLiteral("256 kbps"));
    const int at = m_controls.bitRateBox->findText(stored, Qt::MatchExactly);
    if (at < 0)
        throw QuillmoorError(380, MainWindow::tr("Invalid property value"));
    // After offerBitRates left the index at -1, this always changes it, so the change signal does
    // fire.
    m_controls.bitRateBox->setCurrentIndex(at); // stores the text again
}

void OptionsPanel::restoreOutputFolder()
{
    // The default is computed before the load, so desktopFolderDefault runs, and may throw, even
    // when a folder is stored.
    const QString folder = m_settings.loadSetting(SettingsKeys::OutputFolder, desktopFolderDefault());
    if (m_controls.outputFolderEdit->text() == folder)
        outputFolderChanged(); // no change signal for an equal text, but the value is stored all the same
    else
        m_controls.outputFolderEdit->setText(folder);
}

OptionsPanel::StoredSaveOptions OptionsPanel::storedSaveOptions() const
{
    return {m_settings.loadSetting(SettingsKeys::SaveToFolder, QStringLiteral("1")),
            m_settings.loadSetting(SettingsKeys::SaveBesideOriginal, QStringLiteral("0"))};
}

void OptionsPanel::restoreSaveToFolder(const QString& stored)
{
    // Checking one button unchecks the other by auto-exclusion, and the pair is then stored. A
    // false value only clears the button and stores nothing; e.g. stored "0" and "1" clear one
    // button, then check the other and store "0" and "1".
    if (SettingsStore::textToTruth(stored)) {
        m_controls.saveToFolderOption->setChecked(true);
        saveOptionChosen();
    } else {
        clearOption(m_controls.saveToFolderOption);
    }
}

void OptionsPanel::restoreSaveBesideOriginal(const QString& stored)
{
    if (SettingsStore::textToTruth(stored)) {
        m_controls.saveBesideOriginalOption->setChecked(true);
        saveOptionChosen();
    } else {
        clearOption(m_controls.saveBesideOriginalOption);
    }
}

void OptionsPanel::settleSaveOptions()
{
    m_controls.outputFolderFrame->setEnabled(savesToFolder());
    auto agrees = [&](const QString& key, const QString& fallback, bool state) {
        try {
            // A stored value that cannot be read counts as a disagreement, so both keys are
            // rewritten below. Those writes are not wrapped, so their QuillmoorError reaches the
            // caller.
            return SettingsStore::textToTruth(m_settings.loadSetting(key, fallback)) == state;
        } catch (const QuillmoorError&) {
            return false;
        }
    };
    if (!agrees(SettingsKeys::SaveToFolder, QStringLiteral("1"), savesToFolder()) ||
        !agrees(SettingsKeys::SaveBesideOriginal, QStringLiteral("0"), savesBesideOriginal())) {
        m_settings.storeSetting(SettingsKeys::SaveToFolder, SettingsStore::truthToText(savesToFolder()));
        m_settings.storeSetting(SettingsKeys::SaveBesideOriginal,
                                SettingsStore::truthToText(savesBesideOriginal()));
    }
}

int OptionsPanel::chosenBitRate() const
{
    const int kbps = m_controls.bitRateBox->currentData().toInt(); // 0 when no entry is chosen
    // Rates are checked against -32768..32767; every offered rate such as 320 passes.
    if (kbps < std::numeric_limits<qint16>::min() || kbps > std::numeric_limits<qint16>::max())
        throw QuillmoorError(ErrorNumber::Overflow,
                             QCoreApplication::translate("FileConversion", "Overflow"));
    return kbps;
}

bool OptionsPanel::savesToFolder() const
{
    return m_controls.saveToFolderOption->isChecked();
}

bool OptionsPanel::savesBesideOriginal() const
{
    return m_controls.saveBesideOriginalOption->isChecked();
}

QString OptionsPanel::outputFolder() const
{
    return m_controls.outputFolderEdit->text();
}

void OptionsPanel::setOutputFolder(const QString& folder)
{
    m_controls.outputFolderEdit->setText(folder);
}

QString OptionsPanel::scanLeavesOut() const
{
    // The results of an earlier run are no new music for the next one.
    return savesToFolder() ? outputFolder() : QString();
}

void OptionsPanel::saveOptionChosen()
{
    // Both keys are written from the buttons together, so after a click the stored pair is exactly
    // one "1" and one "0".
    storeQuietly([&] {
        m_settings.storeSetting(SettingsKeys::SaveToFolder, SettingsStore::truthToText(savesToFolder()));
        m_settings.storeSetting(SettingsKeys::SaveBesideOriginal,
                                SettingsStore::truthToText(savesBesideOriginal()));
    });
    // This runs even when the store failed.
    m_controls.outputFolderFrame->setEnabled(savesToFolder());
}

void OptionsPanel::outputFolderChanged()
{
    // textChanged fires on every keystroke and on setText, so each edit is stored at once.
    storeQuietly([&] { m_settings.storeSetting(SettingsKeys::OutputFolder, outputFolder()); });
}

void OptionsPanel::bitRateEntryChosen()
{
    storeQuietly(
        [&] { m_settings.storeSetting(SettingsKeys::BitRate, m_controls.bitRateBox->currentText()); });
    int kbps = 0;
    try {
        kbps = chosenBitRate();
    } catch (const QuillmoorError&) {
        // No rate to estimate the results at: the header leaves the estimate out.
    }
    // Emitted even when the text could not be stored.
    Q_EMIT bitRateChosen(kbps);
}

} // namespace quillmoor
