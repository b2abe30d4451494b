// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeDialogs.h"

// Every dialog method goes through here. The entry is appended before onShow runs, so the hook
// already finds the dialog at the end of shown.
void FakeDialogs::record(Shown s)
{
    shown.append(s);
    if (onShow)
        onShow(s);
}

void FakeDialogs::showMessage(const QString& text, const QString& title)
{
    record({Shown::Message, text, title, {}});
}

void FakeDialogs::showWarning(const QString& text, const QString& title)
{
    record({Shown::Warning, text, title, {}});
}

void FakeDialogs::showReport(const QString& text, const QString& title, const QString& details, bool warning)
{
    // An empty caption is appended even for a report without a button, so reportActions keeps one
    // entry per report and lines up with the reports in shown.
    reportActions.append(QString());
    record({warning ? Shown::Warning : Shown::Message, text, title, details});
}

bool FakeDialogs::showReportWithAction(const QString& text, const QString& title, const QString& details,
                                       bool warning, const QString& actionCaption)
{
    reportActions.append(actionCaption);
    record({warning ? Shown::Warning : Shown::Message, text, title, details});
    // With no scripted answer the action button counts as not pressed, and false is returned.
    return !reportActionAnswers.isEmpty() && reportActionAnswers.dequeue();
}

int FakeDialogs::askChoice(const QString& text, const QString& title, const QStringList& buttons,
                           int defaultButton, int)
{
    QStringList captions = buttons;
    // The default button is bracketed only when its index is in range. Buttons Yes, No with
    // default 1 are recorded as "Yes|[No]"; a default of -1 leaves them unmarked.
    if (defaultButton >= 0 && defaultButton < captions.size())
        captions[defaultButton] = QLatin1Char('[') + captions[defaultButton] + QLatin1Char(']');
    record({Shown::Question, text, title, captions.join(QLatin1Char('|'))});
    // Without a scripted answer the default index is returned as given, even when it is out of
    // range. The escape button is ignored.
    return choiceAnswers.isEmpty() ? defaultButton : choiceAnswers.dequeue();
}

int FakeDialogs::askChoiceWithCheck(const QString& text, const QString& title, const QStringList& buttons,
                                    int defaultButton, int, const QString& checkCaption, bool& checked)
{
    // Recorded as a question whose buttons are followed by the check box: "|(caption)".
    QStringList captions = buttons;
    if (defaultButton >= 0 && defaultButton < captions.size())
        captions[defaultButton] = QLatin1Char('[') + captions[defaultButton] + QLatin1Char(']');
    // Yes, No with default 0 and caption "Ask again" are recorded as "[Yes]|No|(Ask again)".
    captions.append(QLatin1Char('(') + checkCaption + QLatin1Char(')'));
    record({Shown::Question, text, title, captions.join(QLatin1Char('|'))});
    // Without a scripted answer, checked is left as the caller passed it in.
    if (!checkAnswers.isEmpty())
        checked = checkAnswers.dequeue();
    return choiceAnswers.isEmpty() ? defaultButton : choiceAnswers.dequeue();
}

QStringList FakeDialogs::messages() const
{
    QStringList out;
    for (const Shown& s : shown)
        if (s.kind == Shown::Message || s.kind == Shown::Warning)
            out.append(s.text);
    return out;
}

bool FakeDialogs::askYesNo(const QString& text, const QString& title)
{
    record({Shown::Question, text, title, {}});
    // Without a scripted answer the question counts as answered No.
    return yesNoAnswers.isEmpty() ? false : yesNoAnswers.dequeue();
}

void FakeDialogs::showErrorReport(const QString& text)
{
    // Error reports always get this fixed title, whatever the caller shows.
    record({Shown::ErrorReport, text, QStringLiteral("Application Error"), {}});
}

QString FakeDialogs::inputBox(const QString& prompt, const QString& title, const QString& defaultAnswer)
{
    record({Shown::Input, prompt, title, defaultAnswer});
    return inputAnswers.isEmpty() ? QString() : inputAnswers.dequeue();
}

QStringList FakeDialogs::openFiles(const QString& title, const QString& filter, const QString& startFolder)
{
    openFilesFolders.append(startFolder);
    // The title fills both text and title, and the filter goes in extra. The start folder is kept
    // only in openFilesFolders.
    record({Shown::OpenFiles, title, title, filter});
    return openFilesAnswers.isEmpty() ? QStringList() : openFilesAnswers.dequeue();
}

QString FakeDialogs::browseForFolder(const QString& title, const QString& startFolder)
{
    record({Shown::BrowseFolder, title, title, startFolder});
    // An empty string stands for a cancelled folder dialog when no answer is scripted.
    return folderAnswers.isEmpty() ? QString() : folderAnswers.dequeue();
}

QStringList FakeDialogs::texts(Shown::Kind kind) const
{
    QStringList out;
    for (const Shown& s : shown)
        if (s.kind == kind)
            out.append(s.text);
    return out;
}
