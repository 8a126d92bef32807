#pragma once
// Follows the modifier keys held while a widget has the keyboard, for views that act on a
// modifier held alone (an edit mode while Alt is down, say): Shift, Control, Alt, Meta (also
// the Super keys) and AltGr (Qt::GroupSwitchModifier).
//
// It watches the widget's key presses and releases of those keys and emits `changed` with the
// new set whenever the set changes. A key's own bit comes from the key itself, because X11
// reports the modifiers as they were before the key; auto-repeat of a held key changes nothing.
// When the widget loses the keyboard the set is forgotten (a release would not reach it), which
// reads as all keys let go; but a popup opened over it (a context menu) keeps the set while it
// is shown, and the set is asked of the system when the keyboard comes back. Another key pressed
// while modifiers are held (Alt and a menu's letter, Ctrl and a shortcut) is told apart as a
// chord: the modifiers were not held alone. Main thread only.
#include <QObject>

class QWidget;

namespace platform {

class ModifierWatcher : public QObject {
    Q_OBJECT
public:
    // Watches `widget` and is owned by it.
    explicit ModifierWatcher(QWidget* widget);

    Qt::KeyboardModifiers modifiers() const { return m_modifiers; }
    // The modifier bit a key stands for; none for other keys.
    static Qt::KeyboardModifiers modifierOfKey(int key);
    static constexpr Qt::KeyboardModifiers watchedModifiers = Qt::ShiftModifier | Qt::ControlModifier
        | Qt::AltModifier | Qt::MetaModifier | Qt::GroupSwitchModifier;

Q_SIGNALS:
    void changed(Qt::KeyboardModifiers modifiers);
    // A key that is no modifier was pressed with `modifiers` held; seen before any shortcut
    // takes the key (a mnemonic opening its menu), so it comes also for keys the widget never
    // receives.
    void chordPressed(Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update(Qt::KeyboardModifiers modifiers);
    Qt::KeyboardModifiers m_modifiers;
    bool m_behindPopup = false;
};

} // namespace platform
