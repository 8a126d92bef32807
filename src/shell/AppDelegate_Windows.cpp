// The front collection, and showing and hiding the collection windows together.
#include "shell/AppDelegate.h"

#include "model/MainWindow.h"
#include "platform/core/Application.h"
#include "platform/menu/Menu.h"
#include "platform/window/Window.h"
#include "shell/AboutPanel.h"
#include "shell/CollectionWindowsVisibility.h"

using platform::Window;

QList<Window*> AppDelegate::collectionWindows() const
{
    QList<Window*> out;
    // Each collection window upcast, in the order MainWindow::orderedCollectionWindows gives.
    for (MainWindow* w : MainWindow::orderedCollectionWindows())
        out.append(w);
    return out;
}

QObject* AppDelegate::collection() const
{
    const auto windows = collectionWindows();
    if (windows.isEmpty())
        return nullptr;
    QObject* controller = windows.first()->contentViewController();
    // Only the front-most window is consulted: when its content controller is not a ViewController
    // the answer is null even if a later window has one.
    return controller && controller->inherits("ViewController") ? controller : nullptr;
}

bool AppDelegate::collectionWindowsHidden() const
{
    return m_visibility->isHidden();
}

bool AppDelegate::isApplicationActive() const
{
    // A probe set by tests replaces the application's own answer; without an application the
    // program counts as inactive.
    if (m_activeProbe)
        return m_activeProbe();
    platform::Application* app = platform::Application::existing();
    return app && app->isActive();
}

void AppDelegate::hideCollectionWindows()
{
    m_visibility->hide();
}

void AppDelegate::showCollectionWindows()
{
    if (platform::Application* app = platform::Application::existing())
        app->activate();
    m_visibility->show();
}

void AppDelegate::toggleCollectionWindowsVisibility(QObject*)
{
    if (!m_visibility->isHidden() && isApplicationActive())
        hideCollectionWindows();
    else
        showCollectionWindows();
}

void AppDelegate::showWindowsIfNoOthersBrowserExists()
{
    platform::Application* app = platform::Application::existing();
    if (!app)
        return;
    for (Window* w : app->windows())
        if (w->inherits("WebBrowserWindow") && w->isVisible())
            return;
    // Checked after the window scan: a browser still being made has no visible window yet.
    if (m_introducingBrowser)
        return;
    // The Browser menu and the item tagged 6 are hidden before the collection windows return.
    if (platform::Menu* mainMenu = app->mainMenu()) {
        if (platform::MenuItem* browser = mainMenu->itemWithTitle(QStringLiteral("Browser")))
            browser->setHidden(true);
        if (platform::MenuItem* websiteActions = mainMenu->itemWithTag(6))
            websiteActions->setHidden(true);
    }
    // Hidden windows come back; visible ones instead get the reopen decision, whose answer is
    // dropped, so no untitled collection is made here.
    if (m_visibility->isHidden())
        showCollectionWindows();
    else
        applicationShouldOpenUntitledFile();
}

void AppDelegate::orderFrontStandardAboutPanel(QObject*)
{
    AboutPanel::orderFront();
}
