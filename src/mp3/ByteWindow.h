// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <algorithm>
#include <cstring>

class QIODevice;

namespace quillmoor {

// Random access to a file's bytes through one window of it, so that a long file is never held in
// memory as a whole. Bytes already in memory are given out where they lie. A pointer it gives stays
// good until the next call that moves the window.
class ByteWindow {
public:
    static constexpr qint64 DefaultWindow = 256 * 1024;

    explicit ByteWindow(const QByteArray& bytes) : m_memory(&bytes), m_size(bytes.size()) {}
    // The device's bytes, from its start to its size when the window is made.
    explicit ByteWindow(QIODevice& device, qint64 window = DefaultWindow);
    // The first `size` bytes of an open file, read at their offsets (the descriptor's own offset is
    // left alone).
    ByteWindow(int fd, qint64 size, qint64 window = DefaultWindow)
        : m_fd(fd), m_size(size), m_windowSize(window)
    {
    }
    ByteWindow(const ByteWindow&) = delete;
    ByteWindow& operator=(const ByteWindow&) = delete;

    qint64 size() const { return m_size; }

    // n bytes at pos, or null when the file holds fewer there or cannot be read. A window that must
    // move starts at pos, for a walk forwards.
    const unsigned char* at(qint64 pos, qint64 n)
    {
        if (pos < 0 || n < 0 || pos + n > m_size)
            return nullptr;
        if (m_memory)
            return reinterpret_cast<const unsigned char*>(m_memory->constData()) + pos;
        if (pos < m_start || pos + n > m_start + m_window.size()) {
            load(pos, pos + std::max(n, m_windowSize));
            if (pos < m_start || pos + n > m_start + m_window.size())
                return nullptr;
        }
        return reinterpret_cast<const unsigned char*>(m_window.constData()) + (pos - m_start);
    }

    // Whether the bytes at pos are the text's (without its terminating zero).
    bool matches(qint64 pos, const char* text)
    {
        const qint64 n = qint64(std::strlen(text));
        const unsigned char* p = at(pos, n);
        return p && std::memcmp(p, text, size_t(n)) == 0;
    }

    // Reads the bytes from `from` to `to` (cut at the end of the file) into the window, for a walk
    // that does not go forwards; false when they cannot be read. Bytes in memory need no reading.
    bool load(qint64 from, qint64 to);

private:
    const QByteArray* m_memory = nullptr;
    QIODevice* m_device = nullptr;
    int m_fd = -1;
    qint64 m_size = 0;
    qint64 m_windowSize = DefaultWindow;
    QByteArray m_window; // read once and refilled in place
    qint64 m_start = 0;
};

} // namespace quillmoor
