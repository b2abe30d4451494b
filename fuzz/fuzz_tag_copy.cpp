// SPDX-License-Identifier: GPL-3.0-or-later
// The tag copy and the search for audio after a broken tag, on files made of the input: the first
// two bytes say where the source ends and the result begins.
#include "FuzzSupport.h"

#include "mp3/BrokenTagSearch.h"
#include "mp3/Mp3FrameReader.h"
#include "mp3/TagCopier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t split = std::min<size_t>(size - 2, (size_t(data[0]) << 8 | data[1]) * 4);
    const QByteArray source = fuzz::bytesOf(data + 2, split);
    const QByteArray result = fuzz::bytesOf(data + 2 + split, size - 2 - split);
    const QString sourcePath = fuzz::writeScratch(QStringLiteral("source.mp3"), source);
    const QString resultPath = fuzz::writeScratch(QStringLiteral("result.mp3"), result);
    const auto start = quillmoor::audioStartAfterBrokenTag(sourcePath);
    if (start && (*start < 0 || *start >= source.size()))
        abort();
    // The rewritten length frames need the result's audio: take it from the result as the run does.
    const quillmoor::Mp3Scan scan = quillmoor::readMp3Frames(result);
    int writeError = 0;
    quillmoor::copyTags(sourcePath, resultPath, quillmoor::ResultAudio::of(scan, scan.frameCount * 1152 / 2),
                        &writeError);
    return 0;
}
