// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FakeDialogs.h"
#include "app/SettingsStore.h"
#include "ui/MainWindow.h"
#include "ui/ObjectNames.h"

#include <QTemporaryDir>
#include <QWidget>
#include <memory>

// The window's control of the given type and object name (the names of ui/ObjectNames.h). A control
// that is missing ends the test program at once, naming it, rather than failing later on a null.
template <typename Control> Control* findControl(const QWidget& window, const QString& objectName)
{
    auto* control = window.findChild<Control*>(objectName);
    if (!control)
        qFatal("The window has no %s named \"%s\"", Control::staticMetaObject.className(),
               qPrintable(objectName));
    return control;
}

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
    // The control of that type and object name; see findControl.
    template <typename Control> Control* control(const QString& objectName) const
    {
        return findControl<Control>(*form, objectName);
    }
    // Offers the entry ("128 kbps") in the bit-rate box with its rate as the entry's data, as
    // start-up offers each, and chooses it; an empty entry chooses no rate.
    void chooseBitRate(const QString& entry) const;
    QString settingsFile() const { return settings->fileName(); }
};

// The application folder of the build (build/bin), with the fixed files beside the program.
QString buildApplicationFolder();
