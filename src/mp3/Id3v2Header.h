// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <optional>

namespace quillmoor {

// The ten bytes that open an ID3v2 tag ("ID3") or close one that has a footer ("3DI"): version,
// flags and the sync-safe size of what lies between header and footer.
struct Id3v2Header {
    static constexpr int Length = 10;

    int version = 0; // the major version: 2, 3 or 4 in a tag that can be read
    int revision = 0;
    unsigned char flags = 0;
    // The size the four size bytes give, seven bits of each (the bit above them is left out).
    qint64 size = 0;
    // Every size byte leaves its top bit clear, as a sync-safe size must.
    bool sizeSyncSafe = false;

    bool unsynchronised() const { return flags & 0x80; }
    bool hasExtendedHeader() const { return flags & 0x40; }
    bool experimental() const { return flags & 0x20; }
    bool hasFooter() const { return flags & 0x10; }
    // Neither version nor revision is 0xFF and the size is sync-safe: the tag's size can be trusted
    // to skip it.
    bool isWellFormed() const { return version != 0xFF && revision != 0xFF && sizeSyncSafe; }
    // The tag's length from its first byte to the end of what its size covers (a footer not counted).
    qint64 lengthWithoutFooter() const { return Length + size; }

    // The header at the start of bytes, or nothing when they are fewer than ten or do not start
    // with "ID3".
    static std::optional<Id3v2Header> parse(QByteArrayView bytes);
    // The same for a footer ("3DI").
    static std::optional<Id3v2Header> parseFooter(QByteArrayView bytes);
};

// A sync-safe number: seven bits of each of the four bytes at p, the top bit left out.
quint32 syncSafe32(const unsigned char* p);

} // namespace quillmoor
