/*
 * Talks EWMH to the window manager over a private xcb connection to the screen $DISPLAY names.
 * connect() opens the connection and finds that screen's root, and the constructor interns every
 * atom the class uses once, up front, into Atoms. Each call that reaches the server either reads
 * properties of the root or of a client window, or sends a client message to the root for the
 * window manager. It first checks the connection for an error and holds m_mutex for the whole
 * exchange, so requests and replies from different threads do not interleave.
 */
#include "platform/desktop/x11/X11WindowSystem.h"

#include <QByteArray>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

namespace platform {

// The interned atoms, filled once by the constructor and only read afterwards; a field stays
// XCB_ATOM_NONE when its reply failed, which activateWindow and setStates treat as unsupported.
struct X11WindowSystem::Atoms {
    xcb_atom_t clientList = XCB_ATOM_NONE;
    xcb_atom_t wmPid = XCB_ATOM_NONE;
    xcb_atom_t activeWindow = XCB_ATOM_NONE;
    xcb_atom_t wmName = XCB_ATOM_NONE;
    xcb_atom_t utf8String = XCB_ATOM_NONE;
    xcb_atom_t wmState = XCB_ATOM_NONE;
    xcb_atom_t skipTaskbar = XCB_ATOM_NONE;
    xcb_atom_t skipPager = XCB_ATOM_NONE;
    xcb_atom_t above = XCB_ATOM_NONE;
    xcb_atom_t staysOnTop = XCB_ATOM_NONE;
    xcb_atom_t supported = XCB_ATOM_NONE;
    xcb_atom_t strut = XCB_ATOM_NONE;
    xcb_atom_t strutPartial = XCB_ATOM_NONE;
};

namespace {

// The value of a property, as bytes; empty when missing.
QByteArray propertyValue(xcb_connection_t* c, xcb_get_property_cookie_t cookie)
{
    // A null reply (an X error, such as a window that has gone away) gives the same empty value as
    // a missing property, so callers cannot tell them apart.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply)
        return {};
    QByteArray value(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

} // namespace

std::unique_ptr<X11WindowSystem> X11WindowSystem::connect()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Steps to the screen xcb_connect chose: screen 1 needs one xcb_screen_next. A number past the
    // last screen leaves rem at 0, and connect() then fails.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(c);
        return nullptr;
    }
    // The new object owns the connection from here on; the destructor disconnects it.
    return std::unique_ptr<X11WindowSystem>(new X11WindowSystem(c, it.data->root));
}

X11WindowSystem::X11WindowSystem(xcb_connection_t* connection, quint32 root)
    : m_connection(connection)
    , m_root(root)
    , m_atoms(std::make_unique<Atoms>())
{
    // Every name is asked first and the answers read after: one round trip, as the first
    // window of a start may wait for it.
    const std::pair<xcb_atom_t*, const char*> names[] = {
        { &m_atoms->clientList, "_NET_CLIENT_LIST" },
        { &m_atoms->wmPid, "_NET_WM_PID" },
        { &m_atoms->activeWindow, "_NET_ACTIVE_WINDOW" },
        { &m_atoms->wmName, "_NET_WM_NAME" },
        { &m_atoms->utf8String, "UTF8_STRING" },
        { &m_atoms->wmState, "_NET_WM_STATE" },
        { &m_atoms->skipTaskbar, "_NET_WM_STATE_SKIP_TASKBAR" },
        { &m_atoms->skipPager, "_NET_WM_STATE_SKIP_PAGER" },
        { &m_atoms->above, "_NET_WM_STATE_ABOVE" },
        // Older window managers' name for it, which Qt sets beside the other.
        { &m_atoms->staysOnTop, "_NET_WM_STATE_STAYS_ON_TOP" },
        { &m_atoms->supported, "_NET_SUPPORTED" },
        { &m_atoms->strut, "_NET_WM_STRUT" },
        { &m_atoms->strutPartial, "_NET_WM_STRUT_PARTIAL" },
    };
    // Cookies are collected in the order of `names`, so index i of both arrays refers to the same
    // atom.
    std::vector<xcb_intern_atom_cookie_t> cookies;
    cookies.reserve(std::size(names));
    for (const auto& [atom, name] : names)
        cookies.push_back(xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name));
    for (size_t i = 0; i < cookies.size(); ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(m_connection, cookies[i], nullptr);
        *names[i].first = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
    }
}

X11WindowSystem::~X11WindowSystem()
{
    xcb_disconnect(m_connection);
}

