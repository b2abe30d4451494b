// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/FileOutcome.h"

#include <QList>
#include <QLocale>
#include <QString>

// The words of a run's end, for the window and the terminal.
namespace quillmoor {

// "24,000": thousands grouped with commas, as the English messages write numbers; once a
// translation has set its language's way of writing numbers, in that way ("24.000" in German).
QString groupedNumber(qint64 value);
// How groupedNumber writes numbers from now on: as `locale` does. Set with the translation, so that
// the English texts keep their commas whatever the system's number format.
void setNumberLocale(const QLocale& locale);
// "Resampled to 24,000 Hz: 144 kbps exists only at that rate."
QString resampledText(int sampleRate, int bitRate);

// The run's end: "Done." or "Stopped.", how many were converted, results saved under another name,
// files already at the rate, the sample rates results were resampled to (once each), files skipped
// because their name was taken, and every file not converted with its reason (at most 20 names per
// list, then "and N more.").
QString endMessage(const QList<FileOutcome>& outcomes, bool stopped);

// The window's end message, short enough for any screen: "Done." and how many were converted, or
// "Stopped:" with how many were converted and how many not started; then each group (saved under
// another name, already at the rate, resampled, notes, skipped, not converted) with its count and
// at most SummaryNamesPerGroup file names. Every file is in the run's details.
constexpr int SummaryNamesPerGroup = 3;
QString endSummary(const QList<FileOutcome>& outcomes, bool stopped);

} // namespace quillmoor
