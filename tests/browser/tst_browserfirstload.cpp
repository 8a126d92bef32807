// A new browser's first load waits while three other browsers are still loading, in 1-second
// steps and 10 at most; and the sign-in overlay a page opens closes with Escape.
#include "BrowserTestPages.h"
#include "BrowserTesting.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "browser/BrowserDocument.h"
#include "browser/WebBrowserViewController.h"
#include "browser/WebBrowserWKWebView.h"
#include "browser/WebBrowserWindow.h"
#include "browser/api/BrowserModule.h"
#include "model/App.h"
#include "model/CollectionModel.h"
#include "model/DocController.h"
#include "platform/store/ManagedObjectContext.h"
#include "shell/AppDelegate.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest>

using browsertesting::browserOf;
using browsertesting::LoadTimeout;

// Opens real browsers from a local test server. Web apps pointed at its /hold page keep loads
// running, so a new browser's first load can be timed on a virtual clock.
class TestBrowserFirstLoad : public QObject {
    Q_OBJECT
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<platform::ManagedObjectContext> context;
    BrowserTestPages server;
    QTemporaryDir dir;

    // A web app's browser whose page never finishes loading.
    QObject* openLoadingWebApp()
    {
        // Each call inserts a fresh App, so every loading browser has a web app of its own.
        App* app = context->insertNew<App>();
        app->setPath(server.url(QStringLiteral("/hold")).toString());
        return browsertesting::openWebApp(*delegate, app);
    }

    static void close(QObject* document) { browsertesting::closeBrowser(document); }

private Q_SLOTS:
    // The server, delegate and context are created once for all tests and rows. The server listens
    // on the loopback address only.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY(server.listen(QHostAddress::LocalHost));
        server.pages.insert(QStringLiteral("/page"), "<html><head><title>Page</title></head><body>page</body></html>");
        delegate = std::make_unique<AppDelegate>();
        context = std::make_unique<platform::ManagedObjectContext>(CollectionModel::shared());
        QVERIFY(browser::module());
    }

    // Runs after every test function and data row, so browsers left loading in one row don't count
    // in the next.
    void cleanup()
    {
        browsertesting::closeAllDocuments(*delegate);
    }

    // With two others loading, the new browser loads at once. With three, it waits until one is
    // closed at second 3. If none closes, it loads anyway after 10 seconds.
    void firstLoadWaitsWhileThreeOthersLoad_data()
    {
        QTest::addColumn<int>("loading");     // other browsers still loading
        QTest::addColumn<int>("finishAfter"); // seconds until one of them is closed; -1: never
        QTest::addColumn<int>("loadsAfter");  // seconds until the new browser loads
        QTest::newRow("two others loading") << 2 << -1 << 0;
        QTest::newRow("three, one closed after 3 s") << 3 << 3 << 3;
        QTest::newRow("three all along") << 3 << -1 << 10;
    }
    void firstLoadWaitsWhileThreeOthersLoad()
    {
        QFETCH(int, loading);
        QFETCH(int, finishAfter);
        QFETCH(int, loadsAfter);
        QList<QObject*> others;
        // Waits until each other browser's load has begun and not ended, so the number of loading
        // browsers is settled before the new one opens.
        for (int i = 0; i < loading; ++i) {
            others << openLoadingWebApp();
            WebBrowserViewController* other = browserOf(others.last());
            QVERIFY(QTest::qWaitFor([&] { return !other->loadingEnded(); }, LoadTimeout));
        }
        // A Markdown document turns its view transparent the moment its first load starts.
        QFile file(dir.filePath(QStringLiteral("notes.md")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("# Notes\n");
        file.close();
        // The clock exists before the browser opens, so the one-second waits run on test time that
        // only moves when the loop below advances it.
        testsupport::VirtualClock clock;
        WebBrowserViewController* browser = browserOf(delegate->openBrowserFor(QUrl::fromLocalFile(file.fileName())));
        QVERIFY(browser);
        // Its window appears; the wait counts from then.
        QVERIFY(QTest::qWaitFor([&] { return browser->theWindow() != nullptr; }, LoadTimeout));
        // Either sign means the first load has begun.
        const auto started = [&] { return browser->webView()->alphaValue() == 0.0 || browser->markdownConverted(); };
        int seconds = 0;
        // Second 0 checks without advancing. Each later pass moves the clock one second and runs
        // one event-loop pass. Running up to 11 means a wait beyond 10 seconds ends the loop at 12
        // and fails, instead of being cut off.
        for (; seconds <= 11; ++seconds) {
            // The close comes before the clock moves, so in the 3-second row the browser loads in
            // that same pass and seconds stays 3.
            if (seconds == finishAfter)
                close(others.takeFirst());
            if (seconds > 0)
                clock.advance(1.0);
            testsupport::endEventLoopPass();
            if (started())
                break;
        }
        QCOMPARE(seconds, loadsAfter);
    }

    void signInOverlayClosesWithEscape()
    {
        WebBrowserViewController* browser = browserOf(delegate->openBrowserFor(server.url(QStringLiteral("/page"))));
        QVERIFY(QTest::qWaitFor([&] { return browser->theWindow() != nullptr; }, LoadTimeout));
        // Overlays are the visible web views under the browser's view, other than its own
        // WebBrowserWKWebView page.
        const auto overlays = [&] {
            QList<QWebEngineView*> found;
            for (QWebEngineView* view : browser->view()->findChildren<QWebEngineView*>())
                if (!qobject_cast<WebBrowserWKWebView*>(view) && view->isVisible())
                    found << view;
            return found;
        };
        browser->loadPopupRequest(server.url(QStringLiteral("/auth/sign-in")));
        // The overlay must exist right after the request, fill the browser's view exactly, and be
        // gone one event-loop pass after Escape.
        QCOMPARE(overlays().size(), 1);
        QWebEngineView* overlay = overlays().first();
        QCOMPARE(overlay->geometry(), browser->view()->rect());
        QTest::keyClick(overlay, Qt::Key_Escape);
        testsupport::endEventLoopPass();
        QVERIFY(overlays().isEmpty());
    }
};

MAVU_TEST_MAIN(TestBrowserFirstLoad)
#include "tst_browserfirstload.moc"
