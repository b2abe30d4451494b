// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/NumberedStep.h"

#include "engine/QuillmoorError.h"

#include <QCoreApplication>
#include <exception>

namespace quillmoor {

namespace {
// The number for any failure that is not a QuillmoorError; that error brings its own.
constexpr int InternalError = 51;
} // namespace

// Nullopt when the step returns; otherwise the step's line paired with a number and text.
// QuillmoorError is caught first, so that its own number is what is reported.
std::optional<StepFailure> runNumberedStep(int line, const std::function<void()>& step)
{
    try {
        step();
        return std::nullopt;
    } catch (const QuillmoorError& e) {
        return StepFailure{line, e.number(), e.description()};
    } catch (const std::exception& e) {
        return StepFailure{line, InternalError, QString::fromLocal8Bit(e.what())};
    } catch (...) {
        return StepFailure{line, InternalError, QCoreApplication::translate("StepRunner", "Unknown failure")};
    }
}

} // namespace quillmoor
