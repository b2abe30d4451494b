// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/ConversionRequest.h"
#include "engine/Failure.h"

#include <QString>
#include <optional>

namespace quillmoor {

// What became of one file of a run.
struct FileOutcome {
    int index = -1; // the file's position in the run's request, from 0
    QString source;
    QString result;      // the name the result was saved under, when converted
    QString commandLine; // empty when the file stopped before its command was built
    bool converted = false;
    bool savedUnderAnotherName = false; // the result's own name was taken
    Failure failure;                    // why not, when not converted (worded by plainReason)
    QString note;                       // something the user should know about a converted file
    int bitRate = 0;                    // the run's, kbps
    bool alreadyAtRate = false; // converted without the encoder: copied, or the original left as it is
    int resampledTo = 0;        // Hz, when the rate needed another sample rate than the source's
    std::optional<PlacedResult> placed; // a result written by this run, as it was when placed
};

// A file left alone because its result's name was taken (IfExists Skip): not a failure.
bool isSkipped(const FileOutcome& outcome);
// Another name of a file converted under its first name in the same run.
bool isAnotherName(const FileOutcome& outcome);
// Converted, skipped by choice, or converted under another name: nothing went wrong for it.
bool wentWell(const FileOutcome& outcome);

} // namespace quillmoor
