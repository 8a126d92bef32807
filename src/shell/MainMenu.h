#pragma once
// Builds the program's main menu in the layout of Linux programs: File (with Quit), Edit, View,
// App, Categories, Window, Browser and Help (with the update check). Each item names the action it
// sends along the responder chain; the key equivalents follow the usual desktop conventions
// (Command is Ctrl on Linux; docs/HACKING.md lists them all).
namespace platform {
class Menu;
}

namespace shell {

// The tag of the main menu's website-actions item.
constexpr int WebsiteActionsMenuTag = 6;
// The tag of the Browser menu's "Open With" item: its submenu lists the applications that open
// web addresses (filled by the application delegate after start; hidden when there are none).
constexpr int BrowserOpenWithMenuTag = 11;

void buildMainMenu(platform::Menu* mainMenu);
// A separator, "Check for Updates…" and "Send Feedback…" at the end of the Help menu, made when
// missing (MainMenu_Feedback.cpp).
void addUpdateAndFeedbackItems(platform::Menu* mainMenu);
// A separator, "Title Bar Color…" and "Reset Title Bar Color" at the end of the Browser menu
// (MainMenu_TitleBarColor.cpp).
void addTitleBarColorItems(platform::Menu* browserMenu);
// "Search the Web" in the File menu, and the website-actions menu (tag 6, hidden until a
// browser on a supported site is key) after the Browser menu (MainMenu_Sites.cpp).
void addWebSearchAndWebsiteActionsItems(platform::Menu* mainMenu);

} // namespace shell
