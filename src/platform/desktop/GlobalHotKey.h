#pragma once
// System-wide hot keys: a key combination that reaches the program whichever program has the
// keyboard focus. One interface, a backend per desktop: X11 key grabs (desktop/x11/), the XDG
// GlobalShortcuts portal where X11 is absent (desktop/portal/), and none elsewhere, where the
// user binds a command of the program in the desktop's own keyboard settings instead.
//
// A hot key fires once per physical press: the key repeats of a held key never fire it again.
// Actions run on the main thread. Main thread only.
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

// A key and its modifiers, in Qt's terms (Qt::Key_Escape with Qt::ControlModifier).
struct KeyCombo {
    int key = 0;
    Qt::KeyboardModifiers modifiers;

    bool operator==(const KeyCombo&) const = default;
    // "Ctrl+Escape", as the desktop shows shortcuts.
    QString toString() const;
    // The stored form (a small JSON object) and back; none for data that is not a combination.
    QByteArray archived() const;
    static std::optional<KeyCombo> fromArchive(const QByteArray& data);
    // Function keys F1 to F35.
    bool isFunctionKey() const { return key >= Qt::Key_F1 && key <= Qt::Key_F35; }
    // A key that is itself a modifier (Ctrl, Shift, Alt, Meta, Super, AltGr, the locks).
    static bool isModifierKey(int key);
};

// How a registration went.
enum class HotKeyResult {
    Registered,
    TakenByAnotherProgram, // another client holds the combination already
    NotAvailable,          // no backend here, or it cannot express the key
};

class HotKeyBackend : public QObject {
    Q_OBJECT
public:
    virtual QString name() const = 0;
    virtual bool isAvailable() const = 0;
    virtual HotKeyResult registerHotKey(const QString& identifier, const KeyCombo& combo) = 0;
    virtual void unregisterHotKey(const QString& identifier) = 0;

Q_SIGNALS:
    // One physical press of a registered combination.
    void activated(const QString& identifier);
};

class HotKeyCenter : public QObject {
    Q_OBJECT
public:
    // Made on first use with the backend that fits the session: X11 when a display answers, the
    // portal when the desktop offers it, else none.
    static HotKeyCenter& shared();
    // Replaces the backend (tests); null leaves none.
    void setBackend(std::unique_ptr<HotKeyBackend> backend);
    HotKeyBackend* backend() const { return m_backend.get(); }
    bool isAvailable() const { return m_backend && m_backend->isAvailable(); }

    // Registers `combo` under `identifier`; `action` runs on each press. A registration under the
    // same identifier stays until unregistered: registering again adds to it (callers that
    // replace a combination unregister first).
    HotKeyResult registerHotKey(const QString& identifier, const KeyCombo& combo, std::function<void()> action);
    void unregisterHotKey(const QString& identifier);
    void unregisterAllHotKeys();
    bool isRegistered(const QString& identifier) const { return m_actions.contains(identifier); }

private:
    HotKeyCenter();
    void fire(const QString& identifier);

    std::unique_ptr<HotKeyBackend> m_backend;
    QHash<QString, std::function<void()>> m_actions;
};

} // namespace platform
