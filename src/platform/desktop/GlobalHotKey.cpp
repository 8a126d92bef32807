/*
 * Holds key combinations and their stored JSON form, and runs the hot-key center. The center picks
 * a backend and forwards registrations to it. It keeps one action for each identifier that
 * registered successfully, and runs that action when the backend's activated signal names the
 * identifier.
 */
#include "platform/desktop/GlobalHotKey.h"

#include "platform/desktop/portal/PortalGlobalShortcuts.h"
#include "platform/desktop/x11/X11HotKeys.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>

namespace platform {

QString KeyCombo::toString() const
{
    // Key 0 means no combination and shows as an empty string.
    if (!key)
        return QString();
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key))).toString(QKeySequence::NativeText);
}

QByteArray KeyCombo::archived() const
{
    return QJsonDocument(QJsonObject{{QStringLiteral("key"), key}, {QStringLiteral("modifiers"), int(modifiers.toInt())}})
        .toJson(QJsonDocument::Compact);
}

std::optional<KeyCombo> KeyCombo::fromArchive(const QByteArray& data)
{
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue key = object.value(QStringLiteral("key"));
    const QJsonValue modifiers = object.value(QStringLiteral("modifiers"));
    // Rejects non-numeric values, a key of 0 or below, and a modifier key on its own, such as
    // Shift alone.
    if (!key.isDouble() || !modifiers.isDouble() || key.toInt() <= 0 || isModifierKey(key.toInt()))
        return std::nullopt;
    const int known = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    KeyCombo combo;
    combo.key = key.toInt();
    // Only Shift, Control, Alt and Meta survive; any other bit, such as the keypad flag, is
    // dropped.
    combo.modifiers = Qt::KeyboardModifiers(modifiers.toInt() & known);
    return combo;
}

bool KeyCombo::isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

HotKeyCenter& HotKeyCenter::shared()
{
    // Allocated once and never deleted, so it stays in place until the process ends.
    static HotKeyCenter* center = new HotKeyCenter;
    return *center;
}

HotKeyCenter::HotKeyCenter()
{
    // X11 grabs come first. The portal is asked only when X11 gives no backend, and a null result
    // from both leaves the center without one.
    std::unique_ptr<HotKeyBackend> backend = X11HotKeys::create();
    if (!backend)
        backend = PortalGlobalShortcuts::create();
    setBackend(std::move(backend));
}

void HotKeyCenter::setBackend(std::unique_ptr<HotKeyBackend> backend)
{
    // The stored actions belong to the old backend's registrations, so they are dropped along with
    // it.
    m_actions.clear();
    m_backend = std::move(backend);
    if (m_backend)
        connect(m_backend.get(), &HotKeyBackend::activated, this, &HotKeyCenter::fire);
}

HotKeyResult HotKeyCenter::registerHotKey(const QString& identifier, const KeyCombo& combo,
                                          std::function<void()> action)
{
    if (!m_backend || !m_backend->isAvailable() || !combo.key)
        return HotKeyResult::NotAvailable;
    const HotKeyResult result = m_backend->registerHotKey(identifier, combo);
    // An action is stored only on success, and insert replaces any action already held for the
    // same identifier.
    if (result == HotKeyResult::Registered)
        m_actions.insert(identifier, std::move(action));
    return result;
}

void HotKeyCenter::unregisterHotKey(const QString& identifier)
{
    m_actions.remove(identifier);
    if (m_backend)
        m_backend->unregisterHotKey(identifier);
}

void HotKeyCenter::unregisterAllHotKeys()
{
    // Loops over a copy of the keys, because unregisterHotKey removes entries from the hash.
    const QList<QString> identifiers = m_actions.keys();
    for (const QString& identifier : identifiers)
        unregisterHotKey(identifier);
}

void HotKeyCenter::fire(const QString& identifier)
{
    // A copy: the action may unregister itself.
    const std::function<void()> action = m_actions.value(identifier);
    if (action)
        action();
}

} // namespace platform
