// SPDX-License-Identifier: GPL-3.0-or-later
#include "mp3/BrokenTagSearch.h"

#include "base/RegularFile.h"
#include "base/UniqueFd.h"
#include "mp3/ByteWindow.h"
#include "mp3/Id3v2Header.h"
#include "mp3/Mp3FrameReader.h"

#include <algorithm>
#include <array>
#include <fcntl.h>
#include <sys/stat.h>

namespace quillmoor {

std::optional<qint64> audioStartAfterBrokenTag(const QString& path)
{
    const UniqueFd file(openRegularFile(path, O_RDONLY));
    const int fd = file.get();
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    const qint64 size = ::fstat(fd, &st) == 0 ? qint64(st.st_size) : -1;
    unsigned char head[Id3v2Header::Length];
    if (size < Id3v2Header::Length || !readAt(fd, head, Id3v2Header::Length, 0))
        return std::nullopt;
    const std::optional<Id3v2Header> tag = Id3v2Header::parse(QByteArrayView(head, Id3v2Header::Length));
    if (!tag)
        return std::nullopt;
    const qint64 declaredEnd = tag->lengthWithoutFooter();
    unsigned char atEnd[4];
    if (declaredEnd + 4 <= size && readAt(fd, atEnd, 4, declaredEnd) && Mp3FrameHeader::parse(atEnd))
        return std::nullopt; // the tag is sound: audio starts where it says

    // One pass from the end: reaches(at) tells whether a chain of frames of one stream starting at
    // `at` runs to the end of the file (its last frame may be cut short) or to a trailing tag. A
    // frame is never longer than 1441 bytes, so the answers for the positions just after `at` are
    // all that is kept, in a ring; the file is read in pieces, each with enough of the next one to
    // see a whole frame and what follows it.
    constexpr qint64 Piece = 1 << 20;
    constexpr qint64 Ring = 4096;
    constexpr qint64 Overlap = 2048;
    std::array<bool, Ring> reaches{};
    ByteWindow bytes(fd, size);
    qint64 pieceStart = size;
    auto headerAt = [&](qint64 at) -> std::optional<Mp3FrameHeader> {
        const unsigned char* p = bytes.at(at, 4);
        return p ? Mp3FrameHeader::parse(p) : std::nullopt;
    };
    std::optional<qint64> found;
    for (qint64 at = size - 4; at >= 10; --at) {
        if (at < pieceStart) {
            pieceStart = std::max<qint64>(0, at + 1 - Piece);
            if (!bytes.load(pieceStart, pieceStart + Piece + Overlap))
                return std::nullopt;
        }
        bool& here = reaches[size_t(at % Ring)];
        here = false;
        const std::optional<Mp3FrameHeader> header = headerAt(at);
        if (!header || header->frameLength >= Overlap - 16)
            continue;
        const qint64 next = at + header->frameLength;
        if (next >= size || bytes.matches(next, "TAG") || bytes.matches(next, "APETAGEX") ||
            bytes.matches(next, "LYRICSBEGIN")) {
            here = true;
            continue;
        }
        const bool nextReaches = reaches[size_t(next % Ring)];
        const std::optional<Mp3FrameHeader> following = headerAt(next);
        here = nextReaches && following && following->version == header->version &&
               following->sampleRate == header->sampleRate;
        // The first frame confirmed by the one after it from which the rest reads as audio.
        if (here && next + 4 <= size)
            found = at;
    }
    return found;
}

} // namespace quillmoor
