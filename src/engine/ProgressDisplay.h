// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quillmoor {

// The progress bar as the engine drives it: a value (0 to 100 on the window; larger values are
// kept and must not fail) and a text.
class IProgressDisplay {
public:
    virtual ~IProgressDisplay() = default;
    virtual int value() const = 0;
    virtual void setValue(int value) = 0;
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
};

} // namespace quillmoor
