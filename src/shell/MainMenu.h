#pragma once
// Builds the program's main menu: the application menu, File, Edit, Window. Each item names
// the action it sends along the responder chain; the key equivalents follow the usual desktop
// conventions (Command is Ctrl on Linux).
namespace platform {
class Menu;
}

namespace shell {

void buildMainMenu(platform::Menu* mainMenu);
// "Check for Updates…" as the application menu's second item, and a separator and "Send
// Feedback…" at the end of the Help menu, made when missing (MainMenu_Feedback.cpp).
void addUpdateAndFeedbackItems(platform::Menu* mainMenu);
// A separator, "Title Bar Color…" and "Reset Title Bar Color" at the end of the Browser menu
// (MainMenu_TitleBarColor.cpp).
void addTitleBarColorItems(platform::Menu* browserMenu);

} // namespace shell
