#pragma once
// The context menu of a grid item. The grid finds its entries by tag and adapts them to what the
// item shows each time it opens (see AppCollectionView::menuForEvent):
//   4   "Open With": a submenu; the applications that open web addresses are added once, shown
//       for web apps only
//   10  "Add To", 11 "Move To": submenus, copies of the grid's category menus
//   19  "Relaunch": running applications only
//   20  "Remove" for an app, "Quit" for a running application
//   21  "Delete" for an app, "Force Quit" for a running application
//   30  "Share": the sharing services for the app's URL
// Entries without tag send their actions through the responder chain (the grid, then the
// window's controller).
#include "platform/menu/Menu.h"

class AppCollectionViewItemMenu : public platform::Menu {
    Q_OBJECT
public:
    enum Tag {
        OpenWithTag = 4,
        AddToTag = 10,
        MoveToTag = 11,
        RunningAppsOnlyTag = 19,
        RemoveTag = 20,
        DeleteTag = 21,
        ShareTag = 30,
        // The "Open With" submenu's own entries that are for web apps only.
        WebHandlerTag = 11,
    };

    explicit AppCollectionViewItemMenu(QObject* parent = nullptr);
};
