// The browser's web view and the person's input: Escape goes to the page first and stops a
// loading page only when the page did not use it; the move pad shows while Alt alone is held,
// follows the pointer and drags the window; the mouse-button rules around it; the stop
// command's validation; the inspector windows taking the browser's level after a context menu;
// that menu on a link and on the page, with its developer tools. Pages come from a small server
// on 127.0.0.1.
#include "BrowserTestPages.h"
#include "BrowserTesting.h"
#include "PageScript.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "browser/BrowserDocument.h"
#include "browser/WebBrowserPadView.h"
#include "browser/WebBrowserViewController.h"
#include "browser/WebBrowserWKWebView.h"
#include "browser/WebBrowserWindow.h"
#include "browser/api/BrowserModule.h"
#include "platform/menu/Menu.h"
#include "model/DocController.h"
#include "shell/AppDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QtTest>

namespace fake {
// A stand-in of the browser's website list, as the website-actions menu carries it.
enum class WebBrowserWebsite { youtube };
}
// Registers the enum with the meta-type system so QVariant::fromValue can carry it as a menu
// item's represented object, as the website item in stopCommandAndWebsiteItems does.
Q_DECLARE_METATYPE(fake::WebBrowserWebsite)

namespace {

using browsertesting::LoadTimeout;

// Counts the Escape presses that reach a widget.
class EscapeCounter : public QObject {
public:
    // Escape presses seen so far; every test that installs the counter expects it to stay 0,
    // meaning Escape ended in the view.
    int count = 0;

protected:
    // Only counts and returns false, so each event still reaches its target and the filter never
    // changes what the window does with a key.
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The cast to QKeyEvent is valid only because the event type was checked to be a key press
        // first.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            ++count;
        return false;
    }
};

// The local position is left at QPointF(), which is (0,0), so every position the view's handlers
// receive from these events comes from the global point the caller passes; callers map view
// coordinates to global ones for it.
QMouseEvent mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPointF global,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return QMouseEvent(type, QPointF(), global, button, buttons, modifiers);
}

} // namespace

using browsertesting::evaluate;

// One AppDelegate and one local page server serve every test function; each test opens its own
// browser and closes it before it ends.
class TestBrowserWebView : public QObject {
    Q_OBJECT
    std::unique_ptr<AppDelegate> delegate;
    // Holds the pages by path; the tests take growth of its held list as the sign that a request,
    // such as the /hold image of /slow, is left open so the page keeps loading.
    BrowserTestPages server;

    // Asks the delegate for a browser at the given path on the local server and returns its view
    // controller.
    WebBrowserViewController* open(const QString& path)
    {
        return browsertesting::browserOf(delegate->openBrowserFor(server.url(path)));
    }

    // Key events in the tests go to the view's focus proxy, so this activates the window, focuses
    // the view and waits until the proxy really has focus; it returns false when that does not
    // happen within LoadTimeout.
    static bool focusPage(WebBrowserViewController* browser)
    {
        WebBrowserWindow* window = browser->theWindow();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        browser->webView()->setFocus();
        return QTest::qWaitFor([&] { return browser->webView()->focusProxy() && browser->webView()->focusProxy()->hasFocus(); },
                               LoadTimeout);
    }

    // Does nothing to a null browser or to one without a window; endEventLoopPass is called in
    // both cases.
    static void close(WebBrowserViewController* browser)
    {
        if (browser && browser->theWindow())
            browser->theWindow()->performClose();
        testsupport::endEventLoopPass();
    }

private Q_SLOTS:
    // The server listens before any page is added or any URL is made, since server.url needs its
    // port; the delegate comes after the pages, and browser::module must be available for any
    // browser to open.
    void initTestCase()
    {
        QVERIFY(server.listen(QHostAddress::LocalHost));
        // Each page with these listeners records every key's name in window.keys and counts mouse
        // downs and ups; Escape's default is prevented only when the query is exactly "?keep",
        // which is how the "page uses it" row makes the page take Escape.
        const QByteArray listeners =
            "<script>window.keys = []; window.ups = 0; window.downs = 0;"
            "document.addEventListener('keydown', function (e) { window.keys.push(e.key);"
            "  if (e.key === 'Escape' && location.search === '?keep') e.preventDefault(); });"
            "document.addEventListener('mousedown', function () { window.downs++; });"
            "document.addEventListener('mouseup', function () { window.ups++; });</script>";
        // The image at /hold is left unanswered, so /slow stays loading until something stops it.
        server.pages.insert(QStringLiteral("/slow"), "<html><head><title>Slow</title>" + listeners
                                                         + "</head><body style=\"height:2000px\"><img src=\"/hold\"></body></html>");
        server.pages.insert(QStringLiteral("/page"), "<html><head><title>Page</title>" + listeners
                                                         + "</head><body style=\"height:2000px\">page</body></html>");
        // With no body margin the link is a 300 x 100 block at the page's top left, so the point
        // (60, 40) that contextMenuOfALink clicks lies on it.
        server.pages.insert(QStringLiteral("/link"),
                            "<html><head><title>Link</title></head><body style=\"margin:0\">"
                            "<a href=\"/page\" style=\"display:block;width:300px;height:100px\">a link</a></body></html>");
        delegate = std::make_unique<AppDelegate>();
        QVERIFY(browser::module());
    }

