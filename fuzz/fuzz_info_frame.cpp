// SPDX-License-Identifier: GPL-3.0-or-later
// The Info frame writer: whatever it accepts, the frame it writes must read back with the same
// frame count and the padding that leaves the music's length.
#include "FuzzSupport.h"

#include "mp3/InfoFrameWriter.h"
#include "mp3/LameTag.h"
#include "mp3/Mp3FrameReader.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    quint32 samples = 0;
    std::memcpy(&samples, data, sizeof samples);
    const QByteArray result = fuzz::bytesOf(data + 4, size - 4);
    const auto written = quillmoor::withInfoFrame(result, samples % (1 << 24));
    if (!written)
        return 0;
    const quillmoor::Mp3Scan scan = quillmoor::readMp3Frames(*written);
    if (!scan.valid || scan.tagFrame != QStringLiteral("Info"))
        abort();
    const auto frame = quillmoor::Mp3FrameHeader::parse(
        reinterpret_cast<const unsigned char*>(written->constData() + scan.firstFrameOffset));
    if (!frame)
        abort();
    const auto info = quillmoor::readGaplessInfo(written->mid(scan.firstFrameOffset, frame->frameLength));
    if (!info || !info->frames || *info->frames != scan.frameCount || !info->padding || !info->tagCrcMatches)
        abort();
    const qint64 announced = scan.frameCount * frame->samplesPerFrame - info->encoderDelay - *info->padding;
    if (announced != samples % (1 << 24))
        abort();
    return 0;
}
