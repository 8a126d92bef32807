/*
 * Wraps one xcb connection for reading what the X server itself holds: atom ids looked up by name
 * and cached, window properties, and a window's rectangle in root coordinates. Reads go through
 * property(), which bytes() and values() unpack; text() decodes bytes() as UTF-8. Each query
 * checks the connection, so after a failed connect every query returns an empty result.
 */
#include "X11Connection.h"

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace testsupport {

namespace {

// An xcb reply, freed with the scope.
template<typename Reply> using XReply = std::unique_ptr<Reply, decltype(&std::free)>;

// Takes ownership of a malloc'd xcb reply so std::free releases it when the scope ends.
template<typename Reply> XReply<Reply> owned(Reply* reply)
{
    return XReply<Reply>(reply, &std::free);
}

} // namespace

X11Connection::X11Connection(const QString& display)
{
    const QByteArray name = display.toLocal8Bit();
    // An empty name passes null, which makes xcb use DISPLAY.
    xcb_connection_t* connection = xcb_connect(name.isEmpty() ? nullptr : name.constData(), nullptr);
    // xcb_connect returns an object even on failure, and that object still has to be disconnected;
    // m_connection then stays null.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    // The root of the first screen is used.
    m_root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

X11Connection::~X11Connection()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

quint32 X11Connection::atom(const char* name)
{
    const QByteArray key(name);
    // A cache hit, including a cached failure, costs no round-trip to the server.
    if (const auto known = m_atoms.constFind(key); known != m_atoms.cend())
        return *known;
    if (!m_connection)
        return XCB_ATOM_NONE;
    const auto reply = owned(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(key.size()), key.constData()), nullptr));
    // A missing reply is cached as none as well, so a failed name is not asked for again.
    const quint32 value = reply ? reply->atom : quint32(XCB_ATOM_NONE);
    m_atoms.insert(key, value);
    return value;
}

X11Connection::PropertyReply X11Connection::property(quint32 window, const char* name, quint32 type)
{
    if (!m_connection)
        return PropertyReply(nullptr, &std::free);
    // Asks for the value from offset 0, up to 1 << 20 units of 32 bits, without deleting the
    // property.
    return PropertyReply(xcb_get_property_reply(m_connection,
                             xcb_get_property(m_connection, 0, window, atom(name), type, 0, 1 << 20), nullptr),
        &std::free);
}

QByteArray X11Connection::bytes(quint32 window, const char* name, quint32 type)
{
    const PropertyReply reply = property(window, name, type);
    // Type none means the window has no such property.
    if (!reply || reply->type == XCB_ATOM_NONE)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

QList<quint32> X11Connection::values(quint32 window, const char* name, quint32 type)
{
    const PropertyReply reply = property(window, name, type);
    // Only format 32 is accepted, which also rejects a missing property.
    if (!reply || reply->format != 32)
        return {};
    const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes, so 12 bytes give 3 values.
    return QList<quint32>(data, data + xcb_get_property_value_length(reply.get()) / 4);
}

QString X11Connection::text(quint32 window, const char* property)
{
    return QString::fromUtf8(bytes(window, property, atom("UTF8_STRING")));
}

QRect X11Connection::geometry(quint32 window)
{
    if (!m_connection)
        return {};
    const auto size = owned(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    // get_geometry gives a position relative to the parent, which can be a frame; translating (0,
    // 0) to the root gives the position on the screen.
    const auto origin = owned(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
    if (!size || !origin)
        return {};
    return QRect(origin->dst_x, origin->dst_y, size->width, size->height);
}

} // namespace testsupport
