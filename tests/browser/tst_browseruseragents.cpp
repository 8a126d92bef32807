// The user agent a browser presents, seen from a small server on 127.0.0.1 (the request
// header) and from the page (navigator.userAgent): the engine's own agent, a web app's choice,
// the program-wide choice of other browsers, custom agents and the "User-Agent" menus.
#include "BrowserTestPages.h"
#include "BrowserTesting.h"
#include "PageScript.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "browser/BrowserDocument.h"
#include "browser/MavuUserAgent.h"
#include "browser/WebBrowserViewController.h"
#include "browser/WebBrowserWKWebView.h"
#include "browser/WebBrowserWindow.h"
#include "browser/api/BrowserModule.h"
#include "kit/Constants.h"
#include "kit/PlatformExtensions.h"
#include "model/App.h"
#include "model/CollectionModel.h"
#include "model/DocController.h"
#include "platform/core/Application.h"
#include "platform/core/Bundle.h"
#include "platform/core/UserDefaults.h"
#include "platform/dialog/Toast.h"
#include "platform/dialog/Toasts.h"
#include "platform/menu/Menu.h"
#include "platform/store/ManagedObjectContext.h"
#include "shell/AppDelegate.h"
#include "shell/MainMenu.h"

#include <QLabel>
#include <QtTest>

namespace {

using browsertesting::browserOf;
using browsertesting::LoadTimeout;

QString stringOf(MavuUserAgent agent)
{
    return *browser::userAgentString(agent, QString());
}

} // namespace

using browsertesting::evaluate;

class TestBrowserUserAgents : public QObject {
    Q_OBJECT
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<platform::ManagedObjectContext> context;
    BrowserTestPages server;
    int pageNumber = 0;

    platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

    static platform::Menu* mainUserAgentMenu()
    {
        platform::Menu* browser = platform::Application::shared()->mainMenu()->itemWithTitle(QStringLiteral("Browser"))->submenu();
        platform::MenuItem* item = browser->itemWithTitle(QStringLiteral("User-Agent"));
        return item ? item->submenu() : nullptr;
    }

    static QStringList ticked(platform::Menu* menu)
    {
        QStringList titles;
        for (platform::MenuItem* item : menu->items())
            if (item->state() == platform::MenuItem::State::On && !item->isSeparatorItem())
                titles << item->title();
        return titles;
    }

    static platform::MenuItem* entry(platform::Menu* menu, const QString& title)
    {
        return menu ? menu->itemWithTitle(title) : nullptr;
    }

    QString newPath() { return QStringLiteral("/page%1").arg(++pageNumber); }

    // Opens a browser (for a web app when given one) on a fresh page and waits for its request.
    QObject* open(const QString& path, App* app = nullptr)
    {
        QObject* document = nullptr;
        if (app) {
            app->setPath(server.url(path).toString());
            auto* made = delegate->documentController()->makeUntitledDocumentOfType(browser::HTMLDocumentType, nullptr);
            delegate->documentController()->addDocument(made);
            made->makeWindowControllers();
            browserOf(made)->setProperty("webApp", QVariant::fromValue<QObject*>(app));
            made->showWindows();
            document = made;
        } else {
            document = delegate->openBrowserFor(server.url(path));
        }
        const bool requested = QTest::qWaitFor([&] { return server.agents.contains(path); }, LoadTimeout);
        return requested ? document : nullptr;
    }

    // The agent the page's scripts see, once the page at `path` has loaded.
    static QString pageAgent(WebBrowserViewController* browser, const QString& path)
    {
        if (!QTest::qWaitFor(
                [&] { return browser->loadingEnded() && browser->webView()->currentURL().path() == path; }, LoadTimeout))
            return QString();
        return evaluate(browser, QStringLiteral("navigator.userAgent")).toString();
    }

    // Reloads after a choice: waits for the next request of the same page, and for the page it
    // brings to replace the one shown (which is marked to tell them apart).
    bool waitForRequestAfter(const QString& path, const std::function<void()>& choose, WebBrowserViewController* browser)
    {
        evaluate(browser, QStringLiteral("window.replaced = 1"));
        server.agents.remove(path);
        choose();
        return QTest::qWaitFor([&] { return server.agents.contains(path); }, LoadTimeout)
               && browsertesting::waitForScript(browser, QStringLiteral("typeof window.replaced"), QStringLiteral("undefined"));
    }

