#pragma once
// Hot keys through the XDG desktop portal's GlobalShortcuts interface, for sessions without X11
// (Wayland desktops that offer the portal). The portal owns the binding: the program proposes
// a trigger, the desktop may ask the user to confirm or choose another, and it reports each
// press as "Activated" (held keys do not repeat it). Registration is answered as done once the
// request is sent; the desktop decides the rest.
#include "platform/desktop/GlobalHotKey.h"

#include <QDBusObjectPath>
#include <QMap>
#include <memory>

class QDBusMessage;

namespace platform {

class PortalGlobalShortcuts : public HotKeyBackend {
    Q_OBJECT
public:
    // None when the session bus has no portal offering GlobalShortcuts.
    static std::unique_ptr<PortalGlobalShortcuts> create();

    QString name() const override { return QStringLiteral("portal"); }
    bool isAvailable() const override { return true; }
    HotKeyResult registerHotKey(const QString& identifier, const KeyCombo& combo) override;
    void unregisterHotKey(const QString& identifier) override;

    // The trigger text the portal understands ("CTRL+Escape", "LOGO+space").
    static QString triggerFor(const KeyCombo& combo);

private Q_SLOTS:
    void sessionCreated(uint response, const QVariantMap& results);
    void shortcutActivated(const QDBusObjectPath& session, const QString& identifier, qulonglong timestamp,
                           const QVariantMap& options);

private:
    PortalGlobalShortcuts() = default;
    void startSession();
    void closeSession();
    void bindShortcuts();
    QString requestPath(const QString& token) const;

    QMap<QString, KeyCombo> m_shortcuts;
    QString m_session;        // the session's object path once created
    bool m_creating = false;
    int m_tokenCounter = 0;
};

} // namespace platform
