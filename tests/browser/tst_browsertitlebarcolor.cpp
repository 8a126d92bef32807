// The title-bar colour of browser windows at work: a web app's own colour, the start page, a
// Markdown document, the colour panel (shown at once, stored once it rests) and the reset.
#include "BrowserTestPages.h"
#include "BrowserTesting.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "browser/BrowserDocument.h"
#include "browser/TitleBarColors.h"
#include "browser/WebBrowserTitleBarBackground.h"
#include "browser/WebBrowserViewController.h"
#include "browser/WebBrowserWKWebView.h"
#include "browser/WebBrowserWindow.h"
#include "browser/api/BrowserModule.h"
#include "kit/ColorExtensions.h"
#include "model/App.h"
#include "model/CollectionModel.h"
#include "model/DocController.h"
#include "platform/core/Application.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/window/TitleBar.h"
#include "shell/AppDelegate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QEnterEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using browsertesting::browserOf;
using browsertesting::LoadTimeout;

// Each channel may differ by half of one 8-bit step, with 1e-6 added for rounding. So a colour
// that passed through an 8-bit QColor still matches. For example, 128/255 ≈ 0.50196 matches 0.502.
bool nearColor(const platform::Color& a, const platform::Color& b)
{
    constexpr double tolerance = 0.5 / 255.0 + 1e-6;
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance
           && std::abs(a.blue - b.blue) <= tolerance && std::abs(a.alpha - b.alpha) <= tolerance;
}

} // namespace

using browsertesting::waitForPage;

// Apps are created in this context, and the Markdown file is written into dir. initTestCase sets
// up all of these.
class TestBrowserTitleBarColor : public QObject {
    Q_OBJECT
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<platform::ManagedObjectContext> context;
    BrowserTestPages server;
    QTemporaryDir dir;

    // Reads the colour the window's title-bar background holds, not the colour it paints when
    // hidden.
    static platform::Color shown(WebBrowserViewController* browser)
    {
        return browser->theWindow()->titleBarBackground()->color();
    }

    // Makes an App titled "Coloured" that points at /app. A null string leaves the colour unset,
    // while any other string is stored as given, even one that cannot be read.
    App* webApp(const QString& color)
    {
        App* app = context->insertNew<App>();
        app->setTitle(QStringLiteral("Coloured"));
        app->setPath(server.url(QStringLiteral("/app")).toString());
        if (!color.isNull())
            app->setColor(color);
        return app;
    }

    // Returns null when the page never reaches /app, so the callers' QVERIFY(document) fails
    // instead of a later check.
    QObject* openWebApp(App* app)
    {
        QObject* document = browsertesting::openWebApp(*delegate, app);
        return waitForPage(browserOf(document), [](const QUrl& url) { return url.path() == QLatin1String("/app"); })
                   ? document
                   : nullptr;
    }

    static void close(QObject* document) { browsertesting::closeBrowser(document); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // Every path gets the same page, so /app, /plain and /channel all load.
        server.fallback = [](const QString&) {
            return QByteArray("<html><head><title>Page</title></head><body>page</body></html>");
        };
        QVERIFY(server.listen(QHostAddress::LocalHost));
        delegate = std::make_unique<AppDelegate>();
        context = std::make_unique<platform::ManagedObjectContext>(CollectionModel::shared());
        QVERIFY(browser::module());
    }

    void cleanupTestCase()
    {
        browsertesting::closeAllDocuments(*delegate);
    }

