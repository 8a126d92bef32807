// The category menus of a collection window: keys, separators, alternates and marks of the main
// menu's Categories menu and of the grid's Add To and Move To menus, rebuilt from the
// categories; the category label and icon follow the current category.
#include "TestSupport.h"
#include "collection/CategoryLabelTextField.h"
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "kit/TemplateImageView.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/CollectionModel.h"
#include "model/DocController.h"
#include "model/Document.h"
#include "model/MainWindow.h"
#include "model/MyUndoManager.h"
#include "platform/core/Application.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/menu/Menu.h"
#include "platform/core/NotificationCenter.h"
#include "platform/window/Responder.h"
#include "platform/core/UserDefaults.h"
#include "shell/AppDelegate.h"
#include "shell/MainMenu.h"

#include "CollectionFixtures.h"

#include "ControllerTest.h"
#include "TestMain.h"

#include <QtTest>

using platform::KeyModifier;
using platform::ManagedObjectContext;
using platform::Menu;
using platform::MenuItem;

namespace {

// Looks the item up by its title on every call, so it always reaches the menu as last rebuilt by a
// controller.
Menu* categoriesMenu()
{
    return platform::Application::shared()->mainMenu()->itemWithTitle(QStringLiteral("Categories"))->submenu();
}

// One line per item: "-" for a separator, else the title, "/" and the key, alternates marked.
QStringList describe(const Menu* menu, bool withKeys)
{
    QStringList lines;
    for (const MenuItem* item : menu->items()) {
        if (item->isSeparatorItem()) {
            lines << QStringLiteral("-");
            continue;
        }
        // Alternate items get an "alt:" prefix, so the line shows which item is hidden until the
        // modifier is held.
        QString line = (item->isAlternate() ? QStringLiteral("alt:") : QString()) + item->title();
        // Keys are compared only for the Categories menu, since the grid menus are checked without
        // them.
        if (withKeys)
            line += QLatin1Char('/') + item->keyEquivalent();
        lines << line;
    }
    return lines;
}

// The fixed tail of the Categories menu that follows the category items: a separator, then
// Previous (←), Next (→) and Refresh (u).
const QStringList MenuCommands{QStringLiteral("-"), QStringLiteral("Previous/\u2190"), QStringLiteral("Next/\u2192"),
                               QStringLiteral("Refresh/u")};

} // namespace

// No document is set in init, and makeCategories runs no event-loop pass, so each check here sees
// menus rebuilt synchronously by the category changes.
class TestCategoryMenus : public testsupport::ControllerTest {
    Q_OBJECT


    void makeCategories(const QStringList& entries) { testsupport::makeCategories(*vc, entries); }
    Category* categoryNamed(const QString& name) const { return testsupport::categoryNamed(*vc, name); }

private Q_SLOTS:
    void initTestCase() { shell::buildMainMenu(platform::Application::shared()->mainMenu()); }

    void init()
    {
        // Cleared so that the controller does not start with a category remembered by an earlier
        // test.
        platform::UserDefaults::standard().remove(QStringLiteral("CategoryCurrent"));
        makeController();
    }

    void cleanup()
    {
        releaseController();
    }

