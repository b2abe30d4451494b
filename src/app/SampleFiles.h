// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/SettingsKeys.h"
#include "filelist/EventPump.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace quillmoor {

class FileListModel;
class SettingsStore;

// The sample files shipped in the "Samples" folder beside the program. The set is recorded once,
// scrambled, under "Snapshot"; the button later loads the recorded files that still exist.
namespace SampleFiles {

inline const QString ScramblingKey = QStringLiteral("velbrask");
// The question after loading the samples, in English; shown translated in the context below.
inline constexpr char TranslationContext[] = "quillmoor::SampleFiles";
inline constexpr char QuestionText[] = QT_TRANSLATE_NOOP(
    "quillmoor::SampleFiles",
    "Would you like this software to open the folder where these sample files are stored (so that you can "
    "view them before working with them)?");
inline const QString Question = QString::fromUtf8(QuestionText);

QString sampleFolder(const QString& applicationFolder);

// Scrambling works on the UTF-8 bytes of the text; the scrambled bytes are kept one character per
// byte (Latin-1), so every path, whatever its script, unscrambles to what was recorded.
QString scrambleText(const QString& text, const QString& key);
QString unscrambleText(const QString& text, const QString& key);

// Lists the sample folder and stores the scrambled "|" list under "Snapshot" (also when empty). The
// window gets a turn for each file.
void recordSampleList(const QString& applicationFolder, SettingsStore& settings, const EventPump& pumpEvents);
// Appends each recorded path that exists as a normal file and is not yet a row; returns how many.
// The window gets a turn before each recorded path is looked at.
int addRecordedSamples(const SettingsStore& settings, FileListModel& list, const EventPump& pumpEvents);

} // namespace SampleFiles
} // namespace quillmoor