    void theWindowHasItsTitleBarBackground()
    {
        WebBrowserWindow window;
        WebBrowserTitleBarBackground* background = window.titleBarBackground();
        QVERIFY(background);
        // The background is a child of the title bar, and the title bar is transparent, so the
        // background is what shows the colour.
        QCOMPARE(background->parentWidget(), static_cast<QWidget*>(window.titleBar()));
        QVERIFY(window.titleBar()->appearsTransparent());
        QCOMPARE(background->color(), browser::InitialTitleBarColor);
        // Hidden, it paints the clear colour and keeps its own for later.
        background->setVisibility(WebBrowserTitleBarBackground::Hidden);
        QCOMPARE(background->shownColor(), platform::Color::clearColor());
        background->setVisibility(WebBrowserTitleBarBackground::Visible);
        QCOMPARE(background->shownColor(), browser::InitialTitleBarColor);
        // Presses go through to the title bar, which drags the window.
        QVERIFY(background->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    void theStartPage()
    {
        // An empty address opens the start page, which the wait recognises by its home.html path.
        QObject* document = delegate->openBrowserFor(QUrl());
        WebBrowserViewController* browser = browserOf(document);
        QVERIFY(waitForPage(browser, [](const QUrl& url) { return url.path().endsWith(QLatin1String("home.html")); }));
        QTRY_COMPARE(shown(browser), browser::StartAndErrorPageTitleBarColor);
        close(document);
    }

    void aWebAppShowsItsOwnColour_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<platform::Color>("expected");
        // Stored texts are eight hex digits in RRGGBBAA order, or six digits after a number sign.
        // Four digits cannot be read and fall back to the default colour, as does no text at all.
        QTest::newRow("opaque red") << "FF0000FF" << platform::Color::rgb(1, 0, 0);
        QTest::newRow("six digits with number sign") << "#00FF00" << platform::Color::rgb(0, 1, 0);
        QTest::newRow("unreadable") << "FF00" << browser::DefaultTitleBarColor;
        QTest::newRow("none") << QString() << browser::DefaultTitleBarColor;
    }

    void aWebAppShowsItsOwnColour()
    {
        QFETCH(QString, stored);
        QFETCH(platform::Color, expected);
        App* app = webApp(stored);
        QObject* document = openWebApp(app);
        QVERIFY(document);
        WebBrowserViewController* browser = browserOf(document);
        QTRY_VERIFY(nearColor(shown(browser), expected));
        // An unreadable text stays as it was.
        QCOMPARE(app->color(), stored);
        close(document);
    }

    void theColourPanelStoresOnceItRests()
    {
        App* app = webApp(QString());
        QObject* document = openWebApp(app);
        QVERIFY(document);
        WebBrowserViewController* browser = browserOf(document);
        testsupport::VirtualClock clock;
        // Opening the panel makes it a child of the browser's window.
        browser->pickTitlebarColor(nullptr);
        QColorDialog* panel = browser->colorPanel();
        QVERIFY(panel);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->parentWidget(), static_cast<QWidget*>(browser->theWindow()));

        // Each change in the panel reaches the title bar at once, before anything is stored.
        panel->setCurrentColor(QColor(0, 0, 255));
        QVERIFY(nearColor(shown(browser), platform::Color::rgb(0, 0, 1)));
        clock.advance(0.3);
        panel->setCurrentColor(QColor(255, 128, 0));
        QVERIFY(nearColor(shown(browser), platform::Color::rgb(1, 128 / 255.0, 0)));
        clock.advance(0.3);
        // Still moving: nothing stored yet.
        QVERIFY(app->color().isEmpty());
        clock.advance(0.3);
        QCOMPARE(app->color(), QStringLiteral("FF8000FF"));

        // Closing the panel stores at once.
        panel->setCurrentColor(QColor(16, 32, 48, 128));
        panel->close();
        // Closing stores without the wait. The values 16, 32, 48 and 128 become 10, 20, 30 and 80.
        QCOMPARE(app->color(), QStringLiteral("10203080"));

        // Reset forgets it and recomputes at once.
        browser->resetTitlebarColor(nullptr);
        QVERIFY(app->color().isEmpty());
        QCOMPARE(shown(browser), browser::DefaultTitleBarColor);
        close(document);
    }

    void aPlainBrowserKeepsNoColour()
    {
        QObject* document = delegate->openBrowserFor(server.url(QStringLiteral("/plain")));
        WebBrowserViewController* browser = browserOf(document);
        QVERIFY(waitForPage(browser, [](const QUrl& url) { return url.path() == QLatin1String("/plain"); }));
        testsupport::VirtualClock clock;
        browser->pickTitlebarColor(nullptr);
        browser->colorPanel()->setCurrentColor(QColor(255, 0, 0));
        // A plain browser has no App, so a second later the chosen red is only shown, never
        // stored.
        clock.advance(1.0);
        QVERIFY(nearColor(shown(browser), platform::Color::rgb(1, 0, 0)));
        // Until the next recomputation.
        browser->resetTitlebarColor(nullptr);
        QVERIFY(nearColor(shown(browser), platform::Color::rgb(1, 0, 0)));
        browser->updateTitleBarColorWithError(false);
        QCOMPARE(shown(browser), browser::DefaultTitleBarColor);
        browser->colorPanel()->close();
        close(document);
    }

