// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestWindow.h"

#include "TestPaths.h"

#include <QComboBox>

TestWindow::TestWindow(const QString& applicationFolder, const QString& settingsFile)
{
    // With no file given, the settings go into this window's own temporary folder, so tests
    // neither share nor keep settings.
    settings = std::make_unique<quillmoor::SettingsStore>(
        settingsFile.isEmpty() ? settingsDir.filePath(QStringLiteral("Marrowby.conf")) : settingsFile);
    quillmoor::MainWindow::Dependencies deps;
    deps.dialogs = &dialogs;
    deps.settings = settings.get();
    deps.applicationFolder = applicationFolder.isEmpty() ? buildApplicationFolder() : applicationFolder;
    // Read at each call, so a test may change randomValue after building the window.
    deps.random100 = [this] {
        return randomValue;
    };
    deps.endProgram = [this] {
        ++endProgramCalls;
    };
    form = std::make_unique<quillmoor::MainWindow>(deps);
}

void TestWindow::chooseBitRate(const QString& entry) const
{
    auto* box = control<QComboBox>(quillmoor::ObjectName::BitRateBox);
    // The data is the number before the first space: "128 kbps" gives 128, and an empty entry
    // gives 0.
    box->addItem(entry, entry.section(QLatin1Char(' '), 0, 0).toInt());
    box->setCurrentText(entry);
}

QString buildApplicationFolder()
{
    return TestPaths::appDir();
}
