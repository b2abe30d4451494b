#pragma once

#include "engine/ErrorReport.h"

#include <QString>
#include <functional>

namespace quillmoor {

// Runs the numbered steps of a reporting procedure: a step that throws shows one report with its
// line number and the procedure goes on with its next step. A step assigns its results only at its
// end, so a failed step leaves every value it was to set as it was.
class StepRunner {
public:
    StepRunner(IErrorReporter* reporter, QString tag) : m_reporter(reporter), m_tag(std::move(tag)) {}

    // Returns true when the step completed.
    bool run(int line, const std::function<void()>& step);

    // Error number of the last failed step (0 when none failed).
    int lastErrorNumber() const { return m_lastErrorNumber; }
    const QString& tag() const { return m_tag; }

private:
    IErrorReporter* m_reporter;
    QString m_tag;
    int m_lastErrorNumber = 0;
};

} // namespace quillmoor
