// The category menus of a collection window: the main menu's Categories menu (one item per
// category, an Alt alternate that launches a whole special category, Previous, Next and
// Refresh) and the grid's Add To and Move To menus (copied into the main menu's App menu), all
// rebuilt from the categories whenever they or the current category may have changed. Several
// collection windows share the one main menu, so it shows the categories of the window that
// rebuilt it last.
//
// No item has a target: every action travels the responder chain to the key collection
// window's controller, which finds the category by the item's tag (600 + index).
#include "collection/ViewController.h"

#include "collection/CategoryLabelTextField.h"
#include "collection/CollectionTouchBar.h"
#include "grid/AppCollectionView.h"
#include "kit/Constants.h"
#include "kit/TemplateImageView.h"
#include "kit/Utility.h"
#include "model/Category.h"
#include "model/MainWindow.h"
#include "platform/core/Application.h"
#include "platform/menu/Menu.h"

#include <QScopeGuard>

using platform::KeyModifier;
using platform::Menu;
using platform::MenuItem;

namespace {

constexpr int CategoryTagBase = 600;
constexpr int NextTag = 500;
constexpr int PreviousTag = 501;
constexpr int RefreshTag = 502;

MenuItem* newItem(const QString& title, const QString& action, const QString& key,
                  platform::KeyModifiers modifiers, int tag)
{
    auto* item = new MenuItem(title, action, key);
    item->setKeyEquivalentModifierMask(modifiers);
    item->setTag(tag);
    return item;
}

QString titleFor(const Category* category)
{
    if (category->name() == QLatin1String("RunningApps"))
        return RunningAppsTitle();
    return category->name().isEmpty() ? QStringLiteral("Untitled") : category->name();
}

// The submenu titled `title` of the main menu's App menu; none without one.
Menu* appMenuSubmenu(Menu* mainMenu, const QString& title)
{
    MenuItem* apps = mainMenu ? mainMenu->itemWithTitle(QStringLiteral("App")) : nullptr;
    MenuItem* item = apps && apps->hasSubmenu() ? apps->submenu()->itemWithTitle(title) : nullptr;
    return item && item->hasSubmenu() ? item->submenu() : nullptr;
}

// The main menu's copy of one of the grid's category menus, item for item.
void mirror(const Menu* source, Menu* copy)
{
    if (!copy)
        return;
    copy->removeAllItems();
    for (const MenuItem* item : source->items()) {
        if (item->isSeparatorItem()) {
            copy->addSeparator();
            continue;
        }
        MenuItem* twin = newItem(item->title(), item->action(), QString(), {}, item->tag());
        twin->setImage(item->image());
        twin->setState(item->state());
        copy->addItem(twin);
    }
}

} // namespace

TemplateImageView* ViewController::categoryIcon() const
{
    return m_categoryIcon.data();
}

