// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace quillmoor {

// Why a file does not read as one clean stream of MP3 frames, or could not be read at all. The
// reader only finds it; whoever shows it to the user words it.
struct Mp3Problem {
    enum class Kind : quint8 {
        None,
        FileMissing,          // the path names no file
        NotRegularFile,       // a folder, a named pipe, a device
        CannotOpen,           // error holds the errno
        CannotRead,           // opened, but it could not be read from
        TagRunsPastEnd,       // the leading ID3v2 tag's size runs past the end of the file
        NoAudioFrames,        // no MPEG layer III frame anywhere
        DataBeforeFirstFrame, // bytes: how many bytes stand between the tags and the first frame
        LastFrameCutShort,    // the file ends inside its last frame
        NoFrameAt,            // bytes: where data that is no frame begins
        FreeFormat,           // free-format frames, which have no fixed size
        Mp3InsideWav,         // a WAV file whose audio is an MP3 stream
    };
    Kind kind = Kind::None;
    int error = 0;    // errno, for CannotOpen
    qint64 bytes = 0; // the count or the offset the kind speaks of

    explicit operator bool() const { return kind != Kind::None; }
    bool operator==(const Mp3Problem&) const = default;

    // The problem a failed open of the file reports (ENOENT: missing, EINVAL: no regular file).
    static Mp3Problem ofOpenError(int error);
    // The kind's name, for test and debug output (never shown to the user).
    const char* name() const;
};

} // namespace quillmoor
