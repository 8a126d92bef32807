// The status bar of a browser window at work: where it stands while a page loads, after the
// finish and while the pointer rests on it, the loading bar's progress and the address label.
// Pages come from a small server on 127.0.0.1; every delay runs on the virtual clock.
#include "BrowserTestPages.h"
#include "BrowserTesting.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "browser/BrowserDocument.h"
#include "browser/WebBrowserProgressIndicator.h"
#include "browser/WebBrowserViewController.h"
#include "browser/WebBrowserWKWebView.h"
#include "browser/WebBrowserWindow.h"
#include "browser/api/BrowserModule.h"
#include "kit/Constants.h"
#include "model/DocController.h"
#include "platform/core/UserDefaults.h"
#include "shell/AppDelegate.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QtTest>

namespace {

using browsertesting::LoadTimeout;

} // namespace

// Every slot shares one AppDelegate and one page server, and initTestCase fills both before any
// other slot runs. Each slot opens its own browser and closes it again before it returns.
class TestBrowserStatusBar : public QObject {
    Q_OBJECT
    std::unique_ptr<AppDelegate> delegate;
    // Pages are added by path in initTestCase. The loading test counts this server's held list to
    // learn that its request for /partial has arrived and is being kept open.
    BrowserTestPages server;

    // Hands the server's address for the path to the delegate and returns the view controller of
    // the browser it opens. This needs the delegate that initTestCase creates.
    WebBrowserViewController* open(const QString& path)
    {
        return browsertesting::browserOf(delegate->openBrowserFor(server.url(path)));
    }

    // Polls until three things are true together: the controller reports that loading ended, the
    // web view no longer loads, and the current path equals the one given. Checking the path stops
    // a page left from an earlier step from passing. Returns false after LoadTimeout.
    static bool waitForLoadedPage(WebBrowserViewController* browser, const QString& path)
    {
        return QTest::qWaitFor(
            [&] {
                return browser->loadingEnded() && !browser->webView()->isLoading()
                       && browser->webView()->currentURL().path() == path;
            },
            LoadTimeout);
    }

    // Does nothing for a null browser or a browser without a window. The final event-loop pass
    // lets the close finish before the next slot begins.
    static void close(WebBrowserViewController* browser)
    {
        if (browser && browser->theWindow())
            browser->theWindow()->performClose();
        testsupport::endEventLoopPass();
    }

    // The rows of the status bar inside the window.
    static int visibleHeight(WebBrowserViewController* browser)
    {
        QWidget* bar = browser->statusBar();
        // Measures from the bar's top down to the bottom of its parent, and clamps at zero when
        // the bar sits wholly below that edge. For example, a 600-high parent with the bar's top
        // at 573 gives 27.
        return qMax(0, bar->parentWidget()->height() - bar->geometry().top());
    }

