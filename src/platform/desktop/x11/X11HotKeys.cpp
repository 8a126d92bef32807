/*
 * Provides global hot keys on X11 by grabbing keys on the root window of the display named by
 * DISPLAY, over a private xcb connection whose socket a QSocketNotifier watches. registerHotKey
 * turns a Qt key into a keysym, then a keycode from the current keyboard mapping, grabs it once
 * for each lock-key state, and records the grab in m_grabs under its identifier. unregisterHotKey
 * and the destructor release those grabs. readEvents drains the connection and notes key releases
 * so keyPressed can drop auto-repeat, and keyPressed emits activated for the first grab whose
 * keycode and modifiers match.
 */
#include "platform/desktop/x11/X11HotKeys.h"

#include <QChar>
#include <QSocketNotifier>
#include <xcb/xcb.h>

#include <cstdlib>

namespace platform {

namespace {

// Core X modifier bits; below, Alt maps to Mod1 and Meta to Mod4.
constexpr quint16 ShiftMask = XCB_MOD_MASK_SHIFT;
constexpr quint16 LockMask = XCB_MOD_MASK_LOCK;
constexpr quint16 ControlMask = XCB_MOD_MASK_CONTROL;
constexpr quint16 AltMask = XCB_MOD_MASK_1;
constexpr quint16 SuperMask = XCB_MOD_MASK_4;
constexpr quint32 NumLockKeySym = 0xff7f;

quint16 modifierMask(Qt::KeyboardModifiers modifiers)
{
    quint16 mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= ShiftMask;
    if (modifiers & Qt::ControlModifier)
        mask |= ControlMask;
    if (modifiers & Qt::AltModifier)
        mask |= AltMask;
    if (modifiers & Qt::MetaModifier)
        mask |= SuperMask;
    return mask;
}

} // namespace

std::unique_ptr<X11HotKeys> X11HotKeys::create()
{
    // Without DISPLAY no connection is tried; xcb_connect with a null name reads that same
    // variable.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        return nullptr;
    }
    // Steps to the screen the display string names; its root window receives the grabs.
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    // A screen number past the listed screens gives no backend, and the connection is closed
    // first.
    if (!it.rem) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<X11HotKeys>(new X11HotKeys(connection, it.data->root));
}

X11HotKeys::X11HotKeys(xcb_connection_t* connection, quint32 root) : m_connection(connection), m_root(root)
{
    // NumLock's bit comes from the server's modifier mapping; Mod2 is assumed when no keycode
    // carries NumLock.
    m_numLockMask = maskForKeySym(NumLockKeySym);
    if (!m_numLockMask)
        m_numLockMask = XCB_MOD_MASK_2;
    // Parented to this object, and deleted explicitly in the destructor before the connection it
    // reads is closed.
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11HotKeys::readEvents);
}

X11HotKeys::~X11HotKeys()
{
    // The keys are copied because unregisterHotKey removes entries from m_grabs during the loop.
    const QList<QString> identifiers = m_grabs.keys();
    for (const QString& identifier : identifiers)
        unregisterHotKey(identifier);
    delete m_notifier;
    xcb_disconnect(m_connection);
}

quint32 X11HotKeys::keySymForQtKey(int key)
{
    // Function keys are contiguous in both numberings, so F3 gives 0xffbe + 2 = 0xffc0.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return 0xffbe + quint32(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Escape: return 0xff1b;
    case Qt::Key_Tab: return 0xff09;
    case Qt::Key_Backspace: return 0xff08;
    case Qt::Key_Return: return 0xff0d;
    case Qt::Key_Enter: return 0xff8d;
    case Qt::Key_Insert: return 0xff63;
    case Qt::Key_Delete: return 0xffff;
    case Qt::Key_Pause: return 0xff13;
    case Qt::Key_Print: return 0xff61;
    case Qt::Key_Home: return 0xff50;
    case Qt::Key_End: return 0xff57;
    case Qt::Key_Left: return 0xff51;
    case Qt::Key_Up: return 0xff52;
    case Qt::Key_Right: return 0xff53;
    case Qt::Key_Down: return 0xff54;
    case Qt::Key_PageUp: return 0xff55;
    case Qt::Key_PageDown: return 0xff56;
    case Qt::Key_Menu: return 0xff67;
    default: break;
    }
    // Latin-1 keys: Qt's key is the upper-case character, X names the key by its lower case.
    if (key >= 0x20 && key <= 0xff)
        return QChar(key).toLower().unicode();
    return 0;
}

quint8 X11HotKeys::keycodeForKeySym(quint32 keysym) const
{
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const int first = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    // The whole keyboard mapping is fetched from the server on each call, one round trip per
    // lookup.
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, quint8(count)), nullptr);
    if (!reply)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    const int perCode = reply->keysyms_per_keycode;
    quint8 found = 0;
    // The table holds keysyms_per_keycode columns per keycode, row after row; the lowest keycode
    // with the keysym in any column wins, and 0 means none has it.
    for (int code = 0; code < count && !found; ++code)
        for (int column = 0; column < perCode && !found; ++column)
            if (syms[code * perCode + column] == keysym)
                found = quint8(first + code);
    // xcb allocates replies with malloc, and the caller frees them.
    std::free(reply);
    return found;
}

