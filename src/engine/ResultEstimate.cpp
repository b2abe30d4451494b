// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ResultEstimate.h"

#include "engine/EncoderCommand.h"
#include "mp3/ExactLength.h"
#include "mp3/InfoFrameWriter.h"

#include <QLocale>

namespace quillmoor {

qint64 estimatedResultBytes(const SourceFacts& facts, int bitRate, bool reencodeSameRate)
{
    if (!facts.isMp3() || bitRate <= 0 || facts.sampleRate <= 0)
        return 0;
    const std::optional<int> resampled = outputSampleRateFor(bitRate, facts.sampleRate);
    if (facts.constantBitRate && facts.bitRate == bitRate && !resampled && !reencodeSameRate)
        return facts.fileSize; // copied as it is
    const int sampleRate = resampled.value_or(facts.sampleRate);
    const qint64 frameSamples = sampleRate >= 32000 ? 1152 : 576;
    const qint64 music = resultMusicSamples({facts.sampleRate, 0, facts.musicSamples}, resampled);
    // libmp3lame writes the fewest frames that hold its delay, the music and its least padding.
    const qint64 frames = (LameEncoderDelay + music + LameMinimumPadding + frameSamples - 1) / frameSamples;
    // A frame holds samples/8 bytes per bit per second; the padding bytes make up the fraction.
    const qint64 audio = frames * frameSamples * bitRate * 125 / sampleRate;
    const MpegVersion version = mpegVersionOfSampleRate(sampleRate).value_or(MpegVersion::Mpeg1);
    const int infoFrame = infoFrameLength(version, bitRate, sampleRate, facts.channels);
    // The tags move over without the padding of the leading one.
    return audio + infoFrame + facts.tagBytes - facts.tagPadding;
}

QString roundedSizeText(qint64 bytes)
{
    // Decimal units, as file managers on this system count them; a decimal only below 10 units.
    qint64 unit = 1;
    while (unit < 1'000'000'000'000 && bytes >= unit * 1000)
        unit *= 1000;
    const int decimals = unit > 1 && bytes < 10 * unit ? 1 : 0;
    return QLocale().formattedDataSize(bytes, decimals, QLocale::DataSizeSIFormat);
}

} // namespace quillmoor
