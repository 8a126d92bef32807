/*
 * Builds the grid item's context menu once, with its fixed entries in display order. Entries whose
 * content or title depends on the clicked item get tags, so that AppCollectionView::menuForEvent
 * can find them each time the menu opens and fill or retitle them.
 */
#include "grid/AppCollectionViewItemMenu.h"

AppCollectionViewItemMenu::AppCollectionViewItemMenu(QObject* parent)
    : platform::Menu(QStringLiteral("App"), parent)
{
    addItem(QStringLiteral("Open"), QStringLiteral("openApp"));
    // The submenu is parented to this menu, so it lives as long as the menu. "Default Application"
    // sends the same openApp action as "Open".
    auto* openWith = new platform::Menu(QStringLiteral("Open With"), this);
    openWith->addItem(QStringLiteral("Default Application"), QStringLiteral("openApp"));
    addItem(QStringLiteral("Open With"))->setTag(OpenWithTag);
    itemWithTag(OpenWithTag)->setSubmenu(openWith);
    addSeparator();
    addItem(QStringLiteral("Add To"))->setTag(AddToTag);
    addItem(QStringLiteral("Move To"))->setTag(MoveToTag);
    addSeparator();
    addItem(QStringLiteral("Edit App"), QStringLiteral("editSelectedApp"));
    addItem(QStringLiteral("Properties"), QStringLiteral("openInfoPanel"));
    addItem(QStringLiteral("Show in File Manager"), QStringLiteral("revealAppInFinder"));
    addItem(QStringLiteral("Copy"), QStringLiteral("copy"));
    addSeparator();
    // Relaunch starts hidden; menuForEvent shows it only when the item is a running application
    // with a bundle path.
    platform::MenuItem* relaunch = addItem(QStringLiteral("Relaunch"), QStringLiteral("reloadApplication"));
    relaunch->setTag(RunningAppsOnlyTag);
    relaunch->setHidden(true);
    // Remove and Delete keep these titles and actions only until menuForEvent sets them again for
    // the clicked item.
    addItem(QStringLiteral("Remove"), QStringLiteral("removeSelectedApp"))->setTag(RemoveTag);
    addItem(QStringLiteral("Delete"), QStringLiteral("deleteSelectApp"))->setTag(DeleteTag);
    addSeparator();
    addItem(QStringLiteral("Share"))->setTag(ShareTag);
    // This empty "Sharing" submenu is replaced only when the item has a URL and at least one
    // sharing service accepts it.
    itemWithTag(ShareTag)->setSubmenu(new platform::Menu(QStringLiteral("Sharing"), this));
}
