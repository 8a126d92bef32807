#include "collection/LaunchStopKey.h"

#include "platform/core/Application.h"
#include "platform/desktop/GlobalHotKey.h"
#include "shell/AppDelegate.h"

namespace launchstopkey {

namespace {

const QString Identifier = QStringLiteral("LaunchStopKey");
int holders = 0;

} // namespace

void hold()
{
    if (holders++ > 0)
        return;
    // A key grab only: the desktop portal asks the person to confirm each binding, which a key
    // held for a few seconds must not do.
    platform::HotKeyCenter& center = platform::HotKeyCenter::shared();
    if (!center.backend() || center.backend()->name() != QLatin1String("x11"))
        return;
    center.registerHotKey(Identifier, platform::KeyCombo { Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier }, [] {
        platform::Application* application = platform::Application::existing();
        if (auto* delegate = application ? qobject_cast<AppDelegate*>(application->delegate()) : nullptr)
            delegate->abortLaunch(nullptr);
    });
}

void release()
{
    if (holders == 0 || --holders > 0)
        return;
    if (platform::HotKeyCenter::shared().isRegistered(Identifier))
        platform::HotKeyCenter::shared().unregisterHotKey(Identifier);
}

} // namespace launchstopkey
