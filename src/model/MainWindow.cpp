#include "model/MainWindow.h"

#include "platform/Application.h"
#include "platform/Menu.h"
#include "platform/TitleBar.h"

MainWindow::MainWindow(QWidget* parent) : platform::Window(parent)
{
    setTitleBar(new platform::TitleBar);
    // The size of a collection window that has no saved "CollectionWindow" frame yet: room for
    // a few rows of icons at the default icon size.
    resize(720, 560);
}

QList<MainWindow*> MainWindow::orderedCollectionWindows()
{
    QList<MainWindow*> result;
    for (platform::Window* window : platform::Application::shared()->orderedWindows())
        if (auto* collection = qobject_cast<MainWindow*>(window))
            result << collection;
    return result;
}

void MainWindow::resetCategoriesMenu(platform::Menu* mainMenu)
{
    if (!mainMenu)
        return;
    platform::MenuItem* item = mainMenu->itemWithTitle(QStringLiteral("Categories"));
    if (!item || !item->hasSubmenu())
        return;
    platform::Menu* categories = item->submenu();
    categories->removeAllItems();
    platform::MenuItem* none = categories->addItem(QStringLiteral("No Collection Open"));
    none->setEnabled(false);
}

void MainWindow::windowWillClose()
{
    resetCategoriesMenu(platform::Application::shared()->mainMenu());
}
