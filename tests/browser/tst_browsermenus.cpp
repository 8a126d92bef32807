// What a key browser takes over and answers: the main menu's website-actions item (following
// the key browser and its page), website actions run in the page of the browser they were
// built for, their refusals and failure toasts, the toast settings, the validation of the
// browser's commands and its touch bar, shown as a strip from the View menu. Pages come from a small server on 127.0.0.1; the sites'
// hosts are reached as names under "localhost", which the engine resolves to this machine.
#include "BrowserTestPages.h"
#include "BrowserTesting.h"
#include "PageScript.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "browser/BrowserDocument.h"
#include "browser/WebBrowserViewController.h"
#include "browser/WebBrowserWKWebView.h"
#include "browser/WebBrowserWindow.h"
#include "browser/WebsiteActions.h"
#include "browser/api/BrowserModule.h"
#include "collection/BrowserTouchBarItems.h"
#include "model/App.h"
#include "model/CollectionModel.h"
#include "model/DocController.h"
#include "platform/core/Application.h"
#include "platform/dialog/Toasts.h"
#include "platform/menu/Menu.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/touchbar/TouchBar.h"
#include "platform/touchbar/TouchBarStrip.h"
#include "shell/AppDelegate.h"
#include "shell/MainMenu.h"

#include <QAbstractButton>
#include <QtTest>

namespace {

using browsertesting::browserOf;
using browsertesting::LoadTimeout;

} // namespace

// Each test function opens browsers through the shared delegate and leaves them to cleanup, which
// closes every document and dismisses every toast, so each test and each data row starts with no
// browser and no toast.
class TestBrowserMenus : public QObject {
    Q_OBJECT
    std::unique_ptr<AppDelegate> delegate;
    // Built over CollectionModel::shared() in initTestCase; only validation uses it, to insert App
    // objects for its web-app rows.
    std::unique_ptr<platform::ManagedObjectContext> context;
    // Answers every path through the fallback set in initTestCase and logs each requested path in
    // server.paths, which pagesAsked reads.
    BrowserTestPages server;

    // The host goes second to server.url. A name such as "m.youtube.com.localhost" still reaches
    // this server while the page's host is the one the website code matches on.
    QUrl url(const QString& host, const QString& path) const { return server.url(path, host); }

    // Both conditions must hold: a matching path alone could be seen before loading ends. Returns
    // false once LoadTimeout passes without both.
    static bool waitForPage(WebBrowserViewController* browser, const QString& path)
    {
        return QTest::qWaitFor(
            [&] { return browser->loadingEnded() && browser->webView()->currentURL().path() == path; }, LoadTimeout);
    }

    // Returns nullptr when no browser comes back or its page never finishes; callers QVERIFY the
    // result. On success the browser is made key, because the website-actions item and the toasts
    // follow the key window.
    WebBrowserViewController* open(const QUrl& address)
    {
        WebBrowserViewController* browser = browserOf(delegate->openBrowserFor(address));
        if (!browser || !waitForPage(browser, address.path()))
            return nullptr;
        makeKey(browser);
        return browser;
    }

    // Waits until the application reports this window as key, since raising a window and its
    // becoming key are not seen at once.
    static void makeKey(WebBrowserViewController* browser)
    {
        browser->theWindow()->makeKeyAndOrderFront();
        QTRY_COMPARE(platform::Application::shared()->keyWindow(), browser->theWindow());
    }

    // The pages the server was asked for, without the engine's own icon requests.
    QStringList pagesAsked() const
    {
        QStringList pages = server.paths;
        // Drops every "/favicon.ico" entry, so the before/after comparison in refusalsRunNothing
        // and the reload count are not thrown off by icon requests.
        pages.removeAll(QStringLiteral("/favicon.ico"));
        return pages;
    }

    // Evaluates "1" in the page and reports whether any answer came back within LoadTimeout.
    // refusalsRunNothing uses it as a barrier after an action that should have queued nothing.
    static bool roundTrip(WebBrowserViewController* browser)
    {
        return testsupport::evaluateInPage(browser->webView()->page(), QStringLiteral("1"), LoadTimeout).isValid();
    }

    // Looks the item up by shell::WebsiteActionsMenuTag. It exists only after
    // shell::buildMainMenu, which is why initTestCase checks it last.
    static platform::MenuItem* websiteItem()
    {
        return platform::Application::shared()->mainMenu()->itemWithTag(shell::WebsiteActionsMenuTag);
    }

