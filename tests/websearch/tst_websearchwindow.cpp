// The web search window at work: a search opens a browser (or loads into the browser of the
// previous search while it is open), hides the collection windows and sends the window away;
// short texts stay for correction; Esc, and another window becoming key, hide it; completion
// from the recent searches, paused after a key command; "keywords.txt" read when the view
// loads; the application delegate brings the window forward without loading the browser.
#include "TestMain.h"
#include "TestSupport.h"
#include "browser/api/BrowserModule.h"
#include "kit/Utility.h"
#include "platform/core/Application.h"
#include "platform/menu/Menu.h"
#include "platform/window/ViewController.h"
#include "platform/window/Window.h"
#include "shell/AppDelegate.h"
#include "websearch/WebSearch.h"
#include "websearch/WebSearchTextField.h"
#include "websearch/WebSearchViewController.h"
#include "websearch/WebSearchWindow.h"
#include "websearch/WebSearchWindowController.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Stands for a browser's view controller: its requested address and its goHome.
class FakeBrowser : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QUrl requestedURL MEMBER requested)
public:
    QUrl requested;
    QList<QUrl> homes;
    Q_INVOKABLE void goHome(QObject*) { homes.append(requested); }
};

} // namespace

class TestWebSearchWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::VirtualClock> clock;
    // Rebuilt in each init; keywordsComeFirst also replaces it after writing keywords.txt, because
    // the keywords are read only when the view loads.
    std::unique_ptr<WebSearchWindowController> controller;
    // Each URL handed to the road's openBrowser, in order; its size is the number of browsers
    // opened.
    QList<QUrl> opened;
    // QPointers turn null once their object is deleted, so cleanup and the tests can tell a
    // browser that is gone from one that is still open.
    QList<QPointer<platform::Window>> browserWindows;
    QList<QPointer<FakeBrowser>> browsers;
    int hides = 0;
    // One temporary folder for the whole test object; init points the support folder at it and
    // cleanup removes keywords.txt, so a keywords file from one test never reaches the next.
    QTemporaryDir support;

    WebSearchViewController* vc() const { return controller->searchViewController(); }
    WebSearchTextField* field() const { return vc()->search(); }
    platform::Window* window() const { return controller->window(); }

    void makeController()
    {
        WebSearchRoad road;
        // Counts calls so a test can check that a search hid the collection windows exactly once,
        // or never.
        road.hideCollectionWindows = [this] { ++hides; };
        road.openBrowser = [this](const QUrl& url) -> QObject* {
            opened.append(url);
            // The fake browser is a child of its window, so deleting the window in cleanup also
            // deletes the browser.
            auto* browser = new FakeBrowser;
            auto* window = new platform::Window;
            browser->setParent(window);
            window->setContentView(browser->view());
            window->show();
            browserWindows.append(window);
            browsers.append(browser);
            // The returned object is what the view controller keeps as browser(), and what later
            // searches are sent to while it lives.
            return browser;
        };
        controller = std::make_unique<WebSearchWindowController>(std::move(road));
    }

    void showWindow()
    {
        // Key status arrives through the event loop, so QTRY_COMPARE waits for it instead of
        // checking at once.
        window()->makeKeyAndOrderFront();
        QTRY_COMPARE(platform::Application::shared()->keyWindow(), window());
        // Until FocusDelay has passed on the virtual clock, the field refuses first responder; the
        // check below shows the delay has run out.
        clock->advance(WebSearchViewController::FocusDelay);
        QVERIFY(!field()->refusesFirstResponder());
    }

    void search(const QString& text)
    {
        // Sets the text and calls the action directly, with the field as sender, so no key events
        // run and no completion starts.
        field()->setText(text);
        vc()->search(field());
    }

