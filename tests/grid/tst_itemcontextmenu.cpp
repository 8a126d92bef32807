// The grid's item context menu (entries adapted to an app or a running application, the web
// handlers added to "Open With" once), the window's quick menu beside the items, sharing, and
// the selected app as the Services interface serves it over D-Bus.
#include "ControllerTest.h"
#include "MenuRoad.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "grid/AppCollectionViewItemMenu.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/CollectionModel.h"
#include "model/MainWindow.h"
#include "model/MyUndoManager.h"
#include "platform/core/SingleInstance.h"
#include "platform/desktop/RunningApplication.h"
#include "platform/menu/Menu.h"
#include "platform/store/ManagedObjectContext.h"
#include "shell/ServicesProvider.h"

#include <QClipboard>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QtTest>

using platform::Menu;
using platform::MenuItem;

// Every test gets a fresh controller and window from init. Index 0 is always the native app and
// index 1 the web app, in the order of init's paths, and each test depends on that.
class TestItemContextMenu : public testsupport::ControllerTest {
    Q_OBJECT

    std::unique_ptr<MainWindow> window;

    // Looked up anew on each call, because init builds a new controller for every test.
    AppCollectionView* grid() const { return vc->appCollectionView(); }

    QPoint centreOf(int index) const
    {
        // Shifts the item frame's centre by the grid's content offset. This gives the point in the
        // visible area that menuForEvent and the pop-ups work in.
        return grid()->frameForItem(index).center().toPoint() - grid()->contentOffset();
    }

    Menu* openMenuAt(int index)
    {
        // Asks for the menu at the item the way a right click would. A pass of the event loop then
        // runs whatever the grid queued while building it, before the caller looks at the menu.
        Menu* menu = grid()->menuForEvent(centreOf(index));
        testsupport::endEventLoopPass();
        return menu;
    }

    // The visible entries of "Open With" in the context menu a right click on item `index` pops up.
    QStringList openWithShownAt(int index)
    {
        QMenu* menu = testsupport::popUpContextMenu(grid()->viewport(), centreOf(index));
        // When no menu popped up, nullptr is passed on instead of being dereferenced. closePopups
        // runs in both cases, so no popup outlives the call.
        const QStringList titles = testsupport::visibleTitles(
            menu ? testsupport::menuEntry(menu, { QStringLiteral("Open With") })->menu() : nullptr);
        testsupport::closePopups();
        return titles;
    }

    // A point of the grid beside its items.
    QPoint besideTheItems() const { return QPoint(grid()->viewport()->width() - 5, grid()->viewport()->height() - 5); }

    // The titles of the "Open With" submenu's entries, hidden ones in brackets.
    static QStringList openWithEntries(Menu* menu)
    {
        QStringList out;
        // Walks every item of the submenu, including separators and hidden items, so a test can
        // check both what exists and what is shown. For example, a hidden handler reads "[Webby]".
        for (MenuItem* item : menu->itemWithTag(AppCollectionViewItemMenu::OpenWithTag)->submenu()->items()) {
            const QString title = item->isSeparatorItem() ? QStringLiteral("-") : item->title();
            out << (item->isHidden() ? QLatin1Char('[') + title + QLatin1Char(']') : title);
        }
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // One application that opens web addresses.
        const QString folder = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
        // Runs once before all tests. It writes a desktop entry declaring the http scheme handler
        // into XDG_DATA_HOME's applications folder, where the web-handler lookup finds "Webby".
        QDir().mkpath(folder);
        QFile entry(folder + QStringLiteral("/webby.desktop"));
        QVERIFY(entry.open(QIODevice::WriteOnly));
        // The file is closed, and the write flushed, when `entry` goes out of scope at the end of
        // this slot.
        entry.write("[Desktop Entry]\nType=Application\nName=Webby\nExec=true %u\nMimeType=x-scheme-handler/http;\n");
    }

    void init()
    {
        makeController();
        window = std::make_unique<MainWindow>();
        // The window takes the controller's view and the controller itself only after
        // makeController has built them.
        window->setContentView(vc->view());
        window->setContentViewController(vc.get());
        // The model is filled with undo registration off, so the inserted category and apps leave
        // no undo steps behind.
        undo->disableUndoRegistration();
        auto* category = context->insertNew<Category>();
        category->setName(QStringLiteral("Work"));
        const QStringList paths { QStringLiteral("/usr/share/applications/editor.desktop"),
            QStringLiteral("https://docs.example.org/start") };
        for (const QString& path : paths) {
            App* app = context->insertNew<App>();
            // The title is the path's last segment: "editor.desktop" and "start".
            app->setTitle(path.section(QLatin1Char('/'), -1));
            app->setPath(path);
            category->apps().append(app);
        }
        undo->enableUndoRegistration();
        vc->setCurrentCategory(category);
        vc->refreshAppsForCurrentCategory();
        // Resizing and showing the window before layoutIfNeeded gives the items real frames, which
        // centreOf depends on.
        window->resize(1200, 800);
        window->makeKeyAndOrderFront(nullptr);
        grid()->layoutIfNeeded();
    }

