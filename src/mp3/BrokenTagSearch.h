// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

namespace quillmoor {

// When the file's leading ID3v2 tag is broken (its size runs past the audio or past the end of the
// file), the offset of the first audio frame after it; nothing when the tag is sound or no audio
// can be found. The encoder would otherwise skip the declared size and find no audio at all. The
// file is read once, from its end, in pieces.
std::optional<qint64> audioStartAfterBrokenTag(const QString& path);

} // namespace quillmoor
