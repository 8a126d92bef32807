// Option actions (each writes its setting where it is a toggle and announces the change), the
// validation of the menu items they carry, and the Zoom submenu.
#include "shell/AppDelegate.h"

#include "collection/ViewController.h"
#include "kit/CenterTitleButton.h"
#include "kit/Constants.h"
#include "kit/Utility.h"
#include "model/Document.h"
#include "model/MainWindow.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/menu/Menu.h"

namespace {

void postPreferencesUpdated(PreferencesOptions option)
{
    // The option travels typed: observers ignore anything else under "option".
    platform::NotificationCenter::defaultCenter().post(PreferencesUpdatedNotification(), nullptr,
                                                       {{PreferencesOptionKey(), QVariant::fromValue(option)}});
}

// The opposite of the stored Bool; `whenMissing` when there is no Bool.
void toggleBool(const QString& key, bool whenMissing)
{
    auto& defaults = platform::UserDefaults::standard();
    const QVariant stored = defaults.object(key);
    // A stored Bool flips (false becomes true); a missing key, or a value of any other type, is
    // replaced by `whenMissing`.
    defaults.set(key, stored.metaType().id() == QMetaType::Bool ? !stored.toBool() : whenMissing);
}

bool isTouchBarButton(QObject* sender)
{
    // Matched by class name through the meta-object, so subclasses of TouchBarButton count too.
    return sender && sender->inherits("TouchBarButton");
}

} // namespace

void AppDelegate::abortLaunch(QObject*)
{
    QObject* controller = collection();
    // Only a launch in progress is flagged; otherwise the action does nothing.
    if (controller && controller->property("launchInProgress").toBool())
        controller->setProperty("abortLaunch", true);
}

void AppDelegate::changeWindowTheme(QObject* sender)
{
    if (!sender)
        return;
    // Any sender's "tag" property serves, but a menu item's own tag takes precedence; with neither
    // the theme is left unchanged and nothing is posted.
    QVariant tag = sender->property("tag");
    if (auto* item = qobject_cast<platform::MenuItem*>(sender))
        tag = item->tag();
    if (!tag.isValid())
        return;
    platform::UserDefaults::standard().set(QStringLiteral("AppTheme"), qint64(tag.toInt()));
    postPreferencesUpdated(PreferencesOptions::themeUpdated);
}

void AppDelegate::iconsSizeOptionUpdated(QObject*)
{
    postPreferencesUpdated(PreferencesOptions::iconsSize);
}

void AppDelegate::scrollingDockUpdated(QObject* sender)
{
    // Ignored entirely while versions are being browsed, matching validateMenuItem, which disables
    // every item then.
    if (Utility::shared().browsingVersions())
        return;
    // Only these three senders flip ScrollingDock (a missing value turns it on); any other sender
    // just announces the change.
    if (qobject_cast<platform::MenuItem*>(sender) || qobject_cast<CenterTitleButton*>(sender) || isTouchBarButton(sender))
        toggleBool(QStringLiteral("ScrollingDock"), true);
    postPreferencesUpdated(PreferencesOptions::scrollingDock);
    // Chosen while the collection windows are put away (from a browser window's View menu, the
    // status-bar menu): they come back, so that the person sees what the choice did to them.
    if (collectionWindowsHidden())
        showCollectionWindows();
}

void AppDelegate::showNamesOptionUpdated(QObject* sender)
{
    // Only a menu item flips ShowNames; with no stored value names count as shown, so the first
    // flip writes false and hides them.
    if (qobject_cast<platform::MenuItem*>(sender))
        toggleBool(QStringLiteral("ShowNames"), false);
    postPreferencesUpdated(PreferencesOptions::showNames);
}

void AppDelegate::showTitleUpdated(QObject*)
{
    postPreferencesUpdated(PreferencesOptions::showTitle);
}

void AppDelegate::showStatusBarMenuUpdated(QObject*)
{
    postPreferencesUpdated(PreferencesOptions::showStatusBarMenu);
}

