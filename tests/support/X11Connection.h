#pragma once
// A connection of the test's own to an X server, and what it reads there: atoms, window
// properties (EWMH) and where a window lies. Reading what the server says, never what Qt thinks.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRect>
#include <QString>
#include <memory>

struct xcb_connection_t;
struct xcb_get_property_reply_t;

namespace testsupport {

class X11Connection {
public:
    // Connects to `display` (DISPLAY when empty).
    explicit X11Connection(const QString& display = QString());
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    bool isConnected() const { return m_connection != nullptr; }
    xcb_connection_t* handle() const { return m_connection; }
    quint32 root() const { return m_root; }

    // The atom of `name`, interned once per connection.
    quint32 atom(const char* name);
    // A property of 32-bit values (windows, atoms, cardinals); empty when missing or of another
    // format.
    QList<quint32> values(quint32 window, const char* property, quint32 type);
    // A UTF-8 text property (UTF8_STRING), for example "_NET_WM_NAME".
    QString text(quint32 window, const char* property);
    // The window's client area in root coordinates (no decorations); empty when it is gone.
    QRect geometry(quint32 window);

private:
    using PropertyReply = std::unique_ptr<xcb_get_property_reply_t, void (*)(void*)>;
    // The server's reply for a property of `window` (null without one).
    PropertyReply property(quint32 window, const char* name, quint32 type);
    // A property's bytes as the server keeps them; empty when the window has none of `type`.
    QByteArray bytes(quint32 window, const char* name, quint32 type);

    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
    QHash<QByteArray, quint32> m_atoms;
};

} // namespace testsupport
