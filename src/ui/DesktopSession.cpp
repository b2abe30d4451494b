// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DesktopSession.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

#include <algorithm>

namespace quillmoor {

namespace {

// The Update signal is emitted from this path and interface; the signal's first argument,
// ApplicationId, names the entry it updates.
const QString LauncherEntryPath = QStringLiteral("/com/canonical/unity/launcherentry/quillmoor");
const QString LauncherEntryInterface = QStringLiteral("com.canonical.Unity.LauncherEntry");
// The notification service uses one name for its bus service and its interface, which is why
// notify passes it twice.
const QString NotificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString NotificationsPath = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

// Defined here, not in the header, because unique_ptr needs the complete QDBusConnection type that
// the header only declares.
DesktopSession::DesktopSession() = default;

DesktopSession::~DesktopSession() = default;

QDBusConnection* DesktopSession::bus()
{
    // The connection is tried once; a failure is remembered and later calls return null without
    // retrying.
    if (!m_busTried) {
        m_busTried = true;
        auto connection = std::make_unique<QDBusConnection>(QDBusConnection::sessionBus());
        if (connection->isConnected())
            m_bus = std::move(connection);
    }
    return m_bus.get();
}

void DesktopSession::showProgress(int percent)
{
    // For example, 150 is shown as 100 and -5 as 0.
    percent = std::clamp(percent, 0, 100);
    if (percent == m_shownPercent)
        return;
    QDBusConnection* connection = bus();
    if (!connection)
        return;
    // Recorded only once a bus is found, so a percent that could not be sent is not taken as
    // shown.
    m_shownPercent = percent;
    QDBusMessage update =
        QDBusMessage::createSignal(LauncherEntryPath, LauncherEntryInterface, QStringLiteral("Update"));
    // The share is sent as a fraction: 42 becomes 0.42.
    update << ApplicationId
           << QVariantMap{{QStringLiteral("progress"), percent / 100.0},
                          {QStringLiteral("progress-visible"), true}};
    connection->send(update);
}

void DesktopSession::clearProgress()
{
    QDBusConnection* connection = bus();
    // -1 means no bar is shown, so a second clear, or a clear before any progress, sends nothing.
    if (!connection || m_shownPercent < 0)
        return;
    m_shownPercent = -1;
    QDBusMessage update =
        QDBusMessage::createSignal(LauncherEntryPath, LauncherEntryInterface, QStringLiteral("Update"));
    update << ApplicationId
           << QVariantMap{{QStringLiteral("progress"), 0.0}, {QStringLiteral("progress-visible"), false}};
    connection->send(update);
}

void DesktopSession::notify(const QString& summary, const QString& body)
{
    QDBusConnection* connection = bus();
    if (!connection)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(NotificationsService, NotificationsPath,
                                                       NotificationsService, QStringLiteral("Notify"));
    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout (-1: the server's)
    call << QStringLiteral("Quillmoor") << 0u << QStringLiteral("quillmoor") << summary << body
         << QStringList() << QVariantMap() << -1;
    // Sent without waiting: the answer is the notification's number, which nothing here needs.
    connection->send(call);
}

} // namespace quillmoor