    static void close(QObject* document) { browsertesting::closeBrowser(document); }

private Q_SLOTS:
    void initTestCase()
    {
        server.fallback = [](const QString&) {
            return QByteArray("<html><head><title>Agent</title></head><body>agent</body></html>");
        };
        QVERIFY(server.listen(QHostAddress::LocalHost));
        delegate = std::make_unique<AppDelegate>();
        shell::buildMainMenu(platform::Application::shared()->mainMenu());
        context = std::make_unique<platform::ManagedObjectContext>(CollectionModel::shared());
        QVERIFY(browser::module());
    }

    void cleanup()
    {
        defaults().set(BrowserUserAgentKey(), QVariant());
        defaults().set(BrowserCustomAgentComputerKey(), QVariant());
        defaults().set(BrowserCustomAgentMobileKey(), QVariant());
        platform::Toasts::shared().dismissAll();
    }

    void cleanupTestCase()
    {
        browsertesting::closeAllDocuments(*delegate);
    }

    void aPlainBrowserSendsTheEnginesOwnAgent()
    {
        const QString path = newPath();
        QObject* document = open(path);
        QVERIFY(document);
        WebBrowserViewController* browser = browserOf(document);
        const QString own = QStringLiteral("Mavu/") + kit::shortVersion(platform::Bundle::main());
        const QString header = QString::fromUtf8(server.agents.value(path));
        QVERIFY2(header.endsWith(own), qPrintable(header));
        QVERIFY(header.startsWith(QLatin1String("Mozilla/5.0")));
        QCOMPARE(pageAgent(browser, path), header);
        QCOMPARE(browser->userAgentLabel()->text(), QStringLiteral("Mavu"));
        QCOMPARE(browser->getCurrentUserAgent(), 0);
        close(document);
    }

    void theBrowserMenuGetsOneUserAgentMenu()
    {
        QObject* first = open(newPath());
        QObject* second = open(newPath());
        QVERIFY(first && second);
        platform::Menu* browserMenu =
            platform::Application::shared()->mainMenu()->itemWithTitle(QStringLiteral("Browser"))->submenu();
        int count = 0;
        for (platform::MenuItem* item : browserMenu->items())
            count += item->title() == QLatin1String("User-Agent");
        QCOMPARE(count, 1);
        platform::Menu* agents = mainUserAgentMenu();
        QVERIFY(agents);
        QStringList titles;
        for (platform::MenuItem* item : agents->items()) {
            titles << (item->isSeparatorItem() ? QStringLiteral("-") : item->title());
            if (!item->isSeparatorItem()) {
                QCOMPARE(item->action(), QStringLiteral("setAppUserAgent"));
                QCOMPARE(browser::userAgentTitle(item->tag()), item->title());
            }
        }
        QCOMPARE(titles.join(QLatin1Char('|')),
                 QStringLiteral("Mavu|-|Computer|Mobile|Tablet|-|Firefox Mac|Firefox Ubuntu|Firefox Windows|-|"
                                "Chrome Mac|Chrome Ubuntu|Chrome Windows|-|Custom Computer|Custom Mobile"));
        close(first);
        close(second);
    }

