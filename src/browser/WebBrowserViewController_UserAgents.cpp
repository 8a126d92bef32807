// The user agent a browser presents to web sites: chosen in the "User-Agent" submenu, kept in
// the web app (or, for browsers without one, in "BrowserUserAgent"), applied to the page's
// requests and to its scripts' navigator.userAgent.
#include "browser/WebBrowserViewController.h"

#include "browser/MavuUserAgent.h"
#include "browser/WebBrowserWKWebView.h"
#include "kit/Constants.h"
#include "kit/PlatformExtensions.h"
#include "model/App.h"
#include "model/Bookkeeping.h"
#include "platform/core/Application.h"
#include "platform/core/Bundle.h"
#include "platform/core/Dispatch.h"
#include "platform/core/UserDefaults.h"
#include "platform/dialog/Toasts.h"
#include "platform/dialog/Toast.h"
#include "platform/menu/Menu.h"
#include "platform/web/PageUserAgent.h"
#include "platform/web/WebProfile.h"

#include <QLabel>

namespace {

// The submenu's title, used both to build the item and to find it again in the "Browser" menu; the
// lookups in updateStateOfUserAgentMenu and insertUserAgentMenuIntoBrowserMenu match on this text.
const QString UserAgentMenuTitle = QStringLiteral("User-Agent");
// The wait before the missing-agent toast appears and how long it then stays, both passed to the
// platform's dispatch and toast calls.
constexpr double MissingCustomAgentToastDelay = 2.0;
constexpr double MissingCustomAgentToastDuration = 6.0;
constexpr int MissingCustomAgentToastStyle = 4;

// The program's short version, used both to resolve the chosen agent and to build the name
// appended to the engine's own agent.
QString shortVersion()
{
    return kit::shortVersion(platform::Bundle::main());
}

void toastMissingCustomAgent()
{
    // send hands back a guarded pointer, so the duration is set only if the toast still exists.
    QPointer<platform::Toast> toast = platform::Toasts::shared().send(
        QStringLiteral("No custom browser User-Agent found, fallback to default."),
        QStringLiteral("Custom User-Agent not found"), platform::ToastIcon(platform::ToastIcon::Failure),
        MissingCustomAgentToastStyle);
    if (toast)
        toast->setDuration(MissingCustomAgentToastDuration);
}

// Follows application, main menu, "Browser" item, then its submenu; a missing link at any step
// gives null, and callers then leave the menus alone.
platform::Menu* browserMenu()
{
    platform::Application* application = platform::Application::existing();
    platform::Menu* mainMenu = application ? application->mainMenu() : nullptr;
    platform::MenuItem* item = mainMenu ? mainMenu->itemWithTitle(QStringLiteral("Browser")) : nullptr;
    return item ? item->submenu() : nullptr;
}

} // namespace

// A web app keeps its own choice; browsers without one share the stored default, and an unset key
// reads as 0.
int WebBrowserViewController::getCurrentUserAgent() const
{
    if (App* app = webApp())
        return app->agent();
    return int(platform::UserDefaults::standard().integerForKey(BrowserUserAgentKey(), 0));
}

void WebBrowserViewController::setBrowserUserAgent(bool reload)
{
    const auto& defaults = platform::UserDefaults::standard();
    // The lookup hands the resolver a stored value only when it is a string; a missing key or any
    // other type reads as no text.
    const std::optional<browser::UserAgentChoice> choice =
        browser::resolveUserAgent(getCurrentUserAgent(), shortVersion(), [&defaults](const QString& key) {
            const QVariant value = defaults.object(key);
            return value.typeId() == QMetaType::QString ? std::optional<QString>(value.toString()) : std::nullopt;
        });
    // With no choice resolved, nothing changes: not the profile, the page script, the label or the
    // page.
    if (!choice)
        return;
    WebBrowserWKWebView* web = webView();
    // The engine's own agent names this program last.
    platform::appendApplicationNameToUserAgent(web->page()->profile(),
                                               *browser::userAgentString(MavuUserAgent::original, shortVersion()));
    // Without a custom agent the guard gets an empty string.
    if (m_fileGuard)
        m_fileGuard->setUserAgent(choice->customAgent.value_or(QString()));
    platform::setPageUserAgentScript(web->page(), choice->customAgent);
    // A custom entry chosen without stored text falls back to the default, and the toast says so
    // after a short wait.
    if (choice->customTextMissing)
        platform::Dispatch::mainAfter(MissingCustomAgentToastDelay, [] { toastMissingCustomAgent(); });
    if (QLabel* label = userAgentLabel())
        label->setText(choice->title);
    // Only a reload makes the page fetch again under the new agent; callers that pass false leave
    // the loaded page as it is.
    if (reload)
        web->reload();
}

void WebBrowserViewController::setAppUserAgent(QObject* sender)
{
    if (!sender)
        return;
    auto* item = qobject_cast<platform::MenuItem*>(sender);
    // A menu item gives its tag; any other sender gives its "tag" property, which reads as 0 when
    // absent.
    const int tag = item ? item->tag() : sender->property("tag").toInt();
    if (App* app = webApp())
        writeBookkeeping(app, [app, tag] { app->setAgent(qint16(tag)); });
    else
        platform::UserDefaults::standard().set(BrowserUserAgentKey(), tag);
    // The agent is stored first, because setBrowserUserAgent and the menu refresh both read it
    // back through getCurrentUserAgent.
    setBrowserUserAgent(true);
    updateStateOfUserAgentMenu();
}

// Each entry's tag is the raw agent value, so setAppUserAgent and updateStateOfUserAgentMenu read
// the choice straight from the tag; the entry equal to the current choice is switched on.
platform::MenuItem* WebBrowserViewController::makeUserAgentMenu()
{
    auto* item = new platform::MenuItem(UserAgentMenuTitle);
    auto* menu = new platform::Menu(UserAgentMenuTitle);
    item->setSubmenu(menu);
    const int current = getCurrentUserAgent();
    const QList<MavuUserAgent>& order = browser::userAgentMenuOrder();
    for (int position = 0; position < order.size(); ++position) {
        const int raw = int(order.at(position));
        platform::MenuItem* entry = menu->addItem(browser::userAgentTitle(raw), QStringLiteral("setAppUserAgent"));
        entry->setTag(raw);
        entry->setState(raw == current ? platform::MenuItem::State::On : platform::MenuItem::State::Off);
        if (browser::separatorFollowsUserAgentMenuPosition(position))
            menu->addSeparator();
    }
    return item;
}

void WebBrowserViewController::updateStateOfUserAgentMenu()
{
    const int current = getCurrentUserAgent();
    platform::Menu* browser = browserMenu();
    platform::MenuItem* item = browser ? browser->itemWithTitle(UserAgentMenuTitle) : nullptr;
    platform::Menu* agents = item ? item->submenu() : nullptr;
    if (!agents)
        return;
    // An entry is on only when its tag equals the current choice.
    for (platform::MenuItem* entry : agents->items())
        entry->setState(entry->tag() == current ? platform::MenuItem::State::On : platform::MenuItem::State::Off);
}

void WebBrowserViewController::insertUserAgentMenuIntoBrowserMenu()
{
    platform::Menu* browser = browserMenu();
    // Returns early when the submenu is already there, so repeated calls never insert a second
    // one.
    if (!browser || browser->itemWithTitle(UserAgentMenuTitle))
        return;
    // The new submenu goes directly after the item tagged 20.
    browser->insertItem(makeUserAgentMenu(), browser->indexOfItemWithTag(20) + 1);
}