    // Closes each document, then ends an event-loop pass so the closes take effect before the next
    // test opens browsers.
    static void closeAll(AppDelegate& delegate)
    {
        for (platform::Document* document : delegate.documentController()->documents())
            document->close();
        testsupport::endEventLoopPass();
    }

private Q_SLOTS:
    // The order matters: the fallback is set before the server listens, the main menu is built
    // before the delegate, and the website item is looked up only after the menu exists.
    void initTestCase()
    {
        // Every path gets a small page titled with it.
        server.fallback = [](const QString& path) {
            // The title is the escaped path, so "/watch" is served as a page titled "/watch".
            return "<html><head><title>" + path.toHtmlEscaped().toUtf8() + "</title></head><body>page</body></html>";
        };
        QVERIFY(server.listen(QHostAddress::LocalHost));
        shell::buildMainMenu(platform::Application::shared()->mainMenu());
        delegate = std::make_unique<AppDelegate>();
        context = std::make_unique<platform::ManagedObjectContext>(CollectionModel::shared());
        QVERIFY(browser::module());
        QVERIFY(websiteItem());
    }

    // Runs after every test function and after each of its data rows.
    void cleanup()
    {
        closeAll(*delegate);
        platform::Toasts::shared().dismissAll();
    }

    void cleanupTestCase()
    {
        closeAll(*delegate);
    }

    // The item follows whichever browser is key, not the browser whose page changed last.
    void theWebsiteItemFollowsTheKeyBrowser()
    {
        WebBrowserViewController* youtube = open(url(QStringLiteral("m.youtube.com.localhost"), QStringLiteral("/watch")));
        QVERIFY(youtube);
        platform::MenuItem* item = websiteItem();
        QTRY_VERIFY(!item->isHidden());
        QCOMPARE(item->submenu()->title(), QStringLiteral("YouTube"));
        QCOMPARE(item->submenu()->itemAt(0)->title(), QStringLiteral("Play Video in PiP"));
        // A page of the mobile host counts as a watch page.
        QVERIFY(item->submenu()->itemAt(0)->isEnabled());
        // The action targets the YouTube browser's web view, so it runs there even if another
        // window becomes key later.
        QCOMPARE(item->submenu()->itemAt(0)->target(), youtube->webView());

        // An unrelated site hides it.
        WebBrowserViewController* other = open(url(QStringLiteral("127.0.0.1"), QStringLiteral("/other")));
        QVERIFY(other);
        QTRY_VERIFY(item->isHidden());

        // A page changing in the browser behind leaves the item alone.
        youtube->openURL(url(QStringLiteral("vimeo.com.localhost"), QStringLiteral("/123")));
        QVERIFY(waitForPage(youtube, QStringLiteral("/123")));
        QVERIFY(item->isHidden());
        makeKey(youtube);
        QTRY_VERIFY(!item->isHidden());
        QCOMPARE(item->submenu()->title(), QStringLiteral("Vimeo"));
        // Both the menu item and its submenu carry the site's name.
        QCOMPARE(item->title(), QStringLiteral("Vimeo"));

        // A Twitch page hides it.
        youtube->openURL(url(QStringLiteral("www.twitch.tv.localhost"), QStringLiteral("/channel")));
        QVERIFY(waitForPage(youtube, QStringLiteral("/channel")));
        QTRY_VERIFY(item->isHidden());
    }

    // Facebook's Messages opens the messages page in a browser of its own (a page's script may
    // not open windows by itself).
    void facebookMessagesOpensABrowser()
    {
        WebBrowserViewController* facebook = open(url(QStringLiteral("www.facebook.com.localhost"), QStringLiteral("/feed")));
        QVERIFY(facebook);
        platform::MenuItem* item = websiteItem();
        QTRY_VERIFY(!item->isHidden());
        platform::Menu* menu = item->submenu();
        QCOMPARE(menu->title(), QStringLiteral("Facebook"));
        // Counts documents first: Messages must add exactly one browser.
        const int before = int(delegate->documentController()->documents().size());
        QVERIFY(menu->performActionForItemAt(menu->indexOfItemWithTitle(QStringLiteral("Messages"))));
        QTRY_COMPARE_WITH_TIMEOUT(int(delegate->documentController()->documents().size()), before + 1, LoadTimeout);
        auto* opened = qobject_cast<BrowserDocument*>(delegate->documentController()->documents().last());
        QVERIFY(opened);
        // The new browser asks for the real https address rather than the localhost host the page
        // came from, and the Facebook page stays on /feed.
        QCOMPARE(opened->requestedURL(), QUrl(QStringLiteral("https://www.facebook.com/messages/")));
        QCOMPARE(facebook->webView()->currentURL().path(), QStringLiteral("/feed"));
    }

