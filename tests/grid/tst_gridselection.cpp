// What the collection window makes of its grid's selection: the selected app, its path and URL
// (also of a running application), the information panel refilled while it is visible, the tags
// panel brought forward, links opened only for http and https addresses with a host, and the
// items of the running-applications view.
#include "ControllerTest.h"
#include "TestSupport.h"
#include "collection/CollectionPanels.h"
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "grid/AppCollectionViewItem.h"
#include "inspectors/InfoPanelViewController.h"
#include "inspectors/TagsPanelViewController.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/CollectionModel.h"
#include "model/MainWindow.h"
#include "model/MyUndoManager.h"
#include "model/Tag.h"
#include "platform/desktop/RunningApplication.h"
#include "platform/desktop/UrlOpening.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/window/Window.h"
#include "TestMain.h"

#include <QtTest>

using platform::ScrollPosition;

// Each test starts from the state built in init: a controller whose view fills a shown 1200 x 800
// window, and one category holding three apps. The panel slots and the URL hook that a test sets
// are cleared again in cleanup.
class TestGridSelection : public testsupport::ControllerTest {
    Q_OBJECT

    std::unique_ptr<MainWindow> window;
    // The apps in the order they were added. The tests expect grid index i to show apps[i], so
    // selecting index 1 must yield apps[1].
    QList<App*> apps;

    AppCollectionView* grid() const { return vc->appCollectionView(); }

    // Inserts the app into the test context and appends it to the category, which is what makes it
    // appear once that category is current. The path may be a local file path or a web address.
    App* addApp(Category* category, const QString& title, const QString& path)
    {
        App* app = context->insertNew<App>();
        app->setTitle(title);
        app->setPath(path);
        category->apps().append(app);
        return app;
    }

    // Selects without scrolling, then ends one event loop pass before returning, so the checks
    // that follow see whatever the selection change led to.
    void select(int index)
    {
        grid()->selectItemAt(index, ScrollPosition::None);
        testsupport::endEventLoopPass();
    }

    // The desktop entry path is built from the id. For example, "org.example.Maps" gives
    // "/usr/share/applications/org.example.Maps.desktop", which is the selected path expected in
    // aRunningApplicationHasAPathButIsNoApp.
    static std::shared_ptr<platform::RunningApplication> running(const QString& name, const QString& id,
                                                                 platform::ActivationPolicy policy)
    {
        auto app = std::make_shared<platform::RunningApplication>();
        app->localizedName = name;
        app->desktopId = id;
        app->desktopEntryPath = QStringLiteral("/usr/share/applications/%1.desktop").arg(id);
        app->activationPolicy = policy;
        return app;
    }

private Q_SLOTS:
    // The window gets the controller's view before any data exists. The category is made current
    // and refreshed before the window is shown and laid out, so the grid holds items 0 to 2 when a
    // test starts.
    void init()
    {
        makeController();
        window = std::make_unique<MainWindow>();
        window->setContentView(vc->view());
        window->setContentViewController(vc.get());

        // Setup edits are made with undo registration off, so they never reach the undo stack.
        undo->disableUndoRegistration();
        auto* category = context->insertNew<Category>();
        category->setName(QStringLiteral("Work"));
        apps = {addApp(category, QStringLiteral("Editor"), QStringLiteral("/usr/share/applications/editor.desktop")),
                addApp(category, QStringLiteral("Docs"), QStringLiteral("https://docs.example.org/start")),
                addApp(category, QString(), QStringLiteral("/opt/tool"))};
        undo->enableUndoRegistration();
        vc->setCurrentCategory(category);
        vc->refreshAppsForCurrentCategory();
        window->resize(1200, 800);
        window->makeKeyAndOrderFront(nullptr);
        grid()->layoutIfNeeded();
    }

    void cleanup()
    {
        // Clears the hook. Otherwise the lambda from linksOpenOnlyAsHttpAddressesWithAHost, which
        // captures a local list by reference, would outlive that list.
        platform::Workspace::setOpenURLHook({});
        delete collectionpanels::infoPanelWindowController().data();
        delete collectionpanels::infoPanelViewController().data();
        delete collectionpanels::tagsPanelWindowController().data();
        delete collectionpanels::tagsPanelViewController().data();
        vc.reset();
        window.reset();
        releaseController();
    }

