// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FakeDialogs.h"
#include "app/SettingsStore.h"
#include "ui/MainWindow.h"

#include <QTemporaryDir>
#include <memory>

// A main window wired to scripted dialogs, a settings file of its own in a temporary folder and a
// chosen application folder; ending the program is recorded instead of done.
struct TestWindow {
    explicit TestWindow(const QString& applicationFolder = QString(),
                        const QString& settingsFile = QString());

    QTemporaryDir settingsDir;
    FakeDialogs dialogs;
    std::unique_ptr<quillmoor::SettingsStore> settings;
    int endProgramCalls = 0;
    int randomValue = 50;
    std::unique_ptr<quillmoor::MainWindow> form;

    quillmoor::MainWindow* operator->() const { return form.get(); }
    QString settingsFile() const { return settings->fileName(); }
};

// The application folder of the build (build/bin), with the fixed files beside the program.
QString buildApplicationFolder();
