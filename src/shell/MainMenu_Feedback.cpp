/*
 * Appends the update-check and feedback items to the Help menu, first adding a Help item with its
 * own submenu when the main menu has none.
 */
#include "shell/MainMenu.h"

#include "platform/menu/Menu.h"

namespace shell {

void addUpdateAndFeedbackItems(platform::Menu* mainMenu)
{
    if (!mainMenu)
        return;
    platform::MenuItem* help = mainMenu->itemWithTitle(QStringLiteral("Help"));
    if (!help) {
        help = mainMenu->addItem(QStringLiteral("Help"));
        help->setSubmenu(new platform::Menu(QStringLiteral("Help")));
    }
    // A Help item found without a submenu gets nothing; the separator goes in only after items
    // already there, so a freshly made Help menu does not start with one.
    if (platform::Menu* menu = help->submenu()) {
        if (menu->numberOfItems() > 0)
            menu->addSeparator();
        menu->addItem(QStringLiteral("Check for Updates…"), QStringLiteral("checkForUpdates"));
        menu->addItem(QStringLiteral("Send Feedback…"), QStringLiteral("sendFeedback"));
    }
}

} // namespace shell
