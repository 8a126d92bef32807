// Which of the collection window's commands are enabled, and the titles of the commands that
// read differently by state. Every menu item whose action reaches this controller is asked here:
// the main menu's items while the window is key (through the responder chain), the grid's Add To
// and Move To menus and its context menu, and the status-bar menu's items aimed at it.
//
// Edits, launches and imports are kept away while a version browser is open, while search
// results are shown, while the running applications are shown or while an import runs. Items
// are recognised by their action's name; the first rule that names the action decides.
#include "collection/ViewController.h"

#include "grid/AppCollectionView.h"
#include "kit/PlatformExtensions.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/Document.h"
#include "model/MainWindow.h"
#include "platform/menu/Menu.h"

#include <QSet>

namespace {

// Commands refused while searching, in the running-applications view, while versions are
// browsed and during an import.
const QSet<QString>& categoryEdits()
{
    static const QSet<QString> actions{
        QStringLiteral("moveToCategory"), QStringLiteral("renameCategory"), QStringLiteral("renameCategoryWith"),
        QStringLiteral("removeCategory"), QStringLiteral("importApps"),
    };
    return actions;
}

// Commands refused only while versions are browsed and during an import: adding, removing and
// deleting apps also make sense on search results and running applications.
const QSet<QString>& collectionEdits()
{
    static const QSet<QString> actions{
        QStringLiteral("createCategory"), QStringLiteral("openCategoryIconSelector"),
        QStringLiteral("removeSelectedApp"), QStringLiteral("deleteSelectApp"),
        QStringLiteral("addToCategory"), QStringLiteral("openWebAppEditor"),
    };
    return actions;
}

// The grid's selection is not empty.
bool hasSelection(const ViewController& vc)
{
    const AppCollectionView* grid = vc.appCollectionView();
    return grid && !grid->selectionIndexPaths().isEmpty();
}

bool isSearching(const ViewController& vc)
{
    const AppCollectionView* grid = vc.appCollectionView();
    return grid && grid->isSearching();
}

// The collection's document is importing apps.
bool isImporting(const ViewController& vc)
{
    return vc.document() && vc.document()->importInProgress();
}

// Search results, the running applications or an old version are shown.
bool isBlocked(const ViewController& vc)
{
    return isSearching(vc) || vc.isRunningAppsCategory() || Utility::shared().browsingVersions();
}

} // namespace

bool ViewController::validateMenuItem(platform::MenuItem* item)
{
    if (!item)
        return false;
    const QString action = item->action();
    if (action.isEmpty())
        return true;

    const bool browsing = Utility::shared().browsingVersions();
    const bool importing = isImporting(*this);
    const bool selection = hasSelection(*this);
    App* app = selectedApp();

    if (action == QLatin1String("toggleTitleShown")) {
        // In full screen the item keeps its last title.
        if (kit::isFullscreen(theWindow()))
            return false;
        item->setTitle(isTitleVisible() ? QStringLiteral("Hide Title") : QStringLiteral("Show Title"));
        return true;
    }
    if (action == QLatin1String("editSelectedApp")) {
        // One item opens the editor for the selected app and closes it again.
        if (!isSidebarCollapsed()) {
            item->setTitle(QStringLiteral("Close Editor"));
            return true;
        }
        if (selection && !isRunningAppsCategory()) {
            item->setTitle(QStringLiteral("Edit ") + (app ? app->title() : QString()));
            return true;
        }
        item->setTitle(QStringLiteral("Edit"));
        return false;
    }
    // An empty address counts as set: the action itself ignores what is no web address.
    if (action == QLatin1String("openWebsiteURL"))
        return app && !app->website().isNull();
    if (action == QLatin1String("openSupportURL"))
        return app && !app->support().isNull();
    if (categoryEdits().contains(action))
        return !isBlocked(*this) && !importing;
    if (collectionEdits().contains(action))
        return !browsing && !importing;
    if (action == QLatin1String("showQuickLookPreview") || action == QLatin1String("openInfoPanel"))
        return selection;
    if (action == QLatin1String("toggleTouchBarShown")) {
        item->setTitle(isTouchBarShown() ? QStringLiteral("Hide Toolbar") : QStringLiteral("Show Toolbar"));
        return true;
    }
    if (action == QLatin1String("copyFilePath")) {
        item->setTitle(app && app->isWebApp() ? QStringLiteral("Copy Web App URL") : QStringLiteral("Copy File Path"));
        return true;
    }
    if (action == QLatin1String("revealAppInFinder"))
        return selection && !(app && app->isWebApp()) && !browsing;
    if (action == QLatin1String("toggleTypeOfCurrentCategory")) {
        Category* category = currentCategory();
        item->setTitle(category && category->isSpecial() ? QStringLiteral("Convert to Classic")
                                                         : QStringLiteral("Convert to Special"));
        return !isBlocked(*this) && !importing;
    }
    if (action == QLatin1String("launchAllAppsInCurrentCategory")) {
        Category* category = currentCategory();
        return (!category || category->isSpecial()) && !isRunningAppsCategory() && !isSearching(*this)
               && !browsing;
    }
    if (action == QLatin1String("quitApplication"))
        return selectedRunningApp() != nullptr;
    if (action == QLatin1String("statusBarLauncher"))
        return !isSearching(*this) && !browsing;
    return true;
}
