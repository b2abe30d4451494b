// SPDX-License-Identifier: GPL-3.0-or-later
// Built only by the layers test, which expects it not to compile: the base layer sees no MP3 header.
#include "base/UniqueFd.h"
#include "mp3/SourceFacts.h"