    void aMarkdownDocumentIsWhiteAndLight()
    {
        QFile file(dir.filePath(QStringLiteral("read.md")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("# Read me\n");
        file.close();
        QObject* document = delegate->openBrowserFor(QUrl::fromLocalFile(file.fileName()));
        WebBrowserViewController* browser = browserOf(document);
        QTRY_VERIFY_WITH_TIMEOUT(browser->markdownConverted(), LoadTimeout);
        QTRY_COMPARE(shown(browser), platform::Color::whiteColor());
        QVERIFY(browser->theWindow()->hasLightAppearance());
        // The error path brings in the start and error colour, but leaves the light appearance set
        // for the Markdown page.
        browser->updateTitleBarColorWithError(true);
        QCOMPARE(shown(browser), browser::StartAndErrorPageTitleBarColor);
        // The light appearance stays.
        QVERIFY(browser->theWindow()->hasLightAppearance());
        close(document);
    }

    // On a video site's page the title bar offers its video button, which shows its picture on
    // a light title bar as on a dark one, and no blank square under the pointer.
    void theVideoButtonShowsItsPicture_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("light title bar") << "F4F4F4FF";
        QTest::newRow("dark title bar") << "202226FF";
    }

    void theVideoButtonShowsItsPicture()
    {
        QFETCH(QString, stored);
        App* app = context->insertNew<App>();
        app->setTitle(QStringLiteral("Channel"));
        // The address carries the video site's host name under .localhost, so the page counts as
        // that site's while still being served locally.
        app->setPath(server.url(QStringLiteral("/channel"), QStringLiteral("www.twitch.tv.localhost")).toString());
        app->setColor(stored);
        QObject* document = browsertesting::openWebApp(*delegate, app);
        WebBrowserViewController* browser = browserOf(document);
        QVERIFY(waitForPage(browser, [](const QUrl& url) { return url.path() == QLatin1String("/channel"); }));
        WebBrowserWindow* window = browser->theWindow();
        QAbstractButton* button = window->videoButton();
        QTRY_VERIFY(button->isVisible());
        const QColor bar = shown(browser).toQColor();
        // The first six digits give the expected RGB. For example, "F4F4F4FF" becomes "#F4F4F4".
        QTRY_COMPARE(shown(browser).toQColor().rgb(), QColor(QStringLiteral("#") + stored.left(6)).rgb());

        // The button's pixels as the title bar draws them: its picture stands out of the bar.
        const auto buttonPixels = [&] {
            const QImage shot = window->titleBar()->grab().toImage();
            const qreal ratio = shot.devicePixelRatio();
            const QRect area(button->mapTo(window->titleBar(), QPoint(0, 0)) * ratio, button->size() * ratio);
            return shot.copy(area).convertToFormat(QImage::Format_RGB32);
        };
        // Counts pixels whose summed RGB distance from the bar colour is more than 90. On bar
        // colour 202226, a white pixel is 223+221+217 = 661 away.
        const auto standingOut = [&](const QImage& pixels) {
            int count = 0;
            for (int y = 0; y < pixels.height(); ++y)
                for (int x = 0; x < pixels.width(); ++x) {
                    const QColor c = pixels.pixelColor(x, y);
                    const int distance = std::abs(c.red() - bar.red()) + std::abs(c.green() - bar.green())
                        + std::abs(c.blue() - bar.blue());
                    count += distance > 90 ? 1 : 0;
                }
            return count;
        };
        // The share of pixels whose grey level is above 235, as a fraction of the whole button.
        const auto whiteShare = [](const QImage& pixels) {
            int white = 0;
            for (int y = 0; y < pixels.height(); ++y)
                for (int x = 0; x < pixels.width(); ++x)
                    white += qGray(pixels.pixel(x, y)) > 235 ? 1 : 0;
            return double(white) / double(pixels.width() * pixels.height());
        };
        const QImage resting = buttonPixels();
        // More than a tenth of the button's pixels must stand out from the bar. The integer
        // division rounds that threshold down.
        QVERIFY2(standingOut(resting) > resting.width() * resting.height() / 10,
            qPrintable(QStringLiteral("%1 pixels stand out").arg(standingOut(resting))));

        // The pointer over it: still the picture, not a white square.
        QTest::mouseMove(button, button->rect().center());
        // A mouse move alone may not put the button into its hover state, so an enter event is
        // also sent straight to it.
        QEnterEvent enter(QPointF(button->rect().center()), QPointF(button->rect().center()),
            QPointF(button->mapToGlobal(button->rect().center())));
        QApplication::sendEvent(button, &enter);
        const QImage hovered = buttonPixels();
        QVERIFY(standingOut(hovered) > hovered.width() * hovered.height() / 10);
        // With the pointer over the button, less than half of its pixels may be near white.
        QVERIFY2(whiteShare(hovered) < 0.5, qPrintable(QString::number(whiteShare(hovered))));
        close(document);
    }
};

MAVU_TEST_MAIN(TestBrowserTitleBarColor)
#include "tst_browsertitlebarcolor.moc"
