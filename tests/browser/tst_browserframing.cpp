// Browser windows at work: hiding and showing the title bar (frame and hint), video mode (its
// frame name and title bar), preset sizes, the fit to an image, page and window zoom at their
// bounds, and a web app's frame restored on opening and stored on closing as book-keeping.
#include "BrowserTesting.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "browser/BrowserDocument.h"
#include "browser/WebBrowserViewController.h"
#include "browser/WebBrowserWKWebView.h"
#include "browser/WebBrowserWindow.h"
#include "browser/api/BrowserModule.h"
#include "browser/api/PredefinedSizes.h"
#include "kit/Constants.h"
#include "model/App.h"
#include "model/CollectionModel.h"
#include "model/DocController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/dialog/Toasts.h"
#include "platform/document/UndoManager.h"
#include "platform/menu/Menu.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/window/Animator.h"
#include "shell/AppDelegate.h"

#include <QAbstractButton>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using platform::Rect;

namespace {

using browsertesting::browserOf;
using browsertesting::LoadTimeout;
// Identifier of the title-bar hint toast, as hintToasts matches it.
constexpr int HintIdentifier = 666;

// A page counts as loaded once loading has ended and the web view reports a non-empty URL. Returns
// false if that doesn't happen within LoadTimeout.
bool waitForPage(WebBrowserViewController* browser)
{
    return QTest::qWaitFor(
        [&] { return browser->loadingEnded() && !browser->webView()->currentURL().isEmpty(); }, LoadTimeout);
}

// Counts the shown toasts that carry the hint identifier, so a test can tell no hint, one hint and
// duplicate hints apart.
int hintToasts()
{
    int count = 0;
    for (platform::Toast* toast : platform::Toasts::shared().messages())
        count += toast->identifier() == HintIdentifier ? 1 : 0;
    return count;
}

} // namespace

// Opens real browser windows through AppDelegate with instant animation, and drives them through
// preferences, notifications and direct calls. cleanup resets both title-bar preferences, so each
// test starts with the title bar shown.
class TestBrowserFraming : public QObject {
    Q_OBJECT
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<platform::ManagedObjectContext> context;
    // Attached to the context, so a test can check that storing a web app's frame adds no undo
    // step.
    platform::UndoManager undo;
    QTemporaryDir dir;
    QString pagePath;
    QString imagePath;

    // Writes straight to the standard user defaults. Browsers that are already open learn of the
    // change when the visibility notification is posted afterwards.
    void setPreference(const QString& key, bool value) { platform::UserDefaults::standard().set(key, value); }

    QObject* openWebApp(App* app)
    {
        return browsertesting::openWebApp(*delegate, app);
    }

    // A browser once its window has appeared.
    WebBrowserViewController* openBrowser(const QUrl& url)
    {
        // Returns null both when no browser comes back and when its window doesn't appear in time,
        // so callers verify the result.
        WebBrowserViewController* browser = browserOf(delegate->openBrowserFor(url));
        if (!browser || !QTest::qWaitFor([&] { return browser->theWindow() != nullptr; }, LoadTimeout))
            return nullptr;
        return browser;
    }

