#pragma once
// The window of a collection. The program recognises collection windows by this class: the
// application delegate shows, hides and orders them, and the collection's own code tests
// windows for it.
//
// It is undecorated and carries our own title bar (platform/TitleBar.h) so that the document
// can put its centre button and edited indicator into it; the document decides the bar's look
// (transparent, title hidden) and the window's level.
//
// A second collection window never opens exactly on another one: it moves one cascade step
// (WindowPlacement.h) right and down from it.
//
// Closing it resets the main menu's "Categories" menu to a single disabled "No Collection
// Open" item; the next collection window that rebuilds its category menus fills it again.
#include "platform/window/Window.h"

#include <QList>

namespace platform {
class Menu;
}

class MainWindow : public platform::Window {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    // The collection windows among the application's ordered windows, front to back.
    static QList<MainWindow*> orderedCollectionWindows();

    // The submenu of the main menu's "Categories" item; none without either.
    static platform::Menu* categoriesMenu(platform::Menu* mainMenu);
    // Empties the "Categories" submenu of `mainMenu` and leaves the disabled "No Collection
    // Open" item in it; a menu without such an item or submenu is left alone.
    static void resetCategoriesMenu(platform::Menu* mainMenu);
    // The "Categories" submenu of `mainMenu` is in that reset state.
    static bool isCategoriesMenuReset(platform::Menu* mainMenu);

protected:
    void windowWillClose() override;
    // A collection window that opens where another one is already steps aside by one cascade
    // step, so that neither hides the other.
    void showEvent(QShowEvent* event) override;

private:
    bool m_placedOnce = false;
};