    // The saving commands of the File menu are off while a browser is key.
    void fileSaveIsOffInABrowser()
    {
        WebBrowserViewController* browser = open(url(QStringLiteral("127.0.0.1"), QStringLiteral("/save")));
        QVERIFY(browser);
        platform::Menu* file = platform::Application::shared()->mainMenu()->itemWithTitle(QStringLiteral("File"))->submenu();
        platform::MenuItem* save = file->itemAt(file->indexOfItemWithTitle(QStringLiteral("Save")));
        QVERIFY(save);
        // update revalidates the items before isEnabled is read. performActionForItemAt then
        // returns false for the disabled Save.
        file->update();
        QVERIFY(!save->isEnabled());
        QVERIFY(!file->performActionForItemAt(file->indexOfItem(save)));
    }

    void anActionRunsInTheBrowserItWasBuiltFor()
    {
        WebBrowserViewController* youtube = open(url(QStringLiteral("www.youtube.com.localhost"), QStringLiteral("/start")));
        QVERIFY(youtube);
        // The menu is built while the YouTube browser is key; another browser then becomes key
        // before the action is chosen. The unique_ptr owns the detached item.
        std::unique_ptr<platform::MenuItem> item(youtube->webView()->makeWebsiteActionsMenu(WebBrowserWebsite::youtube));
        WebBrowserViewController* other = open(url(QStringLiteral("127.0.0.1"), QStringLiteral("/other")));
        QVERIFY(other);
        platform::Menu* menu = item->submenu();
        // Tag 12 is the Account action, per the comment below; the "no site" row of
        // refusalsRunNothing reuses it.
        const int account = menu->indexOfItemWithTag(12);
        QVERIFY(menu->performActionForItemAt(account));
        // "Account" goes to feed/account on the page's own scheme and host.
        QVERIFY(waitForPage(youtube, QStringLiteral("/feed/account")));
        QCOMPARE(youtube->webView()->currentURL().host(), QStringLiteral("www.youtube.com.localhost"));
        QCOMPARE(other->webView()->currentURL().path(), QStringLiteral("/other"));
    }

