/*
 * Holds the program-wide panel controllers and the status-bar item and menu, each in a
 * function-local static created on first call and returned by reference, so every caller reads and
 * assigns the same QPointer. A QPointer turns null on its own once its object is destroyed.
 * removeStatusBarItem takes the item out of the system status bar, schedules the menu's deletion
 * and clears both pointers.
 */
#include "collection/CollectionPanels.h"

#include "inspectors/InfoPanelViewController.h"
#include "inspectors/TagsPanelViewController.h"
#include "platform/menu/Menu.h"
#include "platform/menu/StatusItem.h"

namespace collectionpanels {

QPointer<InfoPanelWindowController>& infoPanelWindowController()
{
    static QPointer<InfoPanelWindowController> controller;
    return controller;
}

QPointer<InfoPanelViewController>& infoPanelViewController()
{
    static QPointer<InfoPanelViewController> controller;
    return controller;
}

QPointer<TagsPanelWindowController>& tagsPanelWindowController()
{
    static QPointer<TagsPanelWindowController> controller;
    return controller;
}

QPointer<TagsPanelViewController>& tagsPanelViewController()
{
    static QPointer<TagsPanelViewController> controller;
    return controller;
}

QPointer<platform::StatusItem>& statusBarItem()
{
    static QPointer<platform::StatusItem> item;
    return item;
}

QPointer<platform::Menu>& statusBarMenu()
{
    static QPointer<platform::Menu> menu;
    return menu;
}

void removeStatusBarItem()
{
    if (platform::StatusItem* item = statusBarItem())
        platform::StatusBar::system().removeStatusItem(item);
    // Cleared even when the item was already gone, so later code finds no item and has to build a
    // new one.
    statusBarItem() = nullptr;
    if (platform::Menu* menu = statusBarMenu())
        menu->deleteLater();
    statusBarMenu() = nullptr;
}

} // namespace collectionpanels
