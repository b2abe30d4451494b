// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

class QDBusConnection;

namespace quillmoor {

// What a run tells the desktop over the session bus: the share done on the program's taskbar entry
// and, at the end, a notification. Nothing waits for an answer; without a bus, or with nobody
// listening on it, nothing is shown and nothing fails. The bus is reached at the first use.
class DesktopSession {
public:
    DesktopSession();
    ~DesktopSession();

    // The taskbar entry's bar, 0 to 100; sent only when it changes.
    void showProgress(int percent);
    // Hides the taskbar entry's bar.
    void clearProgress();
    // One notification, from "Quillmoor" with the program's icon.
    void notify(const QString& summary, const QString& body);

    static inline const QString ApplicationId = QStringLiteral("application://quillmoor.desktop");

private:
    QDBusConnection* bus();

    bool m_busTried = false;
    std::unique_ptr<QDBusConnection> m_bus; // null when there is no session bus
    int m_shownPercent = -1;
};

} // namespace quillmoor