    // Each row must leave the page, the server log and the toasts untouched. The "no site" row
    // uses tag 12, which does run in anActionRunsInTheBrowserItWasBuiltFor, so its refusal comes
    // only from the missing represented object.
    void refusalsRunNothing_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<bool>("withSite");
        QTest::newRow("TV without video") << 10 << true;
        QTest::newRow("unused tag 17") << 17 << true;
        QTest::newRow("unused tag 25") << 25 << true;
        QTest::newRow("tag 49") << 49 << true;
        QTest::newRow("no site") << 12 << false;
    }

    void refusalsRunNothing()
    {
        QFETCH(int, tag);
        QFETCH(bool, withSite);
        WebBrowserViewController* browser = open(url(QStringLiteral("www.youtube.com.localhost"), QStringLiteral("/feed")));
        QVERIFY(browser);
        // Built by hand with the selector, tag and optional represented object, the three things
        // performWebsiteAction is given through the item.
        platform::MenuItem item(QStringLiteral("Action"), QStringLiteral("performWebsiteAction"));
        item.setTag(tag);
        if (withSite)
            item.setRepresentedObject(QVariant::fromValue(WebBrowserWebsite::youtube));
        // A snapshot of the server log. Equal afterwards means the action fetched nothing.
        const QStringList before = pagesAsked();
        browser->webView()->performWebsiteAction(&item);
        // Scripts run in order: once a later one has answered, an earlier one would have run.
        QVERIFY(roundTrip(browser));
        QCOMPARE(browser->webView()->currentURL().path(), QStringLiteral("/feed"));
        QCOMPARE(pagesAsked(), before);
        QVERIFY(platform::Toasts::shared().messages().isEmpty());
        // An action of another site runs nothing either.
        QVERIFY(!browser->webView()->runWebsiteAction(WebBrowserWebsiteActions::facebook_profile, WebBrowserWebsite::youtube));
        QVERIFY(!browser->webView()->runWebsiteAction(WebBrowserWebsiteActions::youtube_tv, WebBrowserWebsite::youtube));
    }

    void aFailingScriptShowsTheToast_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("site");
        QTest::addColumn<QString>("name");
        QTest::newRow("Vimeo without video") << int(WebBrowserWebsiteActions::vimeo_embed) << int(WebBrowserWebsite::vimeo)
                                             << "Vimeo";
        QTest::newRow("Twitter without user") << int(WebBrowserWebsiteActions::twitter_likes)
                                              << int(WebBrowserWebsite::twitter) << "Twitter";
    }

    void aFailingScriptShowsTheToast()
    {
        QFETCH(int, action);
        QFETCH(int, site);
        QFETCH(QString, name);
        WebBrowserViewController* browser = open(url(QStringLiteral("127.0.0.1"), QStringLiteral("/plain")));
        QVERIFY(browser);
        QVERIFY(browser->webView()->runWebsiteAction(static_cast<WebBrowserWebsiteActions>(action),
                                                     static_cast<WebBrowserWebsite>(site)));
        // Exactly one toast, since cleanup dismissed any toast left by an earlier row.
        QTRY_COMPARE_WITH_TIMEOUT(platform::Toasts::shared().messages().size(), 1, LoadTimeout);
        platform::Toast* toast = platform::Toasts::shared().messages().first();
        QCOMPARE(toast->text(), name + QStringLiteral(" action failed to run!"));
        QCOMPARE(toast->title(), name + QStringLiteral(" Action"));
        QCOMPARE(toast->icon().standard, 1);
        // It appears in the key browser, with the browser's toast settings.
        QCOMPARE(toast->view(), browser->view());
        QCOMPARE(browser->webView()->currentURL().path(), QStringLiteral("/plain"));
    }

    // The browser's toast settings are delay 3.0, style 1 and top offset 10.0. Setting them all to
    // 0 from another window shows that becoming key restores each of them.
    void theBrowserTakesTheToastsBackWhenItBecomesKey()
    {
        WebBrowserViewController* browser = open(url(QStringLiteral("127.0.0.1"), QStringLiteral("/toasts")));
        QVERIFY(browser);
        platform::Toasts& toasts = platform::Toasts::shared();
        QCOMPARE(toasts.contentView(), browser->view());
        // Another window takes the toasts over...
        platform::Window other;
        other.makeKeyAndOrderFront();
        QTRY_COMPARE(platform::Application::shared()->keyWindow(), &other);
        // The other window takes the toasts while it is key.
        toasts.setContentView(&other);
        toasts.setDelay(0);
        toasts.setStyle(0);
        toasts.setTopOffset(0);
        // ...and the browser takes them back.
        makeKey(browser);
        QCOMPARE(toasts.contentView(), browser->view());
        QCOMPARE(toasts.delay(), 3.0);
        QCOMPARE(toasts.style(), 1);
        QCOMPARE(toasts.topOffset(), 10.0);
    }

    void validation_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("fileType");
        QTest::addColumn<int>("app"); // 0 none, 1 web app, 2 web app with a colour
        QTest::addColumn<bool>("enabled");
        // Colour picking needs a web app; resetting also needs a colour. Find is on for the listed
        // text types and an empty type but off for "Collection". Zoom out passes without a window,
        // and any other command passes.
        QTest::newRow("pick colour, no web app") << "pickTitlebarColor" << "" << 0 << false;
        QTest::newRow("pick colour, web app") << "pickTitlebarColor" << "" << 1 << true;
        QTest::newRow("reset colour, no web app") << "resetTitlebarColor" << "" << 0 << false;
        QTest::newRow("reset colour, no colour") << "resetTitlebarColor" << "" << 1 << false;
        QTest::newRow("reset colour, colour") << "resetTitlebarColor" << "" << 2 << true;
        QTest::newRow("find, Markdown") << "find" << "Markdown document" << 0 << true;
        QTest::newRow("find, HTML") << "find" << "HTML document" << 0 << true;
        QTest::newRow("find, text") << "find" << "Plain text document" << 0 << true;
        QTest::newRow("find, XML") << "find" << "XML document" << 0 << true;
        QTest::newRow("find, no type") << "find" << "" << 0 << true;
        QTest::newRow("find, other type") << "find" << "Collection" << 0 << false;
        QTest::newRow("zoom out without window") << "zoomOut" << "" << 0 << true;
        QTest::newRow("other command") << "goBack" << "Collection" << 0 << true;
    }

    void validation()
    {
        QFETCH(QString, action);
        QFETCH(QString, fileType);
        QFETCH(int, app);
        QFETCH(bool, enabled);
        // Made directly rather than through the delegate, so it has no window, which the "zoom out
        // without window" row relies on.
        WebBrowserViewController browser;
        browser.setFileType(fileType);
        if (app) {
            App* webApp = context->insertNew<App>();
            webApp->setPath(QStringLiteral("https://example.com/"));
            if (app == 2)
                webApp->setColor(QStringLiteral("#336699"));
            browser.setWebApp(webApp);
        }
        platform::MenuItem item(QStringLiteral("Command"), action);
        QCOMPARE(browser.validateMenuItem(&item), enabled);
    }

    // The threshold is 350 points: 349 is refused and 350 is allowed.
    void zoomOutNeedsAWideEnoughWindow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("340") << 340 << false;
        QTest::newRow("349") << 349 << false;
        QTest::newRow("350") << 350 << true;
        QTest::newRow("800") << 800 << true;
    }

    void zoomOutNeedsAWideEnoughWindow()
    {
        QFETCH(int, width);
        QFETCH(bool, enabled);
        WebBrowserViewController* browser = open(url(QStringLiteral("127.0.0.1"), QStringLiteral("/zoom")));
        QVERIFY(browser);
        platform::Rect frame = browser->theWindow()->frame();
        frame.size.width = width;
        browser->theWindow()->setFrame(frame);
        // Waits until the window reports the new width, so validation reads the resized frame
        // rather than the old one.
        QTRY_COMPARE(browser->theWindow()->frame().size.width, double(width));
        platform::MenuItem item(QStringLiteral("Zoom Out"), QStringLiteral("zoomOut"));
        QCOMPARE(browser->validateMenuItem(&item), enabled);
    }

    // View › Show Toolbar draws the browser's touch bar as a strip along the bottom of its
    // window, under the page; its buttons act on the browser.
    void theTouchBarShowsFromTheViewMenu()
    {
        WebBrowserViewController* browser = open(url(QStringLiteral("127.0.0.1"), QStringLiteral("/strip")));
        QVERIFY(browser);
        platform::Menu* view = platform::Application::shared()->mainMenu()->itemWithTitle(QStringLiteral("View"))->submenu();
        const int index = view->indexOfItemWithTitle(QStringLiteral("Show Toolbar"));
        QVERIFY(index >= 0);
        platform::MenuItem* item = view->itemAt(index);
        view->update();
        QVERIFY(item->isEnabled());
        QVERIFY(view->performActionForItemAt(index));
        platform::TouchBarStrip* strip = browser->touchBarStrip();
        QVERIFY(strip);
        QVERIFY(strip->isVisible());
        QWidget* content = browser->view();
        // QRect::bottom() is height minus 1, so the strip ends on the content's last row. The web
        // view's bottom plus 1 equal to the strip's top means it sits directly above, with no gap.
        QCOMPARE(strip->geometry().bottom(), content->height() - 1);
        QCOMPARE(browser->webView()->geometry().bottom() + 1, strip->geometry().top());
        view->update();
        QCOMPARE(item->title(), QStringLiteral("Hide Toolbar"));

        // Its Reload button reloads the page.
        auto* reload = strip->findChild<QAbstractButton*>(QStringLiteral("reload"));
        QVERIFY(reload);
        QVERIFY(reload->isVisible());
        // Counts the earlier requests for "/strip", so one click on Reload must add exactly one.
        const int asked = int(pagesAsked().count(QStringLiteral("/strip")));
        QTest::mouseClick(reload, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(int(pagesAsked().count(QStringLiteral("/strip"))), asked + 1, LoadTimeout);

        // The same menu index toggles the strip. Once hidden, the web view reaches the content's
        // last row again.
        QVERIFY(view->performActionForItemAt(index));
        QVERIFY(!strip->isVisible());
        QCOMPARE(browser->webView()->geometry().bottom(), content->height() - 1);
        view->update();
        QCOMPARE(item->title(), QStringLiteral("Show Toolbar"));
    }

    // Built without a window: the default items match BrowserTouchBarItems, there is no
    // customization identifier, and the reload item resolves while the info item does not.
    void theTouchBar()
    {
        WebBrowserViewController browser;
        std::unique_ptr<platform::TouchBar> bar(browser.makeTouchBar());
        QCOMPARE(bar->defaultItemIdentifiers(), BrowserTouchBarItems::defaultItemIdentifiers());
        QVERIFY(bar->customizationIdentifier().isEmpty());
        QVERIFY(bar->itemForIdentifier(QStringLiteral("io.brelmot.mavu.touchbarItem.browserReload")));
        QVERIFY(!bar->itemForIdentifier(QStringLiteral("io.brelmot.mavu.touchbarItem.info")));
    }
};

// The moc output is included after this because the Q_OBJECT class is declared in this .cpp file.
MAVU_TEST_MAIN(TestBrowserMenus)
#include "tst_browsermenus.moc"
