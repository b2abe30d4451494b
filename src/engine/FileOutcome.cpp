// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/FileOutcome.h"

namespace quillmoor {

// A skip is known by its failure kind alone, and only when the file was not converted; a converted
// outcome never counts as skipped, whatever kind its failure still holds.
bool isSkipped(const FileOutcome& outcome)
{
    return !outcome.converted && outcome.failure.kind == FailureKind::NameTaken;
}

bool isAnotherName(const FileOutcome& outcome)
{
    const FailureKind kind = outcome.failure.kind;
    return !outcome.converted && (kind == FailureKind::ListedTwice || kind == FailureKind::SameFileLinked ||
                                  kind == FailureKind::SameFileHardLinked);
}

// Any other unconverted outcome is a failure, including one whose failure kind is none of those
// tested here.
bool wentWell(const FileOutcome& outcome)
{
    return outcome.converted || isSkipped(outcome) || isAnotherName(outcome);
}

} // namespace quillmoor
