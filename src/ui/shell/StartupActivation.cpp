/*
 * Brings a window to the front for another start of the program and passes that start's token to
 * the window system. On Wayland the token has to be in the environment before the window is shown
 * and activated. On X11 it follows afterwards, as a window property and messages to the root
 * window, in code built only with LUMETRA_WITH_XCB. Without a token only Qt's own show, raise and
 * activate calls are made.
 */
#include "ui/shell/StartupActivation.h"

#include <QGuiApplication>
#include <QWidget>

#if defined(LUMETRA_WITH_XCB)
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace {

#if defined(LUMETRA_WITH_XCB)
// The 0 lets the server create a name it does not know yet. Each call waits for the server's
// reply; a failed one gives XCB_ATOM_NONE. The reply belongs to the caller, and free accepts null.
xcb_atom_t Atom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, quint16(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The startup-notification message that ends the start of token, sent the
// way desktops' launchers expect it: in pieces of 20 bytes, the first of type
// _NET_STARTUP_INFO_BEGIN, to the root window.
void SendStartupEnd(xcb_connection_t *connection, xcb_window_t root, xcb_window_t window, const QByteArray &token)
{
    QByteArray quoted = token;
    // Backslashes go first; in the other order, the ones put before quotes would be doubled as
    // well.
    quoted.replace('\\', "\\\\").replace('"', "\\\"");
    // The closing zero byte is part of the message and marks its end for the receiver.
    const QByteArray message = "remove: ID=\"" + quoted + "\"" + '\0';
    const xcb_atom_t begin = Atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = Atom(connection, "_NET_STARTUP_INFO");
    // A token of 30 plain characters makes 44 bytes, sent as 20, 20 and 4. The memset leaves the
    // rest of the last piece zero.
    for (int at = 0; at < message.size(); at += 20) {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = window;
        event.type = at == 0 ? begin : more;
        std::memcpy(event.data.data8, message.constData() + at, std::size_t(std::min(20, int(message.size()) - at)));
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char *>(&event));
    }
}

void TellX11(QWidget *widget, const QByteArray &token)
{
    // Null when Qt is not running on X11.
    auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    const auto window = xcb_window_t(widget->winId());
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, Atom(connection, "_NET_STARTUP_ID"),
                        Atom(connection, "UTF8_STRING"), 8, quint32(token.size()), token.constData());
    // The time of the user's action, which the window manager weighs
    // against other windows' claims to the focus.
    const int at = token.lastIndexOf("_TIME");
    bool isTime = false;
    // Adding 5 skips "_TIME", so "host_TIME12345" gives 12345. Trailing characters or a number
    // beyond 32 bits leave isTime false; the activation message is then left out, but the end of
    // the start is still announced.
    const quint32 time = at >= 0 ? token.mid(at + 5).toUInt(&isTime) : 0;
    if (isTime) {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = Atom(connection, "_NET_ACTIVE_WINDOW");
        event.data.data32[0] = 1; // asked by an application
        event.data.data32[1] = time;
        xcb_send_event(connection, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&event));
    }
    SendStartupEnd(connection, screen->root, window, token);
    // xcb only queues requests; without the flush they could wait in its buffer.
    xcb_flush(connection);
}
#endif

} // namespace

void ActivateForStart(QWidget *window, const QByteArray &token)
{
    // Clears just the minimized bit, so a maximized window comes back maximized.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    if (!token.isEmpty() && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        qputenv("XDG_ACTIVATION_TOKEN", token);
    window->show();
    window->raise();
    window->activateWindow();
#if defined(LUMETRA_WITH_XCB)
    if (!token.isEmpty() && QGuiApplication::platformName() == QLatin1String("xcb"))
        TellX11(window, token);
#endif
}
