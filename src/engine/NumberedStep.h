// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace quillmoor {

// A numbered step that failed unexpectedly: its line, the program's error number and the
// description, as the error report shows them.
struct StepFailure {
    int line = 0;
    int errorNumber = 0;
    QString description;
};

// Runs one numbered step, catching whatever it throws: nothing when it completed, else its failure.
// A step that throws may already have set some of the values it was to give: a caller that must not
// go on with half a result leaves the values of a failed step alone.
std::optional<StepFailure> runNumberedStep(int line, const std::function<void()>& step);

} // namespace quillmoor
