// The global hot key: kept in the user defaults ("AppMainHotkey", "AppMainHotkeyDisabled"),
// registered at start-up and whenever the recorder changes it; each press shows or hides the
// collection windows.
#include "shell/AppDelegate.h"

#include "kit/Constants.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "shell/HotKeyRecorder.h"

#include <QTextStream>

using platform::HotKeyCenter;
using platform::HotKeyResult;
using platform::KeyCombo;

namespace {

const QString MainHotkeyKey = QStringLiteral("AppMainHotkey");

// Ctrl+Alt+Space: no desktop takes it (KDE's "System Activity" holds Ctrl+Escape).
KeyCombo defaultCombo()
{
    return KeyCombo{Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier};
}

} // namespace

std::optional<KeyCombo> AppDelegate::mainKeyCombo()
{
    const auto& defaults = platform::UserDefaults::standard();
    const QVariant stored = defaults.object(MainHotkeyKey);
    if (stored.metaType().id() == QMetaType::QByteArray)
        if (std::optional<KeyCombo> combo = KeyCombo::fromArchive(stored.toByteArray()))
            return combo;
    if (defaults.boolForKey(AppMainHotkeyDisabledKey(), false))
        return std::nullopt;
    return defaultCombo();
}

HotKeyResult AppDelegate::registerMainHotkey(const std::optional<KeyCombo>& combo)
{
    std::optional<KeyCombo> used = combo;
    if (combo) {
        auto& defaults = platform::UserDefaults::standard();
        defaults.set(MainHotkeyKey, combo->archived());
        defaults.set(AppMainHotkeyDisabledKey(), false);
    } else {
        used = mainKeyCombo();
    }
    if (!used)
        return HotKeyResult::NotAvailable;
    const HotKeyResult result =
        HotKeyCenter::shared().registerHotKey(MainHotkeyKey, *used, [this] { hotkeyCalled(); });
    // The setting stays as it is either way; the person learns why the key does nothing.
    static bool toldUnavailable = false;
    if (result == HotKeyResult::TakenByAnotherProgram)
        qWarning("The hot key %s is taken by another program.", qPrintable(used->toString()));
    else if (result == HotKeyResult::NotAvailable && !toldUnavailable) {
        toldUnavailable = true;
        qWarning("No global hot key on this desktop: bind the command \"mavu --toggle\" to a key in the "
                 "desktop's keyboard settings.");
    }
    return result;
}

void AppDelegate::unregisterMainHotkey()
{
    HotKeyCenter::shared().unregisterHotKey(MainHotkeyKey);
}

void AppDelegate::hotkeyCalled()
{
    platform::NotificationCenter::defaultCenter().post(HotkeyCalledNotification());
    if (!collectionWindowsHidden() && isApplicationActive())
        hideCollectionWindows();
    else
        showCollectionWindows();
}

bool AppDelegate::recorderShouldBeginRecording(HotKeyRecorder*)
{
    return true;
}

bool AppDelegate::recorderCanRecord(HotKeyRecorder*, const KeyCombo& combo)
{
    return HotKeyRecorder::isAcceptable(combo);
}

void AppDelegate::recorderDidClear(HotKeyRecorder*)
{
    unregisterMainHotkey();
    auto& defaults = platform::UserDefaults::standard();
    defaults.remove(MainHotkeyKey);
    defaults.set(AppMainHotkeyDisabledKey(), true);
}

void AppDelegate::recorderDidEndRecording(HotKeyRecorder*)
{
    QTextStream(stdout) << "End recording new Hot Key\n";
}

void AppDelegate::recorderDidChange(HotKeyRecorder*, const KeyCombo& combo)
{
    unregisterMainHotkey();
    registerMainHotkey(combo);
}
