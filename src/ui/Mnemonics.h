// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QList>
#include <QString>

class QAbstractButton;
class QGroupBox;

namespace quillmoor {

// The window's Alt+letter shortcuts, one letter per control, kept in this one table so that no two
// controls share a letter. A caption is set through the functions below, which mark the control's
// letter in it; "Start Converting" keeps its letter when it reads "Stop Converting".
struct Mnemonic {
    QString objectName;
    // The English letter, with the control it belongs to as its disambiguation: each language picks
    // letters of its own captions ("Aide" has no H), so the letter is translated like a caption.
    struct Letter {
        const char* source;
        const char* control;
    } letter;
    // What a screen reader calls the control when that is not its caption (the "..." button), in
    // English: it is translated where it is set.
    QString spokenName;

    // The letter in the language in use.
    QChar key() const;
};
const QList<Mnemonic>& mnemonicTable();
// The table's entry for a control, or nullptr.
const Mnemonic* findMnemonic(const QString& objectName);

// The caption with "&" before its letter: the first word that begins with the letter, else the
// letter's first occurrence (either letter case). An "&" already in the caption is doubled, so it
// shows as itself. A caption without the letter is returned unmarked.
QString markMnemonic(const QString& caption, QChar letter);
// The caption as shown and as spoken: without the marking "&" (a doubled "&&" shows one "&").
QString stripMnemonic(const QString& caption);

// Sets a push button's or option button's caption with its letter marked, and its accessible name
// to the caption as spoken. A caption that holds no letter (the "..." button) gets the letter as
// the button's shortcut instead, so that it too is reached, and announced, with a key.
void setButtonCaption(QAbstractButton* button, const QString& caption);
// Sets a frame's title with its letter marked; the window decides which control its key focuses.
void setFrameCaption(QGroupBox* frame, const QString& caption);

} // namespace quillmoor
