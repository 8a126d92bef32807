#include "shell/MainMenu.h"

#include "browser/api/PredefinedSizes.h"
#include "platform/menu/Menu.h"

#include <QStringLiteral>

using platform::KeyModifier;
using platform::Menu;
using platform::MenuItem;

namespace shell {

namespace {

Menu* addSubmenu(Menu* mainMenu, const QString& title)
{
    MenuItem* item = mainMenu->addItem(title);
    auto* menu = new Menu(title);
    item->setSubmenu(menu);
    return menu;
}

} // namespace

void buildMainMenu(Menu* mainMenu)
{
    mainMenu->removeAllItems();

    Menu* file = addSubmenu(mainMenu, QStringLiteral("File"));
    file->addItem(QStringLiteral("New Collection"), QStringLiteral("newDocument"), QStringLiteral("n"));
    file->addItem(QStringLiteral("Open…"), QStringLiteral("openDocument"), QStringLiteral("o"));
    // "Open Recent" is filled by the document controller.
    file->addItem(QStringLiteral("Open Recent"))->setSubmenu(new Menu(QStringLiteral("Open Recent")));
    file->addSeparator();
    file->addItem(QStringLiteral("Close"), QStringLiteral("performClose"), QStringLiteral("w"));
    file->addItem(QStringLiteral("Save"), QStringLiteral("saveDocument"), QStringLiteral("s"));
    file->addItem(QStringLiteral("Browse All Versions…"), QStringLiteral("browseDocumentVersions"));
    file->addSeparator();
    file->addItem(QStringLiteral("Import Apps…"), QStringLiteral("importApps"));
    file->addSeparator();
    file->addItem(QStringLiteral("Quit"), QStringLiteral("quit"), QStringLiteral("q"));

    Menu* edit = addSubmenu(mainMenu, QStringLiteral("Edit"));
    edit->addItem(QStringLiteral("Undo"), QStringLiteral("undo"), QStringLiteral("z"));
    // An upper-case key equivalent adds Shift: Shift-Command-Z.
    edit->addItem(QStringLiteral("Redo"), QStringLiteral("redo"), QStringLiteral("Z"));
    edit->addSeparator();
    edit->addItem(QStringLiteral("Cut"), QStringLiteral("cut"), QStringLiteral("x"));
    edit->addItem(QStringLiteral("Copy"), QStringLiteral("copy"), QStringLiteral("c"));
    edit->addItem(QStringLiteral("Paste"), QStringLiteral("paste"), QStringLiteral("v"));
    edit->addItem(QStringLiteral("Select All"), QStringLiteral("selectAll"), QStringLiteral("a"));
    // The key window's find: a collection window shows or hides its search panel.
    edit->addItem(QStringLiteral("Find"), QStringLiteral("find"), QStringLiteral("f"));
    // The key collection window's category commands.
    edit->addSeparator();
    // Shift-Command-N.
    edit->addItem(QStringLiteral("New Category"), QStringLiteral("createCategory"), QStringLiteral("N"));
    edit->addItem(QStringLiteral("Rename Category"), QStringLiteral("renameCategory"));
    edit->addItem(QStringLiteral("Convert to Special"), QStringLiteral("toggleTypeOfCurrentCategory"));
    edit->addItem(QStringLiteral("Delete Category…"), QStringLiteral("removeCategory"));
    // The gallery of icons for the current category, in a browser window.
    edit->addItem(QStringLiteral("Choose Category Icon…"), QStringLiteral("openCategoryIconSelector"));
    edit->addSeparator();
    Menu* speech = addSubmenu(edit, QStringLiteral("Speech"));
    speech->addItem(QStringLiteral("Start Speaking"), QStringLiteral("startSpeaking"));

    // The collection window's own commands; the key collection window handles them (their titles
    // follow its state when the menu opens).
    Menu* view = addSubmenu(mainMenu, QStringLiteral("View"));
    view->addItem(QStringLiteral("Hide Title"), QStringLiteral("toggleTitleShown"));
    view->addItem(QStringLiteral("Edit"), QStringLiteral("editSelectedApp"), QStringLiteral("e"));
    view->addItem(QStringLiteral("Toggle Side Bar"), QStringLiteral("toggleSideBar"));
    view->addSeparator();
    // Items with tag 2 carry a second key equivalent of the item before them; the application
    // delegate hides them while the submenu is open.
    view->addItem(QStringLiteral("Zoom"))->setSubmenu(new Menu(QStringLiteral("Zoom")));
    Menu* zoom = view->itemWithTitle(QStringLiteral("Zoom"))->submenu();
    zoom->addItem(QStringLiteral("Actual Size"), QStringLiteral("zoomImageToActualSize"), QStringLiteral("0"));
    zoom->addItem(QStringLiteral("Zoom In"), QStringLiteral("zoomIn"), QStringLiteral("+"));
    zoom->addItem(QStringLiteral("Zoom In"), QStringLiteral("zoomIn"), QStringLiteral("="))->setTag(2);
    zoom->addItem(QStringLiteral("Zoom Out"), QStringLiteral("zoomOut"), QStringLiteral("-"));
    view->addSeparator();
    view->addItem(QStringLiteral("Hide Names"), QStringLiteral("showNamesOptionUpdated"));
    // Switches every collection window between the grid and the one-row dock.
    view->addItem(QStringLiteral("Dock Mode"), QStringLiteral("scrollingDockUpdated"), QStringLiteral("D"));
    view->addSeparator();
    // The selected app in the floating preview window, on F3 as file managers view a file (Space
    // moves through the grid).
    view->addItem(QStringLiteral("Preview"), QStringLiteral("showQuickLookPreview"), QString(QChar(0xF706)))
        ->setKeyEquivalentModifierMask({});
    // The toolbar of buttons and scrubbers drawn as a strip below the window's bottom bar.
    view->addItem(QStringLiteral("Show Toolbar"), QStringLiteral("toggleTouchBarShown"));
    view->addItem(QStringLiteral("Customize Toolbar…"), QStringLiteral("toggleTouchBarCustomizationPalette"));

    // The key collection window's commands on its selected app. "Add To" and "Move To" are
    // filled by that window with its categories, as the grid's menus are.
    Menu* apps = addSubmenu(mainMenu, QStringLiteral("App"));
    apps->addItem(QStringLiteral("Remove from Category"), QStringLiteral("removeSelectedApp"));
    apps->addItem(QStringLiteral("Delete from Collection…"), QStringLiteral("deleteSelectApp"));
    apps->addItem(QStringLiteral("Show in File Manager"), QStringLiteral("revealAppInFinder"));
    apps->addItem(QStringLiteral("Properties"), QStringLiteral("openInfoPanel"), QStringLiteral("i"));
    apps->addItem(QStringLiteral("Tags"), QStringLiteral("openTagsPanel"), QStringLiteral("T"));
    apps->addItem(QStringLiteral("New Web App…"), QStringLiteral("openWebAppEditor"));
    apps->addSeparator();
    apps->addItem(QStringLiteral("Add To"))->setSubmenu(new Menu(QStringLiteral("Add To")));
    apps->addItem(QStringLiteral("Move To"))->setSubmenu(new Menu(QStringLiteral("Move To")));
    apps->addSeparator();
    apps->addItem(QStringLiteral("Launch All Apps in Category"), QStringLiteral("launchAllAppsInCurrentCategory"));
    // Shift-Command-K; the application delegate stops the front window's sequence.
    apps->addItem(QStringLiteral("Stop Launching Apps"), QStringLiteral("abortLaunch"), QStringLiteral("K"));
    // The selected running application, in the running-applications view.
    apps->addSeparator();
    apps->addItem(QStringLiteral("Quit"), QStringLiteral("quitApplication"));
    apps->addItem(QStringLiteral("Force Quit"), QStringLiteral("quitApplication"));

    // Filled by the key collection window with its categories.
    Menu* categories = addSubmenu(mainMenu, QStringLiteral("Categories"));
    categories->addItem(QStringLiteral("No Collection Open"))->setEnabled(false);

    Menu* window = addSubmenu(mainMenu, QStringLiteral("Window"));
    // Shows or hides every collection window, as the global hot key does.
    window->addItem(QStringLiteral("Hide Mavu"), QStringLiteral("toggleCollectionWindowsVisibility"));
    window->addSeparator();
    window->addItem(QStringLiteral("Minimize"), QStringLiteral("performMiniaturize"), QStringLiteral("m"));
    // Titled "Restore" while the key window is maximized.
    window->addItem(QStringLiteral("Maximize"), QStringLiteral("performZoom"));
    // Placing a collection window: its document handles these.
    window->addSeparator();
    window->addItem(QStringLiteral("Center on Screen"), QStringLiteral("centerWindowOnScreen"));
    window->addItem(QStringLiteral("Dock on Top"), QStringLiteral("dockWindowOnTop"));
    window->addItem(QStringLiteral("Dock on Bottom"), QStringLiteral("dockWindowOnBottom"));
    window->addItem(QStringLiteral("Restore Position"), QStringLiteral("restoreWindowPosition"));

    // The built-in browser's menu, shown while a browser window is open.
    Menu* browser = addSubmenu(mainMenu, QStringLiteral("Browser"));
    browser->addItem(QStringLiteral("New Browser"), QStringLiteral("makeNewBrowser"), QStringLiteral("B"));
    browser->addItem(QStringLiteral("Find in Page"), QStringLiteral("find"));
    browser->addItem(QStringLiteral("Back"), QStringLiteral("goBack"));
    browser->addItem(QStringLiteral("Forward"), QStringLiteral("goForward"));
    browser->addItem(QStringLiteral("Reload Page"), QStringLiteral("reload"));
    // The page handed to another application that opens web addresses; the application
    // delegate gives it their list when the Browser menu opens (read again when it changed).
    browser->addItem(QStringLiteral("Open With"))->setTag(BrowserOpenWithMenuTag);
    browser->addItem(browser::makePredefinedSizeMenu());
    addTitleBarColorItems(browser);
    mainMenu->itemWithTitle(QStringLiteral("Browser"))->setHidden(true);

    Menu* help = addSubmenu(mainMenu, QStringLiteral("Help"));
    help->addItem(QStringLiteral("Mavu Help"), QStringLiteral("showMainHelp"))->setTag(0);
    help->addItem(QStringLiteral("Importing Apps"), QStringLiteral("showMainHelp"))->setTag(1);
    help->addItem(QStringLiteral("Searching"), QStringLiteral("showMainHelp"))->setTag(2);
    help->addSeparator();
    help->addItem(QStringLiteral("Mavu Web Apps"), QStringLiteral("showMavuWebApps"));
    help->addItem(QStringLiteral("Brelmot Website"), QStringLiteral("openBrelmotWebsite"))->setTag(0);
    help->addSeparator();
    help->addItem(QStringLiteral("Show Support Folder"), QStringLiteral("revealApplicationSupportFolder"));
    help->addItem(QStringLiteral("Show Scripts Folder"), QStringLiteral("revealApplicationScriptsFolder"));
    help->addSeparator();
    help->addItem(QStringLiteral("About Mavu"), QStringLiteral("orderFrontStandardAboutPanel"));

    addUpdateAndFeedbackItems(mainMenu);
    addWebSearchAndWebsiteActionsItems(mainMenu);
}

} // namespace shell