    static void moveTo(WebBrowserViewController* browser, QPoint inView)
    {
        QWidget* view = browser->statusBar()->parentWidget();
        // Sends a move with no buttons pressed straight to the view that holds the status bar, so
        // the tracking code runs at once. The global position is mapped from the same point.
        QMouseEvent move(QEvent::MouseMove, inView, view->mapToGlobal(QPointF(inView)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view, &move);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(server.listen(QHostAddress::LocalHost));
        // Pages that are not listed, such as /partial, are left to the server's own handling.
        server.pages.insert(QStringLiteral("/page"), "<html><head><title>Page</title></head><body>page</body></html>");
        server.pages.insert(QStringLiteral("/slow"),
                            "<html><head><title>Slow</title></head><body><a href=\"/page\">on</a>"
                            "<img src=\"/hold\"></body></html>");
        // Three links as blocks 40 points high, one under the other.
        server.pages.insert(QStringLiteral("/links"),
                            "<html><head><title>Links</title><style>body{margin:0} a{display:block;height:40px}</style>"
                            "</head><body><a href=\"/archive.zip\">archive</a><a href=\"javascript:void(0)\">script</a>"
                            "<a href=\"mailto:someone@example.com\">mail</a></body></html>");
        delegate = std::make_unique<AppDelegate>();
        QVERIFY(browser::module());
    }

    void cleanup()
    {
        // Runs after every slot, so a row that wrote the auto-hide setting cannot change the next
        // slot's defaults.
        platform::UserDefaults::standard().remove(BrowserAutoHideStatusBarKey());
    }

    void cleanupTestCase()
    {
        // Closes whatever documents are still open once all slots have run.
        browsertesting::closeAllDocuments(*delegate);
    }

    void hiddenUntilTheFirstPage()
    {
        // From here on, delays run on the virtual clock, and time moves only when advance is
        // called.
        testsupport::VirtualClock clock;
        // The untitled HTML document is made directly through the document controller with no
        // address, so no page ever loads into it.
        auto* document = delegate->documentController()->makeUntitledDocumentOfType(browser::HTMLDocumentType, nullptr);
        QVERIFY(document);
        document->makeWindowControllers();
        auto* browser = qobject_cast<BrowserDocument*>(document)->browser();
        browser->view();
        // Before any page has loaded, the bar sits 40 points low and none of its rows show inside
        // the window.
        QCOMPARE(browser->statusBarBottom(), -40.0);
        QCOMPARE(visibleHeight(browser), 0);
        // Both labels take plain text, so an address or user-agent string is never read as markup.
        QCOMPARE(browser->urlLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(browser->userAgentLabel()->textFormat(), Qt::PlainText);
        document->close();
    }

    void loadingShowsTheProgressBar()
    {
        testsupport::VirtualClock clock;
        // The count is taken before opening, so a request held by an earlier slot cannot satisfy
        // the wait.
        const qsizetype heldBefore = server.held.size();
        WebBrowserViewController* browser = open(QStringLiteral("/partial"));
        QVERIFY(browser);
        QVERIFY(QTest::qWaitFor([&] { return server.held.size() > heldBefore && browser->webView()->isLoading(); },
                                LoadTimeout));
        // Once the page has come (its commit), just the strip with the loading bar shows.
        QTRY_COMPARE_WITH_TIMEOUT(browser->statusBarBottom(), -27.0, LoadTimeout);
        QCOMPARE(visibleHeight(browser), WebBrowserViewController::statusBarHeight - 27);
        QVERIFY(visibleHeight(browser) > WebBrowserViewController::progressBarHeight);
        // A hundredth of a second in, the page has not finished, so the progress bar must still be
        // short of full.
        clock.advance(0.01);
        const double progression = browser->progressIndicator()->progression();
        QVERIFY2(progression < 1.0, qPrintable(QString::number(progression)));
        QTRY_COMPARE_WITH_TIMEOUT(browser->urlLabel()->text(), server.url(QStringLiteral("/partial")).toString(),
                                  LoadTimeout);
        QCOMPARE(browser->urlLabel()->toolTip(), server.url(QStringLiteral("/partial")).toString());

        // A stopped load is no finish: the bar creeps on to full and the strip stays.
        browser->webView()->stop();
        QTRY_VERIFY_WITH_TIMEOUT(browser->loadingEnded(), LoadTimeout);
        // A quarter of a second after the stop, the bar has reached full. Two seconds more then
        // pass with the strip still at -27, whereas a finished page hides it within a second.
        clock.advance(0.25);
        QVERIFY(browser->progressIndicator()->progression() >= 1.0);
        clock.advance(2.0);
        QCOMPARE(browser->statusBarBottom(), -27.0);
        close(browser);
    }

    void finishedPageHidesTheBar_data()
    {
        QTest::addColumn<QVariant>("autoHide");
        QTest::addColumn<double>("whileLoading");
        QTest::addColumn<bool>("pointerInside");
        // A missing setting behaves like "off", and the bar stays at the loading strip (-27). With
        // the setting on, or with the pointer on the bar, it stands at -2 instead.
        QTest::newRow("setting missing") << QVariant() << -27.0 << false;
        QTest::newRow("setting off") << QVariant(false) << -27.0 << false;
        QTest::newRow("setting on") << QVariant(true) << -2.0 << false;
        QTest::newRow("pointer on the bar") << QVariant() << -2.0 << true;
    }
    void finishedPageHidesTheBar()
    {
        QFETCH(QVariant, autoHide);
        QFETCH(double, whileLoading);
        QFETCH(bool, pointerInside);
        testsupport::VirtualClock clock;
        if (autoHide.isValid())
            platform::UserDefaults::standard().set(BrowserAutoHideStatusBarKey(), autoHide.toBool());
        WebBrowserViewController* browser = open(QStringLiteral("/page"));
        QVERIFY(waitForLoadedPage(browser, QStringLiteral("/page")));
        if (pointerInside)
            browser->mouseEntered();
        QCOMPARE(browser->statusBarBottom(), whileLoading);
        // At 0.85 s the position is unchanged, and by 0.95 s every row has dropped to -31 with the
        // progress reset. So the hide falls between those two times, even with the pointer inside.
        clock.advance(0.85);
        QCOMPARE(browser->statusBarBottom(), whileLoading);
        clock.advance(0.1);
        QCOMPARE(browser->statusBarBottom(), -31.0);
        QCOMPARE(browser->progressIndicator()->progression(), 0.0);
        QCOMPARE(visibleHeight(browser), 1);
        close(browser);
    }

    // A navigation that never commits (an archive offered to other programs, a script link, a
    // mail link) starts no loading display.
    void aRefusedNavigationShowsNothing_data()
    {
        QTest::addColumn<int>("linkTop");
        QTest::newRow("archive") << 0;
        QTest::newRow("script link") << 40;
        QTest::newRow("mail link") << 80;
    }
    void aRefusedNavigationShowsNothing()
    {
        QFETCH(int, linkTop);
        testsupport::VirtualClock clock;
        WebBrowserViewController* browser = open(QStringLiteral("/links"));
        QVERIFY(waitForLoadedPage(browser, QStringLiteral("/links")));
        // One second lets the finished-page hide run first, so any change after the click comes
        // from the click alone.
        clock.advance(1.0);
        QCOMPARE(browser->statusBarBottom(), -31.0);
        // The window is activated so that the synthetic click reaches the page.
        browser->theWindow()->activateWindow();
        QApplication::setActiveWindow(browser->theWindow());
        QWidget* page = browser->webView()->focusProxy();
        QVERIFY(page);
        // Each click lands at x 20, 20 points below the top of its link, which is the middle of
        // the 40-point block.
        QTest::mouseClick(page, Qt::LeftButton, Qt::NoModifier, QPoint(20, linkTop + 20));
        // The engine has taken the click once a later script has answered.
        QTest::qWait(300);
        QCOMPARE(browsertesting::evaluate(browser, QStringLiteral("1")), QVariant(1));
        clock.advance(0.3);
        QCOMPARE(browser->statusBarBottom(), -31.0);
        QCOMPARE(browser->progressIndicator()->progression(), 0.0);
        QVERIFY(browser->loadingEnded());
        // The path is still /links, so the refused navigation left the page where it was.
        QCOMPARE(browser->webView()->currentURL().path(), QStringLiteral("/links"));
        close(browser);
    }

    void hovering()
    {
        testsupport::VirtualClock clock;
        WebBrowserViewController* browser = open(QStringLiteral("/page"));
        QVERIFY(waitForLoadedPage(browser, QStringLiteral("/page")));
        clock.advance(1.0);
        QCOMPARE(browser->statusBarBottom(), -31.0);

        browser->mouseEntered();
        QVERIFY(browser->mouseInsideStatusBar());
        QCOMPARE(browser->statusBarBottom(), -2.0);
        QCOMPARE(visibleHeight(browser), WebBrowserViewController::statusBarHeight - 2);
        browser->mouseExited();
        QVERIFY(!browser->mouseInsideStatusBar());
        // After the pointer leaves, the bar holds for more than 0.9 s and is down by 1.1 s. It
        // settles at -30, not the -31 seen after a load ends.
        clock.advance(0.9);
        QCOMPARE(browser->statusBarBottom(), -2.0);
        clock.advance(0.2);
        QCOMPARE(browser->statusBarBottom(), -30.0);

        // Coming back within the second keeps it.
        browser->mouseEntered();
        browser->mouseExited();
        clock.advance(0.5);
        browser->mouseEntered();
        clock.advance(1.0);
        QCOMPARE(browser->statusBarBottom(), -2.0);

        // Leaving while it shows just the loading strip leaves it there.
        browser->didCommitNavigation();
        QCOMPARE(browser->statusBarBottom(), -27.0);
        browser->mouseExited();
        clock.advance(1.5);
        QCOMPARE(browser->statusBarBottom(), -27.0);
        close(browser);
    }

    void thePointerNearTheBottomLeftCornerShowsTheBar()
    {
        testsupport::VirtualClock clock;
        WebBrowserViewController* browser = open(QStringLiteral("/page"));
        QVERIFY(waitForLoadedPage(browser, QStringLiteral("/page")));
        clock.advance(1.0);
        QWidget* view = browser->statusBar()->parentWidget();
        moveTo(browser, QPoint(view->width() / 2, view->height() / 2));
        QVERIFY(!browser->mouseInsideStatusBar());
        // A point 60 points from the left and 4 up from the bottom counts as inside the hover
        // area, which brings the bar up to -2.
        moveTo(browser, QPoint(60, view->height() - 4));
        QVERIFY(browser->mouseInsideStatusBar());
        QCOMPARE(browser->statusBarBottom(), -2.0);
        // Over the bar, but right of its hover area.
        moveTo(browser, QPoint(400, view->height() - 10));
        QVERIFY(!browser->mouseInsideStatusBar());
        clock.advance(1.0);
        QCOMPARE(browser->statusBarBottom(), -30.0);
        close(browser);
    }

    // Resting the pointer on the address shows the whole address in a tool tip beside the label,
    // never over it (the desktop's tool tips open just under the pointer).
    void theAddressToolTipLeavesTheLabelReadable()
    {
        WebBrowserViewController* browser = open(QStringLiteral("/page"));
        QVERIFY(waitForLoadedPage(browser, QStringLiteral("/page")));
        QLabel* label = browser->urlLabel();
        QTRY_COMPARE(label->toolTip(), server.url(QStringLiteral("/page")).toString());
        QVERIFY(label->isVisible());
        const QPoint near(label->width() / 4, 3);
        QTest::mouseMove(label, near);
        // The tool-tip event is sent directly instead of waiting for the desktop's hover delay.
        QHelpEvent help(QEvent::ToolTip, near, label->mapToGlobal(near));
        QApplication::sendEvent(label, &help);
        QWidget* tip = nullptr;
        // The lambda runs again on each retry and scans the top-level widgets for a visible one
        // named qtooltip_label. tip keeps the last such widget it finds.
        QTRY_VERIFY([&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->isVisible() && widget->objectName() == QLatin1String("qtooltip_label"))
                    tip = widget;
            return tip != nullptr;
        }());
        // The label's rectangle is mapped to screen coordinates so that it can be compared with
        // the tip's frame.
        const QRect labelOnScreen(label->mapToGlobal(QPoint(0, 0)), label->size());
        const QRect tipOnScreen = tip->frameGeometry();
        QVERIFY2(!tipOnScreen.intersects(labelOnScreen),
            qPrintable(QStringLiteral("tip %1,%2 %3x%4 over label %5,%6 %7x%8")
                           .arg(tipOnScreen.x())
                           .arg(tipOnScreen.y())
                           .arg(tipOnScreen.width())
                           .arg(tipOnScreen.height())
                           .arg(labelOnScreen.x())
                           .arg(labelOnScreen.y())
                           .arg(labelOnScreen.width())
                           .arg(labelOnScreen.height())));
        // The tip is hidden so that it does not stay on screen into the next slot.
        tip->hide();
        close(browser);
    }

    void aHiddenWindowStopsTheProgress()
    {
        testsupport::VirtualClock clock;
        WebBrowserViewController* browser = open(QStringLiteral("/page"));
        QVERIFY(waitForLoadedPage(browser, QStringLiteral("/page")));
        clock.advance(1.0);
        browser->progressIndicator()->setProgression(0.5);
        // While the window is ordered out, an update leaves the progression exactly where it was
        // set.
        browser->theWindow()->orderOut();
        browser->updateLoadingProgression(nullptr);
        QCOMPARE(browser->progressIndicator()->progression(), 0.5);
        browser->theWindow()->makeKeyAndOrderFront();
        browser->updateLoadingProgression(nullptr);
        // Back in front, a single update moves the progression up by 0.01, from 0.5 to 0.51.
        QCOMPARE(browser->progressIndicator()->progression(), 0.51);
        close(browser);
    }
};

MAVU_TEST_MAIN(TestBrowserStatusBar)
#include "tst_browserstatusbar.moc"
