// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/FileConversion.h"

#include <QString>
#include <atomic>

namespace quillmoor {

// Gives the complete temporary result its mode, puts it on the disk and gives it its final name:
// in place of its own original (only while that is still the file that was read), or, elsewhere,
// a name free at that moment (see finishFile). Nothing is placed once `cancelled` is set.
// `resultNote` is added to the finished file's note when it is placed.
void placeComplete(const FinishInput& input, FinishedFile& finished, const QString& resultNote,
                   const std::atomic<bool>& cancelled);

} // namespace quillmoor