void ViewController::configureCategoriesViews()
{
    // A rebuild ends any edit of the label: an unfinished rename is abandoned with it.
    if (m_categoryLabel && !m_categoryLabel->isReadOnly())
        m_renamingCategory = false;
    if (m_categoryLabel)
        m_categoryLabel->setReadOnly(true);
    makeCollectionViewTheFirstResponder();

    platform::Application* application = platform::Application::shared();
    Menu* mainMenu = application ? application->mainMenu() : nullptr;
    Menu* categoriesMenu = MainWindow::categoriesMenu(mainMenu);
    // The touch bar's category list follows last, also when the menus cannot be rebuilt.
    const auto reloadCategoriesScrubber = qScopeGuard([this] {
        if (m_touchBar)
            m_touchBar->reloadCategoriesScrubber();
    });
    // Without the Categories menu nothing is rebuilt, the grid's menus and the label included.
    if (!categoriesMenu || !m_appCollectionView)
        return;

    Menu* addTo = m_appCollectionView->menuAddTo();
    Menu* moveTo = m_appCollectionView->menuMoveTo();
    categoriesMenu->removeAllItems();
    addTo->removeAllItems();
    moveTo->removeAllItems();
    categoriesMenu->setAutoenablesItems(false);

    MenuItem* next = newItem(QStringLiteral("Next"), QStringLiteral("navigateIntoCategories"),
                             QStringLiteral("\u2192"), KeyModifier::Command, NextTag);
    MenuItem* previous = newItem(QStringLiteral("Previous"), QStringLiteral("navigateIntoCategories"),
                                 QStringLiteral("\u2190"), KeyModifier::Command, PreviousTag);
    MenuItem* refresh = newItem(QStringLiteral("Refresh"), QStringLiteral("reloadCollection"), QStringLiteral("u"),
                                KeyModifier::Command, RefreshTag);

    if (m_categories && !m_categories->isEmpty()) {
        const QStringList& keys = CategoryKeyEquivalents();
        Utility& utility = Utility::shared();
        int k = -1;
        bool separatorPlaced = false;
        for (int i = 0; i < m_categories->size(); ++i) {
            Category* category = m_categories->at(i);
            if (!category)
                continue;
            const QString title = titleFor(category);
            const bool running = category->name() == QLatin1String("RunningApps");
            const bool current = category == currentCategory() && !m_appCollectionView->isSearching();
            const platform::Image icon = utility.iconForCat(category->icon(), category->name(), category->special());

            // Digits and letters in list order; the running applications have a key of their own.
            QString key;
            if (running) {
                key = RunningAppsKeyEquivalent();
            } else {
                ++k;
                if (k < keys.size())
                    key = keys.at(k);
            }

            if (current) {
                if (m_categoryLabel)
                    m_categoryLabel->setText(title);
                if (m_categoryIcon)
                    m_categoryIcon->setTemplateImage(icon);
            }
            const QIcon menuIcon = icon.withSize(QSizeF(16, 16)).toIcon();

            // Special categories follow a separator and take the letters, so the digits stay
            // with the classic ones.
            if (category->special() && !separatorPlaced) {
                categoriesMenu->addSeparator();
                addTo->addSeparator();
                moveTo->addSeparator();
                separatorPlaced = true;
                if (k <= 9) {
                    k = 10;
                    if (!running)
                        key = keys.at(k);
                }
            }

            const int tag = CategoryTagBase + i;
            MenuItem* select = newItem(title, QStringLiteral("selectCategory"), key, KeyModifier::Control, tag);
            select->setImage(menuIcon);
            if (current) {
                select->setState(MenuItem::State::On);
                select->setEnabled(false);
            }
            categoriesMenu->addItem(select);

            if (running)
                continue;
            const int count = category->apps().count();
            if (category->special() && count > 0) {
                MenuItem* launch = newItem(QStringLiteral("%1 \u2014 Launch %2 Apps").arg(title).arg(count),
                                           QStringLiteral("launchAllAppsInCategory"), key,
                                           KeyModifier::Control | KeyModifier::Option, tag);
                launch->setImage(menuIcon);
                launch->setAlternate(true);
                launch->setEnabled(true);
                if (current)
                    launch->setState(MenuItem::State::On);
                categoriesMenu->addItem(launch);
            }

            // The current category's own entries are marked and do nothing.
            MenuItem* add = newItem(title, current ? QString() : QStringLiteral("addToCategory"), QString(), {}, tag);
            MenuItem* move = newItem(title, current ? QString() : QStringLiteral("moveToCategory"), QString(), {}, tag);
            for (MenuItem* item : {add, move}) {
                item->setImage(menuIcon);
                if (current)
                    item->setState(MenuItem::State::On);
            }
            addTo->addItem(add);
            moveTo->addItem(move);
        }
    }

    categoriesMenu->addSeparator();
    categoriesMenu->addItem(previous);
    categoriesMenu->addItem(next);
    categoriesMenu->addItem(refresh);

    mirror(addTo, appMenuSubmenu(mainMenu, QStringLiteral("Add To")));
    mirror(moveTo, appMenuSubmenu(mainMenu, QStringLiteral("Move To")));
}
