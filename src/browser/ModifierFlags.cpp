#include "browser/ModifierFlags.h"

#include "platform/window/ModifierWatcher.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace browser {

namespace {

// The lock bit of the native (X11 and xkb) modifier state.
constexpr quint32 NativeLockMask = 0x2;

bool nativeStateKnown()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

} // namespace

bool isOptionAlone(Qt::KeyboardModifiers flags, bool capsLock)
{
    return !capsLock && flags == Qt::AltModifier;
}

bool isModifierKeyEvent(const QKeyEvent& event)
{
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::KeyRelease)
        return false;
    return event.key() == Qt::Key_CapsLock || platform::ModifierWatcher::modifierOfKey(event.key()) != Qt::NoModifier;
}

Qt::KeyboardModifiers modifiersAfter(const QKeyEvent& event)
{
    Qt::KeyboardModifiers flags = event.modifiers();
    const Qt::KeyboardModifiers own = platform::ModifierWatcher::modifierOfKey(event.key());
    if (event.type() == QEvent::KeyPress)
        flags |= own;
    else if (event.type() == QEvent::KeyRelease)
        flags &= ~own;
    return flags;
}

bool capsLockAfter(const QKeyEvent& event, bool wasOn)
{
    // Caps Lock toggles with its press; any other key tells the state where the platform
    // reports it.
    if (event.key() == Qt::Key_CapsLock)
        return event.type() == QEvent::KeyPress ? !wasOn : wasOn;
    if (!nativeStateKnown() || event.nativeScanCode() == 0)
        return wasOn;
    return event.nativeModifiers() & NativeLockMask;
}

} // namespace browser
