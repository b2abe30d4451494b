// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/NumberedStep.h"
#include "ui/ErrorReport.h"

#include <QString>
#include <functional>

namespace quillmoor {

// Runs the numbered steps of a reporting procedure: a step that throws shows one report with its
// line number and the procedure goes on with its next step. A step that throws may already have set
// some of the values it was to give: a caller that must not go on with half a result checks what
// run() returns and leaves the values of a failed step alone.
class StepRunner {
public:
    StepRunner(IErrorReporter* reporter, QString tag) : m_reporter(reporter), m_tag(std::move(tag)) {}

    // Returns true when the step completed.
    bool run(int line, const std::function<void()>& step);
    // Shows the report of a step that failed elsewhere (a helper's numbered step) as this procedure's.
    void report(const StepFailure& failure);

    // Error number of the last failed step (0 when none failed).
    int lastErrorNumber() const { return m_lastErrorNumber; }
    const QString& tag() const { return m_tag; }

private:
    IErrorReporter* m_reporter;
    QString m_tag;
    int m_lastErrorNumber = 0;
};

} // namespace quillmoor
