/*
 * Implements the hot-key backend on the desktop portal's GlobalShortcuts interface over the
 * session bus. create checks that the portal answers for the interface and subscribes to its
 * Activated signal. Registering a shortcut records it in m_shortcuts and then either opens a
 * portal session or rebinds the whole set into the existing one. Session creation is asynchronous:
 * the portal's Response, on a request path built from our bus name and a token, delivers the
 * session handle, and only then are shortcuts bound. Removing one closes the session and opens a
 * new one for what remains.
 */
#include "platform/desktop/portal/PortalGlobalShortcuts.h"

#include <QKeySequence>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>

namespace platform {

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// One entry of BindShortcuts' shortcut array, marshalled as a D-Bus struct of a string and a
// string-to-variant map.
struct Shortcut {
    QString identifier;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.identifier << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.identifier >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace

} // namespace platform

// Placed outside the namespace as the macro requires, so QVariant::fromValue and the D-Bus
// marshalling registered in create can carry the type.
Q_DECLARE_METATYPE(platform::Shortcut)

namespace platform {

std::unique_ptr<PortalGlobalShortcuts> PortalGlobalShortcuts::create()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a registered portal service there is nothing to talk to, so no call is attempted.
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(PortalService))
        return nullptr;
    QDBusMessage get = QDBusMessage::createMethodCall(PortalService, PortalPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << ShortcutsInterface << QStringLiteral("version");
    // Reading the interface's version property, with a wait of at most 2000 ms, tests whether this
    // portal offers GlobalShortcuts at all: an error reply means it does not.
    const QDBusMessage reply = bus.call(get, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return nullptr;
    // Registered before any BindShortcuts call, which marshals a QList<Shortcut>.
    qDBusRegisterMetaType<Shortcut>();
    qDBusRegisterMetaType<QList<Shortcut>>();
    auto backend = std::unique_ptr<PortalGlobalShortcuts>(new PortalGlobalShortcuts);
    // One subscription covers every session; shortcutActivated filters by the current session
    // path.
    bus.connect(PortalService, PortalPath, ShortcutsInterface, QStringLiteral("Activated"), backend.get(),
                SLOT(shortcutActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    return backend;
}

QString PortalGlobalShortcuts::triggerFor(const KeyCombo& combo)
{
    // Modifiers always come in the order CTRL, ALT, SHIFT, LOGO, so Ctrl+Shift+F5 gives
    // "CTRL+SHIFT+F5" and Meta+A gives "LOGO+a".
    QStringList parts;
    if (combo.modifiers & Qt::ControlModifier)
        parts << QStringLiteral("CTRL");
    if (combo.modifiers & Qt::AltModifier)
        parts << QStringLiteral("ALT");
    if (combo.modifiers & Qt::ShiftModifier)
        parts << QStringLiteral("SHIFT");
    if (combo.modifiers & Qt::MetaModifier)
        parts << QStringLiteral("LOGO");
    // Escape and space get their own names, function keys count up from Qt::Key_F1, printable
    // ASCII above space is lowercased, and any other key falls back to Qt's portable key text.
    QString key;
    if (combo.key == Qt::Key_Escape)
        key = QStringLiteral("Escape");
    else if (combo.key == Qt::Key_Space)
        key = QStringLiteral("space");
    else if (combo.isFunctionKey())
        key = QStringLiteral("F%1").arg(combo.key - Qt::Key_F1 + 1);
    else if (combo.key > 0x20 && combo.key <= 0x7e)
        key = QChar(combo.key).toLower();
    else
        key = QKeySequence(combo.key).toString(QKeySequence::PortableText);
    parts << key;
    return parts.join(QLatin1Char('+'));
}

QString PortalGlobalShortcuts::requestPath(const QString& token) const
{
    // The portal's request object: /org/freedesktop/portal/desktop/request/SENDER/TOKEN, where
    // SENDER is our unique bus name without ':' and with '.' as '_'.
    QString sender = QDBusConnection::sessionBus().baseService().mid(1);
    // Example: unique name ":1.42" with token mavu3 gives .../request/1_42/mavu3.
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return PortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

HotKeyResult PortalGlobalShortcuts::registerHotKey(const QString& identifier, const KeyCombo& combo)
{
    // Inserting an identifier that is already present replaces its combination.
    m_shortcuts.insert(identifier, combo);
    // With no session yet, the shortcut waits in m_shortcuts until sessionCreated binds the whole
    // map; a session request still in flight picks it up the same way.
    if (m_session.isEmpty())
        startSession();
    else
        bindShortcuts();
    // Reports only that the request was sent; the portal may still refuse the shortcut or pick
    // another trigger.
    return HotKeyResult::Registered;
}

void PortalGlobalShortcuts::unregisterHotKey(const QString& identifier)
{
    // An unknown identifier changes nothing and keeps the session.
    if (!m_shortcuts.remove(identifier))
        return;
    // A session's bindings cannot be taken back one by one: a new session binds what is left.
    closeSession();
    if (!m_shortcuts.isEmpty())
        startSession();
}

void PortalGlobalShortcuts::startSession()
{
    // Only one CreateSession request is sent at a time; registrations made meanwhile are bound
    // when it answers.
    if (m_creating)
        return;
    m_creating = true;
    // Each request takes a fresh counter value, so its token and request path are unique on this
    // connection.
    const QString token = QStringLiteral("mavu%1").arg(++m_tokenCounter);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Subscribing to the request's Response before sending CreateSession means a fast answer is
    // not missed.
    bus.connect(PortalService, requestPath(token), RequestInterface, QStringLiteral("Response"), this,
                SLOT(sessionCreated(uint, QVariantMap)));
    QDBusMessage create = QDBusMessage::createMethodCall(PortalService, PortalPath, ShortcutsInterface,
                                                         QStringLiteral("CreateSession"));
    create << QVariantMap{{QStringLiteral("handle_token"), token},
                          {QStringLiteral("session_handle_token"), QStringLiteral("mavu_session%1").arg(m_tokenCounter)}};
    bus.asyncCall(create);
}

void PortalGlobalShortcuts::sessionCreated(uint response, const QVariantMap& results)
{
    m_creating = false;
    // A non-zero response leaves m_session empty, so the next registerHotKey tries to create a
    // session again.
    if (response != 0)
        return;
    // Only a non-empty handle is taken as a live session.
    m_session = results.value(QStringLiteral("session_handle")).toString();
    if (!m_session.isEmpty())
        bindShortcuts();
}

void PortalGlobalShortcuts::closeSession()
{
    if (m_session.isEmpty())
        return;
    QDBusConnection::sessionBus().asyncCall(QDBusMessage::createMethodCall(
        PortalService, m_session, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Close")));
    // Cleared at once, without waiting for Close to answer, so from now on activations from the
    // old session are ignored.
    m_session.clear();
}

void PortalGlobalShortcuts::bindShortcuts()
{
    // Each bind sends the full current map, with each shortcut described by its identifier and
    // proposing triggerFor's text.
    QList<Shortcut> shortcuts;
    for (auto it = m_shortcuts.cbegin(); it != m_shortcuts.cend(); ++it)
        shortcuts << Shortcut{it.key(),
                              {{QStringLiteral("description"), it.key()},
                               {QStringLiteral("preferred_trigger"), triggerFor(it.value())}}};
    QDBusMessage bind = QDBusMessage::createMethodCall(PortalService, PortalPath, ShortcutsInterface,
                                                       QStringLiteral("BindShortcuts"));
    // Arguments: the session handle, the shortcut array, an empty parent-window string, and
    // options with a fresh handle token.
    bind << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariant::fromValue(shortcuts) << QString()
         << QVariantMap{{QStringLiteral("handle_token"), QStringLiteral("mavubind%1").arg(++m_tokenCounter)}};
    QDBusConnection::sessionBus().asyncCall(bind);
}

void PortalGlobalShortcuts::shortcutActivated(const QDBusObjectPath& session, const QString& identifier, qulonglong,
                                              const QVariantMap&)
{
    // Drops activations from any session but the current one, and for identifiers no longer
    // registered.
    if (session.path() == m_session && m_shortcuts.contains(identifier))
        Q_EMIT activated(identifier);
}

} // namespace platform
