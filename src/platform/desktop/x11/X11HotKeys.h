#pragma once
// Hot keys on X11: a passive grab of the key on the root window (XGrabKey through xcb), once
// for each state of the lock keys (NumLock, CapsLock) so that they never stop the key. Grabs
// are checked requests: a combination another client holds already is answered as taken and
// never ends the program. A key held down repeats as release/press pairs with one time stamp;
// those presses do not fire again.
//
// The backend keeps a connection of its own (the display named by DISPLAY), read on the main
// thread, so it works whatever Qt platform the program runs on.
#include "platform/desktop/GlobalHotKey.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <memory>

class QSocketNotifier;
struct xcb_connection_t;

namespace platform {

class X11HotKeys : public HotKeyBackend {
    Q_OBJECT
public:
    // None when no X display answers.
    static std::unique_ptr<X11HotKeys> create();
    ~X11HotKeys() override;

    QString name() const override { return QStringLiteral("x11"); }
    bool isAvailable() const override { return m_connection != nullptr; }
    HotKeyResult registerHotKey(const QString& identifier, const KeyCombo& combo) override;
    void unregisterHotKey(const QString& identifier) override;

    // The X key symbol of a Qt key (0 when it has none here).
    static quint32 keySymForQtKey(int key);

private:
    struct Grab {
        quint8 keycode = 0;
        quint16 modifiers = 0; // without the lock variants
    };

    explicit X11HotKeys(xcb_connection_t* connection, quint32 root);
    quint8 keycodeForKeySym(quint32 keysym) const;
    quint16 maskForKeySym(quint32 keysym) const;
    QList<quint16> lockVariants() const;
    void readEvents();
    void keyPressed(quint8 keycode, quint16 state, quint32 time);

    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
    QSocketNotifier* m_notifier = nullptr;
    quint16 m_numLockMask = 0;
    QHash<QString, QList<Grab>> m_grabs;
    QHash<quint8, quint32> m_lastReleaseTime; // by keycode
    QHash<quint8, bool> m_held;
};

} // namespace platform
