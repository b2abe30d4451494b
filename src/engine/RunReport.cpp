// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/RunReport.h"

#include <QCoreApplication>

namespace quillmoor {

namespace {

// Cap on names per list in the full end message: a list of 25 shows 20 lines and then "and 5
// more."
constexpr int MaxListed = 20;

// The lines of one list, at most MaxListed, then how many more.
QString listLines(const QStringList& lines)
{
    // Lines are joined with carriage returns, the line break every end text uses; mid(0,
    // MaxListed) takes the whole list when it is shorter than the cap.
    QString text = lines.mid(0, MaxListed).join(QLatin1Char('\r'));
    if (lines.size() > MaxListed)
        text += QCoreApplication::translate("EndMessage", "\rand %1 more.").arg(lines.size() - MaxListed);
    return text;
}

// A group of the window's end message: its heading with the count, a few of its names, and how
// many more.
QString summaryGroup(const QString& heading, const QStringList& lines)
{
    // The two leading breaks set the group off as its own paragraph; the heading takes a line of
    // its own, followed by at most SummaryNamesPerGroup names.
    QString text = QStringLiteral("\r\r") + heading + QLatin1Char('\r') +
                   lines.mid(0, SummaryNamesPerGroup).join(QLatin1Char('\r'));
    // With SummaryNamesPerGroup at 3, a group of 1250 names shows three of them and then "and
    // 1,247 more.", the remainder written by groupedNumber.
    if (lines.size() > SummaryNamesPerGroup)
        text += QCoreApplication::translate("EndMessage", "\rand %1 more.")
                    .arg(groupedNumber(lines.size() - SummaryNamesPerGroup));
    return text;
}

QString fileNameOf(const QString& path)
{
    // Keeps what follows the last '/': "a/b/c.mp3" gives "c.mp3", a path without '/' comes back
    // whole, and one ending in '/' gives an empty name.
    return path.section(QLatin1Char('/'), -1);
}

// The outcomes of a run sorted into the groups the end texts list, each file named by its full path
// (the details) or its file name alone (the window's summary, which also leaves out the technical
// detail and counts the files a stop left unstarted instead of listing them).
enum class Naming { FullPaths, FileNames };
// endMessage and endSummary unpack this struct with structured bindings in field order, so both
// bindings must list every field in the same order as here.
struct OutcomeGroups {
    QStringList renamed, notes, failed, skipped, alreadyAtRate, resampled, sameFile;
    qint64 converted = 0;
    qint64 notStarted = 0;
    // Each file already at the rate overwrites it, so it holds the bit rate of the last such file,
    // and the heading shows that one rate for the whole group.
    int rate = 0; // of the files already at the rate
};

// Each outcome goes into exactly one branch: converted, not started (only with file names),
// skipped, other name, or failed. Within the converted branch, one file can appear in several
// lists at once, for example alreadyAtRate and notes.
OutcomeGroups groupOutcomes(const QList<FileOutcome>& outcomes, Naming naming)
{
    const bool fullPaths = naming == Naming::FullPaths;
    OutcomeGroups groups;
    for (const FileOutcome& outcome : outcomes) {
        const QString name = fullPaths ? outcome.source : fileNameOf(outcome.source);
        if (outcome.converted) {
            ++groups.converted;
            if (outcome.alreadyAtRate) {
                groups.alreadyAtRate.append(name);
                groups.rate = outcome.bitRate;
            }
            // Resampled lines are kept once per distinct text, so ten files resampled to 24000 Hz
            // at 144 kbps give one line, while another bit rate at the same sample rate gives a
            // second line.
            if (outcome.resampledTo > 0) {
                const QString line = resampledText(outcome.resampledTo, outcome.bitRate);
                if (!groups.resampled.contains(line))
                    groups.resampled.append(line);
            }
            if (outcome.savedUnderAnotherName)
                groups.renamed.append(QCoreApplication::translate("EndMessage", "%1 as %2")
                                          .arg(name, fileNameOf(outcome.result)));
            if (!outcome.note.isEmpty())
                groups.notes.append(name + QStringLiteral(": ") + outcome.note);
        } else if (!fullPaths && outcome.failure.kind == FailureKind::Stopped) {
            ++groups.notStarted;
        } else if (isSkipped(outcome)) {
            groups.skipped.append(name);
        } else if (isAnotherName(outcome)) {
            // Rows of this group carry the plain reason, never the technical detail.
            groups.sameFile.append(name + QStringLiteral(": ") + plainReason(outcome.failure));
        } else {
            const QString reason = plainReason(outcome.failure);
            const QString& detail = outcome.failure.detail;
            QString line = name + QStringLiteral(": ") + reason;
            // The detail is added only with full paths, and only when it says more than the
            // reason, giving "path: reason (detail)"; a detail equal to the reason would just
            // repeat it.
            if (fullPaths && !detail.isEmpty() && detail != reason)
                line += QStringLiteral(" (") + detail + QLatin1Char(')');
            groups.failed.append(line);
        }
    }
    return groups;
}

// A function-local static, created on first use and shared by setNumberLocale and groupedNumber;
// it holds US English until a locale is set.
QLocale& numberLocale()
{
    // The English texts write numbers as English does ("24,000"), whatever the system's format.
    static QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

} // namespace

void setNumberLocale(const QLocale& locale)
{
    // Assigns through the shared reference, so every later groupedNumber call writes numbers the
    // new way, including those in outcomeText and resampledText.
    numberLocale() = locale;
}

QString groupedNumber(qint64 value)
{
    // Under the starting locale, 24000 gives "24,000".
    return numberLocale().toString(value);
}

QString resampledText(int sampleRate, int bitRate)
{
    // The sample rate goes through groupedNumber but the bit rate does not: 24000 and 144 give
    // "Resampled to 24,000 Hz: 144 kbps exists only at that rate."
    return QCoreApplication::translate("EndMessage", "Resampled to %1 Hz: %2 kbps exists only at that rate.")
        .arg(groupedNumber(sampleRate))
        .arg(bitRate);
}

QString endMessage(const QList<FileOutcome>& outcomes, bool stopped)
{
    // FullPaths naming never counts notStarted, so that binding stays zero here.
    const auto [renamed, notes, failed, skipped, alreadyAtRate, resampled, sameFile, converted, notStarted,
                rate] = groupOutcomes(outcomes, Naming::FullPaths);
    QString text = stopped ? QCoreApplication::translate("EndMessage", "Stopped.")
                           : QCoreApplication::translate("EndMessage", "Done.");
    // %n, which picks the plural, is every outcome minus the other-name rows; %1 is the converted
    // count. Ten outcomes with two other-name rows and seven converted give "7 of 8 files
    // converted."
    text += QCoreApplication::translate("EndMessage", "\r%1 of %n files converted.", nullptr,
                                        int(outcomes.size() - sameFile.size()))
                .arg(converted);
    // Groups follow a fixed order (renamed, already at the rate, resampled, notes, skipped, other
    // names, not converted), and each appears only when it has lines.
    if (!renamed.isEmpty())
        text +=
            QCoreApplication::translate("EndMessage", "\r\rSaved under another name:\r") + listLines(renamed);
    if (!alreadyAtRate.isEmpty())
        text += QCoreApplication::translate("EndMessage", "\r\rAlready at %1 kbps, not encoded again:\r")
                    .arg(rate) +
                listLines(alreadyAtRate);
    // Resampled lines are not capped, since there is only one per distinct rate pair.
    if (!resampled.isEmpty())
        text += QStringLiteral("\r\r") + resampled.join(QLatin1Char('\r'));
    if (!notes.isEmpty())
        text += QCoreApplication::translate("EndMessage", "\r\rPlease note:\r") + listLines(notes);
    if (!skipped.isEmpty())
        text += QCoreApplication::translate("EndMessage",
                                            "\r\rSkipped, a file of that name is already there:\r") +
                listLines(skipped);
    if (!sameFile.isEmpty())
        text += QCoreApplication::translate("EndMessage", "\r\rOther names of files in the list:\r") +
                listLines(sameFile);
    if (!failed.isEmpty())
        text += QCoreApplication::translate("EndMessage", "\r\rNot converted:\r") + listLines(failed);
    return text;
}

QString endSummary(const QList<FileOutcome>& outcomes, bool stopped)
{
    // FileNames naming counts stopped files in notStarted instead of listing them, and it leaves
    // out technical details.
    const auto [renamed, notes, failed, skipped, alreadyAtRate, resampled, sameFile, converted, notStarted,
                rate] = groupOutcomes(outcomes, Naming::FileNames);
    QString text;
    // A stopped run reports converted and not-started counts instead of the "of N files" total.
    if (stopped)
        text = QCoreApplication::translate("EndMessage", "Stopped: %1 converted, %2 not started.")
                   .arg(groupedNumber(converted), groupedNumber(notStarted));
    else
        text = QCoreApplication::translate("EndMessage", "Done.") +
               QCoreApplication::translate("EndMessage", "\r%1 of %n files converted.", nullptr,
                                           int(outcomes.size() - sameFile.size()))
                   .arg(converted);
    // Group counts are grouped like the other numbers, so 1250 names show as "(1,250)".
    auto count = [](const QStringList& lines) {
        return groupedNumber(lines.size());
    };
    if (!renamed.isEmpty())
        text += summaryGroup(
            QCoreApplication::translate("EndMessage", "Saved under another name (%1):").arg(count(renamed)),
            renamed);
    if (!alreadyAtRate.isEmpty())
        text += summaryGroup(
            QCoreApplication::translate("EndMessage", "Already at %1 kbps, not encoded again (%2):")
                .arg(rate)
                .arg(count(alreadyAtRate)),
            alreadyAtRate);
    // As in endMessage, the resampled lines are added whole, without a heading or count.
    if (!resampled.isEmpty())
        text += QStringLiteral("\r\r") + resampled.join(QLatin1Char('\r'));
    if (!notes.isEmpty())
        text += summaryGroup(QCoreApplication::translate("EndMessage", "Please note (%1):").arg(count(notes)),
                             notes);
    if (!skipped.isEmpty())
        text += summaryGroup(
            QCoreApplication::translate("EndMessage", "Skipped, a file of that name is already there (%1):")
                .arg(count(skipped)),
            skipped);
    if (!sameFile.isEmpty())
        text +=
            summaryGroup(QCoreApplication::translate("EndMessage", "Other names of files in the list (%1):")
                             .arg(count(sameFile)),
                         sameFile);
    if (!failed.isEmpty())
        text += summaryGroup(
            QCoreApplication::translate("EndMessage", "Not converted (%1):").arg(count(failed)), failed);
    return text;
}

} // namespace quillmoor
