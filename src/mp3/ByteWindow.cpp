// SPDX-License-Identifier: GPL-3.0-or-later
#include "mp3/ByteWindow.h"

#include "base/RegularFile.h"

#include <QIODevice>

namespace quillmoor {

// The size is taken once here; bytes the device gains later lie past m_size and are never given
// out.
ByteWindow::ByteWindow(QIODevice& device, qint64 window)
    : m_device(&device), m_size(device.size()), m_windowSize(window)
{
}

bool ByteWindow::load(qint64 from, qint64 to)
{
    to = std::min(to, m_size);
    if (from < 0 || from > to)
        return false;
    if (m_memory)
        return true;
    m_start = from;
    m_window.resize(to - from);
    if (m_device) {
        const qint64 got = m_device->seek(from) ? m_device->read(m_window.data(), m_window.size()) : -1;
        // After a short read the window keeps what came, and at() can still give those bytes,
        // though load returns false.
        m_window.resize(std::max<qint64>(got, 0)); // what was read stays usable
        return got == to - from;
    }
    if (!readAt(m_fd, m_window.data(), m_window.size(), from)) {
        m_window.clear();
        return false;
    }
    return true;
}

} // namespace quillmoor
