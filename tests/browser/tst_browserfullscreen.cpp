// A page's own full screen: a click on the page's full-screen button puts its browser window in
// full screen with the page alone in it, and the page's promise settles; Escape, or the page
// leaving by itself, brings the window back to its frame with its title bar and status bar.
// Pages come from a small server on 127.0.0.1.
#include "BrowserTestPages.h"
#include "BrowserTesting.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "browser/WebBrowserViewController.h"
#include "browser/WebBrowserWKWebView.h"
#include "browser/WebBrowserWindow.h"
#include "browser/api/BrowserModule.h"
#include "shell/AppDelegate.h"

#include <QApplication>
#include <QtTest>

namespace {

using browsertesting::evaluate;
using browsertesting::LoadTimeout;

// A player whose button asks for full screen; the page notes how its promise settled.
const QByteArray PlayerPage
    = "<html><head><title>Player</title><style>body{margin:0} #go{display:block;width:300px;height:120px}</style>"
      "</head><body><button id=\"go\">Full screen</button><script>"
      "window.settled = 'pending';"
      "document.getElementById('go').addEventListener('click', function () {"
      "  document.documentElement.requestFullscreen().then(function () { window.settled = 'entered'; },"
      "                                                   function () { window.settled = 'refused'; });"
      "});</script></body></html>";

} // namespace

class TestBrowserFullScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<AppDelegate> delegate;
    BrowserTestPages server;

    static bool windowIsFullScreen(WebBrowserViewController* browser)
    {
        return browser->theWindow()->windowState() & Qt::WindowFullScreen;
    }

    static bool pageIsFullScreen(WebBrowserViewController* browser)
    {
        return evaluate(browser, QStringLiteral("document.fullscreenElement !== null")).toBool();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(server.listen(QHostAddress::LocalHost));
        server.pages.insert(QStringLiteral("/player"), PlayerPage);
        delegate = std::make_unique<AppDelegate>();
        QVERIFY(browser::module());
    }

    void cleanupTestCase() { browsertesting::closeAllDocuments(*delegate); }

    void aPageTakesTheScreenAndGivesItBack_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Escape") << true;
        QTest::newRow("the page leaves") << false;
    }

    void aPageTakesTheScreenAndGivesItBack()
    {
        QFETCH(bool, byEscape);
        QObject* document = delegate->openBrowserFor(server.url(QStringLiteral("/player")));
        WebBrowserViewController* browser = browsertesting::browserOf(document);
        QVERIFY(browsertesting::waitForPage(
            browser, [](const QUrl& url) { return url.path() == QLatin1String("/player"); }));
        QVERIFY(browsertesting::waitForScript(browser, QStringLiteral("window.settled"), QStringLiteral("pending")));
        WebBrowserWindow* window = browser->theWindow();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QTRY_VERIFY_WITH_TIMEOUT(browser->webView()->focusProxy(), LoadTimeout);
        const QRect frame = window->geometry();
        QVERIFY(window->isTitleVisible());

        // The person clicks the page's full-screen button.
        QTest::mouseClick(browser->webView()->focusProxy(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
        QVERIFY(browsertesting::waitForScript(browser, QStringLiteral("window.settled"), QStringLiteral("entered")));
        QTRY_VERIFY_WITH_TIMEOUT(windowIsFullScreen(browser), LoadTimeout);
        QVERIFY(pageIsFullScreen(browser));
        // The page alone: no title bar, no status bar over it.
        QVERIFY(!window->isTitleVisible());
        QVERIFY(browser->statusBar()->isHidden());
        QTRY_COMPARE_WITH_TIMEOUT(
            browser->webView()->size(), window->QWidget::screen()->geometry().size(), LoadTimeout);

        if (byEscape)
            QTest::keyClick(browser->webView()->focusProxy(), Qt::Key_Escape);
        else
            evaluate(browser, QStringLiteral("document.exitFullscreen(); 1"));
        QTRY_VERIFY_WITH_TIMEOUT(!pageIsFullScreen(browser), LoadTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(!windowIsFullScreen(browser), LoadTimeout);
        QVERIFY(window->isTitleVisible());
        QVERIFY(!browser->statusBar()->isHidden());
        QTRY_COMPARE_WITH_TIMEOUT(window->geometry(), frame, LoadTimeout);
        // It can go again.
        QTest::mouseClick(browser->webView()->focusProxy(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
        QTRY_VERIFY_WITH_TIMEOUT(windowIsFullScreen(browser), LoadTimeout);
        QTest::keyClick(browser->webView()->focusProxy(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!windowIsFullScreen(browser), LoadTimeout);
        browsertesting::closeBrowser(document);
    }
};

MAVU_TEST_MAIN(TestBrowserFullScreen)
#include "tst_browserfullscreen.moc"
