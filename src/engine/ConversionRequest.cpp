#include "engine/ConversionRequest.h"

#include <QCoreApplication>
#include <QThread>

namespace quillmoor {

namespace {

constexpr int MaxListed = 20;
constexpr int MaxJobs = 64;

// The lines of one list, at most MaxListed, then how many more.
QString listLines(const QStringList& lines)
{
    QString text = lines.mid(0, MaxListed).join(QLatin1Char('\r'));
    if (lines.size() > MaxListed)
        text += QCoreApplication::translate("EndMessage", "\rand %1 more.").arg(lines.size() - MaxListed);
    return text;
}

} // namespace

IfExists IfExistsFromText(const QString& text)
{
    const QString value = text.trimmed();
    if (value.compare(QLatin1String("Skip"), Qt::CaseInsensitive) == 0)
        return IfExists::Skip;
    if (value.compare(QLatin1String("Overwrite"), Qt::CaseInsensitive) == 0)
        return IfExists::Overwrite;
    return IfExists::Rename;
}

QString IfExistsText(IfExists ifExists)
{
    switch (ifExists) {
    case IfExists::Skip:
        return QStringLiteral("Skip");
    case IfExists::Overwrite:
        return QStringLiteral("Overwrite");
    case IfExists::Rename:
        break;
    }
    return QStringLiteral("Rename");
}

int DefaultJobCount()
{
    return std::clamp(QThread::idealThreadCount(), 1, MaxJobs);
}

int JobCountFromText(const QString& text)
{
    bool ok = false;
    const int jobs = text.trimmed().toInt(&ok);
    return ok && jobs >= 1 && jobs <= MaxJobs ? jobs : DefaultJobCount();
}

QString EndMessage(const QList<FileOutcome>& outcomes, bool stopped)
{
    QStringList renamed, notes, failed;
    int converted = 0;
    for (const FileOutcome& outcome : outcomes) {
        if (outcome.converted) {
            ++converted;
            if (outcome.savedUnderAnotherName)
                renamed.append(QCoreApplication::translate("EndMessage", "%1 as %2")
                                   .arg(outcome.source, outcome.result.section(QLatin1Char('/'), -1)));
            if (!outcome.note.isEmpty())
                notes.append(outcome.source + QStringLiteral(": ") + outcome.note);
            continue;
        }
        QString line = outcome.source + QStringLiteral(": ") + outcome.reason;
        if (!outcome.detail.isEmpty() && outcome.detail != outcome.reason)
            line += QStringLiteral(" (") + outcome.detail + QLatin1Char(')');
        failed.append(line);
    }
    QString text = stopped ? QCoreApplication::translate("EndMessage", "Stopped.")
                           : QCoreApplication::translate("EndMessage", "Done.");
    text += QCoreApplication::translate("EndMessage", "\r%1 of %2 files converted.")
                .arg(converted)
                .arg(outcomes.size());
    if (!renamed.isEmpty())
        text +=
            QCoreApplication::translate("EndMessage", "\r\rSaved under another name:\r") + listLines(renamed);
    if (!notes.isEmpty())
        text += QCoreApplication::translate("EndMessage", "\r\rPlease note:\r") + listLines(notes);
    if (!failed.isEmpty())
        text += QCoreApplication::translate("EndMessage", "\r\rNot converted:\r") + listLines(failed);
    return text;
}

} // namespace quillmoor
