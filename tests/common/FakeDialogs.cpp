#include "FakeDialogs.h"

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
    return yesNoAnswers.isEmpty() ? false : yesNoAnswers.dequeue();
}

void FakeDialogs::showErrorReport(const QString& text)
{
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
    record({Shown::OpenFiles, title, title, filter});
    return openFilesAnswers.isEmpty() ? QStringList() : openFilesAnswers.dequeue();
}

QString FakeDialogs::browseForFolder(const QString& title, const QString& startFolder)
{
    record({Shown::BrowseFolder, title, title, startFolder});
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
