// SPDX-License-Identifier: GPL-3.0-or-later
// The frame walk over a file's bytes: every input must give a scan, never a crash or a hang.
#include "FuzzSupport.h"

#include "mp3/Mp3FrameReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const quillmoor::Mp3Scan scan = quillmoor::readMp3Frames(fuzz::bytesOf(data, size));
    // What a valid scan promises: frames inside the file, a known first frame.
    if (scan.valid &&
        (scan.firstFrameOffset < 0 || scan.firstFrameOffset >= scan.fileSize || !scan.hasAudio()))
        abort();
    return 0;
}
