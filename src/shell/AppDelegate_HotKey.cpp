// The global hot key: kept in the user defaults ("AppMainHotkey", "AppMainHotkeyDisabled"),
// registered at start-up and whenever the recorder changes it; each press shows or hides the
// collection windows.
#include "shell/AppDelegate.h"

#include "kit/Constants.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/dialog/Toasts.h"
#include "shell/HotKeyRecorder.h"

#include <QTextStream>

using platform::HotKeyCenter;
using platform::HotKeyResult;
using platform::KeyCombo;

namespace {

const QString MainHotkeyKey = QStringLiteral("AppMainHotkey");
// The start-up toast waits for the first collection window and stays long enough to be read.
constexpr double HotKeyToastDelay = 1.0;
constexpr double HotKeyToastDuration = 10.0;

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
    if (!used) {
        setHotKeyProblem(QString()); // cleared by the person: nothing to explain
        return HotKeyResult::NotAvailable;
    }
    const HotKeyResult result =
        HotKeyCenter::shared().registerHotKey(MainHotkeyKey, *used, [this] { hotkeyCalled(); });
    // The setting stays as it is either way; the person learns why the key does nothing.
    const QString problem = hotKeyProblemText(result, *used);
    if (!problem.isEmpty() && problem != m_hotKeyProblem)
        qWarning("%s", qPrintable(problem));
    setHotKeyProblem(problem);
    return result;
}

QString AppDelegate::hotKeyProblemText(HotKeyResult result, const KeyCombo& combo)
{
    const QString toggle
        = QStringLiteral("bind the command \"mavu --toggle\" to a key in the desktop's keyboard settings");
    switch (result) {
    case HotKeyResult::Registered:
        return QString();
    case HotKeyResult::TakenByAnotherProgram:
        return QStringLiteral("%1 is taken by another program. Record another key, or %2.")
            .arg(combo.toString(), toggle);
    case HotKeyResult::NotAvailable:
        return QStringLiteral("This desktop gives programs no global hot key: %1.").arg(toggle);
    }
    return QString();
}

void AppDelegate::setHotKeyProblem(const QString& problem)
{
    if (problem == m_hotKeyProblem)
        return;
    m_hotKeyProblem = problem;
    Q_EMIT hotKeyStatusChanged();
}

void AppDelegate::tellHotKeyProblem()
{
    if (m_hotKeyProblem.isEmpty())
        return;
    // Over the collection window, once it is on screen; the preferences' hot-key row keeps
    // saying it.
    QPointer<AppDelegate> self(this);
    platform::Dispatch::mainAfter(HotKeyToastDelay, [self] {
        if (!self || self->m_hotKeyProblem.isEmpty())
            return;
        if (QPointer<platform::Toast> toast = platform::Toasts::shared().send(
                self->m_hotKeyProblem + QStringLiteral(" The hot key is set in the preferences (the gear button)."),
                QStringLiteral("Hot Key Not Available"), platform::ToastIcon(platform::ToastIcon::Failure)))
            toast->setDuration(HotKeyToastDuration);
    });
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
    setHotKeyProblem(QString());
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