    void keysSeparatorsAndAlternates_data()
    {
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<QStringList>("menu");
        QTest::addColumn<QStringList>("addTo");

        // Classic categories take keys 1, 2, 3 and, after a separator, the special ones take b and
        // c. A special category with apps also gets an alternate "Launch n Apps" item with the
        // same key. The grid menus show neither keys nor alternates.
        QTest::newRow("three classic, two special")
            << QStringList{"Alpha", "Beta", "Gamma", "@Tools:3", "@Zeta"}
            << QStringList{"Alpha/1", "Beta/2", "Gamma/3", "-", "Tools/b", "alt:Tools \u2014 Launch 3 Apps/b", "Zeta/c"}
            << QStringList{"Alpha", "Beta", "Gamma", "-", "Tools", "Zeta"};

        // The names C10 to C21 have two digits, so their sorted order is also their creation order
        // and matches the key list.
        QStringList twelve, twelveMenu;
        const QStringList keys{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "b", "c"};
        for (int i = 0; i < 12; ++i) {
            twelve << QStringLiteral("C%1").arg(i + 10);
            twelveMenu << QStringLiteral("C%1/%2").arg(i + 10).arg(keys.at(i));
        }
        // Classic categories use up the keys 1 to 9, 0, b and c, and the special one gets e.
        QTest::newRow("twelve classic, then special takes e")
            << (twelve + QStringList{"@Tools"}) << (twelveMenu + QStringList{"-", "Tools/e"})
            << (twelve + QStringList{"-", "Tools"});

        QTest::newRow("only special") << QStringList{"@Tools", "@Zeta:1"}
                                      << QStringList{"-", "Tools/b", "Zeta/c", "alt:Zeta \u2014 Launch 1 Apps/c"}
                                      << QStringList{"-", "Tools", "Zeta"};

        // RunningApps is listed first among the special categories, under its display title and
        // with key p. It is missing from the Add To menu.
        QTest::newRow("running applications first among the special")
            << QStringList{"Home", "@RunningApps", "@Tools:2"}
            << QStringList{"Home/1", "-", "Running Applications/p", "Tools/c", "alt:Tools \u2014 Launch 2 Apps/c"}
            << QStringList{"Home", "-", "Tools"};
    }
    void keysSeparatorsAndAlternates()
    {
        QFETCH(QStringList, categories);
        QFETCH(QStringList, menu);
        QFETCH(QStringList, addTo);
        makeCategories(categories);
        // Both grid menus must match the Add To list.
        QCOMPARE(describe(categoriesMenu(), true), menu + MenuCommands);
        QCOMPARE(describe(vc->appCollectionView()->menuAddTo(), false), addTo);
        QCOMPARE(describe(vc->appCollectionView()->menuMoveTo(), false), addTo);
    }

    void modifiersTagsAndActions()
    {
        makeCategories({"Alpha", "Beta", "@Tools:3"});
        Menu* menu = categoriesMenu();
        // The menu does not enable items on its own, so the enabled state set on each item, such
        // as the current category disabled, is what shows.
        QVERIFY(!menu->autoenablesItems());
        MenuItem* beta = menu->itemAt(1);
        QCOMPARE(beta->tag(), 601);
        QCOMPARE(beta->action(), QStringLiteral("selectCategory"));
        QCOMPARE(beta->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_2));
        // The item has no target, so its action travels along the responder chain; see the loop
        // below.
        QVERIFY(!beta->image().isNull());
        QVERIFY(!beta->target());