    void aWebAppKeepsItsOwnAgent()
    {
        App* app = context->insertNew<App>();
        app->setTitle(QStringLiteral("Agent App"));
        app->setAgent(1);
        const QString path = newPath();
        QObject* document = open(path, app);
        QVERIFY(document);
        WebBrowserViewController* browser = browserOf(document);
        QCOMPARE(QString::fromUtf8(server.agents.value(path)), stringOf(MavuUserAgent::mobile));
        QCOMPARE(pageAgent(browser, path), stringOf(MavuUserAgent::mobile));
        QCOMPARE(browser->userAgentLabel()->text(), QStringLiteral("Mobile"));

        // "Tablet" chosen in its window goes into the app, not into the program-wide choice,
        // and the page is asked for again with the new agent.
        platform::Menu* agents = mainUserAgentMenu();
        QVERIFY(agents);
        QVERIFY(waitForRequestAfter(path, [&] { browser->setAppUserAgent(entry(agents, QStringLiteral("Tablet"))); }, browser));
        QCOMPARE(app->agent(), qint16(2));
        QVERIFY(!defaults().contains(BrowserUserAgentKey()));
        QCOMPARE(QString::fromUtf8(server.agents.value(path)), stringOf(MavuUserAgent::tablet));
        QCOMPARE(pageAgent(browser, path), stringOf(MavuUserAgent::tablet));
        QCOMPARE(browser->userAgentLabel()->text(), QStringLiteral("Tablet"));
        QCOMPARE(ticked(agents), QStringList{QStringLiteral("Tablet")});
        // A menu made now (as the page's context menu makes one) ticks the same agent.
        std::unique_ptr<platform::MenuItem> contextItem(browser->makeUserAgentMenu());
        QCOMPARE(contextItem->title(), QStringLiteral("User-Agent"));
        QCOMPARE(ticked(contextItem->submenu()), QStringList{QStringLiteral("Tablet")});

        // A stored agent the program does not know leaves the page and the label alone.
        app->setAgent(12);
        browser->setBrowserUserAgent(false);
        QCOMPARE(browser->userAgentLabel()->text(), QStringLiteral("Tablet"));
        app->setAgent(-1);
        browser->setBrowserUserAgent(false);
        QCOMPARE(browser->userAgentLabel()->text(), QStringLiteral("Tablet"));
        close(document);
    }