QList<WindowInfo> X11WindowSystem::topLevelWindows()
{
    std::lock_guard lock(m_mutex);
    QList<WindowInfo> windows;
    if (xcb_connection_has_error(m_connection))
        return windows;

    // long_length counts 32-bit units, so up to 16384 window ids are read; a missing list gives
    // count 0.
    const QByteArray list = propertyValue(
        m_connection, xcb_get_property(m_connection, 0, m_root, m_atoms->clientList, XCB_ATOM_WINDOW, 0, 16384));
    // Whole ids only: 12 bytes hold three window ids.
    const qsizetype count = list.size() / qsizetype(sizeof(xcb_window_t));
    if (count == 0)
        return windows;
    std::vector<xcb_window_t> ids(static_cast<size_t>(count));
    // memcpy reads the ids without assuming any alignment of the byte data.
    std::memcpy(ids.data(), list.constData(), size_t(count) * sizeof(xcb_window_t));

    // Send every request first, then read the replies: one round trip for the whole list.
    struct Cookies {
        xcb_get_property_cookie_t pid, wmClass, name;
    };
    std::vector<Cookies> cookies;
    cookies.reserve(ids.size());
    for (xcb_window_t id : ids) {
        // Three requests per window are queued without waiting; each reply is later read through
        // its own cookie.
        cookies.push_back({ xcb_get_property(m_connection, 0, id, m_atoms->wmPid, XCB_ATOM_CARDINAL, 0, 1),
                            xcb_get_property(m_connection, 0, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
                            xcb_get_property(m_connection, 0, id, m_atoms->wmName, m_atoms->utf8String, 0, 256) });
    }
    for (size_t i = 0; i < ids.size(); ++i) {
        WindowInfo info;
        info.id = ids[i];
        const QByteArray pid = propertyValue(m_connection, cookies[i].pid);
        // A missing or short _NET_WM_PID leaves info.pid at WindowInfo's default.
        if (pid.size() >= 4) {
            quint32 value = 0;
            std::memcpy(&value, pid.constData(), 4);
            info.pid = value;
        }
        // WM_CLASS holds two NUL-terminated strings: instance, then class.
        const QList<QByteArray> wmClass = propertyValue(m_connection, cookies[i].wmClass).split('\0');
        if (!wmClass.isEmpty())
            info.resourceName = QString::fromLocal8Bit(wmClass.value(0));
        info.resourceClass = QString::fromLocal8Bit(wmClass.value(1));
        // Only a UTF8_STRING _NET_WM_NAME is asked for; a window without one gets an empty title.
        info.title = QString::fromUtf8(propertyValue(m_connection, cookies[i].name));
        windows << info;
    }
    return windows;
}

bool X11WindowSystem::activateWindow(quint64 id)
{
    std::lock_guard lock(m_mutex);
    // Id 0 is never a window, and without the atom there is no message to send.
    if (id == 0 || m_atoms->activeWindow == XCB_ATOM_NONE || xcb_connection_has_error(m_connection))
        return false;
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(id);
    event.type = m_atoms->activeWindow;
    event.data.data32[0] = 2; // source: a pager or task bar, which is what a launcher is
    // No user time is passed, and data32[2] (the requester's active window) is none.
    event.data.data32[1] = XCB_CURRENT_TIME;
    event.data.data32[2] = XCB_NONE;
    // Sent to the root with the substructure masks, the way EWMH client messages reach the window
    // manager. The checked send plus xcb_request_check waits for the server, so false means the
    // server refused the request, not that the window manager declined it.
    const xcb_void_cookie_t cookie =
        xcb_send_event_checked(m_connection, 0, m_root,
                               XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                               reinterpret_cast<const char*>(&event));
    xcb_generic_error_t* error = xcb_request_check(m_connection, cookie);
    const bool ok = !error;
    std::free(error);
    return ok;
}

// Both states go in one request, so they change together.
bool X11WindowSystem::setSkipsTaskbarAndPager(quint64 id, bool skip)
{
    return setStates(id, m_atoms->skipTaskbar, m_atoms->skipPager, skip);
}

bool X11WindowSystem::setKeptAbove(quint64 id, bool above)
{
    // Sets _NET_WM_STATE_ABOVE together with the older name for the same state.
    return setStates(id, m_atoms->above, m_atoms->staysOnTop, above);
}

bool X11WindowSystem::setStates(quint64 id, quint32 first, quint32 second, bool on)
{
    std::lock_guard lock(m_mutex);
    if (id == 0 || m_atoms->wmState == XCB_ATOM_NONE || xcb_connection_has_error(m_connection))
        return false;
    const xcb_window_t window = xcb_window_t(id);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
    if (!attributes)
        return false;
    // Viewable and unviewable both count as shown; only an unmapped window gets its property
    // written directly.
    const bool mapped = attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    std::free(attributes);

    xcb_void_cookie_t cookie;
    if (mapped) {
        // A shown window's states are the window manager's: it is asked (EWMH).
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = m_atoms->wmState;
        event.data.data32[0] = on ? 1 : 0; // _NET_WM_STATE_ADD or _NET_WM_STATE_REMOVE
        event.data.data32[1] = first;
        event.data.data32[2] = second;
        event.data.data32[3] = 1; // source: an application
        cookie = xcb_send_event_checked(m_connection, 0, m_root,
                                        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                                        reinterpret_cast<const char*>(&event));
    } else {
        // A window not shown yet carries the states it is to be shown with.
        const QByteArray current = propertyValue(
            m_connection, xcb_get_property(m_connection, 0, window, m_atoms->wmState, XCB_ATOM_ATOM, 0, 64));
        std::vector<xcb_atom_t> list;
        // Both atoms are stripped first so that adding never duplicates them: [A, skipTaskbar]
        // with on becomes [A, skipTaskbar, skipPager], and with off becomes [A].
        for (qsizetype at = 0; at + 4 <= current.size(); at += 4) {
            xcb_atom_t atom = 0;
            std::memcpy(&atom, current.constData() + at, 4);
            if (atom != first && atom != second)
                list.push_back(atom);
        }
        if (on)
            list.insert(list.end(), { first, second });
        cookie = xcb_change_property_checked(m_connection, XCB_PROP_MODE_REPLACE, window, m_atoms->wmState,
                                             XCB_ATOM_ATOM, 32, uint32_t(list.size()), list.data());
    }
    xcb_generic_error_t* error = xcb_request_check(m_connection, cookie);
    const bool ok = !error;
    std::free(error);
    return ok;
}

} // namespace platform