    // With nothing selected, the app, path and URL are all empty. A local path comes back as a
    // file URL, while a web address is kept as the same https URL.
    void selectedAppPathAndURL()
    {
        QCOMPARE(vc->selectedApp(), nullptr);
        QVERIFY(!vc->selectedAppPath());
        QVERIFY(!vc->selectedAppURL());
        select(0);
        QCOMPARE(vc->selectedApp(), apps[0]);
        QCOMPARE(vc->selectedAppPath().value_or(QString()), QStringLiteral("/usr/share/applications/editor.desktop"));
        QCOMPARE(vc->selectedAppURL().value_or(QUrl()), QUrl::fromLocalFile(QStringLiteral("/usr/share/applications/editor.desktop")));
        select(1);
        QCOMPARE(vc->selectedApp(), apps[1]);
        QCOMPARE(vc->selectedAppPath().value_or(QString()), QStringLiteral("https://docs.example.org/start"));
        QCOMPARE(vc->selectedAppURL().value_or(QUrl()), QUrl(QStringLiteral("https://docs.example.org/start")));
    }

    // A running application yields no App, yet its desktop entry path serves as the selected path
    // and file URL.
    void aRunningApplicationHasAPathButIsNoApp()
    {
        vc->setRunningApps(ViewController::RunningApps{
            running(QStringLiteral("Maps"), QStringLiteral("org.example.Maps"), platform::ActivationPolicy::Regular)});
        vc->setIsRunningAppsCategory(true);
        vc->refreshCollectionView();
        QCOMPARE(grid()->numberOfItems(), 1);
        select(0);
        QCOMPARE(vc->selectedApp(), nullptr);
        QCOMPARE(vc->selectedAppPath().value_or(QString()), QStringLiteral("/usr/share/applications/org.example.Maps.desktop"));
        QCOMPARE(vc->selectedAppURL().value_or(QUrl()), QUrl::fromLocalFile(QStringLiteral("/usr/share/applications/org.example.Maps.desktop")));
        // Search results are apps of the collection, even over the running applications.
        grid()->setIsSearching(true);
        vc->refreshCollectionView();
        // Three items, which are all the apps of the current category, not the single running
        // application.
        QCOMPARE(grid()->numberOfItems(), 3);
        select(1);
        QCOMPARE(vc->selectedApp(), apps[1]);
    }

    // Badges follow the activation policy. Regular gets none, while Accessory and Prohibited both
    // get the menu bar badge. An empty name is shown as "Untitled".
    void runningApplicationItems()
    {
        vc->setRunningApps(ViewController::RunningApps{
            running(QStringLiteral("Maps"), QStringLiteral("org.example.Maps"), platform::ActivationPolicy::Regular),
            running(QStringLiteral("Tray"), QStringLiteral("org.example.Tray"), platform::ActivationPolicy::Accessory),
            running(QString(), QStringLiteral("org.example.Agent"), platform::ActivationPolicy::Prohibited)});
        vc->setIsRunningAppsCategory(true);
        vc->refreshCollectionView();
        grid()->layoutIfNeeded();
        QCOMPARE(grid()->numberOfItems(), 3);
        // qobject_cast gives null for a missing item or one of another class. The check on the
        // next line guards the dereferences after it.
        auto item = [this](int i) { return qobject_cast<AppCollectionViewItem*>(grid()->itemAtIndex(i)); };
        QVERIFY(item(0) && item(1) && item(2));
        QCOMPARE(item(0)->shownTitle(), QStringLiteral("Maps"));
        QCOMPARE(item(0)->badge(), AppCollectionViewItem::Badge::None);
        QCOMPARE(item(1)->badge(), AppCollectionViewItem::Badge::MenuBarApp);
        QCOMPARE(item(2)->badge(), AppCollectionViewItem::Badge::MenuBarApp);
        QCOMPARE(item(2)->shownTitle(), QStringLiteral("Untitled"));
    }

