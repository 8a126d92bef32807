// The collection window's selected app (a collection app, or a running application in that
// view), and the small actions that open something for it: the information panel, the tags
// panel, the web-app form, the category selector, its website and support links in the default
// browser and the gallery of category icons.
#include "collection/ViewController.h"

#include "collection/CollectionPanels.h"
#include "grid/AppCollectionView.h"
#include "inspectors/FloatingPanel.h"
#include "inspectors/InfoPanelViewController.h"
#include "inspectors/InspectorPanels.h"
#include "inspectors/TagsPanelViewController.h"
#include "kit/Constants.h"
#include "model/App.h"
#include "platform/core/Application.h"
#include "platform/desktop/RunningApplication.h"
#include "platform/desktop/UrlOpening.h"
#include "platform/text/UrlText.h"
#include "platform/window/Window.h"
#include "shell/AppDelegate.h"

namespace {

// A link for the default browser: an http or https address with a host. A collection file can
// come from anyone, and any other scheme would start whatever program claims it.
std::optional<QUrl> browserLink(const QString& text)
{
    const std::optional<QUrl> url = platform::parseUrlStrictly(text);
    if (!url || !url->isValid())
        return std::nullopt;
    const QString scheme = url->scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    if (url->host().isEmpty())
        return std::nullopt;
    return url;
}

bool isShown(platform::WindowController* controller)
{
    platform::Window* window = controller ? controller->window() : nullptr;
    return window && window->isVisible();
}

} // namespace

// --- the selected app

App* ViewController::selectedApp() const
{
    if (!m_appCollectionView || !m_apps)
        return nullptr;
    if (isRunningAppsCategory() && !m_appCollectionView->isSearching())
        return nullptr;
    const int index = m_appCollectionView->selectedAppIndex();
    return index < 0 ? nullptr : m_apps->at(index);
}

std::shared_ptr<platform::RunningApplication> ViewController::selectedRunningApp() const
{
    const std::optional<RunningApps>& shown = runningApps();
    if (!m_appCollectionView || !shown || !isRunningAppsCategory() || m_appCollectionView->isSearching())
        return nullptr;
    const int index = m_appCollectionView->selectedAppIndex();
    return index < 0 || index >= shown->size() ? nullptr : shown->at(index);
}

std::optional<QString> ViewController::selectedAppPath() const
{
    if (App* app = selectedApp())
        return app->path();
    if (const auto running = selectedRunningApp())
        return running->bundlePath().isEmpty() ? std::nullopt : std::optional<QString>(running->bundlePath());
    return std::nullopt;
}

std::optional<QUrl> ViewController::selectedAppURL() const
{
    if (App* app = selectedApp())
        return app->getURL();
    if (const auto running = selectedRunningApp())
        return running->bundlePath().isEmpty() ? std::nullopt : std::optional<QUrl>(QUrl::fromLocalFile(running->bundlePath()));
    return std::nullopt;
}

// --- panels

void ViewController::openInfoPanel(QObject*)
{
    if (!selectedApp() && !selectedRunningApp())
        return;
    InfoPanelWindowController* window = collectionpanels::infoPanelWindowController();
    InfoPanelViewController* panel = collectionpanels::infoPanelViewController();
    if (isShown(window)) {
        // The panel on screen follows the selection: refilled, not opened again.
        if (panel) {
            panel->setViewcontroller(this);
            panel->setFilePath(selectedAppPath());
            panel->setApp(selectedApp());
            panel->updateAppInfos();
        }
        keepAboveOwner(window->window(), view()); // now this collection window's panel
        return;
    }
    // The panels are shared by every collection window and outlive the one that opened them,
    // so they are made here rather than as a segue's destination, which its source would own.
    InspectorPanels::showInfoPanel(this);
}

void ViewController::openTagsPanel(QObject*)
{
    makeCollectionViewTheFirstResponder();
    TagsPanelWindowController* window = collectionpanels::tagsPanelWindowController();
    if (isShown(window)) {
        // One tags panel: the open one comes forward and lists this collection's tags.
        if (TagsPanelViewController* tags = collectionpanels::tagsPanelViewController()) {
            tags->setManagedObjectContext(managedObjectContext());
            tags->setViewcontroller(this);
            tags->fetchTags();
        }
        keepAboveOwner(window->window(), view());
        window->window()->makeKeyAndOrderFront(this);
        return;
    }
    InspectorPanels::showTagsPanel(this);
}

void ViewController::openWebAppEditor(QObject*)
{
    // Refused while a collection's versions are browsed.
    performSegue(QStringLiteral("WebAppEditorSegue"), this);
}

void ViewController::openCategorySelector(QObject*)
{
    if (!categorySelectorCanOpen())
        return;
    performSegue(QStringLiteral("CategorySelectorSegue"), this);
}

// --- links

bool ViewController::openLinkInBrowser(const QString& text)
{
    if (const std::optional<QUrl> url = browserLink(text))
        platform::Workspace::openURL(*url);
    return false;
}

void ViewController::openWebsiteURL(QObject*)
{
    if (App* app = selectedApp(); app && !app->website().isEmpty())
        openLinkInBrowser(app->website());
}

void ViewController::openSupportURL(QObject*)
{
    if (App* app = selectedApp(); app && !app->support().isEmpty())
        openLinkInBrowser(app->support());
}

void ViewController::openCategoryIconSelector(QObject*)
{
    auto* application = platform::Application::existing();
    auto* delegate = application ? qobject_cast<AppDelegate*>(application->delegate()) : nullptr;
    if (!delegate)
        return;
    QUrl address = ProductPageURL();
    QString path = address.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    address.setPath(path + QStringLiteral("category/icons"));
    if (QObject* document = delegate->openBrowserFor(address))
        configureCategoryIconBrowser(document);
}

void ViewController::configureCategoryIconBrowser(QObject* browserDocument)
{
    // A tall page of icons beside the collection window, above other programs' windows.
    AppDelegate::sizeAndFloatBrowser(browserDocument, QSize(630, 800));
}