    void cleanup()
    {
        // vc is dropped before the window that shows its view, and the base class then releases
        // the rest.
        vc.reset();
        window.reset();
        releaseController();
    }

    void aWebAppOffersTheApplicationsThatOpenWebAddresses()
    {
        // The grid looks them up once it has painted, off the main thread: the first right clicks
        // may come before it has them.
        QTRY_COMPARE(openWithShownAt(1), QStringList({ "Default Application", "-", "Open With", "Webby" }));
        // Once the handlers are known, a plain compare is enough here. The native app's handlers
        // are hidden rather than absent, as menuFollowsTheItem shows.
        QCOMPARE(openWithShownAt(0), QStringList({ "Default Application", "-" })); // a native app: none
    }

    void theQuickMenuBesideTheItems()
    {
        // Fetching the categories and one pass of the event loop make the about line's counts
        // current: the 2 apps and 1 category from init.
        vc->fetchCategories();
        testsupport::endEventLoopPass();
        QMenu* menu = testsupport::popUpContextMenu(grid()->viewport(), besideTheItems());
        QVERIFY(menu);
        QCOMPARE(testsupport::visibleTitles(menu).mid(0, 5),
            QStringList({ "New Web App…", "Import Apps…", "New Category", "Tags", "-" }));
        // The last action is the about line: disabled, version first, counts after a line break.
        QAction* about = menu->actions().last();
        QVERIFY(!about->isEnabled());
        QVERIFY(about->text().startsWith(QStringLiteral("Mavu version ")));
        QVERIFY(about->text().endsWith(QStringLiteral("\n2 Apps  |  1 Categories")));
        testsupport::closePopups();

        // While search results are shown it offers the way back to the category.
        grid()->setFocus();
        // Typing into the focused grid starts a search.
        QTest::keyClicks(grid(), QStringLiteral("sta"));
        QVERIFY(grid()->isSearching());
        menu = testsupport::popUpContextMenu(grid()->viewport(), besideTheItems());
        QCOMPARE(testsupport::visibleTitles(menu).mid(0, 3), QStringList({ "Exit Search Mode", "-", "New Web App…" }));
        // Choosing the entry leaves search mode and restores both apps of the category.
        QVERIFY(testsupport::chooseInMenu(menu, { QStringLiteral("Exit Search Mode") }));
        QVERIFY(!grid()->isSearching());
        QCOMPARE(grid()->numberOfItems(), 2);
    }

    void menuFollowsTheItem()
    {
        QTRY_VERIFY(grid()->webAppOpenWithMenu()); // looked up once the grid had painted
        QCOMPARE(grid()->menuForEvent(besideTheItems()), grid()->menu()); // beside the items: the quick menu

        // Opening the menu on an item also selects it, so both the grid's selection and
        // vc->selectedApp follow the clicked item.
        Menu* native = openMenuAt(0);
        QVERIFY(native);
        QCOMPARE(grid()->selectionIndexPaths(), QList<int> { 0 });
        QCOMPARE(vc->selectedApp()->path(), QStringLiteral("/usr/share/applications/editor.desktop"));
        // For a stored app the Remove and Delete tags keep their plain titles.
        // runningApplicationEntries shows the same tags retitled.
        QCOMPARE(native->itemWithTag(AppCollectionViewItemMenu::RemoveTag)->title(), QStringLiteral("Remove"));
        QCOMPARE(native->itemWithTag(AppCollectionViewItemMenu::DeleteTag)->title(), QStringLiteral("Delete"));
        QVERIFY(native->itemWithTag(AppCollectionViewItemMenu::RunningAppsOnlyTag)->isHidden());
        // The web handlers are there for a native app too, hidden; the separator before them stays.
        const QStringList hidden { "Default Application", "-", "[Open With]", "[Webby]" };
        QCOMPARE(openWithEntries(native), hidden);
        QCOMPARE(openWithEntries(openMenuAt(0)), hidden); // added once, however often it opens

        Menu* web = openMenuAt(1);
        QCOMPARE(openWithEntries(web), QStringList({ "Default Application", "-", "Open With", "Webby" }));
        // The last entry is the handler from the desktop entry written in initTestCase.
        MenuItem* handler = web->itemWithTag(AppCollectionViewItemMenu::OpenWithTag)->submenu()->items().last();
        QCOMPARE(handler->action(), QStringLiteral("handleURLWithSelectedApplication"));
        QCOMPARE(handler->target(), grid());

        // Sharing: the copy of the link is always offered.
        Menu* sharing = web->itemWithTag(AppCollectionViewItemMenu::ShareTag)->submenu();
        QCOMPARE(sharing->title(), QStringLiteral("Sharing"));
        MenuItem* copyLink = sharing->itemWithTitle(QStringLiteral("Copy Link"));
        QVERIFY(copyLink);
        // Performing the action directly, without a popup, puts the web app's path on the
        // clipboard as a URL.
        grid()->performSharingServiceAction(copyLink);
        QCOMPARE(
            QGuiApplication::clipboard()->mimeData()->urls(), QList<QUrl> { QUrl("https://docs.example.org/start") });
    }