    static void close(QObject* document) { browsertesting::closeBrowser(document); }

private Q_SLOTS:
    // Writes the page and an 800 x 600 image once. Animation is made instant before any window
    // opens, so frames read right after a change are final. The undo manager is attached before
    // any App is inserted.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QFile page(dir.filePath(QStringLiteral("page.html")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><head><title>Page</title></head><body>text</body></html>");
        page.close();
        pagePath = page.fileName();
        QFile image(dir.filePath(QStringLiteral("picture.png")));
        QVERIFY(image.open(QIODevice::WriteOnly));
        image.write(testsupport::pngData(QSize(800, 600), Qt::darkGreen));
        image.close();
        imagePath = image.fileName();
        platform::Animator::setInstant(true);
        delegate = std::make_unique<AppDelegate>();
        context = std::make_unique<platform::ManagedObjectContext>(CollectionModel::shared());
        context->setUndoManager(&undo);
        QVERIFY(browser::module());
    }

    // Dismissing toasts keeps one test's hint from being counted in the next. Both title-bar
    // preferences go back to false.
    void cleanup()
    {
        browsertesting::closeAllDocuments(*delegate);
        platform::Toasts::shared().dismissAll();
        setPreference(BrowserTitleBarHiddenKey(), false);
        setPreference(BrowserVideoAutoHideTitleBarKey(), false);
    }

    // Turning the preference on hides every browser's title bar, each window 22 points lower
    // around the same content, with a single hint; hiding again changes nothing.
    void titleBarPreference()
    {
        // The clock exists before the windows open, so the hint's delay is measured on it.
        testsupport::VirtualClock clock;
        QList<WebBrowserViewController*> browsers;
        QList<Rect> frames;
        for (int i = 0; i < 3; ++i) {
            WebBrowserViewController* browser = openBrowser(QUrl());
            QVERIFY(browser && browser->theWindow());
            QVERIFY(browser->isTitleBarVisible());
            browsers << browser;
        }
        for (WebBrowserViewController* browser : browsers)
            frames << browser->theWindow()->frame();

        setPreference(BrowserTitleBarHiddenKey(), true);
        platform::NotificationCenter::defaultCenter().post(TitleBarVisibilityValueChangedNotification());
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!browsers[i]->isTitleBarVisible());
            const Rect frame = browsers[i]->theWindow()->frame();
            // Each window keeps x and width, loses 22 in height and rises 11, the same change
            // frameForTitleBar makes.
            QCOMPARE(frame, Rect(frames[i].x(), frames[i].y() + 11, frames[i].width(), frames[i].height() - 22));
        }
        // The single hint for all three browsers appears between 0.9 and 1.1 seconds after the
        // change.
        clock.advance(0.9);
        QCOMPARE(hintToasts(), 0);
        clock.advance(0.2);
        QCOMPARE(hintToasts(), 1);
        platform::Toast* hint = platform::Toasts::shared().find(HintIdentifier);
        QCOMPARE(hint->text(), QStringLiteral("Window Title Bar is hidden, press Alt to move the window."));
        QCOMPARE(hint->title(), QStringLiteral("Browser Title Bar Hidden"));

        // Hiding a title bar that is already hidden leaves the frame alone.
        const Rect hidden = browsers[0]->theWindow()->frame();
        browsers[0]->setTitleBarVisibilityWithHidden(true, true);
        QCOMPARE(browsers[0]->theWindow()->frame(), hidden);

        // Showing the title bar again puts each window back on its original frame.
        setPreference(BrowserTitleBarHiddenKey(), false);
        platform::NotificationCenter::defaultCenter().post(TitleBarVisibilityValueChangedNotification());
        for (int i = 0; i < 3; ++i) {
            QVERIFY(browsers[i]->isTitleBarVisible());
            QCOMPARE(browsers[i]->theWindow()->frame(), frames[i]);
        }
    }

    // When the frame is kept, the hint already shows after 0.5 seconds, sooner than the wait of
    // about one second when frames move.
    void titleBarHiddenWithoutFrameChangeHintsSooner()
    {
        testsupport::VirtualClock clock;
        WebBrowserViewController* browser = openBrowser(QUrl());
        QVERIFY(browser);
        const Rect frame = browser->theWindow()->frame();
        browser->setTitleBarVisibilityWithHidden(true, false);
        QCOMPARE(browser->theWindow()->frame(), frame);
        clock.advance(0.5);
        QCOMPARE(hintToasts(), 1);
    }

    // autoHide hides the title bar only while in video mode. A title bar hidden by preference
    // stays hidden after the mode ends.
    void videoMode_data()
    {
        QTest::addColumn<bool>("autoHide");
        QTest::addColumn<bool>("titleBarHidden");
        QTest::addColumn<bool>("titleInVideo");
        QTest::addColumn<bool>("titleAfterVideo");
        QTest::newRow("title bar kept") << false << false << true << true;
        QTest::newRow("hidden for the video") << true << false << false << true;
        QTest::newRow("hidden for good") << true << true << false << false;
    }

    void videoMode()
    {
        QFETCH(bool, autoHide);
        QFETCH(bool, titleBarHidden);
        setPreference(BrowserVideoAutoHideTitleBarKey(), autoHide);
        setPreference(BrowserTitleBarHiddenKey(), titleBarHidden);
        testsupport::VirtualClock clock;
        WebBrowserViewController* browser = openBrowser(QUrl());
        QVERIFY(browser);
        WebBrowserWindow* window = browser->theWindow();
        QVERIFY(window);
        // Two seconds pass and all toasts are dismissed, so a hint from opening the window doesn't
        // count against the check that video mode shows none.
        clock.advance(2);
        platform::Toasts::shared().dismissAll();
        const Rect frame = window->frame();

        browser->checkVideoModeWithUrl(QUrl(QStringLiteral("https://www.youtube.com/embed/abc")));
        QVERIFY(browser->videoMode());
        QTEST(browser->isTitleBarVisible(), "titleInVideo");
        QCOMPARE(window->frame(), frame); // hidden for the video without frame change
        // The video frame name is set 0.1 seconds after the mode starts, not at once.
        clock.advance(0.1);
        QCOMPARE(window->frameAutosaveName(), QStringLiteral("WebBrowserVideo"));
        // Even 1.6 seconds later, a title bar hidden for the video brings no hint.
        clock.advance(1.5);
        QCOMPARE(hintToasts(), 0);

        // Another site leaves the mode as it is.
        browser->checkVideoModeWithUrl(QUrl(QStringLiteral("https://example.org/")));
        QVERIFY(browser->videoMode());

        // The video site's home address ends the mode. The frame name is cleared at once and
        // becomes the normal name 0.1 seconds later.
        browser->checkVideoModeWithUrl(QUrl(QStringLiteral("https://www.youtube.com/")));
        QVERIFY(!browser->videoMode());
        QCOMPARE(window->frameAutosaveName(), QString());
        QTEST(browser->isTitleBarVisible(), "titleAfterVideo");
        clock.advance(0.1);
        QCOMPARE(window->frameAutosaveName(), QStringLiteral("WebBrowser"));
    }

    // The button shows for a watch address and hides for the other video address.
    void videoButtonFollowsTheAddress()
    {
        WebBrowserViewController* browser = openBrowser(QUrl());
        QVERIFY(browser->theWindow());
        browser->updateVideoButtonVisibility(QUrl(QStringLiteral("https://www.youtube.com/watch?v=abc")));
        QVERIFY(browser->theWindow()->videoButton()->isVisible());
        browser->updateVideoButtonVisibility(QUrl(QStringLiteral("https://vimeo.com/couchmode/inbox")));
        QVERIFY(!browser->theWindow()->videoButton()->isVisible());
    }

    void presetSizesRotationAndVideoShape_data()
    {
        QTest::addColumn<bool>("titleBarHidden");
        QTest::addColumn<double>("height");
        QTest::newRow("title bar shown") << false << 790.0;
        QTest::newRow("title bar hidden") << true << 768.0;
    }

    // The preset gives 1024 wide and 768 or 790 high, depending on the title bar, with the
    // lower-left corner kept at (100, 100); rotation then swaps the two. The 16:9 command makes
    // 890 / 1.78 = 500 of content, plus 22 when the title bar shows, centred on y 450.
    void presetSizesRotationAndVideoShape()
    {
        QFETCH(bool, titleBarHidden);
        QFETCH(double, height);
        setPreference(BrowserTitleBarHiddenKey(), titleBarHidden);
        WebBrowserViewController* browser = openBrowser(QUrl());
        QVERIFY(browser);
        WebBrowserWindow* window = browser->theWindow();
        window->setFrame(Rect(100, 100, 700, 500));
        platform::MenuItem item;
        item.setTag(int(PredefinedSizes::ipad_landscape));
        browser->setPredefinedBrowserSize(&item);
        QCOMPARE(window->frame(), Rect(100, 100, 1024, height));
        browser->rotateBrowser(nullptr);
        QCOMPARE(window->frame(), Rect(100, 100, height, 1024));
        // A tag outside the table changes nothing.
        item.setTag(15);
        browser->setPredefinedBrowserSize(&item);
        // A null sender is also accepted and changes nothing.
        browser->setPredefinedBrowserSize(nullptr);
        QCOMPARE(window->frame(), Rect(100, 100, height, 1024));

        window->setFrame(Rect(100, 100, 890, 700));
        browser->resizeBrowserFrameLikeTV(nullptr);
        QCOMPARE(window->frame().size.height, titleBarHidden ? 500.0 : 522.0);
        QCOMPARE(window->frame().midY(), 450.0);
    }

    // A resize to 1000 x 622 records 1000 / 600 = 1.67.
    void resizeRecordsTheRatio()
    {
        WebBrowserViewController* browser = openBrowser(QUrl());
        QVERIFY(browser);
        WebBrowserWindow* window = browser->theWindow();
        window->setFrame(Rect(100, 100, 1000, 622));
        QCOMPARE(window->ratio(), 1.67);
        browser->checkVideoModeWithUrl(QUrl(QStringLiteral("https://player.vimeo.com/video/1")));
        // After the video address is checked, a further resize leaves 1.67 in place instead of
        // recording 800 / 600.
        window->setFrame(Rect(100, 100, 800, 622));
        QCOMPARE(window->ratio(), 1.67);
    }

    // The 800 x 600 image sets the window to 800 x 622 with the title bar. It records the ratio as
    // 800 / 600 unrounded, leaves the frame name empty and marks the frame to be restored.
    void imageFitsTheWindow()
    {
        QObject* document = delegate->openBrowserFor(QUrl::fromLocalFile(imagePath));
        WebBrowserViewController* browser = browserOf(document);
        QVERIFY(waitForPage(browser));
        WebBrowserWindow* window = browser->theWindow();
        QTRY_COMPARE_WITH_TIMEOUT(window->frame().size.width, 800.0, LoadTimeout);
        QCOMPARE(window->frame().size.height, 622.0);
        QCOMPARE(window->ratio(), 800.0 / 600.0);
        QCOMPARE(window->frameAutosaveName(), QString());
        QVERIFY(browser->needRestoreBrowserFrame());

        // The window zooms at the image's proportions; the page is not magnified.
        const Rect before = window->frame();
        // For an image, zooming resizes the window at 4:3 to 850 x 660 around the same centre,
        // while the page's zoom factor stays 1.0. The actual-size command doesn't undo the window
        // change.
        browser->zoomIn(nullptr);
        QCOMPARE(window->frame().size.width, 850.0);
        QCOMPARE(window->frame().size.height, 660.0);
        QCOMPARE(window->frame().midX(), before.midX());
        QCOMPARE(browser->webView()->zoomFactor(), 1.0);
        browser->zoomImageToActualSize(nullptr);
        QCOMPARE(window->frame().size.width, 850.0);
    }

    // For a page, the zoom commands change the web view's zoom factor, not the window. Two steps
    // give 1.2, and actual size returns to 1.0 with the frame untouched.
    void pageZoomAtItsBounds()
    {
        WebBrowserViewController* browser = openBrowser(QUrl::fromLocalFile(pagePath));
        QVERIFY(browser);
        QVERIFY(waitForPage(browser));
        QVERIFY(browser->webView()->allowsMagnification());
        const Rect frame = browser->theWindow()->frame();
        platform::MenuItem zoomIn(QStringLiteral("Zoom In"), QStringLiteral("zoomIn"));
        platform::MenuItem zoomOut(QStringLiteral("Zoom Out"), QStringLiteral("zoomOut"));

        browser->zoomIn(nullptr);
        browser->zoomIn(nullptr);
        QCOMPARE(browser->webView()->zoomFactor(), 1.2);
        browser->zoomImageToActualSize(nullptr);
        QCOMPARE(browser->webView()->zoomFactor(), 1.0);
        QCOMPARE(browser->theWindow()->frame(), frame);

        // At 4.95 Zoom In is still enabled. One step clamps to 5.0 and disables it, and a further
        // call stays at 5.0.
        browser->webView()->setZoomFactor(4.95);
        QVERIFY(browser->validateMenuItem(&zoomIn));
        browser->zoomIn(nullptr);
        QCOMPARE(browser->webView()->zoomFactor(), 5.0);
        QVERIFY(!browser->validateMenuItem(&zoomIn));
        browser->zoomIn(nullptr);
        QCOMPARE(browser->webView()->zoomFactor(), 5.0);

        // Zoom Out from 0.3 stops at 0.25 and disables itself, while Zoom In is enabled again.
        browser->webView()->setZoomFactor(0.3);
        browser->zoomOut(nullptr);
        QCOMPARE(browser->webView()->zoomFactor(), 0.25);
        QVERIFY(!browser->validateMenuItem(&zoomOut));
        QVERIFY(browser->validateMenuItem(&zoomIn));
    }

    // A web app reopens with its stored frame and stores the frame it closes with, without an
    // undo step.
    void webAppFrameRestoredAndStored()
    {
        // The pending changes are processed and the undo stack is cleared first, so canUndo below
        // sees only what closing adds.
        App* app = context->insertNew<App>();
        app->setPath(QStringLiteral("http://127.0.0.1:9/"));
        app->setFrame(QStringLiteral("{{100, 200}, {700, 500}}"));
        context->processPendingChanges();
        undo.removeAllActions();

        QObject* document = openWebApp(app);
        QTRY_VERIFY_WITH_TIMEOUT(browserOf(document)->theWindow(), LoadTimeout);
        WebBrowserWindow* window = browserOf(document)->theWindow();
        // The stored text becomes the window's frame as written, and the frame name stays empty.
        QCOMPARE(window->frame(), Rect(100, 200, 700, 500));
        QCOMPARE(window->frameAutosaveName(), QString());

        // The web app zooms its window, not its page; the actual-size command leaves it.
        browserOf(document)->zoomIn(nullptr);
        // 700 + 50 = 750 wide, with the centre kept at 100 + 350 = 450.
        QCOMPARE(window->frame().size.width, 750.0);
        QCOMPARE(window->frame().midX(), 450.0);
        browserOf(document)->zoomImageToActualSize(nullptr);
        QCOMPARE(window->frame().size.width, 750.0);

        window->setFrame(Rect(150, 250, 800, 600));
        // Closing writes the window's last frame back into the App in the stored text form.
        close(document);
        QCOMPARE(app->frame(), QStringLiteral("{{150, 250}, {800, 600}}"));
        QVERIFY(!undo.canUndo());

        // Reopened, it comes back where it was closed.
        document = openWebApp(app);
        QTRY_VERIFY_WITH_TIMEOUT(browserOf(document)->theWindow(), LoadTimeout);
        QCOMPARE(browserOf(document)->theWindow()->frame(), Rect(150, 250, 800, 600));
    }

    // A stored frame that reads as no rectangle becomes a 300 x 200 window kept on screen.
    void storedFrameThatIsNoRectangleStaysUsable()
    {
        App* app = context->insertNew<App>();
        app->setPath(QStringLiteral("http://127.0.0.1:9/"));
        app->setFrame(QStringLiteral("nonsense"));
        QObject* document = openWebApp(app);
        QTRY_VERIFY_WITH_TIMEOUT(browserOf(document)->theWindow(), LoadTimeout);
        const Rect frame = browserOf(document)->theWindow()->frame();
        QCOMPARE(frame.size.width, 300.0);
        QCOMPARE(frame.size.height, 200.0);
        QVERIFY(frame.minX() >= 0 && frame.minY() >= 0);
    }

    // Closing from full screen leaves the stored frame as it was, even though the window's frame
    // was changed first.
    void fullScreenStoresNothing()
    {
        App* app = context->insertNew<App>();
        app->setPath(QStringLiteral("http://127.0.0.1:9/"));
        app->setFrame(QStringLiteral("{{100, 200}, {700, 500}}"));
        QObject* document = openWebApp(app);
        QTRY_VERIFY_WITH_TIMEOUT(browserOf(document)->theWindow(), LoadTimeout);
        WebBrowserWindow* window = browserOf(document)->theWindow();
        window->setFrame(Rect(150, 250, 800, 600));
        window->setFullscreenFlag(true);
        close(document);
        QCOMPARE(app->frame(), QStringLiteral("{{100, 200}, {700, 500}}"));
    }
};

MAVU_WIDESCREEN_TEST_MAIN(TestBrowserFraming)
#include "tst_browserframing.moc"
