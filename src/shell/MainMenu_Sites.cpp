/*
 * Adds "Search the Web" to the File menu and a hidden "Website" menu carrying
 * WebsiteActionsMenuTag to the main menu, each only when it is not already there, so calling this
 * again adds nothing.
 */
#include "shell/MainMenu.h"

#include "platform/menu/Menu.h"

namespace shell {

void addWebSearchAndWebsiteActionsItems(platform::Menu* mainMenu)
{
    platform::MenuItem* fileItem = mainMenu->itemWithTitle(QStringLiteral("File"));
    if (platform::Menu* file = fileItem ? fileItem->submenu() : nullptr;
        file && !file->itemWithTitle(QStringLiteral("Search the Web"))) {
        const int openRecent = file->indexOfItemWithTitle(QStringLiteral("Open Recent"));
        // Just after "Open Recent", or at the end of the menu when that item is missing (index
        // -1).
        const int at = openRecent >= 0 ? openRecent + 1 : file->numberOfItems();
        // Command-L, where desktop browsers take a new address.
        file->insertItem(QStringLiteral("Search the Web"), QStringLiteral("searchTheWeb"), QStringLiteral("l"), at);
    }
    // Found by tag rather than title, so the check holds whatever the menu is titled.
    if (!mainMenu->itemWithTag(WebsiteActionsMenuTag)) {
        auto* item = new platform::MenuItem(QStringLiteral("Website"));
        item->setTag(WebsiteActionsMenuTag);
        item->setSubmenu(new platform::Menu(QStringLiteral("Website")));
        item->setHidden(true);
        const int browser = mainMenu->indexOfItemWithTitle(QStringLiteral("Browser"));
        mainMenu->insertItem(item, browser >= 0 ? browser + 1 : mainMenu->numberOfItems());
    }
}

} // namespace shell
