#include "platform/window/ModifierWatcher.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>

namespace platform {

ModifierWatcher::ModifierWatcher(QWidget* widget)
    : QObject(widget)
{
    widget->installEventFilter(this);
}

Qt::KeyboardModifiers ModifierWatcher::modifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return Qt::MetaModifier;
    case Qt::Key_AltGr:
        return Qt::GroupSwitchModifier;
    default:
        return {};
    }
}

bool ModifierWatcher::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers own = modifierOfKey(key->key());
        if (!own && event->type() != QEvent::KeyRelease && (key->modifiers() & watchedModifiers) && key->key()
            && key->key() != Qt::Key_unknown) {
            Q_EMIT chordPressed(key->modifiers() & watchedModifiers);
            break;
        }
        if (!own || key->isAutoRepeat() || event->type() == QEvent::ShortcutOverride)
            break;
        Qt::KeyboardModifiers held = key->modifiers() & watchedModifiers;
        if (event->type() == QEvent::KeyPress)
            held |= own;
        else
            held &= ~own;
        update(held);
        break;
    }
    case QEvent::FocusOut:
        // A popup over the widget (its context menu, a menu of the menu bar) leaves the keys as
        // they were: the person may hold them while choosing an entry. Any other loss of the
        // keyboard forgets them.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
            m_behindPopup = true;
        else
            update({});
        break;
    case QEvent::FocusIn:
        // Back from the popup: keys let go meanwhile reached the popup, so ask the system.
        if (m_behindPopup) {
            m_behindPopup = false;
            update(QGuiApplication::queryKeyboardModifiers() & watchedModifiers);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ModifierWatcher::update(Qt::KeyboardModifiers modifiers)
{
    if (modifiers == m_modifiers)
        return;
    m_modifiers = modifiers;
    Q_EMIT changed(modifiers);
}

} // namespace platform
