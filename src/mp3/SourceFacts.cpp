// SPDX-License-Identifier: GPL-3.0-or-later
#include "mp3/SourceFacts.h"

#include "base/RegularFile.h"
#include "mp3/ExactLength.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace quillmoor {

QString lengthText(double seconds)
{
    const qint64 whole = qint64(std::llround(std::max(0.0, seconds)));
    const QLatin1Char zero('0');
    if (whole >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(whole / 3600)
            .arg(whole / 60 % 60, 2, 10, zero)
            .arg(whole % 60, 2, 10, zero);
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, zero);
}

QString SourceFacts::summary() const
{
    switch (kind) {
    case Kind::NotMp3:
        return QCoreApplication::translate("SourceFacts", "Not an MP3 file");
    case Kind::Unreadable:
        return QCoreApplication::translate("SourceFacts", "Cannot be read: %1").arg(reason);
    case Kind::Mp3:
        break;
    }
    if (constantBitRate)
        return QCoreApplication::translate("SourceFacts", "CBR %1 kbps, %2")
            .arg(bitRate)
            .arg(lengthText(seconds()));
    return QCoreApplication::translate("SourceFacts", "VBR, about %1 kbps, %2")
        .arg(qRound(averageKbps))
        .arg(lengthText(seconds()));
}

SourceFacts unreadableSourceFacts(int error)
{
    SourceFacts facts;
    facts.kind = SourceFacts::Kind::Unreadable;
    // The run's own words for the same failures.
    facts.reason = error == ENOENT ? QCoreApplication::translate("FileConversion", "the file does not exist")
                   : error == EINVAL
                       ? QCoreApplication::translate("FileConversion", "it is not a regular file")
                       : QCoreApplication::translate("FileConversion", "the file cannot be read (%1)")
                             .arg(QString::fromLocal8Bit(std::generic_category().message(error).c_str()));
    return facts;
}

SourceFacts sourceFactsOf(const Mp3Scan& scan)
{
    SourceFacts facts;
    facts.fileSize = scan.fileSize;
    if (scan.freeFormat) {
        facts.kind = SourceFacts::Kind::Unreadable;
        facts.reason = QCoreApplication::translate("FileConversion",
                                                   "free-format MP3 (no fixed frame size) is not supported");
        return facts;
    }
    if (!scan.hasAudio() || scan.mp3InsideWav) {
        facts.kind = SourceFacts::Kind::NotMp3;
        facts.reason = scan.mp3InsideWav
                           ? QCoreApplication::translate("FileConversion", "an MP3 stream inside a WAV file")
                           : scan.problem;
        return facts;
    }
    facts.kind = SourceFacts::Kind::Mp3;
    facts.fromHeader = scan.fromTagFrame;
    facts.constantBitRate =
        scan.fromTagFrame ? scan.tagFrame == QLatin1String("Info") : scan.isConstantBitRate();
    facts.bitRate = scan.bitRates.isEmpty() ? 0 : scan.bitRates.first();
    facts.sampleRate = scan.sampleRate;
    facts.channels = scan.channels;
    facts.samplesPerFrame = scan.version == MpegVersion::Mpeg1 ? 1152 : 576;
    facts.audioFrames = scan.frameCount;
    facts.musicSamples = musicSpanOf(scan, scan.tagFrameBytes).length;
    facts.audioBytes = scan.audioEnd - scan.firstFrameOffset;
    qint64 trailing = 0;
    for (const TrailingTag& tag : scan.trailingTags)
        trailing += tag.length;
    facts.tagBytes = scan.leadingTagEnd + trailing;
    facts.tagPadding = scan.leadingTagPadding;
    // The rate of the frames that carry audio: the tag frame is left out.
    const qint64 frameBytes = scan.audioEnd - scan.firstAudioFrameOffset;
    const double frameSeconds = double(scan.frameCount) * facts.samplesPerFrame / scan.sampleRate;
    facts.averageKbps = frameSeconds > 0 ? double(frameBytes) * 8 / frameSeconds / 1000 : 0;
    if (facts.constantBitRate && scan.fromTagFrame)
        facts.averageKbps = facts.bitRate;
    return facts;
}

SourceFacts readSourceFacts(QIODevice& device, FactsReading reading)
{
    return sourceFactsOf(reading == FactsReading::EveryFrame ? readMp3Frames(device)
                                                             : readMp3Headers(device));
}

SourceFacts readSourceFacts(const QString& path, FactsReading reading)
{
    QFile file;
    if (const int err = openRegularFileForReading(path, file))
        return unreadableSourceFacts(err);
    return readSourceFacts(file, reading);
}

} // namespace quillmoor
