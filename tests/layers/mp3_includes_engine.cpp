// SPDX-License-Identifier: GPL-3.0-or-later
// Built only by the layers test, which expects it not to compile: the MP3 format sees no engine header.
#include "engine/ConversionRequest.h"
#include "mp3/Mp3FrameReader.h"
