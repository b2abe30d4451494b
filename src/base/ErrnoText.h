// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quillmoor {

// The system's text for an errno value, as strerror gives it, safe to call from any thread.
QString errnoText(int err);

} // namespace quillmoor
