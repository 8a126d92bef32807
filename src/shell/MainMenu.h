#pragma once
// Builds the program's main menu: the application menu, File, Edit, Window. Each item names
// the action it sends along the responder chain; the key equivalents follow the usual desktop
// conventions (Command is Ctrl on Linux).
namespace platform {
class Menu;
}

namespace shell {

void buildMainMenu(platform::Menu* mainMenu);

} // namespace shell
