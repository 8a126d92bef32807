#pragma once
// What every collection window of the program shares: one information panel and one tags panel,
// replaced each time one is opened, kept until the program ends; and the program's single
// status-bar item with its menu, built by the key collection window and removed when a
// collection closes.
#include <QPointer>

class InfoPanelViewController;
class InfoPanelWindowController;
class TagsPanelViewController;
class TagsPanelWindowController;

namespace platform {
class Menu;
class StatusItem;
} // namespace platform

namespace collectionpanels {

QPointer<InfoPanelWindowController>& infoPanelWindowController();
QPointer<InfoPanelViewController>& infoPanelViewController();
QPointer<TagsPanelWindowController>& tagsPanelWindowController();
QPointer<TagsPanelViewController>& tagsPanelViewController();
QPointer<platform::StatusItem>& statusBarItem();
QPointer<platform::Menu>& statusBarMenu();
// Takes the status item out of the status bar and forgets item and menu.
void removeStatusBarItem();

} // namespace collectionpanels
