// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/QtDialogs.h"

#include "ui/ErrorReport.h"
#include "ui/ReportDialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace quillmoor {

QString QtDialogs::displayText(const QString& text)
{
    QString shown = text;
    // CRLF is replaced first; replacing lone CR first would turn "\r\n" into two line breaks.
    // "a\r\nb\rc" becomes "a\nb\nc".
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

namespace {
int execBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
            QMessageBox::StandardButtons buttons)
{
    // The box is modal and local; exec returns the StandardButton pressed. PlainText keeps "<" in
    // file names from being read as markup.
    QMessageBox box(icon, title, QtDialogs::displayText(text), buttons, parent);
    box.setTextFormat(Qt::PlainText);
    // The box's label carries the text for screen readers; the box itself is named by its title
    // only, so that the text is read once.
    box.setAccessibleName(title);
    return box.exec();
}
} // namespace

void QtDialogs::showMessage(const QString& text, const QString& title)
{
    execBox(m_parent, QMessageBox::NoIcon, title, text, QMessageBox::Ok);
}

void QtDialogs::showWarning(const QString& text, const QString& title)
{
    execBox(m_parent, QMessageBox::Warning, title, text, QMessageBox::Ok);
}

void QtDialogs::showReport(const QString& text, const QString& title, const QString& details, bool warning)
{
    // Both text and details get the same line-break normalisation.
    ReportDialog box(m_parent, title, displayText(text), displayText(details), warning);
    box.exec();
}

bool QtDialogs::showReportWithAction(const QString& text, const QString& title, const QString& details,
                                     bool warning, const QString& actionCaption)
{
    ReportDialog box(m_parent, title, displayText(text), displayText(details), warning, actionCaption);
    box.exec();
    return box.actionChosen();
}

int QtDialogs::askChoice(const QString& text, const QString& title, const QStringList& buttons,
                         int defaultButton, int escapeButton)
{
    bool unused = false;
    // An empty check caption means no check box is added and the flag is never read.
    return askChoiceWithCheck(text, title, buttons, defaultButton, escapeButton, QString(), unused);
}

int QtDialogs::askChoiceWithCheck(const QString& text, const QString& title, const QStringList& buttons,
                                  int defaultButton, int escapeButton, const QString& checkCaption,
                                  bool& checked)
{
    QMessageBox box(QMessageBox::NoIcon, title, displayText(text), QMessageBox::NoButton, m_parent);
    if (!checkCaption.isEmpty()) {
        auto* check = new QCheckBox(checkCaption, &box);
        check->setChecked(checked);
        box.setCheckBox(check);
    }
    box.setTextFormat(Qt::PlainText);
    box.setAccessibleName(title);
    QList<QPushButton*> pushButtons;
    for (const QString& caption : buttons)
        pushButtons.append(box.addButton(caption, QMessageBox::ActionRole));
    // An index outside the list, such as -1, sets no default or escape button.
    if (defaultButton >= 0 && defaultButton < pushButtons.size())
        box.setDefaultButton(pushButtons.at(defaultButton));
    if (escapeButton >= 0 && escapeButton < pushButtons.size())
        box.setEscapeButton(pushButtons.at(escapeButton));
    box.exec();
    // Written back only when a check box was added; otherwise the caller's flag is left as it was.
    if (box.checkBox())
        checked = box.checkBox()->isChecked();
    // indexOf gives -1 when the box closed without one of these buttons. The escape index is
    // returned then, and it may itself be -1. E.g. buttons "Yes", "No" and "Cancel" with escape 2,
    // closed by Esc, give 2.
    const int pressed = int(pushButtons.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
    return pressed >= 0 ? pressed : escapeButton;
}

bool QtDialogs::askYesNo(const QString& text, const QString& title)
{
    // Only Yes gives true; No or closing the box gives false.
    return execBox(m_parent, QMessageBox::NoIcon, title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void QtDialogs::showErrorReport(const QString& text)
{
    // The title is the error-report title, translated in the "ErrorReport" context.
    execBox(m_parent, QMessageBox::Warning, QCoreApplication::translate("ErrorReport", ErrorReportTitleText),
            text, QMessageBox::Ok);
}

QString QtDialogs::inputBox(const QString& prompt, const QString& title, const QString& defaultAnswer)
{
    bool ok = false;
    const QString answer =
        QInputDialog::getText(m_parent, title, displayText(prompt), QLineEdit::Normal, defaultAnswer, &ok);
    // Cancel gives a null QString; an accepted answer is returned as typed.
    return ok ? answer : QString();
}

QStringList QtDialogs::openFiles(const QString& title, const QString& filter, const QString& startFolder)
{
    // The list is empty when the dialog is cancelled.
    return QFileDialog::getOpenFileNames(m_parent, title, startFolder, filter);
}

QString QtDialogs::browseForFolder(const QString& title, const QString& startFolder)
{
    // ShowDirsOnly hides files, and cancelling gives an empty string.
    return QFileDialog::getExistingDirectory(m_parent, title, startFolder, QFileDialog::ShowDirsOnly);
}

bool QtDialogs::openUrl(const QUrl& url)
{
    // Reports whether the desktop could open the link.
    return QDesktopServices::openUrl(url);
}

} // namespace quillmoor
