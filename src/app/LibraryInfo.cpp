// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LibraryInfo.h"

#include "app/BatchConversion.h"
#include "engine/Mp3ProblemText.h"
#include "mp3/SourceFacts.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace quillmoor {

namespace {

// Converts to the locale's 8-bit encoding for the terminal and writes the text as given, adding no
// line end.
void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

} // namespace

QString libraryInfoLine(const QString& path)
{
    // readSourceFacts decides the kind of file, and only an MP3 fills the seven measured fields.
    const SourceFacts facts = readSourceFacts(path);
    // Tabs and line ends in a name are escaped with the rest of its control characters, so that
    // every line has its nine fields.
    QStringList fields = {BatchConversion::escapedForTerminal(path)};
    if (facts.isMp3()) {
        // Eight fields follow the path, and the last is an empty reason, so a readable file's line
        // ends with a tab. printLibraryInfo uses that trailing tab to tell readable lines from
        // failed ones.
        fields << (facts.constantBitRate ? QStringLiteral("CBR") : QStringLiteral("VBR"))
               << QString::number(facts.averageKbps, 'f', 1) << QString::number(facts.seconds(), 'f', 3)
               << QString::number(facts.sampleRate) << QString::number(facts.channels)
               << QString::number(facts.tagBytes) << QString::number(facts.audioBytes) << QString();
    } else {
        // A file that is not an MP3 at all gets a fixed reason, and any other unreadable file is
        // described by its problem.
        const QString reason = facts.kind == SourceFacts::Kind::NotMp3
                                   ? QCoreApplication::translate("LibraryInfo", "not an MP3 file")
                                   : mp3ProblemText(facts.problem);
        // Seven empty measure fields keep the reason in the ninth column.
        fields << QString() << QString() << QString() << QString() << QString() << QString() << QString()
               << BatchConversion::escapedForTerminal(reason);
    }
    return fields.join(QLatin1Char('\t'));
}

int printLibraryInfo(const QStringList& paths, std::FILE* out, std::FILE* err)
{
    bool allRead = true;
    QStringList existing;
    for (const QString& path : paths) {
        // A dangling symbolic link still counts as given, so it goes on to gatherFiles instead of
        // being reported missing here.
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
            existing.append(path);
            continue;
        }
        // A missing path is reported and the others still go on, but the exit status becomes 1.
        print(err, QCoreApplication::translate("LibraryInfo", "quillmoor: %1: no such file or folder\n")
                       .arg(BatchConversion::escapedForTerminal(path)));
        allRead = false;
    }
    int namesNotUtf8 = 0;
    // gatherFiles expands folders the way batch mode does and counts the MP3 names it could not
    // take.
    const QStringList files = BatchConversion::gatherFiles(existing, err, &namesNotUtf8);
    if (namesNotUtf8 > 0) {
        print(err,
              QCoreApplication::translate("LibraryInfo",
                                          "quillmoor: %n MP3 file(s) with names that are not valid UTF-8 "
                                          "were left out.\n",
                                          nullptr, namesNotUtf8));
        allRead = false;
    }
    // The header is printed even when no file remains.
    print(out, QStringLiteral(
                   "path\tencoding\tkbps\tseconds\tsample_rate\tchannels\ttag_bytes\taudio_bytes\treason\n"));
    for (const QString& file : files) {
        const QString line = libraryInfoLine(file);
        // A line with a filled reason does not end with a tab. That one failure is enough for exit
        // status 1, while the other lines still print.
        if (!line.endsWith(QLatin1Char('\t')))
            allRead = false;
        print(out, line + QLatin1Char('\n'));
    }
    std::fflush(out);
    return allRead ? 0 : 1;
}

} // namespace quillmoor