    // Every frame of a web app's page presents the web app's agent, also frames the page makes
    // without loading anything into them, however the page reaches them.
    void everyFrameHasTheWebAppsAgent_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("empty frame")
            << "(function(){var f=document.createElement('iframe');document.body.appendChild(f);"
               "return f.contentWindow.navigator.userAgent;})()";
        QTest::newRow("about:blank frame, by index")
            << "(function(){var f=document.createElement('iframe');f.src='about:blank';document.body.appendChild(f);"
               "return window.frames[window.frames.length-1].navigator.userAgent;})()";
        QTest::newRow("frame written as markup")
            << "(function(){var d=document.createElement('div');d.innerHTML='<iframe></iframe>';document.body.appendChild(d);"
               "return window[window.frames.length-1].navigator.userAgent;})()";
        QTest::newRow("frame in a frame")
            << "(function(){var f=document.createElement('iframe');document.body.appendChild(f);"
               "var g=f.contentDocument.createElement('iframe');f.contentDocument.body.appendChild(g);"
               "return g.contentWindow.navigator.userAgent;})()";
        QTest::newRow("script inside the frame")
            << "(function(){var f=document.createElement('iframe');document.body.appendChild(f);"
               "var s=f.contentDocument.createElement('script');s.textContent='window.seen=navigator.userAgent';"
               "f.contentDocument.body.appendChild(s);return f.contentWindow.seen;})()";
        // A frame that loads a page answers once it has loaded, through a variable of the page.
        QTest::newRow("loaded frame")
            << "(function(){var f=document.createElement('iframe');f.onload=function(){"
               "window.answer=f.contentWindow.navigator.userAgent;};f.src='/framed';document.body.appendChild(f);"
               "return null;})()";
    }
    void everyFrameHasTheWebAppsAgent()
    {
        QFETCH(QString, script);
        App* app = context->insertNew<App>();
        app->setTitle(QStringLiteral("Framed App"));
        app->setAgent(int(MavuUserAgent::firefox_ubuntu));
        const QString path = newPath();
        QObject* document = open(path, app);
        QVERIFY(document);
        WebBrowserViewController* browser = browserOf(document);
        QCOMPARE(pageAgent(browser, path), stringOf(MavuUserAgent::firefox_ubuntu));
        QString agent = evaluate(browser, script).toString();
        if (agent.isEmpty()) {
            QVERIFY(browsertesting::waitForScript(browser, QStringLiteral("typeof window.answer"), QStringLiteral("string")));
            agent = evaluate(browser, QStringLiteral("window.answer")).toString();
        }
        QCOMPARE(agent, stringOf(MavuUserAgent::firefox_ubuntu));
        close(document);
    }

    void otherBrowsersShareTheProgramWideChoice()
    {
        const QString path = newPath();
        QObject* document = open(path);
        QVERIFY(document);
        WebBrowserViewController* browser = browserOf(document);
        QVERIFY(browser->theWindow());
        browser->theWindow()->makeKeyAndOrderFront();
        QTRY_COMPARE(platform::Application::shared()->keyWindow(), browser->theWindow());
        // Chosen through the main menu: the key browser takes it.
        platform::Menu* agents = mainUserAgentMenu();
        QVERIFY(waitForRequestAfter(path, [&] {
            QVERIFY(agents->performActionForItemAt(agents->indexOfItemWithTitle(QStringLiteral("Firefox Ubuntu"))));
        }, browser));
        QCOMPARE(defaults().integerForKey(BrowserUserAgentKey(), -1), 4);
        QCOMPARE(QString::fromUtf8(server.agents.value(path)), stringOf(MavuUserAgent::firefox_ubuntu));
        QCOMPARE(ticked(agents), QStringList{QStringLiteral("Firefox Ubuntu")});
        close(document);

        // A browser opened later starts with it.
        const QString later = newPath();
        QObject* next = open(later);
        QVERIFY(next);
        QCOMPARE(QString::fromUtf8(server.agents.value(later)), stringOf(MavuUserAgent::firefox_ubuntu));
        QCOMPARE(browserOf(next)->userAgentLabel()->text(), QStringLiteral("Firefox Ubuntu"));
        close(next);
    }

    void aCustomAgentLosesItsControlCharacters()
    {
        defaults().set(BrowserCustomAgentComputerKey(), QStringLiteral("Desk/1.0\r\nX-Extra: yes\t(Linux)"));
        defaults().set(BrowserUserAgentKey(), 10);
        const QString path = newPath();
        QObject* document = open(path);
        QVERIFY(document);
        WebBrowserViewController* browser = browserOf(document);
        QCOMPARE(server.agents.value(path), QByteArray("Desk/1.0X-Extra: yes(Linux)"));
        QCOMPARE(pageAgent(browser, path), QStringLiteral("Desk/1.0X-Extra: yes(Linux)"));
        QCOMPARE(browser->userAgentLabel()->text(), QStringLiteral("Custom Computer"));

        // An empty text is the engine's own agent.
        defaults().set(BrowserCustomAgentComputerKey(), QString());
        QVERIFY(waitForRequestAfter(path, [&] { browser->setBrowserUserAgent(true); }, browser));
        QVERIFY(QString::fromUtf8(server.agents.value(path)).startsWith(QLatin1String("Mozilla/5.0")));
        QCOMPARE(browser->userAgentLabel()->text(), QStringLiteral("Custom Computer"));
        close(document);
    }

    void aMissingCustomAgentFallsBackAndTellsTheUser()
    {
        const QString path = newPath();
        QObject* document = open(path);
        QVERIFY(document);
        testsupport::VirtualClock clock;
        WebBrowserViewController* browser = browserOf(document);
        platform::MenuItem item(QStringLiteral("Custom Mobile"));
        item.setTag(11);
        QVERIFY(waitForRequestAfter(path, [&] { browser->setAppUserAgent(&item); }, browser));
        QVERIFY(QString::fromUtf8(server.agents.value(path)).startsWith(QLatin1String("Mozilla/5.0 (X11")));
        QCOMPARE(browser->userAgentLabel()->text(), QStringLiteral("Custom Mobile"));
        QCOMPARE(defaults().integerForKey(BrowserUserAgentKey(), -1), 11);

        auto toastShown = [] {
            for (platform::Toast* toast : platform::Toasts::shared().messages())
                if (toast->title() == QLatin1String("Custom User-Agent not found"))
                    return toast;
            return static_cast<platform::Toast*>(nullptr);
        };
        clock.advance(1.9);
        testsupport::endEventLoopPass();
        QVERIFY(!toastShown());
        clock.advance(0.2);
        testsupport::endEventLoopPass();
        testsupport::endEventLoopPass();
        platform::Toast* toast = toastShown();
        QVERIFY(toast);
        QCOMPARE(toast->text(), QStringLiteral("No custom browser User-Agent found, fallback to default."));
        QCOMPARE(toast->displayDuration(), 6.0);
        close(document);
    }
};

MAVU_TEST_MAIN(TestBrowserUserAgents)
#include "tst_browseruseragents.moc"
