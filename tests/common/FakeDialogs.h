// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/IDialogs.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <functional>

// Scripted answers for every dialog; records what the window showed.
class FakeDialogs : public quillmoor::IDialogs {
public:
    struct Shown {
        enum Kind { Message, Warning, Question, ErrorReport, Input, OpenFiles, BrowseFolder } kind;
        QString text;
        QString title;
        QString extra; // default answer, start folder, filter, a report's details or a choice's buttons
                       // ("|" between them, the default one in brackets)
    };

    QList<Shown> shown;
    QList<QUrl> openedUrls;
    QQueue<bool> openUrlAnswers;          // default: a program was started for it
    QStringList reportActions;            // each report's extra button, empty for a report without one
    QQueue<bool> reportActionAnswers;     // default: OK
    QQueue<bool> yesNoAnswers;            // default: No
    QQueue<int> choiceAnswers;            // default: the default button
    QQueue<bool> checkAnswers;            // a question's check box when it closes; default: as it opened
    QQueue<QString> inputAnswers;         // default: Cancel (empty)
    QQueue<QStringList> openFilesAnswers; // default: Cancel (none)
    QStringList openFilesFolders;         // the folder each file dialog was asked to open in
    QQueue<QString> folderAnswers;        // default: Cancel (empty)
    // Runs while a message box would be open (to check re-entry during a modal box).
    std::function<void(const Shown&)> onShow;

    void showMessage(const QString& text, const QString& title) override;
    void showWarning(const QString& text, const QString& title) override;
    void showReport(const QString& text, const QString& title, const QString& details, bool warning) override;
    bool showReportWithAction(const QString& text, const QString& title, const QString& details, bool warning,
                              const QString& actionCaption) override;
    int askChoice(const QString& text, const QString& title, const QStringList& buttons, int defaultButton,
                  int escapeButton) override;
    int askChoiceWithCheck(const QString& text, const QString& title, const QStringList& buttons,
                           int defaultButton, int escapeButton, const QString& checkCaption,
                           bool& checked) override;
    bool askYesNo(const QString& text, const QString& title) override;
    void showErrorReport(const QString& text) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultAnswer) override;
    QStringList openFiles(const QString& title, const QString& filter, const QString& startFolder) override;
    QString browseForFolder(const QString& title, const QString& startFolder) override;
    bool openUrl(const QUrl& url) override
    {
        openedUrls.append(url);
        return openUrlAnswers.isEmpty() || openUrlAnswers.dequeue();
    }

    QStringList texts(Shown::Kind kind) const;
    // Message boxes with or without the warning icon, in the order shown.
    QStringList messages() const;
    QStringList errorReports() const { return texts(Shown::ErrorReport); }

private:
    void record(Shown s);
};