namespace platform {

// Takes no lock of its own: setReservedEdge calls it while holding m_mutex, which is not
// recursive.
bool X11WindowSystem::supports(quint32 atom)
{
    if (atom == XCB_ATOM_NONE)
        return false;
    // Reads up to 4096 atoms and compares them four bytes at a time; without _NET_SUPPORTED every
    // atom answers false.
    const QByteArray list = propertyValue(
        m_connection, xcb_get_property(m_connection, 0, m_root, m_atoms->supported, XCB_ATOM_ATOM, 0, 4096));
    for (qsizetype at = 0; at + 4 <= list.size(); at += 4) {
        xcb_atom_t listed = 0;
        std::memcpy(&listed, list.constData() + at, 4);
        if (listed == atom)
            return true;
    }
    return false;
}

bool X11WindowSystem::setReservedEdge(quint64 id, const std::optional<ReservedEdge>& edge)
{
    std::lock_guard lock(m_mutex);
    if (id == 0 || xcb_connection_has_error(m_connection))
        return false;
    const xcb_window_t window = xcb_window_t(id);
    if (!edge) {
        // Given back whatever the window manager says now: a strip it kept stays kept otherwise.
        xcb_delete_property(m_connection, window, m_atoms->strutPartial);
        const xcb_void_cookie_t cookie = xcb_delete_property_checked(m_connection, window, m_atoms->strut);
        xcb_generic_error_t* error = xcb_request_check(m_connection, cookie);
        const bool ok = !error;
        std::free(error);
        return ok;
    }
    // _NET_WM_STRUT_PARTIAL is preferred; a window manager that supports neither form gets nothing
    // written and a false result.
    const bool partial = supports(m_atoms->strutPartial);
    if (!partial && !supports(m_atoms->strut))
        return false;
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    int rootHeight = 0;
    // The height of this object's root screen, needed for a bottom edge; it stays 0 when no screen
    // matches.
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup); it.rem; xcb_screen_next(&it))
        if (it.data->root == m_root)
            rootHeight = it.data->height_in_pixels;
    const QRect area = edge->area;
    // left, right, top, bottom, then the start and end of each: left_start_y, left_end_y,
    // right_start_y, right_end_y, top_start_x, top_end_x, bottom_start_x, bottom_end_x.
    uint32_t strut[12] = {};
    // Top edge: reserves rows from the screen top down to the area's lower edge, so y 0 with
    // height 30 reserves 30 rows. The span runs from area.left() to area.right(), which QRect
    // makes inclusive (left 0 with width 1920 ends at 1919).
    if (edge->edge == ReservedEdge::Edge::Top) {
        strut[2] = uint32_t(qMax(0, area.y() + area.height()));
        strut[8] = uint32_t(qMax(0, area.left()));
        strut[9] = uint32_t(qMax(0, area.right()));
    } else {
        // Bottom edge: reserves rows from area.y() to the screen bottom, so a root height of 1080
        // with y 1050 reserves 30.
        strut[3] = uint32_t(qMax(0, rootHeight - area.y()));
        strut[10] = uint32_t(qMax(0, area.left()));
        strut[11] = uint32_t(qMax(0, area.right()));
    }
    // The partial form takes all twelve values. The plain _NET_WM_STRUT below takes the first
    // four, which both forms share, and is written in either case.
    if (partial)
        xcb_change_property(
            m_connection, XCB_PROP_MODE_REPLACE, window, m_atoms->strutPartial, XCB_ATOM_CARDINAL, 32, 12, strut);
    const xcb_void_cookie_t cookie = xcb_change_property_checked(
        m_connection, XCB_PROP_MODE_REPLACE, window, m_atoms->strut, XCB_ATOM_CARDINAL, 32, 4, strut);
    xcb_generic_error_t* error = xcb_request_check(m_connection, cookie);
    const bool ok = !error;
    std::free(error);
    return ok;
}

} // namespace platform
