// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/QuillmoorError.h"

#include "base/ErrnoText.h"

#include <cerrno>

namespace quillmoor {

// The description is kept also as UTF-8 in a member, so that the pointer what() returns stays
// valid as long as the error itself.
QuillmoorError::QuillmoorError(int number, QString description)
    : m_number(number), m_description(std::move(description)), m_what(m_description.toUtf8())
{
}

QuillmoorError QuillmoorError::fromErrno(int err, const QString& context)
{
    int number = 75; // path/file access error
    // Any errno not listed here keeps 75; ENOENT with context "a.mp3" gives number 53 and "a.mp3:
    // " followed by the errno's text.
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
    // With an empty context the description is the errno's text alone, with no leading ": ".
    return QuillmoorError(number, context.isEmpty() ? reason : context + QStringLiteral(": ") + reason);
}

} // namespace quillmoor
