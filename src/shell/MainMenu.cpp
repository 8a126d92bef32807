#include "shell/MainMenu.h"

#include "platform/Menu.h"

#include <QStringLiteral>

using platform::KeyModifier;
using platform::Menu;
using platform::MenuItem;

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

    Menu* app = addSubmenu(mainMenu, QStringLiteral("Mavu"));
    app->addItem(QStringLiteral("Quit Mavu"), QStringLiteral("terminate"), QStringLiteral("q"));

    Menu* file = addSubmenu(mainMenu, QStringLiteral("File"));
    file->addItem(QStringLiteral("New Collection"), QStringLiteral("newDocument"), QStringLiteral("n"));
    file->addItem(QStringLiteral("Open…"), QStringLiteral("openDocument"), QStringLiteral("o"));
    // "Open Recent" is filled by the document controller.
    file->addItem(QStringLiteral("Open Recent"))->setSubmenu(new Menu(QStringLiteral("Open Recent")));
    file->addSeparator();
    file->addItem(QStringLiteral("Close"), QStringLiteral("performClose"), QStringLiteral("w"));
    file->addItem(QStringLiteral("Save"), QStringLiteral("saveDocument"), QStringLiteral("s"));
    file->addItem(QStringLiteral("Browse All Versions…"), QStringLiteral("browseDocumentVersions"));

    Menu* edit = addSubmenu(mainMenu, QStringLiteral("Edit"));
    edit->addItem(QStringLiteral("Undo"), QStringLiteral("undo"), QStringLiteral("z"));
    // An upper-case key equivalent adds Shift: Shift-Command-Z.
    edit->addItem(QStringLiteral("Redo"), QStringLiteral("redo"), QStringLiteral("Z"));
    edit->addSeparator();
    edit->addItem(QStringLiteral("Cut"), QStringLiteral("cut"), QStringLiteral("x"));
    edit->addItem(QStringLiteral("Copy"), QStringLiteral("copy"), QStringLiteral("c"));
    edit->addItem(QStringLiteral("Paste"), QStringLiteral("paste"), QStringLiteral("v"));
    edit->addItem(QStringLiteral("Select All"), QStringLiteral("selectAll"), QStringLiteral("a"));

    Menu* window = addSubmenu(mainMenu, QStringLiteral("Window"));
    window->addItem(QStringLiteral("Minimize"), QStringLiteral("performMiniaturize"), QStringLiteral("m"));
    window->addItem(QStringLiteral("Zoom"), QStringLiteral("performZoom"));
}
