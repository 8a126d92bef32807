#pragma once
// Small operations the program adds to its menus, windows and bundle.
#include <QString>

namespace platform {
class Bundle;
class Menu;
class MenuItem;
class Window;
} // namespace platform

namespace kit {

// Appends a disabled item with `title` (a section heading) and answers it.
platform::MenuItem* addTitleItem(platform::Menu* menu, const QString& title);

// True in real full screen and while the window's full-screen flag is set (docked collection
// windows set it).
bool isFullscreen(const platform::Window* window);

// The bundle's "CFBundleShortVersionString" and "CFBundleVersion" when they are text, else "".
QString shortVersion(const platform::Bundle& bundle);
QString buildVersion(const platform::Bundle& bundle);

} // namespace kit
