// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mp3/SourceFacts.h"

#include <QString>

namespace quillmoor {

// A source's facts as its Source cell shows them: "VBR, about 187 kbps, 3:45", "CBR 128 kbps, 3:45",
// "Not an MP3 file" or "Cannot be read: <reason>".
QString sourceSummary(const SourceFacts& facts);

// A length as the list shows it: "3:45", "1:02:03".
QString lengthText(double seconds);

} // namespace quillmoor