private Q_SLOTS:
    void init()
    {
        clock = std::make_unique<testsupport::VirtualClock>();
        // Set before the controller is made, so the view reads keywords.txt from the temporary
        // folder.
        Utility::shared().setSupportFolderURL(QUrl::fromLocalFile(support.path()));
        makeController();
    }

    void cleanup()
    {
        // The controller goes first, so it lets go of its browser before the browser windows are
        // deleted.
        controller.reset();
        for (const QPointer<platform::Window>& window : browserWindows)
            delete window.data();
        browserWindows.clear();
        browsers.clear();
        opened.clear();
        hides = 0;
        QFile::remove(QDir(support.path()).filePath(QStringLiteral("keywords.txt")));
        clock.reset();
    }

    void aSearchOpensABrowserAndTheWindowGoes()
    {
        showWindow();
        search(QStringLiteral("yt:cats & dogs"));
        // The "yt:" prefix picks a YouTube search; in the query the space becomes '+' and '&'
        // becomes %26.
        QCOMPARE(opened, QList<QUrl>({QUrl(QStringLiteral("https://www.youtube.com/results?search_query=cats+%26+dogs"))}));
        QCOMPARE(hides, 1);
        // The field is emptied at once, while the window stays up until CancelDelay has passed.
        QCOMPARE(field()->text(), QString());
        clock->advance(WebSearchWindow::CancelDelay);
        QVERIFY(!window()->isVisible());
        QCOMPARE(vc()->browser(), browsers.first().data());
        QCOMPARE(vc()->recentSearches().first(), QStringLiteral("yt:cats & dogs"));
    }

    void theNextSearchLoadsIntoTheSameBrowserWhileItIsOpen()
    {
        showWindow();
        search(QStringLiteral("first search"));
        clock->advance(WebSearchWindow::CancelDelay);
        showWindow();
        // A second search while the first browser is open opens no new one; the browser gets the
        // Wikipedia address in requestedURL and a goHome call, which homes records.
        search(QStringLiteral("wiki:second"));
        clock->advance(WebSearchWindow::CancelDelay);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(browsers.first()->homes, QList<QUrl>({QUrl(QStringLiteral("https://en.wikipedia.org/?search=second"))}));
        // Once that browser is closed, a search opens a new one.
        browserWindows.first()->close();
        showWindow();
        search(QStringLiteral("third search"));
        QCOMPARE(opened.size(), 2);
        // Text without a prefix goes to DuckDuckGo, with the space encoded as '+'.
        QCOMPARE(opened.last(), QUrl(QStringLiteral("https://duckduckgo.com/?q=third+search")));
        QCOMPARE(vc()->browser(), browsers.last().data());
    }

    void aShortOrInvalidTextStaysForCorrection_data()
    {
        QTest::addColumn<QString>("text");
        // Three letters are too short to search; a prefix with no query and an address holding a
        // space are refused as well.
        QTest::newRow("three letters") << "abc";
        QTest::newRow("prefix alone") << "yt:";
        QTest::newRow("space in an address") << "https://a b";
    }

    void aShortOrInvalidTextStaysForCorrection()
    {
        QFETCH(QString, text);
        showWindow();
        search(text);
        clock->advance(1);
        QVERIFY(opened.isEmpty());
        QCOMPARE(hides, 0);
        // The text stays as typed, so it can be corrected, and no browser is opened and nothing is
        // hidden.
        QCOMPARE(field()->text(), text);
        QVERIFY(window()->isVisible());
    }

    void escEmptiesTheFieldAndHidesTheWindowALittleLater()
    {
        showWindow();
        QTest::keyClicks(field(), QStringLiteral("abcdef"));
        QTest::keyClick(field(), Qt::Key_Escape);
        QCOMPARE(field()->text(), QString());
        QVERIFY(window()->isVisible());
        // Esc empties the field at once, but the hide waits for the full CancelDelay: 0.05 before
        // it the window is still shown, and at it the window is hidden.
        clock->advance(WebSearchWindow::CancelDelay - 0.05);
        QVERIFY(window()->isVisible());
        clock->advance(0.05);
        QVERIFY(!window()->isVisible());
        // Once hidden, the field refuses first responder again until the next showWindow.
        QVERIFY(field()->refusesFirstResponder());
        QVERIFY(opened.isEmpty());
    }

    void anotherKeyWindowHidesItAtOnce()
    {
        showWindow();
        platform::Window other;
        other.makeKeyAndOrderFront();
        QTRY_COMPARE(platform::Application::shared()->keyWindow(), &other);
        // No clock advance comes first, so losing key status hides the window at once, unlike Esc.
        QVERIFY(!window()->isVisible());
    }

    void completesFromTheRecentSearches()
    {
        showWindow();
        QTest::keyClicks(field(), QStringLiteral("goo"));
        // "goo" matches only the two tags that start with it.
        QCOMPARE(vc()->completions(), QStringList({"google:", "google-images:"}));
        QVERIFY(vc()->completer()->popup()->isVisible());
        QCOMPARE(vc()->completer()->completionModel()->rowCount(), 2);
        // The completion list never takes the window's key status.
        QCOMPARE(platform::Application::shared()->keyWindow(), window());
        QVERIFY(window()->isVisible());
        // Completion has ended by now, and the popup has not taken key status from the search
        // window.
        QVERIFY(!vc()->isCompleting());
    }

    // The completion list opens under the dark window in the same dark look, with light text.
    void theCompletionListIsDarkLikeItsWindow()
    {
        showWindow();
        QTest::keyClicks(field(), QStringLiteral("goo"));
        QAbstractItemView* list = vc()->completer()->popup();
        QVERIFY(list->isVisible());
        const QImage shot = list->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QHash<QRgb, int> counts;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                ++counts[shot.pixel(x, y)];
        // Starting from 0 is harmless: value() gives 0 for a colour that never appears, so the
        // first counted colour replaces it.
        QRgb most = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(most))
                most = it.key();
        // The most frequent pixel colour is the list's background; a gray below 80 out of 255
        // counts as dark, and a failure prints the colour.
        QVERIFY2(qGray(most) < 80, qPrintable(QColor(most).name()));
        const QModelIndex first = list->model()->index(0, 0);
        // A lightness above 180 out of 255 means light text on the dark background.
        QVERIFY(list->palette().color(QPalette::Text).lightness() > 180);
        QCOMPARE(first.data().toString(), QStringLiteral("google:"));
    }

    void noCompletionJustAfterAKeyCommand()
    {
        showWindow();
        QTest::keyClicks(field(), QStringLiteral("go"));
        // Left is a key command, so it starts the spell in which typing brings no completion.
        QTest::keyClick(field(), Qt::Key_Left);
        QVERIFY(vc()->isHandlingCommand());
        QTest::keyClick(field(), Qt::Key_End);
        QTest::keyClicks(field(), QStringLiteral("o"));
        // "goo" would match here, yet the popup stays closed while the spell lasts.
        QVERIFY(!vc()->completer()->popup()->isVisible());
        // The first pending clearing ends the spell.
        clock->advance(WebSearchViewController::CommandSpell);
        QVERIFY(!vc()->isHandlingCommand());
        QTest::keyClicks(field(), QStringLiteral("g"));
        QVERIFY(vc()->completer()->popup()->isVisible());
    }

    void keywordsComeFirst()
    {
        QFile file(QDir(support.path()).filePath(QStringLiteral("keywords.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The blank line is dropped and the spaces around "yt:lofi" are trimmed, as the expected
        // list shows.
        file.write("gooey recipes\n\n  yt:lofi  \n");
        file.close();
        controller.reset();
        makeController();
        showWindow();
        // File keywords come before the built-in tags, in file order.
        QCOMPARE(vc()->recentSearches(), QStringList({"gooey recipes", "yt:lofi"}) + websearch::additionalTags());
        QTest::keyClicks(field(), QStringLiteral("goo"));
        QCOMPARE(vc()->completions(), QStringList({"gooey recipes", "google:", "google-images:"}));
    }

    void recentsMenuRunsAndClears()
    {
        showWindow();
        std::unique_ptr<platform::Menu> menu(vc()->makeRecentsMenu());
        // Item 1 is the first built-in tag, "youtube:".
        QCOMPARE(menu->itemAt(1)->title(), QStringLiteral("youtube:"));
        vc()->chooseRecentsItem(websearch::RecentsTag::Item, QStringLiteral("brelmot.io"));
        QCOMPARE(opened, QList<QUrl>({QUrl(QStringLiteral("http://brelmot.io"))}));
        vc()->chooseRecentsItem(websearch::RecentsTag::Clear, QStringLiteral("Clear"));
        QVERIFY(vc()->recentSearches().isEmpty());
        menu.reset(vc()->makeRecentsMenu());
        // After Clear, a rebuilt menu holds a single entry saying there are no recent searches.
        QCOMPARE(menu->numberOfItems(), 1);
        QCOMPARE(menu->itemAt(0)->title(), QStringLiteral("No Recent Searches"));
    }

    void theDelegateBringsItForwardWithoutTheBrowser()
    {
        AppDelegate delegate;
        delegate.searchTheWeb(nullptr);
        // The delegate is introducing the browser until 0.1 on the virtual clock has passed.
        QVERIFY(delegate.isIntroducingBrowser());
        clock->advance(0.1);
        QVERIFY(!delegate.isIntroducingBrowser());
        platform::Window* searchWindow = delegate.webSearch()->window();
        QVERIFY(qobject_cast<WebSearchWindow*>(searchWindow));
        QVERIFY(searchWindow->isVisible());
        // The search window floats above ordinary windows.
        QCOMPARE(searchWindow->level(), platform::Window::FloatingLevel);
        // The browser module was never loaded, so bringing the search window forward alone does
        // not pull it in.
        QCOMPARE(browser::loadedModule(), nullptr);
        // Made once and kept.
        QCOMPARE(delegate.webSearch(), delegate.webSearch());
    }
};

MAVU_TEST_MAIN(TestWebSearchWindow)
#include "tst_websearchwindow.moc"
