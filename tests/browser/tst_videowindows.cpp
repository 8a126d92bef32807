// Video links open in a browser window kept for videos: the next link loads into that window,
// a link that asks for it gets a new one, and closing the video windows closes all of them but
// no other browser.
#include "TestMain.h"
#include "TestSupport.h"
#include "browser/WebBrowserViewController.h"
#include "browser/WebBrowserWindow.h"
#include "platform/core/Application.h"
#include "shell/AppDelegate.h"
#include "shell/BuiltInBrowserRoad.h"

#include <QtTest>

class TestVideoWindows : public QObject {
    Q_OBJECT

    static QList<WebBrowserWindow*> openBrowsers()
    {
        QList<WebBrowserWindow*> found;
        for (platform::Window* window : platform::Application::shared()->windows())
            if (auto* browser = qobject_cast<WebBrowserWindow*>(window); browser && !browser->isClosed())
                found << browser;
        return found;
    }

    static QUrl requested(WebBrowserWindow* window)
    {
        return window->contentViewController()->property("requestedURL").toUrl();
    }

private Q_SLOTS:
    void videoWindowsAreReusedAndClosedTogether()
    {
        testsupport::VirtualClock clock;
        AppDelegate delegate;
        shell::BuiltInBrowserRoad road(delegate);
        const QUrl first(QStringLiteral("http://127.0.0.1:9/video/1"));
        const QUrl second(QStringLiteral("http://127.0.0.1:9/video/2"));
        const QUrl third(QStringLiteral("http://127.0.0.1:9/video/3"));

        // A browser the user opened is never taken for a video.
        delegate.openBrowserFor(QUrl(QStringLiteral("http://127.0.0.1:9/page")));
        QCOMPARE(openBrowsers().size(), 1);
        WebBrowserWindow* own = openBrowsers().first();
        QVERIFY(!own->openedAutomatically());

        road.openVideoURL(first, false, false);
        QCOMPARE(openBrowsers().size(), 2);
        WebBrowserWindow* video = openBrowsers().at(1);
        QVERIFY(video->openedAutomatically());

        road.openVideoURL(second, false, false);
        QCOMPARE(openBrowsers().size(), 2);
        QCOMPARE(requested(video), second);

        road.openVideoURL(third, false, true);
        QCOMPARE(openBrowsers().size(), 3);
        QVERIFY(openBrowsers().at(2)->openedAutomatically());

        road.closeAutoBrowser();
        clock.advance(3); // a video window may close after its curtain
        QCOMPARE(openBrowsers(), QList<WebBrowserWindow*>{own});
    }
};

MAVU_TEST_MAIN(TestVideoWindows)
#include "tst_videowindows.moc"
