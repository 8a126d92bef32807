/*
 * Asks the tray manager of the default screen for its foreground colour over a short-lived xcb
 * connection of its own. It finds the window that owns the _NET_SYSTEM_TRAY_S<n> selection and
 * reads that window's _NET_SYSTEM_TRAY_COLORS property, taking the first three CARDINALs as 16-bit
 * red, green and blue. It disconnects before returning.
 */
#include "platform/desktop/x11/X11Tray.h"

#include <QByteArray>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace platform {

namespace {

xcb_atom_t atomNamed(xcb_connection_t* c, const QByteArray& name)
{
    // only_if_exists is 1, so a name the server has never interned answers XCB_ATOM_NONE instead
    // of being created; a tray that never announced colours therefore skips the property read.
    xcb_intern_atom_reply_t* reply
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(name.size()), name.constData()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

} // namespace

std::optional<QColor> x11TrayForegroundColor()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return std::nullopt;
    int screen = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return std::nullopt;
    }
    std::optional<QColor> color;
    // The selection name carries the screen number xcb_connect chose; screen 0 gives
    // _NET_SYSTEM_TRAY_S0.
    const xcb_atom_t selection = atomNamed(c, "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen));
    const xcb_atom_t colors = atomNamed(c, "_NET_SYSTEM_TRAY_COLORS");
    xcb_get_selection_owner_reply_t* owner
        = selection ? xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr) : nullptr;
    if (owner && owner->owner != XCB_WINDOW_NONE && colors != XCB_ATOM_NONE) {
        // Twelve CARDINALs: foreground, error, warning and success colours, 16 bits a channel.
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, owner->owner, colors, XCB_ATOM_CARDINAL, 0, 12), nullptr);
        // Format 32 with at least 48 bytes means all twelve values came back; the quint16 casts
        // keep the low 16 bits of each, and alpha is left opaque.
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 12 * 4) {
            const auto* value = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            color = QColor::fromRgba64(quint16(value[0]), quint16(value[1]), quint16(value[2]));
        }
        std::free(reply);
    }
    std::free(owner);
    xcb_disconnect(c);
    return color;
}

} // namespace platform
