// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/IDialogs.h"

class QWidget;

namespace quillmoor {

// The real dialogs: QMessageBox, QInputDialog and QFileDialog, modal to the main window.
class QtDialogs : public IDialogs {
public:
    void setParentWidget(QWidget* parent) { m_parent = parent; }

    void showMessage(const QString& text, const QString& title) override;
    void showWarning(const QString& text, const QString& title) override;
    void showReport(const QString& text, const QString& title, const QString& details, bool warning) override;
    // True when the action button closed the box; RunController then opens the output folder.
    bool showReportWithAction(const QString& text, const QString& title, const QString& details, bool warning,
                              const QString& actionCaption) override;
    // Returns the position of the pressed caption in buttons; defaultButton and escapeButton are
    // positions in the same list, as RunController passes its enums (Cancel is 2 of three
    // buttons).
    int askChoice(const QString& text, const QString& title, const QStringList& buttons, int defaultButton,
                  int escapeButton) override;
    // As askChoice, but also writes the check box's state back into checked, which the caller
    // reads after the call, as the "Do not ask again" box.
    int askChoiceWithCheck(const QString& text, const QString& title, const QStringList& buttons,
                           int defaultButton, int escapeButton, const QString& checkCaption,
                           bool& checked) override;
    bool askYesNo(const QString& text, const QString& title) override;
    void showErrorReport(const QString& text) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultAnswer) override;
    QStringList openFiles(const QString& title, const QString& filter, const QString& startFolder) override;
    QString browseForFolder(const QString& title, const QString& startFolder) override;
    bool openUrl(const QUrl& url) override;

    // A bare carriage return breaks the line on screen; the message keeps it.
    static QString displayText(const QString& text);

private:
    // Null until setParentWidget is called; kept, never deleted here.
    QWidget* m_parent = nullptr;
};

} // namespace quillmoor
