// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mp3/SourceFacts.h"

#include <QString>

namespace quillmoor {

// The size a source's result will have at a bit rate: the frames the encoder writes for the music
// (resampled where the rate needs it) at that rate, its Info frame, and the source's tags. A source
// already at the rate that is copied unchanged keeps its size; a file that is no MP3 file makes
// none (0).
qint64 estimatedResultBytes(const SourceFacts& facts, int bitRate, bool reencodeSameRate = false);

// "412 MB", "1.2 GB", "830 kB": a size as the messages give it, in the language's digits.
QString roundedSizeText(qint64 bytes);

} // namespace quillmoor
