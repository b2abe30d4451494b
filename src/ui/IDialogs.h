// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace quillmoor {

// Every modal dialog of the window, and the hand-off to the desktop, in one seam that tests
// replace with a scripted fake.
class IDialogs {
public:
    virtual ~IDialogs() = default;

    // OK only, no icon.
    virtual void showMessage(const QString& text, const QString& title) = 0;
    // OK only, warning icon: something the user asked for was not done.
    virtual void showWarning(const QString& text, const QString& title) = 0;
    // OK only, with a "Show Details..." button that reveals `details`; the texts can be selected
    // and copied. With the warning icon when `warning`.
    virtual void showReport(const QString& text, const QString& title, const QString& details,
                            bool warning) = 0;
    // The same with one more button, of the given caption, beside OK; true when that button closed
    // the box.
    virtual bool showReportWithAction(const QString& text, const QString& title, const QString& details,
                                      bool warning, const QString& actionCaption) = 0;
    // Buttons with the given captions, no icon; the index of the one pressed. Enter presses
    // `defaultButton`, Escape or closing the box gives `escapeButton`.
    virtual int askChoice(const QString& text, const QString& title, const QStringList& buttons,
                          int defaultButton, int escapeButton) = 0;
    // The same with a check box of the given caption below the text (such as "Do not ask again");
    // `checked` is its state when the box opens and when it closes.
    virtual int askChoiceWithCheck(const QString& text, const QString& title, const QStringList& buttons,
                                   int defaultButton, int escapeButton, const QString& checkCaption,
                                   bool& checked) = 0;
    // Yes and No, no icon; true for Yes.
    virtual bool askYesNo(const QString& text, const QString& title) = 0;
    // "Application Error", warning icon, OK.
    virtual void showErrorReport(const QString& text) = 0;
    // The answer typed, or an empty text on Cancel.
    virtual QString inputBox(const QString& prompt, const QString& title, const QString& defaultAnswer) = 0;
    // Several existing files, starting in startFolder; full paths in the dialog's order, none on Cancel.
    virtual QStringList openFiles(const QString& title, const QString& filter,
                                  const QString& startFolder) = 0;
    // One folder starting at startFolder; no trailing separator except the root; empty on Cancel.
    virtual QString browseForFolder(const QString& title, const QString& startFolder) = 0;
    // Opens a web address or a folder (a local file URL) in the user's browser or file manager;
    // false when no program could be started for it.
    virtual bool openUrl(const QUrl& url) = 0;
};

} // namespace quillmoor
