#pragma once
// The modifier keys as the web view reads them: which keys are held after a key event, whether
// Caps Lock is on, and whether Alt is held alone (the move pad's key).
#include <Qt>

class QKeyEvent;

namespace browser {

// Alt held with no other modifier (Shift, Control, Meta, AltGr, the keypad flag) and Caps Lock
// off.
bool isOptionAlone(Qt::KeyboardModifiers flags, bool capsLock);

// Whether the key event presses or releases a modifier key (Caps Lock included).
bool isModifierKeyEvent(const QKeyEvent& event);
// The modifiers held after the event: the event's own key counts as held after its press and
// as let go after its release (X11 reports the modifiers as they were before the key).
Qt::KeyboardModifiers modifiersAfter(const QKeyEvent& event);
// Whether Caps Lock is on after the event; `wasOn` answers where the event does not tell.
bool capsLockAfter(const QKeyEvent& event, bool wasOn);

} // namespace browser