quint16 X11HotKeys::maskForKeySym(quint32 keysym) const
{
    const quint8 keycode = keycodeForKeySym(keysym);
    if (!keycode)
        return 0;
    xcb_get_modifier_mapping_reply_t* reply =
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr);
    if (!reply)
        return 0;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
    const int perModifier = reply->keycodes_per_modifier;
    quint16 mask = 0;
    // The reply has 8 modifier rows (Shift, Lock, Control, Mod1 to Mod5), each
    // keycodes_per_modifier wide, and the row index is the mask bit: NumLock in row 4 gives 1 << 4
    // = 0x10. The first row holding the keycode wins.
    for (int modifier = 0; modifier < 8 && !mask; ++modifier)
        for (int i = 0; i < perModifier; ++i)
            if (codes[modifier * perModifier + i] == keycode)
                mask = quint16(1u << modifier);
    std::free(reply);
    return mask;
}

QList<quint16> X11HotKeys::lockVariants() const
{
    // No lock, CapsLock, NumLock, and both together: four grabs per combination, so a press
    // matches whatever the lock keys' state.
    return {0, LockMask, m_numLockMask, quint16(LockMask | m_numLockMask)};
}

HotKeyResult X11HotKeys::registerHotKey(const QString& identifier, const KeyCombo& combo)
{
    const quint32 keysym = keySymForQtKey(combo.key);
    const quint8 keycode = keysym ? keycodeForKeySym(keysym) : 0;
    if (!keycode)
        return HotKeyResult::NotAvailable;
    const quint16 modifiers = modifierMask(combo.modifiers);
    QList<xcb_void_cookie_t> cookies;
    // All four grabs are sent before any of them is checked for an error.
    for (quint16 lock : lockVariants())
        cookies << xcb_grab_key_checked(m_connection, 1, m_root, modifiers | lock, keycode, XCB_GRAB_MODE_ASYNC,
                                        XCB_GRAB_MODE_ASYNC);
    bool taken = false;
    for (const xcb_void_cookie_t& cookie : cookies) {
        // An error on any variant marks the whole combination as taken; each error reply is freed.
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
            taken = true;
            std::free(error);
        }
    }
    if (taken) {
        // The variants we did get are given back: half a hot key would only confuse.
        for (quint16 lock : lockVariants())
            xcb_ungrab_key(m_connection, keycode, m_root, modifiers | lock);
        xcb_flush(m_connection);
        return HotKeyResult::TakenByAnotherProgram;
    }
    // Stored without lock bits; registering the same identifier again adds a grab rather than
    // replacing the first.
    m_grabs[identifier].append(Grab{keycode, modifiers});
    return HotKeyResult::Registered;
}

void X11HotKeys::unregisterHotKey(const QString& identifier)
{
    // take removes the entry, so an unknown identifier yields no grabs and only flushes.
    const QList<Grab> grabs = m_grabs.take(identifier);
    for (const Grab& grab : grabs)
        for (quint16 lock : lockVariants())
            xcb_ungrab_key(m_connection, grab.keycode, m_root, grab.modifiers | lock);
    xcb_flush(m_connection);
}

void X11HotKeys::readEvents()
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        // The top bit marks events sent by another client; masking it handles those like server
        // events.
        const quint8 type = event->response_type & 0x7f;
        if (type == XCB_KEY_PRESS) {
            auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
            keyPressed(press->detail, press->state, press->time);
        } else if (type == XCB_KEY_RELEASE) {
            auto* release = reinterpret_cast<xcb_key_release_event_t*>(event);
            // A release records its time and clears the held flag; keyPressed compares the next
            // press against that time.
            m_lastReleaseTime.insert(release->detail, release->time);
            m_held.insert(release->detail, false);
        }
        std::free(event);
    }
    // A broken connection would leave the socket readable; disabling the notifier stops further
    // calls.
    if (xcb_connection_has_error(m_connection))
        m_notifier->setEnabled(false);
}

void X11HotKeys::keyPressed(quint8 keycode, quint16 state, quint32 time)
{
    // A repeat: the press that follows its release at the same moment, or a press while held.
    const bool repeat = m_held.value(keycode) || (m_lastReleaseTime.contains(keycode) && m_lastReleaseTime.value(keycode) == time);
    m_held.insert(keycode, true);
    if (repeat)
        return;
    // Lock bits are cleared and only the low 8 bits kept, so Control with NumLock on (0x04 | 0x10
    // = 0x14) compares as 0x04, like the stored grab.
    const quint16 modifiers = state & ~(LockMask | m_numLockMask) & 0xff;
    for (auto it = m_grabs.cbegin(); it != m_grabs.cend(); ++it) {
        for (const Grab& grab : it.value()) {
            // Only the first matching grab fires; if two identifiers hold the same combination,
            // the hash order decides which one.
            if (grab.keycode == keycode && grab.modifiers == modifiers) {
                Q_EMIT activated(it.key());
                return;
            }
        }
    }
}

} // namespace platform
