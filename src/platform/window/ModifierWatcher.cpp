#include "platform/window/ModifierWatcher.h"

#include <QEvent>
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
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers own = modifierOfKey(key->key());
        if (!own || key->isAutoRepeat())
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
        update({});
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
