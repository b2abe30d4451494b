// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace quillmoor {

// Lets the window process its pending events in the middle of long work. The core never pumps by
// itself: the window hands it this callback, so the places where re-entry can happen are named.
using EventPump = std::function<void()>;

inline void pump(const EventPump& p)
{
    if (p)
        p();
}

} // namespace quillmoor
