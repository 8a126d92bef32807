/*
 * Completes an X11 startup notification for a launched program's window, over Qt's own xcb
 * connection. It tags the window with the startup ID and the launch time, asks the window manager
 * to activate it, and broadcasts the remove message that ends the launch feedback. The time comes
 * from the ID's _TIME suffix, and the message goes out in 20-byte client messages.
 */
#include "platform/desktop/x11/X11StartupNotification.h"

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace platform {

namespace {

xcb_atom_t atomNamed(xcb_connection_t* c, const char* name)
{
    // only_if_exists is 0, so the server creates the atom if it lacks one; a failed request gives
    // XCB_ATOM_NONE.
    xcb_intern_atom_reply_t* reply
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

xcb_window_t rootOf(xcb_connection_t* c)
{
    const xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // The root of the first screen; a setup with no screens gives XCB_WINDOW_NONE.
    return it.rem ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

// A value of the startup-notification message: quoted, with its quotes and backslashes escaped.
QByteArray quoted(const QByteArray& value)
{
    // Example: the value a"b comes out as "a\"b", quotes included.
    QByteArray out = "\"";
    for (char ch : value) {
        if (ch == '"' || ch == '\\')
            out += '\\';
        out += ch;
    }
    return out + '"';
}

// The message in 20-byte pieces: the first of type _NET_STARTUP_INFO_BEGIN, the others
// _NET_STARTUP_INFO, the last one ending with its terminating zero byte.
void sendStartupMessage(xcb_connection_t* c, xcb_window_t root, xcb_window_t sender, const QByteArray& message)
{
    const xcb_atom_t begin = atomNamed(c, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atomNamed(c, "_NET_STARTUP_INFO");
    QByteArray bytes = message;
    bytes.append('\0');
    // Example: a 45-byte message plus its zero is 46 bytes, sent as pieces of 20, 20 and 6; the
    // zero-initialised event pads the last piece.
    for (qsizetype at = 0; at < bytes.size(); at += 20) {
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = sender;
        event.type = at == 0 ? begin : more;
        std::memcpy(event.data.data8, bytes.constData() + at, size_t(qMin<qsizetype>(20, bytes.size() - at)));
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&event));
    }
}

} // namespace

quint32 startupIdTime(const QByteArray& startupId)
{
    // Example: "x_TIME12345" gives 12345; no _TIME at all, or anything but digits after the last
    // one, gives 0.
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0)
        return 0;
    bool ok = false;
    const quint32 time = startupId.mid(at + 5).toUInt(&ok);
    return ok ? time : 0;
}

void x11CompleteLaunch(QWidget* window, const QByteArray& startupId)
{
    // Runs only on Qt's xcb platform, where Qt's connection and window IDs belong to the X
    // display.
    if (startupId.isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    const xcb_window_t root = rootOf(c);
    // Only a top-level widget supplies a window ID; otherwise no properties are set and the root
    // window sends the message.
    const xcb_window_t id = window && window->isWindow() ? xcb_window_t(window->winId()) : xcb_window_t(XCB_WINDOW_NONE);
    const quint32 time = startupIdTime(startupId);
    if (id != XCB_WINDOW_NONE) {
        const xcb_atom_t startupIdAtom = atomNamed(c, "_NET_STARTUP_ID");
        const xcb_atom_t utf8 = atomNamed(c, "UTF8_STRING");
        xcb_change_property(
            c, XCB_PROP_MODE_REPLACE, id, startupIdAtom, utf8, 8, uint32_t(startupId.size()), startupId.constData());
        if (time != 0) {
            const xcb_atom_t userTime = atomNamed(c, "_NET_WM_USER_TIME");
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, userTime, XCB_ATOM_CARDINAL, 32, 1, &time);
        }
        // Activated as the application, with the time of the click that launched it.
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = atomNamed(c, "_NET_ACTIVE_WINDOW");
        event.data.data32[0] = 1;
        // Without a time in the ID, the current server time is asked for instead.
        event.data.data32[1] = time != 0 ? time : XCB_CURRENT_TIME;
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
            reinterpret_cast<const char*>(&event));
    }
    // The remove message ends the launch feedback for this ID even when there is no window.
    sendStartupMessage(c, root, id != XCB_WINDOW_NONE ? id : root, "remove: ID=" + quoted(startupId));
    // Flushed so the requests reach the server now rather than at Qt's next flush.
    xcb_flush(c);
}

} // namespace platform
