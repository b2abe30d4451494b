// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mp3/Mp3Problem.h"

#include <QString>

namespace quillmoor {

// The plain words for why a file does not read as MP3 frames, as they follow "not converted: " or
// "Cannot be read: "; empty for no problem.
QString mp3ProblemText(const Mp3Problem& problem);

} // namespace quillmoor