void AppDelegate::notifyTitleBarVisibilityValueChanged(QObject* sender)
{
    // A touch-bar button flips the setting itself (missing becomes true); observers are told 0.1 s
    // later on the main queue, after this action has returned.
    if (isTouchBarButton(sender))
        toggleBool(BrowserTitleBarHiddenKey(), true);
    platform::Dispatch::mainAfter(0.1, [] {
        platform::NotificationCenter::defaultCenter().post(TitleBarVisibilityValueChangedNotification());
    });
}

void AppDelegate::notifyFloatOnTopValueChanged(QObject* sender)
{
    // Same pattern as the title bar: only a touch-bar button toggles, and the notice follows 0.1 s
    // later.
    if (isTouchBarButton(sender))
        toggleBool(BrowserFloatOnTopKey(), true);
    platform::Dispatch::mainAfter(0.1, [] {
        platform::NotificationCenter::defaultCenter().post(FloatOnTopValueChangedNotification());
    });
}

bool AppDelegate::validateMenuItem(platform::MenuItem* item)
{
    if (!item)
        return false;
    // While versions are browsed every item is disabled, even one without an action.
    if (Utility::shared().browsingVersions())
        return false;
    const QString action = item->action();
    if (action.isEmpty())
        return true;
    // Null when there is no collection window or its content is not a ViewController; the dock and
    // abort items are disabled then.
    auto* front = qobject_cast<ViewController*>(collection());
    if (action == QLatin1String("scrollingDockUpdated")) {
        if (!front) {
            item->setTitle(QStringLiteral("Enable Dock Mode"));
            return false;
        }
        // Disabling is offered only while the front document is not docked; a missing document
        // counts as not docked.
        if (Utility::shared().isDockMode()) {
            item->setTitle(QStringLiteral("Disable Dock Mode"));
            // Reading never writes: a document whose docking was never set counts as not docked.
            Document* document = front->document();
            return !document || document->docked() == DocumentDocked::none;
        }
        item->setTitle(QStringLiteral("Enable Dock Mode"));
        MainWindow* window = front->theWindow();
        // Enabling dock mode is refused for a fullscreen window; with no window it is allowed.
        return !(window && window->isFullscreen());
    }
    if (action == QLatin1String("showNamesOptionUpdated")) {
        const QVariant names = platform::UserDefaults::standard().object(QStringLiteral("ShowNames"));
        // Names count as shown unless ShowNames holds a Bool false, the same default toggleBool's
        // `false` relies on.
        const bool shown = !(names.metaType().id() == QMetaType::Bool && !names.toBool());
        item->setTitle(shown ? QStringLiteral("Hide Names") : QStringLiteral("Show Names"));
        return true;
    }
    if (action == QLatin1String("toggleCollectionWindowsVisibility")) {
        // The same test toggleCollectionWindowsVisibility uses, so the title names what choosing
        // the item will do.
        const bool hide = !collectionWindowsHidden() && isApplicationActive();
        item->setTitle(hide ? QStringLiteral("Hide Mavu") : QStringLiteral("Show Mavu"));
        return true;
    }
    // Enabled only while the front collection is launching; with no front collection it is
    // disabled.
    if (action == QLatin1String("abortLaunch"))
        return front && front->launchInProgress();
    return true;
}

void AppDelegate::toggleVisibilityOfAlternatesKeyEquivalentsItems(bool visible, const QList<platform::MenuItem*>& items)
{
    for (platform::MenuItem* item : items)
        item->setHidden(!visible);
}

static QList<platform::MenuItem*> zoomAlternates(platform::Menu* menu)
{
    QList<platform::MenuItem*> items;
    // Only a menu titled Zoom qualifies, and only its items tagged 2; any other menu gives an
    // empty list, so the open and close hooks leave it untouched.
    if (menu && menu->title() == QLatin1String("Zoom"))
        for (platform::MenuItem* item : menu->items())
            if (item->tag() == 2)
                items.append(item);
    return items;
}

void AppDelegate::menuWillOpen(platform::Menu* menu)
{
    // Tagged items are hidden while the Zoom menu is open and shown again when it closes.
    toggleVisibilityOfAlternatesKeyEquivalentsItems(false, zoomAlternates(menu));
}

void AppDelegate::menuDidClose(platform::Menu* menu)
{
    toggleVisibilityOfAlternatesKeyEquivalentsItems(true, zoomAlternates(menu));
}