        const int toolsIndex = menu->indexOfItemWithTitle(QStringLiteral("Tools"));
        MenuItem* launch = menu->itemAt(toolsIndex + 1);
        // Tools sits at index 2, so its launch alternate also gets tag 602.
        QCOMPARE(launch->tag(), 602);
        QCOMPARE(launch->action(), QStringLiteral("launchAllAppsInCategory"));
        QCOMPARE(launch->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_B));
        // Holding Alt shows the launch item in place of the select item.
        QVERIFY(menu->isItemDisplayed(toolsIndex, KeyModifier::Control));
        QVERIFY(!menu->isItemDisplayed(toolsIndex + 1, KeyModifier::Control));
        QVERIFY(!menu->isItemDisplayed(toolsIndex, KeyModifier::Control | KeyModifier::Option));
        QVERIFY(menu->isItemDisplayed(toolsIndex + 1, KeyModifier::Control | KeyModifier::Option));

        const QList<std::pair<int, QKeySequence>> commands{{501, QKeySequence(Qt::CTRL | Qt::Key_Left)},
                                                           {500, QKeySequence(Qt::CTRL | Qt::Key_Right)},
                                                           {502, QKeySequence(Qt::CTRL | Qt::Key_U)}};
        // Previous, Next and Refresh keep fixed shortcuts whatever the categories are.
        for (const auto& [tag, shortcut] : commands)
            QCOMPARE(menu->itemWithTag(tag)->shortcut(), shortcut);

        // Every action of the menus the controller owns reaches it along the responder chain.
        for (const char* action : {"selectCategory", "navigateIntoCategories", "reloadCollection", "createCategory",
                                   "renameCategory", "toggleTypeOfCurrentCategory", "removeCategory",
                                   "configureCategoriesViews"})
            QVERIFY2(platform::responder::respondsTo(vc.get(), QString::fromLatin1(action)), action);

        // Index 1 is Beta in the grid menus too, with the same tag of 600 + index.
        QCOMPARE(vc->appCollectionView()->menuAddTo()->itemAt(1)->action(), QStringLiteral("addToCategory"));
        QCOMPARE(vc->appCollectionView()->menuMoveTo()->itemAt(1)->action(), QStringLiteral("moveToCategory"));
        QCOMPARE(vc->appCollectionView()->menuAddTo()->itemAt(1)->tag(), 601);
    }

    void currentCategoryIsMarked()
    {
        makeCategories({"Alpha", "@Tools:3"});
        Category* tools = categoryNamed(QStringLiteral("Tools"));
        vc->setCurrentCategory(tools);
        Menu* menu = categoriesMenu();
        const int index = menu->indexOfItemWithTitle(QStringLiteral("Tools"));
        MenuItem* select = menu->itemAt(index);
        MenuItem* launch = menu->itemAt(index + 1);
        // The current category's select item is checked and disabled, while its launch alternate
        // stays enabled and checked.
        QCOMPARE(select->state(), MenuItem::State::On);
        QVERIFY(!select->isEnabled());
        QVERIFY(launch->isAlternate());
        QVERIFY(launch->isEnabled());
        QCOMPARE(launch->state(), MenuItem::State::On);
        QCOMPARE(menu->itemAt(0)->state(), MenuItem::State::Off);
        QVERIFY(menu->itemAt(0)->isEnabled());

        // In the grid menus the current category is checked and has no action, so apps cannot be
        // added to or moved to the category they are already in. These menus enable their items on
        // their own.
        for (Menu* grid : {vc->appCollectionView()->menuAddTo(), vc->appCollectionView()->menuMoveTo()}) {
            MenuItem* own = grid->itemWithTitle(QStringLiteral("Tools"));
            QCOMPARE(own->state(), MenuItem::State::On);
            QVERIFY(own->action().isEmpty());
            QCOMPARE(grid->itemWithTitle(QStringLiteral("Alpha"))->state(), MenuItem::State::Off);
            QVERIFY(grid->autoenablesItems());
        }

        QCOMPARE(vc->categoryLabel()->text(), QStringLiteral("Tools"));
        QVERIFY(vc->categoryLabel()->isReadOnly());
        // The label shows the current category's name, read-only, and the icon has an image.
        QVERIFY(!vc->categoryIcon()->templateImage().isNull());
    }

    void runningApplicationsShowUnderTheirTitle()
    {
        makeCategories({"Home", "@RunningApps"});
        vc->setCurrentCategory(categoryNamed(QStringLiteral("RunningApps")));
        QCOMPARE(vc->categoryLabel()->text(), QStringLiteral("Running Applications"));
        // RunningApps is at index 1, hence tag 601.
        QCOMPARE(categoriesMenu()->itemWithTag(601)->state(), MenuItem::State::On);
    }

    void whileSearchingNothingIsMarkedAndTheLabelStays()
    {
        makeCategories({"Alpha", "Beta"});
        // Text set by hand, to show that configuring while searching leaves the label alone.
        vc->categoryLabel()->setText(QStringLiteral("MAIL"));
        vc->appCollectionView()->setIsSearching(true);
        vc->configureCategoriesViews();
        for (const MenuItem* item : categoriesMenu()->items()) {
            QCOMPARE(item->state(), MenuItem::State::Off);
            // While searching, no item is checked and every non-separator item is enabled.
            QVERIFY(item->isSeparatorItem() || item->isEnabled());
        }
        for (const MenuItem* item : vc->appCollectionView()->menuAddTo()->items())
            QCOMPARE(item->state(), MenuItem::State::Off);
        QCOMPARE(vc->categoryLabel()->text(), QStringLiteral("MAIL"));
    }

    void menusReachTheKeyCollectionWindow()
    {
        AppDelegate delegate;
        // A real untitled document through the app delegate; its categories are My Collection and
        // RunningApps.
        auto* document = qobject_cast<Document*>(delegate.documentController()->openUntitledDocumentAndDisplay(true, nullptr));
        QVERIFY(document);
        auto* window = qobject_cast<MainWindow*>(document->defaultWindow());
        auto* controller = qobject_cast<ViewController*>(window->contentViewController());
        testsupport::endEventLoopPass();
        window->makeKeyAndOrderFront();
        // Waits until the window has become key, which the menus need in order to reach this
        // controller.
        QTRY_COMPARE(platform::Application::shared()->keyWindow(), window);

        Menu* menu = categoriesMenu();
        QCOMPARE(describe(menu, false), (QStringList{"My Collection", "-", "Running Applications", "-", "Previous",
                                                     "Next", "Refresh"}));
        // Item 0 is My Collection, the current category, so it is disabled and the action is not
        // performed.
        QVERIFY(!menu->performActionForItemAt(0)); // the current category's item is disabled
        QVERIFY(menu->performActionForItemAt(2));
        QCOMPARE(controller->currentCategory()->name(), QStringLiteral("RunningApps"));
        // Next from the special RunningApps goes to the first classic category.
        QVERIFY(menu->performActionForItemAt(menu->indexOfItemWithTag(500)));
        QCOMPARE(controller->currentCategory()->name(), QStringLiteral("My Collection"));

        Menu* edit = platform::Application::shared()->mainMenu()->itemWithTitle(QStringLiteral("Edit"))->submenu();
        const int create = edit->indexOfItemWithTitle(QStringLiteral("New Category"));
        QVERIFY(edit->itemAt(create - 1)->isSeparatorItem());
        QVERIFY(edit->performActionForItemAt(create));
        QVERIFY(!controller->categoryLabel()->isReadOnly());
        QCOMPARE(controller->categoryLabel()->text(), QStringLiteral("Untitled Category"));
        // Escape abandons the new-category edit, leaving the label read-only.
        QTest::keyClick(controller->categoryLabel(), Qt::Key_Escape);
        QVERIFY(controller->categoryLabel()->isReadOnly());

        document->close();
        // Once the only collection closes, the menu holds just the placeholder item.
        QCOMPARE(describe(categoriesMenu(), false), QStringList{"No Collection Open"});
    }

    void withTwoCollectionsTheKeyOneFillsTheMenu()
    {
        AppDelegate delegate;
        auto open = [&] {
            auto* document = qobject_cast<Document*>(delegate.documentController()->openUntitledDocumentAndDisplay(true, nullptr));
            return std::pair(document, qobject_cast<ViewController*>(document->defaultWindow()->contentViewController()));
        };
        auto [first, firstController] = open();
        auto [second, secondController] = open();
        testsupport::endEventLoopPass();
        // The second window is opened last. Its new category Games sorts before My Collection, so
        // it appears at the top of the menu.
        secondController->newCategory(QStringLiteral("Games"));
        secondController->fetchCategories();
        QCOMPARE(categoriesMenu()->itemAt(0)->title(), QStringLiteral("Games"));

        platform::NotificationCenter::defaultCenter().post(platform::Application::WindowDidBecomeKeyNotification,
                                                           first->defaultWindow());
        QCOMPARE(categoriesMenu()->indexOfItemWithTitle(QStringLiteral("Games")), -1);
        QCOMPARE(categoriesMenu()->itemAt(0)->title(), QStringLiteral("My Collection"));

        // The other one closes and leaves "No Collection Open": the one left fills it again
        // when it becomes key, although it is the only collection now.
        first->close();
        QCOMPARE(categoriesMenu()->itemAt(0)->title(), QStringLiteral("No Collection Open"));
        platform::NotificationCenter::defaultCenter().post(platform::Application::WindowDidBecomeKeyNotification,
                                                           second->defaultWindow());
        QCOMPARE(categoriesMenu()->itemAt(0)->title(), QStringLiteral("Games"));
        second->close();
    }

    // With the Categories item renamed, changing the current category leaves the grid menu items
    // and the label text as they were, and the label stays read-only.
    void withoutCategoriesItemTheGridMenusStay()
    {
        makeCategories({"Alpha", "Beta"});
        Menu* addTo = vc->appCollectionView()->menuAddTo();
        const QList<MenuItem*> before = addTo->items();
        MenuItem* item = platform::Application::shared()->mainMenu()->itemWithTitle(QStringLiteral("Categories"));
        item->setTitle(QStringLiteral("Groups"));
        vc->categoryLabel()->setText(QStringLiteral("unchanged"));
        vc->setCurrentCategory(categoryNamed(QStringLiteral("Beta")));
        // The title is restored before the checks, so the item can be found by title again.
        item->setTitle(QStringLiteral("Categories"));
        QCOMPARE(addTo->items(), before);
        QCOMPARE(vc->categoryLabel()->text(), QStringLiteral("unchanged"));
        QVERIFY(vc->categoryLabel()->isReadOnly());
    }
};

MAVU_TEST_MAIN(TestCategoryMenus)
#include "tst_categorymenus.moc"
