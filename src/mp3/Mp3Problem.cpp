// SPDX-License-Identifier: GPL-3.0-or-later
#include "mp3/Mp3Problem.h"

#include <cerrno>

namespace quillmoor {

// Only ENOENT and EINVAL get kinds of their own; any other errno becomes CannotOpen with the errno
// kept in error, so a caller can still tell the cause.
Mp3Problem Mp3Problem::ofOpenError(int error)
{
    if (error == ENOENT)
        return {Kind::FileMissing};
    // EINVAL is read as the sign that the path is no regular file, so it is reported as
    // NotRegularFile and not as an open error.
    if (error == EINVAL)
        return {Kind::NotRegularFile};
    return {Kind::CannotOpen, error};
}

const char* Mp3Problem::name() const
{
    switch (kind) {
    case Kind::None:
        return "None";
    case Kind::FileMissing:
        return "FileMissing";
    case Kind::NotRegularFile:
        return "NotRegularFile";
    case Kind::CannotOpen:
        return "CannotOpen";
    case Kind::CannotRead:
        return "CannotRead";
    case Kind::TagRunsPastEnd:
        return "TagRunsPastEnd";
    case Kind::NoAudioFrames:
        return "NoAudioFrames";
    case Kind::DataBeforeFirstFrame:
        return "DataBeforeFirstFrame";
    case Kind::LastFrameCutShort:
        return "LastFrameCutShort";
    case Kind::NoFrameAt:
        return "NoFrameAt";
    case Kind::FreeFormat:
        return "FreeFormat";
    case Kind::Mp3InsideWav:
        return "Mp3InsideWav";
    }
    // Reached only for a value that names no enumerator, such as one cast from a stray quint8.
    return "?";
}

} // namespace quillmoor
