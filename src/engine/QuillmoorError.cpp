// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/QuillmoorError.h"

#include <cerrno>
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

QuillmoorError::QuillmoorError(int number, QString description)
    : m_number(number), m_description(std::move(description)), m_what(m_description.toUtf8())
{
}

QuillmoorError QuillmoorError::fromErrno(int err, const QString& context)
{
    int number = 75; // path/file access error
    switch (err) {
    case ENOENT:
        number = ErrorNumber::FileNotFound;
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        number = ErrorNumber::PermissionDenied;
        break;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        number = ErrorNumber::PathNotFound;
        break;
    case ENOSPC:
        number = 61; // disk full
        break;
    default:
        break;
    }
    const QString reason = errnoText(err);
    return QuillmoorError(number, context.isEmpty() ? reason : context + QStringLiteral(": ") + reason);
}

} // namespace quillmoor
