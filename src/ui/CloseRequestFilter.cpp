// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CloseRequestFilter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>

#include <memory>
#include <xcb/xcb.h>

namespace quillmoor {

namespace {

// Asks the X server for the atom's number and blocks on the reply; with only_if_exists 0 the
// server creates a missing atom, so empty means an error or XCB_ATOM_NONE.
std::optional<quint32> internAtom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
    // xcb allocates the reply with malloc, so the unique_ptr releases it with free on every return
    // path.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    if (!reply || reply->atom == XCB_ATOM_NONE)
        return std::nullopt;
    return reply->atom;
}

} // namespace

// Empty when there is no QGuiApplication, the platform has no X11 connection, or either atom
// lookup fails.
std::optional<CloseRequestFilter::Atoms> CloseRequestFilter::x11Atoms()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return std::nullopt;
    const std::optional<quint32> protocols = internAtom(x11->connection(), "WM_PROTOCOLS");
    const std::optional<quint32> deleteWindow = internAtom(x11->connection(), "WM_DELETE_WINDOW");
    if (!protocols || !deleteWindow)
        return std::nullopt;
    return Atoms{*protocols, *deleteWindow};
}

CloseRequestFilter::CloseRequestFilter(QWidget* window, Atoms atoms, std::function<void()> onCloseRequest)
    : m_window(window), m_atoms(atoms), m_onCloseRequest(std::move(onCloseRequest))
{
    // The filter sees the whole application's native event stream, not just this window's, so
    // nativeEventFilter must pick out its own window; the destructor unregisters it.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

CloseRequestFilter::~CloseRequestFilter()
{
    // The application object may already be gone when the filter is destroyed, and then there is
    // nothing to unregister.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

bool CloseRequestFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || !message || !m_window)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit of response_type marks an event sent by another client, so masking it lets a
    // window manager's sent close request match.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* request = static_cast<const xcb_client_message_event_t*>(message);
    // A close request is a 32-bit client message of type WM_PROTOCOLS whose first word is
    // WM_DELETE_WINDOW, addressed to this window; a window with no native id yet cannot be the
    // target.
    if (request->format != 32 || request->type != m_atoms.protocols ||
        request->data.data32[0] != m_atoms.deleteWindow || m_window->internalWinId() == 0 ||
        request->window != static_cast<xcb_window_t>(m_window->internalWinId()))
        return false;
    // Only a blocked window loses the request; an unblocked one gets its close event from Qt.
    if (!QGuiApplication::modalWindow())
        return false;
    // Run the reaction once the window system's event has been dealt with, in the dialog's loop.
    QMetaObject::invokeMethod(
        m_window,
        [onCloseRequest = m_onCloseRequest] {
            // The reaction is copied into the lambda, so the queued call does not touch the
            // filter; with m_window as its context, it is dropped if the window is destroyed
            // first.
            if (onCloseRequest)
                onCloseRequest();
        },
        Qt::QueuedConnection);
    // Returning true consumes the event, so Qt does not handle it as well.
    return true;
}

} // namespace quillmoor
