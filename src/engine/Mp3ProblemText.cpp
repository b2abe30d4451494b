// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Mp3ProblemText.h"

#include <QCoreApplication>

#include <system_error>

namespace quillmoor {

// Each kind maps to one translated phrase in the "FileConversion" context; problem.error is read
// only for CannotOpen, and problem.bytes only for the two kinds that show a byte number.
QString mp3ProblemText(const Mp3Problem& problem)
{
    using Kind = Mp3Problem::Kind;
    switch (problem.kind) {
    case Kind::None:
        return {};
    case Kind::FileMissing:
        return QCoreApplication::translate("FileConversion", "the file does not exist");
    case Kind::NotRegularFile:
        return QCoreApplication::translate("FileConversion", "it is not a regular file");
    case Kind::CannotOpen:
        // The errno is worded by the standard library's generic category and converted from the
        // local 8-bit encoding, so EACCES, for example, reads as "Permission denied".
        return QCoreApplication::translate("FileConversion", "the file cannot be read (%1)")
            .arg(QString::fromLocal8Bit(std::generic_category().message(problem.error).c_str()));
    case Kind::CannotRead:
        return QCoreApplication::translate("FileConversion", "the file cannot be read");
    case Kind::TagRunsPastEnd:
        return QCoreApplication::translate("FileConversion", "its ID3v2 tag runs past the end of the file");
    case Kind::NoAudioFrames:
        return QCoreApplication::translate("FileConversion", "it holds no MPEG layer III audio frames");
    case Kind::DataBeforeFirstFrame:
        return QCoreApplication::translate("FileConversion",
                                           "it holds %1 bytes of other data before its first frame")
            .arg(problem.bytes);
    case Kind::LastFrameCutShort:
        return QCoreApplication::translate("FileConversion", "its last frame is cut short");
    case Kind::NoFrameAt:
        return QCoreApplication::translate("FileConversion", "it holds data that is no MP3 frame at byte %1")
            .arg(problem.bytes);
    case Kind::FreeFormat:
        return QCoreApplication::translate("FileConversion",
                                           "free-format MP3 (no fixed frame size) is not supported");
    case Kind::Mp3InsideWav:
        return QCoreApplication::translate("FileConversion", "an MP3 stream inside a WAV file");
    }
    // Reached only for a kind value outside the enumerators, which, like None, yields no text.
    return {};
}

} // namespace quillmoor
