#include "shell/MainMenu.h"

#include "platform/menu/Menu.h"

namespace shell {

void addTitleBarColorItems(platform::Menu* browserMenu)
{
    if (!browserMenu)
        return;
    browserMenu->addSeparator();
    // The key browser opens its colour panel; a web app keeps the colour chosen there.
    browserMenu->addItem(QStringLiteral("Title Bar Color…"), QStringLiteral("pickTitlebarColor"));
    browserMenu->addItem(QStringLiteral("Reset Title Bar Color"), QStringLiteral("resetTitlebarColor"));
}

} // namespace shell
