// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace quillmoor {

// Qt drops the window system's close request for a window that a modal dialog blocks, so a close
// asked for while a message box, the input box or a file dialog is open would be lost. This filter
// sees the request (X11: a WM_DELETE_WINDOW client message) before Qt drops it and hands it to the
// window's close reaction, which then runs inside the dialog's event loop. Without a modal dialog
// the request is left to Qt, which delivers it as an ordinary close event.
class CloseRequestFilter : public QAbstractNativeEventFilter {
public:
    // The two atoms that make up a close request on an X11 display.
    struct Atoms {
        quint32 protocols = 0;    // WM_PROTOCOLS
        quint32 deleteWindow = 0; // WM_DELETE_WINDOW
    };
    // The atoms of the X11 display this program runs on; none on any other platform.
    static std::optional<Atoms> x11Atoms();

    CloseRequestFilter(QWidget* window, Atoms atoms, std::function<void()> onCloseRequest);
    ~CloseRequestFilter() override;
    CloseRequestFilter(const CloseRequestFilter&) = delete;
    CloseRequestFilter& operator=(const CloseRequestFilter&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QPointer<QWidget> m_window;
    Atoms m_atoms;
    std::function<void()> m_onCloseRequest;
};

} // namespace quillmoor
