// SPDX-License-Identifier: GPL-3.0-or-later
// The LAME/Xing/VBRI header reader on a first frame's bytes.
#include "FuzzSupport.h"

#include "mp3/LameTag.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto info = quillmoor::readGaplessInfo(fuzz::bytesOf(data, size));
    if (info && (info->encoderDelay < 0 || (info->padding && *info->padding < 0)))
        abort();
    return 0;
}
