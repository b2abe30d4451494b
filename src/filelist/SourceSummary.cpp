// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/SourceSummary.h"

#include "engine/Mp3ProblemText.h"

#include <QCoreApplication>

#include <cmath>

namespace quillmoor {

QString lengthText(double seconds)
{
    // Rounded to the nearest second, negatives as zero: 59.5 gives 60, shown as "1:00", and 3723.4
    // gives 3723, "1:02:03".
    const qint64 whole = qint64(std::llround(std::max(0.0, seconds)));
    const QLatin1Char zero('0');
    // Hours appear only from 3600 seconds on, with minutes and seconds padded to two digits.
    if (whole >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(whole / 3600)
            .arg(whole / 60 % 60, 2, 10, zero)
            .arg(whole % 60, 2, 10, zero);
    // Under an hour minutes are not padded: 0 seconds is "0:00", 225 is "3:45".
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, zero);
}

QString sourceSummary(const SourceFacts& facts)
{
    switch (facts.kind) {
    case SourceFacts::Kind::NotMp3:
        return QCoreApplication::translate("SourceFacts", "Not an MP3 file");
    case SourceFacts::Kind::Unreadable:
        return QCoreApplication::translate("SourceFacts", "Cannot be read: %1")
            .arg(mp3ProblemText(facts.problem));
    case SourceFacts::Kind::Mp3:
        break;
    }
    // CBR shows the stored bit rate as is; VBR rounds the average, so 187.4 kbps reads "about 187
    // kbps".
    if (facts.constantBitRate)
        return QCoreApplication::translate("SourceFacts", "CBR %1 kbps, %2")
            .arg(facts.bitRate)
            .arg(lengthText(facts.seconds()));
    return QCoreApplication::translate("SourceFacts", "VBR, about %1 kbps, %2")
        .arg(qRound(facts.averageKbps))
        .arg(lengthText(facts.seconds()));
}

} // namespace quillmoor
