// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/StepRunner.h"

#include "engine/QuillmoorError.h"

#include <QCoreApplication>
#include <exception>

namespace quillmoor {

// Any exception is caught. A QuillmoorError keeps its own number and description; anything else
// gets 51 with the exception's text or a fixed text. One report then goes to the reporter when
// there is one, and the result is false. A later step that succeeds leaves m_lastErrorNumber as it
// was.
bool StepRunner::run(int line, const std::function<void()>& step)
{
    QString description;
    try {
        step();
        return true;
    } catch (const QuillmoorError& e) {
        m_lastErrorNumber = e.number();
        description = e.description();
    } catch (const std::exception& e) {
        m_lastErrorNumber = 51; // internal error
        description = QString::fromLocal8Bit(e.what());
    } catch (...) {
        m_lastErrorNumber = 51;
        description = QCoreApplication::translate("StepRunner", "Unknown failure");
    }
    if (m_reporter)
        m_reporter->showErrorReport(m_tag, line, description);
    return false;
}

} // namespace quillmoor