    // updateCount counts how often the panel was refilled. Each expected value below is the
    // running total of that count.
    void theVisibleInformationPanelFollowsTheSelection()
    {
        auto* panelWindow = new InfoPanelWindowController;
        panelWindow->setWindow(new platform::Window);
        auto* panel = new InfoPanelViewController;
        // Installs the panel in the shared slots, which the controller consults and cleanup
        // deletes.
        collectionpanels::infoPanelWindowController() = panelWindow;
        collectionpanels::infoPanelViewController() = panel;

        // Hidden: a new selection leaves it alone.
        select(0);
        QCOMPARE(panel->updateCount(), 0);

        // Once the panel window is visible, each new selection refills it.
        panelWindow->window()->orderFront(nullptr);
        select(1);
        QCOMPARE(panel->updateCount(), 1);
        QCOMPARE(panel->app(), apps[1]);
        QCOMPARE(panel->filePath().value_or(QString()), QStringLiteral("https://docs.example.org/start"));
        QCOMPARE(panel->viewcontroller(), vc.get());
        select(2);
        QCOMPARE(panel->updateCount(), 2);
        QCOMPARE(panel->app(), apps[2]);
        // The shown panel is refilled by the command too, not opened again.
        vc->openInfoPanel(nullptr);
        QCOMPARE(panel->updateCount(), 3);
        QVERIFY(panelWindow->window()->isVisible());

        // Without a selection the command does nothing.
        grid()->deselectAll();
        vc->openInfoPanel(nullptr);
        // Still 3: the command was ignored, so no refill happened.
        QCOMPARE(panel->updateCount(), 3);
    }

    // The main window is made key after the panel window is brought forward, so the panel starts
    // out visible but not key. openTagsPanel must then make it key and hand it the controller, the
    // context and the current tags.
    void theOpenTagsPanelComesForwardAndIsRefreshed()
    {
        auto* panelWindow = new TagsPanelWindowController;
        panelWindow->setWindow(new platform::Window);
        auto* tags = new TagsPanelViewController;
        collectionpanels::tagsPanelWindowController() = panelWindow;
        collectionpanels::tagsPanelViewController() = tags;
        panelWindow->window()->orderFront(nullptr);
        window->makeKeyAndOrderFront(nullptr);
        QVERIFY(!panelWindow->window()->isKeyWindow());

        undo->disableUndoRegistration();
        // Exactly one tag exists, so the panel's list is expected to hold one entry.
        context->insertNew<Tag>()->setName(QStringLiteral("office"));
        undo->enableUndoRegistration();
        vc->openTagsPanel(nullptr);
        QVERIFY(panelWindow->window()->isKeyWindow());
        QCOMPARE(tags->viewcontroller(), vc.get());
        QCOMPARE(tags->managedObjectContext(), context.get());
        QCOMPARE(tags->tags().size(), 1);
        // The existing window controller stays in its slot; the command does not replace it.
        QCOMPARE(collectionpanels::tagsPanelWindowController().data(), panelWindow);
    }

    // Only http and https with a non-empty host are accepted. The scheme is matched regardless of
    // case, a port is allowed, and a scheme that merely starts with http does not count. Any space
    // inside or before the address rejects it.
    void linksOpenOnlyAsHttpAddressesWithAHost_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://example.org" << true;
        QTest::newRow("http with path and query") << "http://example.org/help?topic=1" << true;
        QTest::newRow("upper-case scheme") << "HTTPS://EXAMPLE.ORG/" << true;
        QTest::newRow("address with port") << "http://localhost:8080/" << true;
        QTest::newRow("no host") << "http:example.org" << false;
        QTest::newRow("empty host") << "https://" << false;
        QTest::newRow("scheme starting with http") << "httpx://example.org" << false;
        QTest::newRow("scheme with http prefix and dash") << "http-helper://run" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("ftp") << "ftp://example.org" << false;
        QTest::newRow("mail") << "mailto:help@example.org" << false;
        QTest::newRow("space inside") << "https://exa mple.org" << false;
        QTest::newRow("leading space") << " https://example.org" << false;
        QTest::newRow("plain text") << "example.org" << false;
    }

    void linksOpenOnlyAsHttpAddressesWithAHost()
    {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        QList<QUrl> opened;
        // The hook records each URL in place of opening it and reports success.
        platform::Workspace::setOpenURLHook([&opened](const QUrl& url) {
            opened << url;
            return true;
        });
        // Website and support both carry the same link, so the two commands and the direct call
        // each try it once.
        apps[0]->setWebsite(link);
        apps[0]->setSupport(link);
        select(0);
        vc->openWebsiteURL(nullptr);
        vc->openSupportURL(nullptr);
        QCOMPARE(vc->openLinkInBrowser(link), false);
        // An accepted link is recorded three times, once by the website command, once by the
        // support command and once by the direct call. A refused link is never recorded.
        QCOMPARE(opened.size(), opens ? 3 : 0);
        if (opens)
            QCOMPARE(opened.first(), QUrl(link));
    }
};

MAVU_TEST_MAIN(TestGridSelection)
#include "tst_gridselection.moc"
