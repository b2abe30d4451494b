// SPDX-License-Identifier: GPL-3.0-or-later
#include "mp3/Id3v2Header.h"

#include <cstring>

namespace quillmoor {

namespace {

// Both parse and parseFooter come here. Header and footer carry the same ten-byte layout, so only
// the three-byte identifier checked first differs.
std::optional<Id3v2Header> parseWith(QByteArrayView bytes, const char* identifier)
{
    if (bytes.size() < Id3v2Header::Length || std::memcmp(bytes.data(), identifier, 3) != 0)
        return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    Id3v2Header header;
    header.version = p[3];
    header.revision = p[4];
    header.flags = p[5];
    header.size = syncSafe32(p + 6);
    // The size above keeps only the low seven bits of each byte, so a set top bit is silently
    // dropped there. This flag records it instead, and isWellFormed then rejects the size.
    header.sizeSyncSafe = ((p[6] | p[7] | p[8] | p[9]) & 0x80) == 0;
    return header;
}

} // namespace

quint32 syncSafe32(const unsigned char* p)
{
    // Each byte gives seven bits: bytes 00 00 02 01 give (2 << 7) | 1 = 257.
    return (quint32(p[0] & 0x7f) << 21) | (quint32(p[1] & 0x7f) << 14) | (quint32(p[2] & 0x7f) << 7) |
           quint32(p[3] & 0x7f);
}

std::optional<Id3v2Header> Id3v2Header::parse(QByteArrayView bytes)
{
    return parseWith(bytes, "ID3");
}

std::optional<Id3v2Header> Id3v2Header::parseFooter(QByteArrayView bytes)
{
    return parseWith(bytes, "3DI");
}

} // namespace quillmoor