    void runningApplicationEntries()
    {
        auto running = std::make_shared<platform::RunningApplication>();
        running->localizedName = QStringLiteral("Terminal");
        running->desktopEntryPath = QStringLiteral("/usr/share/applications/terminal.desktop");
        // Switching to the running-apps category with one application and then reloading makes
        // item 0 that application, with no stored App behind it.
        vc->setIsRunningAppsCategory(true);
        vc->setRunningApps(ViewController::RunningApps { running });
        grid()->reloadData();
        grid()->layoutIfNeeded();
        Menu* menu = openMenuAt(0);
        QVERIFY(menu);
        // The same tags used for a stored app are retitled here, and the RunningAppsOnly entry is
        // shown.
        QCOMPARE(menu->itemWithTag(AppCollectionViewItemMenu::RemoveTag)->title(), QStringLiteral("Quit"));
        QCOMPARE(menu->itemWithTag(AppCollectionViewItemMenu::DeleteTag)->title(), QStringLiteral("Force Quit"));
        QCOMPARE(menu->itemWithTag(AppCollectionViewItemMenu::DeleteTag)->action(), QStringLiteral("quitApplication"));
        QVERIFY(!menu->itemWithTag(AppCollectionViewItemMenu::RunningAppsOnlyTag)->isHidden());
        QVERIFY(!grid()->validRequestorForSendType(QStringLiteral("text/uri-list"))); // not served
    }

    void servicesOverDBus_data()
    {
        // Each row gives the item to select, the MIME types asked for, and the map of type to text
        // the reply must carry.
        QTest::addColumn<int>("selected"); // -1: none
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QVariantMap>("expected");
        const QString native = QStringLiteral("/usr/share/applications/editor.desktop");
        const QString web = QStringLiteral("https://docs.example.org/start");
        // A native app is served as its desktop entry: a file URL for the URI list and the bare
        // path as text.
        QTest::newRow("native app as a file")
            << 0 << QStringList { "text/uri-list", "text/plain" }
            << QVariantMap { { "text/uri-list", "file://" + native }, { "text/plain", native } };
        // Asked for plain text only, the native app yields an empty map.
        QTest::newRow("native app, text only: not served") << 0 << QStringList { "text/plain" } << QVariantMap();
        QTest::newRow("web app as text") << 1 << QStringList { "text/plain" } << QVariantMap { { "text/plain", web } };
        QTest::newRow("no selection") << -1 << QStringList { "text/uri-list" } << QVariantMap();
    }
    void servicesOverDBus()
    {
        QFETCH(int, selected);
        QFETCH(QStringList, types);
        QFETCH(QVariantMap, expected);
        // Only rows with an index select an item. The -1 row relies on init leaving nothing
        // selected.
        if (selected >= 0)
            grid()->selectItems({ selected }, platform::ScrollPosition::None);
        const QString service = QStringLiteral("io.brelmot.mavu.servicestest");
        platform::SingleInstance instance(service);
        // Claims its own bus name, so the method call below is routed over the session bus to this
        // process's object.
        QVERIFY(instance.claim());
        auto* services = new shell::ServicesAdaptor(&instance, nullptr);
        // The source is a lambda, so grid() is read when the call arrives, not when it is set.
        services->setSelectionSource([this] { return grid(); });
        QDBusMessage call = QDBusMessage::createMethodCall(service, platform::SingleInstance::objectPath(),
            QStringLiteral("io.brelmot.mavu.Services"), QStringLiteral("WriteSelection"));
        call << types;
        // BlockWithGui keeps processing events while it waits, which lets this process answer its
        // own call. It waits at most 5000 ms.
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::BlockWithGui, 5000);
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        // The reply's first argument is unpacked into a map. An empty map means nothing was
        // served.
        QCOMPARE(qdbus_cast<QVariantMap>(reply.arguments().value(0)), expected);
    }
};

MAVU_TEST_MAIN(TestItemContextMenu)
#include "tst_itemcontextmenu.moc"
