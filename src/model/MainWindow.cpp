/*
 * Builds the collection window with its own title bar and a starting size, moves it aside the
 * first time it is shown on top of another visible collection window, and on close puts the main
 * menu's "Categories" submenu back to its placeholder. The menu helpers all reach that submenu
 * through categoriesMenu, and isCategoriesMenuReset tests for exactly the state that
 * resetCategoriesMenu leaves.
 */
#include "model/MainWindow.h"

#include "model/WindowPlacement.h"
#include "platform/core/Application.h"
#include "platform/menu/Menu.h"
#include "platform/window/Geometry.h"
#include "platform/window/TitleBar.h"

#include <QShowEvent>
#include <cmath>

MainWindow::MainWindow(QWidget* parent) : platform::Window(parent)
{
    setTitleBar(new platform::TitleBar);
    // The size of a collection window that has no saved "CollectionWindow" frame yet: room for
    // a few rows of icons at the default icon size.
    resize(720, 560);
}

void MainWindow::showEvent(QShowEvent* event)
{
    platform::Window::showEvent(event);
    // m_placedOnce is set only after these checks pass, so a show caused by a flag change, a
    // spontaneous show from the system or one in full screen neither moves the window nor uses up
    // its one placement.
    if (m_placedOnce || isChangingFlags() || event->spontaneous() || isFullscreenFlagSet())
        return;
    m_placedOnce = true;
    const platform::Rect own = frame();
    for (MainWindow* other : orderedCollectionWindows()) {
        if (other == this || !other->isVisible())
            continue;
        const platform::Rect theirs = other->frame();
        // Same place means left edges and bottom edges less than 2 apart: an own frame at x 100
        // and another at x 101 with equal bottoms match, so this window is cascaded from that one.
        if (std::abs(theirs.minX() - own.minX()) < 2 && std::abs(theirs.maxY() - own.maxY()) < 2) {
            const std::optional<platform::Screen> screen = other->screen();
            setFrame(platform::cascadedFrame(theirs, own.size, screen ? screen->visibleFrame() : platform::Rect(),
                                             platform::CascadeStep),
                     true);
            // Only the frontmost matching window counts, because the list runs front to back.
            return;
        }
    }
}

QList<MainWindow*> MainWindow::orderedCollectionWindows()
{
    QList<MainWindow*> result;
    for (platform::Window* window : platform::Application::shared()->orderedWindows())
        if (auto* collection = qobject_cast<MainWindow*>(window))
            result << collection;
    return result;
}

namespace {
const QString noCollectionOpen = QStringLiteral("No Collection Open");
}

platform::Menu* MainWindow::categoriesMenu(platform::Menu* mainMenu)
{
    platform::MenuItem* item = mainMenu ? mainMenu->itemWithTitle(QStringLiteral("Categories")) : nullptr;
    return item && item->hasSubmenu() ? item->submenu() : nullptr;
}

void MainWindow::resetCategoriesMenu(platform::Menu* mainMenu)
{
    platform::Menu* categories = categoriesMenu(mainMenu);
    if (!categories)
        return;
    categories->removeAllItems();
    platform::MenuItem* none = categories->addItem(noCollectionOpen);
    none->setEnabled(false);
}

bool MainWindow::isCategoriesMenuReset(platform::Menu* mainMenu)
{
    platform::Menu* categories = categoriesMenu(mainMenu);
    // Exactly one item with the placeholder title: a menu holding that item plus others is not
    // reset.
    return categories && categories->items().size() == 1 && categories->itemAt(0)->title() == noCollectionOpen;
}

void MainWindow::windowWillClose()
{
    resetCategoriesMenu(platform::Application::shared()->mainMenu());
}
