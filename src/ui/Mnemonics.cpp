// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Mnemonics.h"
#include "ui/ObjectNames.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeySequence>

namespace quillmoor {

// Built once, on the first call, as a function-local static, so the pointers that findMnemonic
// returns stay valid for the rest of the run. Each letter is kept untranslated, with its control
// as disambiguation, and key() translates it on each call. The eleven letters all differ, and only
// the output-folder button has a spoken name.
const QList<Mnemonic>& mnemonicTable()
{
    // m_startButton's letter must stand in both "Start Converting" and "Stop Converting".
    static const QList<Mnemonic> table = {
        {ObjectName::HelpButton, QT_TRANSLATE_NOOP3("quillmoor::Mnemonic", "H", "Help"), {}},
        {ObjectName::AddFilesButton, QT_TRANSLATE_NOOP3("quillmoor::Mnemonic", "A", "Add MP3 File(s)"), {}},
        {ObjectName::AddFolderButton,
         QT_TRANSLATE_NOOP3("quillmoor::Mnemonic", "I", "Add All MP3 File(s) In Folder"),
         {}},
        {ObjectName::ClearListButton, QT_TRANSLATE_NOOP3("quillmoor::Mnemonic", "C", "Clear List"), {}},
        {ObjectName::SamplesButton,
         QT_TRANSLATE_NOOP3("quillmoor::Mnemonic", "L", "Load Sample/Example Files"),
         {}},
        {ObjectName::BitRateFrame, QT_TRANSLATE_NOOP3("quillmoor::Mnemonic", "K", "Kilobits Per Second"), {}},
        {ObjectName::SaveOptionFrame, QT_TRANSLATE_NOOP3("quillmoor::Mnemonic", "O", "Save Option"), {}},
        {ObjectName::SaveToFolderOption,
         QT_TRANSLATE_NOOP3("quillmoor::Mnemonic", "T", "Save results to this folder:"),
         {}},
        {ObjectName::SaveBesideOriginalOption,
         QT_TRANSLATE_NOOP3("quillmoor::Mnemonic", "R", "Save results in folder of original file"),
         {}},
        {ObjectName::OutputFolderButton,
         QT_TRANSLATE_NOOP3("quillmoor::Mnemonic", "F", "... (choose output folder)"),
         QString::fromUtf8(QT_TRANSLATE_NOOP("quillmoor::MainWindow", "Choose output folder"))},
        {ObjectName::StartButton,
         QT_TRANSLATE_NOOP3("quillmoor::Mnemonic", "S", "Start Converting / Stop Converting"),
         {}},
    };
    return table;
}

QChar Mnemonic::key() const
{
    const QString translated =
        QCoreApplication::translate("quillmoor::Mnemonic", letter.source, letter.control);
    // With no translation installed, Qt returns the source, so Help gets "H". An empty translation
    // gives a null QChar, which markMnemonic treats as no letter.
    return translated.isEmpty() ? QChar() : translated.front();
}

const Mnemonic* findMnemonic(const QString& objectName)
{
    // A linear search where the first equal name wins. A control with no entry, such as the
    // output-folder frame, gets nullptr and so an unmarked caption.
    for (const Mnemonic& entry : mnemonicTable())
        if (entry.objectName == objectName)
            return &entry;
    return nullptr;
}

QString markMnemonic(const QString& caption, QChar letter)
{
    QString escaped = caption;
    // Doubling comes before the marker is inserted, or the marker would be doubled too: "Save &
    // Load" becomes "Save && Load", which shows one "&".
    escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
    if (letter.isNull())
        return escaped;
    auto matches = [&](qsizetype i) {
        return escaped[i].toCaseFolded() == letter.toCaseFolded();
    };
    qsizetype at = -1;
    // First pass: a match at the start or after a non-alphanumeric character. For "Add All MP3
    // File(s) In Folder" with "I", the "i" of "File" follows "l" and is skipped, so the marker
    // goes before "In".
    for (qsizetype i = 0; i < escaped.size() && at < 0; ++i)
        if (matches(i) && (i == 0 || !escaped[i - 1].isLetterOrNumber()))
            at = i;
    // Second pass, only when the first found nothing: any match, e.g. "l" in "Clear" at index 1.
    // "..." holds no "F", so at stays -1 and nothing is inserted.
    for (qsizetype i = 0; i < escaped.size() && at < 0; ++i)
        if (matches(i))
            at = i;
    if (at >= 0)
        escaped.insert(at, QLatin1Char('&'));
    return escaped;
}

QString stripMnemonic(const QString& caption)
{
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // "Save &&&Load" yields "Save &Load", and a lone "&" at the very end is dropped.
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&'))
                ++i; // "&&" shows one "&"
            else
                continue;
        }
        plain.append(caption[i]);
    }
    return plain;
}

void setButtonCaption(QAbstractButton* button, const QString& caption)
{
    const Mnemonic* entry = findMnemonic(button->objectName());
    const QString marked = markMnemonic(caption, entry ? entry->key() : QChar());
    // setText grabs the caption's own mnemonic as the button's shortcut (none when unmarked).
    button->setText(marked);
    // When markMnemonic found no letter, as with "...", the marked caption holds no mnemonic, so
    // the letter becomes an explicit Alt shortcut instead.
    if (entry && QKeySequence::mnemonic(marked).isEmpty())
        button->setShortcut(QKeySequence(QStringLiteral("Alt+") + entry->key()));
    // The spoken name is translated in the MainWindow context it was marked under. Otherwise a
    // screen reader hears the caption as passed in, without the marker.
    button->setAccessibleName(
        entry && !entry->spokenName.isEmpty()
            ? QCoreApplication::translate("quillmoor::MainWindow", entry->spokenName.toUtf8().constData())
            : caption);
}

void setFrameCaption(QGroupBox* frame, const QString& caption)
{
    const Mnemonic* entry = findMnemonic(frame->objectName());
    frame->setTitle(markMnemonic(caption, entry ? entry->key() : QChar()));
}

} // namespace quillmoor
