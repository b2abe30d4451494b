// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/ErrnoText.h"

#include <cstring>

namespace quillmoor {

namespace {

// strerror_r comes in two forms: the GNU one returns the text, the POSIX one fills the buffer.
[[maybe_unused]] const char* errorText(int result, const char* buffer)
{
    return result == 0 ? buffer : nullptr;
}

[[maybe_unused]] const char* errorText(const char* result, const char*)
{
    return result;
}

} // namespace

QString errnoText(int err)
{
    char buffer[256] = {};
    const char* text = errorText(strerror_r(err, buffer, sizeof buffer), buffer);
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("Unknown error %1").arg(err);
}

} // namespace quillmoor
