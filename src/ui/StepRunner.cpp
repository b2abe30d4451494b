// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/StepRunner.h"

namespace quillmoor {

// A failed step is reported before false is returned, so lastErrorNumber already holds its number
// when the caller sees the result.
bool StepRunner::run(int line, const std::function<void()>& step)
{
    const std::optional<StepFailure> failure = runNumberedStep(line, step);
    if (failure)
        report(*failure);
    return !failure;
}

void StepRunner::report(const StepFailure& failure)
{
    // The number is kept even when there is no reporter, so lastErrorNumber still shows the
    // failure.
    m_lastErrorNumber = failure.errorNumber;
    if (m_reporter)
        m_reporter->showErrorReport(m_tag, failure.line, failure.description);
}

} // namespace quillmoor
