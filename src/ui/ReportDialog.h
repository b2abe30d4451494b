// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace quillmoor {

// A message with an OK button and a "Show Details..." button that shows every line of the details.
// It never grows past its screen's available area: the message scrolls when it must, the details
// always scroll, and the box can be resized. The texts can be selected and copied. With an action
// caption, one more button of that caption closes the box and says so in actionChosen().
class ReportDialog : public QDialog {
    Q_OBJECT
public:
    ReportDialog(QWidget* parent, const QString& title, const QString& text, const QString& details,
                 bool warning, const QString& actionCaption = QString());

    QLabel* message() const { return m_message; }
    QPlainTextEdit* details() const { return m_details; }
    QPushButton* detailsButton() const { return m_detailsButton; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* actionButton() const { return m_actionButton; } // null without an action caption
    bool actionChosen() const { return m_actionChosen; }

    void setDetailsShown(bool shown);

private:
    // The screen's available area, less the frame the window manager adds.
    QSize room() const;
    // Moves the box back onto its screen where it grew past an edge.
    void keepOnScreen();

    QLabel* m_message = nullptr;
    QPlainTextEdit* m_details = nullptr;
    QPushButton* m_detailsButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_actionButton = nullptr;
    bool m_actionChosen = false;
    int m_detailsWidth = 0; // wide enough for the longest line, as far as the screen allows
};

} // namespace quillmoor