    void cleanupTestCase()
    {
        // Closes every document the tests left open through the shared delegate.
        browsertesting::closeAllDocuments(*delegate);
    }

    // Each row names the page to open and whether Escape is expected to stop its loading.
    void escapeGoesToThePageFirst_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("stops");
        QTest::newRow("page does not use it") << "/slow" << true;
        QTest::newRow("page uses it") << "/slow?keep" << false;
    }
    void escapeGoesToThePageFirst()
    {
        QFETCH(QString, path);
        QFETCH(bool, stops);
        // Held requests from earlier tests stay in the list, so the wait compares with this count
        // to see this test's own /hold request arrive.
        const qsizetype heldBefore = server.held.size();
        WebBrowserViewController* browser = open(path);
        QVERIFY(QTest::qWaitFor([&] { return server.held.size() > heldBefore && browser->webView()->isLoading(); },
                                LoadTimeout));
        QVERIFY(focusPage(browser));
        EscapeCounter window;
        // The counter sits on the window, not the view, so it sees only an Escape that was passed
        // on beyond the page.
        browser->theWindow()->installEventFilter(&window);

        QTest::keyClick(browser->webView()->focusProxy(), Qt::Key_Escape);
        // The page's listener saw exactly one key, Escape, so the key went to the page before
        // anything else acted on it.
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(browser, QStringLiteral("window.keys.join()")), QVariant(QStringLiteral("Escape")),
                                  LoadTimeout);
        if (stops) {
            QTRY_VERIFY_WITH_TIMEOUT(!browser->webView()->isLoading(), LoadTimeout);
        } else {
            // When the page keeps Escape there is no event to wait for, so a fixed 300 ms pause
            // gives a wrongful stop time to happen before loading is checked.
            QTest::qWait(300);
            QVERIFY(browser->webView()->isLoading());
        }
        // Escape never goes on to the window.
        QCOMPARE(window.count, 0);
        close(browser);
    }

    // On a page that has finished loading, Escape reaches the page and changes nothing else: the
    // address stays, the window stays visible and nothing reaches the window.
    void escapeOnALoadedPageStaysInTheView()
    {
        WebBrowserViewController* browser = open(QStringLiteral("/page"));
        QTRY_VERIFY_WITH_TIMEOUT(browser->loadingEnded() && !browser->webView()->isLoading()
                                     && browser->webView()->currentURL().path() == QLatin1String("/page"),
                                 LoadTimeout);
        QVERIFY(focusPage(browser));
        EscapeCounter window;
        browser->theWindow()->installEventFilter(&window);
        const QUrl before = browser->webView()->currentURL();
        QTest::keyClick(browser->webView()->focusProxy(), Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(browser, QStringLiteral("window.keys.join()")), QVariant(QStringLiteral("Escape")),
                                  LoadTimeout);
        // A short pause lets any late handling of the key happen before the window count and the
        // address are checked.
        QTest::qWait(200);
        QCOMPARE(window.count, 0);
        QCOMPARE(browser->webView()->currentURL(), before);
        QVERIFY(browser->theWindow()->isVisible());
        close(browser);
    }

    // While /slow is loading the stop command validates; reload validates whether loading or not;
    // the website-action item carrying a website value follows its enabled flag, false when
    // disabled and true when enabled; once loading has stopped the stop command no longer
    // validates.
    void stopCommandAndWebsiteItems()
    {
        const qsizetype heldBefore = server.held.size();
        WebBrowserViewController* browser = open(QStringLiteral("/slow"));
        QVERIFY(QTest::qWaitFor([&] { return server.held.size() > heldBefore && browser->webView()->isLoading(); },
                                LoadTimeout));
        WebBrowserWKWebView* web = browser->webView();
        // Each item is made from a title and the name of the command it sends, and the view
        // validates it by that command.
        platform::MenuItem stop(QStringLiteral("Stop"), QStringLiteral("stopLoading"));
        platform::MenuItem other(QStringLiteral("Other"), QStringLiteral("reload"));
        platform::MenuItem website(QStringLiteral("Account"), QStringLiteral("performWebsiteAction"));
        website.setRepresentedObject(QVariant::fromValue(fake::WebBrowserWebsite::youtube));
        website.setEnabled(false);
        QVERIFY(web->validateMenuItem(&stop));
        QVERIFY(web->validateMenuItem(&other));
        QVERIFY(!web->validateMenuItem(&website));
        website.setEnabled(true);
        QVERIFY(web->validateMenuItem(&website));
        web->stopLoading();
        QTRY_VERIFY_WITH_TIMEOUT(!web->isLoading(), LoadTimeout);
        QVERIFY(!web->validateMenuItem(&stop));
        QVERIFY(web->validateMenuItem(&other));
        close(browser);
    }

    void altAloneShowsThePad()
    {
        // The virtual clock drives the pad's fade, so a fade finishes by advancing it 0.3 s
        // instead of waiting in real time.
        testsupport::VirtualClock clock;
        WebBrowserViewController* browser = open(QStringLiteral("/page"));
        QTRY_VERIFY_WITH_TIMEOUT(browser->loadingEnded() && browser->webView()->currentURL().path() == QLatin1String("/page"),
                                 LoadTimeout);
        WebBrowserWKWebView* web = browser->webView();
        QWidget* view = web->parentWidget();
        // No pad exists before the first time it is shown.
        QVERIFY(!web->padView());

        // Caps Lock on: no pad.
        web->flagsChanged(Qt::AltModifier, true, view->mapToGlobal(QPointF(100, 100)));
        QVERIFY(!web->isPadVisible());

        // The pad is 50 x 50 and centred on the pointer: at (100, 100) in the view its top left is
        // (75, 75), as the geometry check below expects.
        QVERIFY(!web->flagsChanged(Qt::AltModifier, false, view->mapToGlobal(QPointF(100, 100))));
        WebBrowserPadView* pad = web->padView();
        QVERIFY(pad);
        // The pad is a child of the web view's parent widget, not of the web view itself.
        QCOMPARE(pad->parentWidget(), view);
        QVERIFY(web->isPadVisible());
        QCOMPARE(pad->geometry(), QRect(75, 75, 50, 50));
        QVERIFY(!pad->image().isNull());

        // It follows the pointer, and the page does not see those moves.
        const QMouseEvent moved = mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, view->mapToGlobal(QPointF(300, 200)));
        // A move returns false while the pad shows, meaning it is kept from the page; the pad then
        // centres on the new point, (300, 200), the centre of the rectangle at (275, 175).
        QVERIFY(!web->mouseMoved(moved));
        QCOMPARE(pad->geometry().center(), QRect(275, 175, 50, 50).center());

        // Shift as well: it fades out.
        web->flagsChanged(Qt::AltModifier | Qt::ShiftModifier, false, QPointF());
        QVERIFY(web->isPadVisible());
        clock.advance(0.3);
        QVERIFY(!web->isPadVisible());
        QVERIFY(web->mouseMoved(moved));

        // A show during a fade-out keeps the pad.
        web->flagsChanged(Qt::AltModifier, false, view->mapToGlobal(QPointF(100, 100)));
        web->flagsChanged(Qt::NoModifier, false, QPointF());
        web->flagsChanged(Qt::AltModifier, false, view->mapToGlobal(QPointF(100, 100)));
        clock.advance(0.3);
        QVERIFY(web->isPadVisible());
        web->flagsChanged(Qt::NoModifier, false, QPointF());
        clock.advance(0.3);
        QVERIFY(!web->isPadVisible());
        // The pad object made the first time is kept and reused for every later showing.
        QCOMPARE(web->padView(), pad);
        close(browser);
    }

    // Pressing Alt alone on the focused page shows the pad; after Alt goes up, the page's key list
    // holds only "a", so neither the Alt press nor its release reached the page.
    void altKeyReachesThePadNotThePage()
    {
        WebBrowserViewController* browser = open(QStringLiteral("/page"));
        QTRY_VERIFY_WITH_TIMEOUT(browser->loadingEnded() && browser->webView()->currentURL().path() == QLatin1String("/page"),
                                 LoadTimeout);
        QVERIFY(focusPage(browser));
        WebBrowserWKWebView* web = browser->webView();
        QTest::keyPress(web->focusProxy(), Qt::Key_Alt);
        QVERIFY(web->isPadVisible());
        QTest::keyRelease(web->focusProxy(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyClick(web->focusProxy(), Qt::Key_A);
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(browser, QStringLiteral("window.keys.join()")), QVariant(QStringLiteral("a")),
                                  LoadTimeout);
        close(browser);
    }

    void altClickDoesNotReachThePagesMouseUp()
    {
        WebBrowserViewController* browser = open(QStringLiteral("/page"));
        QTRY_VERIFY_WITH_TIMEOUT(browser->loadingEnded() && browser->webView()->currentURL().path() == QLatin1String("/page"),
                                 LoadTimeout);
        QVERIFY(focusPage(browser));
        QWidget* page = browser->webView()->focusProxy();
        // A plain click first, so the page's up counter is known to work and stands at 1.
        QTest::mouseClick(page, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(browser, QStringLiteral("window.ups")), QVariant(1), LoadTimeout);
        // The Alt click's press reaches the page, bringing downs to 2, but after 200 ms ups is
        // still 1 and the view no longer counts the left button as pressed.
        QTest::mouseClick(page, Qt::LeftButton, Qt::AltModifier, QPoint(200, 200));
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(browser, QStringLiteral("window.downs")), QVariant(2), LoadTimeout);
        QTest::qWait(200);
        QCOMPARE(evaluate(browser, QStringLiteral("window.ups")), QVariant(1));
        QVERIFY(!browser->webView()->leftMousePressed());
        close(browser);
    }

    // A bare view in a 600 x 400 holder, with no browser or page around it; a true return from a
    // handler means the event goes on to the page, false that the view keeps it.
    void mouseButtonRules()
    {
        testsupport::VirtualClock clock;
        QWidget holder;
        holder.resize(600, 400);
        auto* web = new WebBrowserWKWebView(&holder);
        web->setGeometry(holder.rect());
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder));
        // The same global point serves every event below; a pad shown there is centred at (200,
        // 150), the centre of the rectangle at (175, 125).
        const QPointF at = holder.mapToGlobal(QPointF(200, 150));
        using E = QEvent;

        // Before there is a pad, a right-button release never reaches the page.
        QVERIFY(web->rightMouseDown(mouse(E::MouseButtonPress, Qt::RightButton, Qt::RightButton, at)));
        QVERIFY(!web->rightMouseUp(mouse(E::MouseButtonRelease, Qt::RightButton, Qt::NoButton, at)));
        QVERIFY(!web->padView());

        // Left down, then right: the pad shows and the window drag starts at once.
        QVERIFY(web->mouseDown(mouse(E::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at)));
        QVERIFY(web->leftMousePressed());
        // A right press while the left is held is kept from the page, shows the pad at once and
        // starts the window drag; a second right press and the right release are kept too.
        QVERIFY(!web->rightMouseDown(mouse(E::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton, at)));
        QVERIFY(web->isPadVisible());
        QVERIFY(web->padView()->isDraggingWindow());
        QCOMPARE(web->padView()->geometry().center(), QRect(175, 125, 50, 50).center());
        QVERIFY(!web->rightMouseDown(mouse(E::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton, at)));
        QVERIFY(!web->rightMouseUp(mouse(E::MouseButtonRelease, Qt::RightButton, Qt::LeftButton, at)));

        // The left release hides the pad and stays with the view.
        QVERIFY(!web->mouseUp(mouse(E::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at), false));
        QVERIFY(!web->leftMousePressed());
        clock.advance(0.3);
        QVERIFY(!web->isPadVisible());

        // With a hidden pad, plain clicks go to the page again.
        QVERIFY(web->mouseDown(mouse(E::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at)));
        QVERIFY(web->mouseUp(mouse(E::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at), false));
        QVERIFY(web->rightMouseDown(mouse(E::MouseButtonPress, Qt::RightButton, Qt::RightButton, at)));
        QVERIFY(web->rightMouseUp(mouse(E::MouseButtonRelease, Qt::RightButton, Qt::NoButton, at)));

        // Alt alone on the release: it stays with the view, also with Caps Lock off only.
        web->mouseDown(mouse(E::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at, Qt::AltModifier));
        QVERIFY(!web->mouseUp(mouse(E::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at, Qt::AltModifier), false));
        web->mouseDown(mouse(E::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at, Qt::AltModifier));
        // With the last argument true, the same Alt release goes to the page.
        QVERIFY(web->mouseUp(mouse(E::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at, Qt::AltModifier), true));
    }

    // A view with no parent widget still makes its pad on show, but the pad has no parent and is
    // not visible; hiding it and advancing 0.3 s runs the fade to its end before the view goes out
    // of scope.
    void aViewWithoutSuperviewKeepsItsPadNowhere()
    {
        testsupport::VirtualClock clock;
        WebBrowserWKWebView web;
        web.showPadViewWith(QPointF(100, 100));
        QVERIFY(web.padView());
        QVERIFY(!web.padView()->parentWidget());
        QVERIFY(!web.isPadVisible());
        web.hidePadViewWith();
        clock.advance(0.3);
    }

    void contextMenuOfALink()
    {
        WebBrowserViewController* browser = open(QStringLiteral("/link"));
        QTRY_VERIFY_WITH_TIMEOUT(browser->loadingEnded() && browser->webView()->currentURL().path() == QLatin1String("/link"),
                                 LoadTimeout);
        QVERIFY(focusPage(browser));
        // The page is laid out with the link under the pointer before the click (a busy machine
        // lays it out after the load has ended).
        QVERIFY(browsertesting::waitForScript(
            browser, QStringLiteral("document.elementFromPoint(60, 40)?.tagName ?? ''"), QStringLiteral("A")));
        // The engine's own action titles are read from the page, so the menu is compared by those
        // titles and not by fixed words.
        QWebEnginePage* page = browser->webView()->page();
        QTest::mouseClick(browser->webView()->focusProxy(), Qt::RightButton, Qt::NoModifier, QPoint(60, 40));
        // The context menu opens asynchronously, so the test waits until a QMenu is the active
        // popup.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMenu*>(QApplication::activePopupWidget()), LoadTimeout);
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Collects the visible, non-separator item titles with their '&' mnemonic marks removed,
        // matching the form title() gives below.
        QStringList shown;
        for (const QAction* action : popup->actions())
            if (action->isVisible() && !action->isSeparator())
                shown << QString(action->text()).remove(u'&');
        const auto title = [page](QWebEnginePage::WebAction action) { return page->action(action)->text().remove(u'&'); };
        // Copying the link is offered, while opening it in a new window or tab and downloading it
        // are not; on failure the message lists every shown title joined by '|'.
        QVERIFY2(shown.contains(title(QWebEnginePage::CopyLinkToClipboard)), qPrintable(shown.join(u'|')));
        for (const QWebEnginePage::WebAction hidden : {QWebEnginePage::OpenLinkInNewWindow, QWebEnginePage::OpenLinkInNewTab,
                                                       QWebEnginePage::DownloadLinkToDisk})
            QVERIFY2(!shown.contains(title(hidden)), qPrintable(shown.join(u'|')));
        // The popup is closed before the browser so no popup outlives its window.
        popup->close();
        close(browser);
    }

    // The page menu offers no saving and no source in a new window; its "Inspect" opens the
    // engine's developer tools in a window of their own, which goes with the browser.
    void thePageMenuInspects()
    {
        WebBrowserViewController* browser = open(QStringLiteral("/page"));
        QTRY_VERIFY_WITH_TIMEOUT(browser->loadingEnded() && browser->webView()->currentURL().path() == QLatin1String("/page"),
                                 LoadTimeout);
        QVERIFY(focusPage(browser));
        QWebEnginePage* page = browser->webView()->page();
        QTest::mouseClick(browser->webView()->focusProxy(), Qt::RightButton, Qt::NoModifier, QPoint(200, 200));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMenu*>(QApplication::activePopupWidget()), LoadTimeout);
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // The Inspect item is found by its shown title, since it is compared by text and not by an
        // engine action.
        QAction* inspect = nullptr;
        QStringList shown;
        for (QAction* action : popup->actions()) {
            if (!action->isVisible() || action->isSeparator())
                continue;
            shown << QString(action->text()).remove(u'&');
            if (shown.last() == QLatin1String("Inspect"))
                inspect = action;
        }
        const auto title = [page](QWebEnginePage::WebAction action) { return page->action(action)->text().remove(u'&'); };
        // Saving the page and viewing its source must not be among the shown titles.
        for (const QWebEnginePage::WebAction hidden : {QWebEnginePage::SavePage, QWebEnginePage::ViewSource})
            QVERIFY2(!shown.contains(title(hidden)), qPrintable(shown.join(u'|')));
        QVERIFY2(inspect, qPrintable(shown.join(u'|')));
        // Triggered while the popup is still open, then the popup is closed.
        inspect->trigger();
        popup->close();

        // Exactly one developer-tools window exists for the browser after one Inspect.
        QCOMPARE(browser->devToolsWindows().size(), 1);
        // A QPointer turns null when its widget is deleted, which lets the end of the test see
        // that closing the browser destroyed the tools window.
        QPointer<QWidget> tools = browser->devToolsWindows().first();
        QVERIFY(tools->isVisible());
        QVERIFY(tools->isWindow());
        // The title is "Web Inspector", an em dash and the page's title, Page.
        QCOMPARE(tools->windowTitle(), QStringLiteral("Web Inspector \u2014 Page"));
        QCOMPARE(page->devToolsPage() != nullptr, true);
        // The tools load the engine's own inspector for this page.
        QTRY_VERIFY_WITH_TIMEOUT(page->devToolsPage()->url().scheme() == QLatin1String("devtools"), LoadTimeout);

        // Closed by the person, they come back the same from the menu; the browser takes them along.
        tools->close();
        QVERIFY(!tools->isVisible());
        // Inspecting again shows the same widget that was closed, not a new one.
        browser->inspectElement();
        QCOMPARE(browser->devToolsWindows().first(), tools.data());
        QVERIFY(tools->isVisible());
        close(browser);
        // The tools window is deleted along with the browser, waited for since deletion may come
        // after the close returns.
        QTRY_VERIFY(!tools);
    }

    void inspectorWindowsTakeTheBrowsersLevel()
    {
        testsupport::VirtualClock clock;
        WebBrowserViewController* browser = open(QStringLiteral("/page"));
        QTRY_VERIFY_WITH_TIMEOUT(browser->loadingEnded() && browser->webView()->currentURL().path() == QLatin1String("/page"),
                                 LoadTimeout);
        // The browser floats, so the inspector window is expected to take that level.
        browser->theWindow()->setLevel(platform::Window::FloatingLevel);
        // Only the window whose title starts with "Web Inspector" and a dash is expected to
        // change; the window titled Notes serves as the one that must not.
        QWidget inspector;
        inspector.setWindowTitle(QStringLiteral("Web Inspector \u2014 127.0.0.1"));
        inspector.show();
        QWidget other;
        other.setWindowTitle(QStringLiteral("Notes"));
        other.show();
        platform::Menu menu;
        menu.addItem(QStringLiteral("Reload"));
        menu.addSeparator();
        // The menu held two items, Reload and a separator; afterwards it holds at least four, with
        // a separator still second.
        browser->webView()->willOpenMenu(&menu);
        // The browser's own rows go above the first separator.
        QCOMPARE(menu.numberOfItems() >= 4, true);
        QVERIFY(menu.itemAt(1)->isSeparatorItem());
        // The level is applied after a delay between 1.9 and 2.1 s of virtual time: not yet set at
        // 1.9 s, set after 0.2 s more.
        clock.advance(1.9);
        QVERIFY(!inspector.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        clock.advance(0.2);
        QVERIFY(inspector.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(inspector.isVisible());
        // A window with another title is never raised.
        QVERIFY(!other.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        close(browser);
    }
};

MAVU_TEST_MAIN(TestBrowserWebView)
#include "tst_browserwebview.moc"
