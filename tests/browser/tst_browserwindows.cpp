// Browser windows at work in the web engine: what a new browser loads first (web app,
// requested address, Markdown, HTML, text and image files, the start page), page titles,
// the error page, local files a page must not read, script panels and their answers, addresses
// typed into the web search window, help documents and closing. Pages come from a small server
// on 127.0.0.1 and from files made in a temporary folder. One engine serves the whole class.
#include "AlertResponder.h"
#include "BrowserTestPages.h"
#include "BrowserTesting.h"
#include "MenuRoad.h"
#include "PageScript.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "browser/BrowserDocument.h"
#include "browser/PageWriting.h"
#include "browser/WebBrowserViewController.h"
#include "browser/WebBrowserWKWebView.h"
#include "browser/WebBrowserWindow.h"
#include "browser/api/BrowserModule.h"
#include "collection/ViewController.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "model/CollectionModel.h"
#include "model/DocController.h"
#include "model/MainWindow.h"
#include "platform/core/Application.h"
#include "platform/core/Bundle.h"
#include "platform/dialog/Alert.h"
#include "platform/menu/Menu.h"
#include "platform/store/ManagedObjectContext.h"
#include "shell/AppDelegate.h"
#include "shell/MainMenu.h"
#include "websearch/WebSearchTextField.h"
#include "websearch/WebSearchViewController.h"
#include "websearch/WebSearchWindowController.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTcpServer>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using browsertesting::browserOf;
using browsertesting::LoadTimeout;

// Answers the next page panel on screen as a person would, through `answer`: the page waits for
// its panel inside the engine's call, so the panel is watched for from a timer.
class PanelAnswerer : public QObject {
public:
    // Every 20 ms it looks through the top-level widgets for a visible dialog named AlertDialog;
    // when it finds one it activates it and, once it is the active window, stops polling and calls
    // the answer once with that dialog.
    explicit PanelAnswerer(std::function<void(QDialog*)> answer)
        : m_answer(std::move(answer))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* panel = qobject_cast<QDialog*>(window);
                if (!panel || panel->objectName() != QLatin1String("AlertDialog") || !panel->isVisible())
                    continue;
                // The window manager gives a new panel the focus.
                panel->activateWindow();
                // Until the dialog is active the keys a test types would go elsewhere, so it tries
                // again on the next tick.
                if (QApplication::activeWindow() != panel)
                    return;
                // Stopped before the answer runs, so answering, which may run the event loop, can
                // never call it a second time.
                m_timer.stop();
                m_answer(panel);
                return;
            }
        });
        m_timer.start(20);
    }

private:
    // Called once with the panel found; it decides what the person does.
    std::function<void(QDialog*)> m_answer;
    // Owned by the answerer, so polling ends when the answerer goes out of scope.
    QTimer m_timer;
};

} // namespace

using browsertesting::evaluate;
using browsertesting::waitForPage;
using browsertesting::waitForScript;

// One delegate, one object context, one local server and one temporary folder serve all the tests;
// each test opens its own documents and closes them before it ends.
class TestBrowserWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<AppDelegate> delegate;
    // Made over the shared collection model; the tests insert the App objects for their web apps
    // into it.
    std::unique_ptr<platform::ManagedObjectContext> context;
    BrowserTestPages server;
    // Every file a test writes goes under this folder, which is removed with the test object.
    QTemporaryDir dir;

    // Writes the bytes to a file under the temporary folder and returns its full path, or an empty
    // string when the file cannot be opened; a subfolder must exist first, which is why callers
    // run mkpath before writing into one.
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(bytes);
        return file.fileName();
    }

    static void close(QObject* document) { browsertesting::closeBrowser(document); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY(server.listen(QHostAddress::LocalHost));
        // /untitled has no title element, so the window's fallback title can be checked against
        // it.
        server.pages.insert(QStringLiteral("/app"), "<html><head><title>Web App Page</title></head><body>app</body></html>");
        server.pages.insert(QStringLiteral("/page"), "<html><head><title>Requested Page</title></head><body>page</body></html>");
        server.pages.insert(QStringLiteral("/untitled"), "<html><body>no title</body></html>");
        delegate = std::make_unique<AppDelegate>();
        context = std::make_unique<platform::ManagedObjectContext>(CollectionModel::shared());
        QVERIFY(browser::module());
    }

    void cleanupTestCase()
    {
        browsertesting::closeAllDocuments(*delegate);
    }

    // An empty URL opens the start page, a home.html under a Web folder, as an HTML document with
    // magnification off.
    void startPage()
    {
        QObject* document = delegate->openBrowserFor(QUrl());
        WebBrowserViewController* browser = browserOf(document);
        QVERIFY(browser);
        QCOMPARE(browser->fileType(), browser::HTMLDocumentType);
        QVERIFY(waitForPage(browser, [](const QUrl& url) { return url.path().endsWith(QLatin1String("Web/home.html")); }));
        QVERIFY(!browser->webView()->allowsMagnification());
        close(document);
    }

    // A browser given both a web app and a requested address loads the web app's page; this builds
    // the document step by step so both can be set before its windows show.
    void webAppFirstEvenWithAnAddress()
    {
        App* app = context->insertNew<App>();
        app->setTitle(QStringLiteral("Site"));
        app->setPath(server.url(QStringLiteral("/app")).toString());
        auto* document = delegate->documentController()->makeUntitledDocumentOfType(browser::HTMLDocumentType, nullptr);
        QVERIFY(document);
        delegate->documentController()->addDocument(document);
        // Window controllers are made before the browser is looked up, since browserOf needs them;
        // the web app and the requested URL are then set before showWindows.
        document->makeWindowControllers();
        WebBrowserViewController* browser = browserOf(document);
        browser->setProperty("webApp", QVariant::fromValue<QObject*>(app));
        browser->setRequestedURL(server.url(QStringLiteral("/page")));
        document->showWindows();
        QVERIFY(waitForPage(browser, [](const QUrl& url) { return url.path() == QLatin1String("/app"); }));
        QTRY_COMPARE_WITH_TIMEOUT(browser->theWindow()->windowTitle(), QStringLiteral("Web App Page"), LoadTimeout);
        QVERIFY(!browser->webView()->allowsMagnification());
        // A new address still shows the web app.
        browser->openURL(server.url(QStringLiteral("/page")));
        QVERIFY(waitForPage(browser, [](const QUrl& url) { return url.path() == QLatin1String("/app"); }));
        close(document);
    }

    // An App whose path is a file URL is not loaded: the browser falls back to the start page.
    void aWebAppNeedsAWebAddress()
    {
        App* app = context->insertNew<App>();
        app->setPath(QStringLiteral("file:///etc/passwd"));
        auto* document = delegate->documentController()->makeUntitledDocumentOfType(browser::HTMLDocumentType, nullptr);
        delegate->documentController()->addDocument(document);
        document->makeWindowControllers();
        WebBrowserViewController* browser = browserOf(document);
        browser->setProperty("webApp", QVariant::fromValue<QObject*>(app));
        document->showWindows();
        QVERIFY(waitForPage(browser, [](const QUrl& url) { return url.path().endsWith(QLatin1String("Web/home.html")); }));
        close(document);
    }

    // A page's title becomes the window title; a page without one gives the default window title.
    void requestedAddressAndTitles()
    {
        QObject* document = delegate->openBrowserFor(server.url(QStringLiteral("/page")));
        WebBrowserViewController* browser = browserOf(document);
        QVERIFY(waitForPage(browser, [](const QUrl& url) { return url.path() == QLatin1String("/page"); }));
        QTRY_COMPARE_WITH_TIMEOUT(browser->theWindow()->windowTitle(), QStringLiteral("Requested Page"), LoadTimeout);
        browser->openURL(server.url(QStringLiteral("/untitled")));
        QVERIFY(waitForPage(browser, [](const QUrl& url) { return url.path() == QLatin1String("/untitled"); }));
        QTRY_COMPARE_WITH_TIMEOUT(browser->theWindow()->windowTitle(), QStringLiteral("Mavu Browser"), LoadTimeout);
        // While the window is off screen its title stays.
        browser->theWindow()->orderOut();
        browser->openURL(server.url(QStringLiteral("/page")));
        QVERIFY(waitForPage(browser, [](const QUrl& url) { return url.path() == QLatin1String("/page"); }));
        // Nothing signals that a title did not change, so a fixed pause gives a late update time
        // to show.
        QTest::qWait(200);
        QCOMPARE(browser->theWindow()->windowTitle(), QStringLiteral("Mavu Browser"));
        close(document);
    }

    // The front-matter title becomes the window title, the :smile: code becomes its emoji in the
    // heading, and the image beside the file loads at its 8-pixel width.
    void markdownFileBecomesAPage()
    {
        QDir().mkpath(dir.filePath(QStringLiteral("md")));
        write(QStringLiteral("md/pic.png"), testsupport::pngData(QSize(8, 8), Qt::red));
        const QString path = write(QStringLiteral("md/page.md"),
                                   "title: Front Title\ndate: 2026-12-15\n\n# Heading :smile:\n\n![pic](pic.png)\n");
        QObject* document = delegate->openBrowserFor(QUrl::fromLocalFile(path));
        WebBrowserViewController* browser = browserOf(document);
        QCOMPARE(browser->fileType(), browser::MarkdownDocumentType);
        // The raw document is never seen: the view stays transparent until the page is made.
        QVERIFY(QTest::qWaitFor([&] { return browser->webView()->alphaValue() == 0.0; }, LoadTimeout));
        // The view becomes visible, alpha 1, only once the Markdown has been converted.
        QTRY_VERIFY_WITH_TIMEOUT(browser->markdownConverted() && browser->webView()->alphaValue() == 1.0, LoadTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(browser->theWindow()->windowTitle(), QStringLiteral("Front Title"), LoadTimeout);
        QVERIFY(waitForScript(browser, QStringLiteral("document.querySelector('h1') ? document.querySelector('h1').textContent : ''"),
                              QStringLiteral("Heading 😄")));
        // The image next to the document loads: the page may read its own folder.
        QVERIFY(waitForScript(browser, QStringLiteral("document.images.length ? document.images[0].naturalWidth : -1"), 8));
        close(document);
    }

    // Each row gives the file's size in bytes, a lower bound on its h2 headings, and the words
    // written under each heading.
    void aLongMarkdownDocument_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("headings"); // at least
        QTest::addColumn<QString>("words");
        const QString latin = QStringLiteral("Some *text* with \"quotes\", a backslash \\ and `code`.");
        // Each block with the Latin line is about 70 bytes, so 3 MB holds far more than 30000
        // headings.
        QTest::newRow("3 MB") << 3 * 1024 * 1024 << 30000 << latin;
        // A page of 1.3 MB: short enough as UTF-8, too long for the engine once percent-encoded.
        QTest::newRow("900 KB") << 900 * 1024 << 9000 << latin;
        // A shorter file whose page turns out too long only once converted: every letter takes
        // two bytes, six characters percent-encoded.
        QTest::newRow("650 KB of Cyrillic") << 650 * 1024 << 9000
                                            << QStringLiteral("\u041D\u0435\u043C\u043D\u043E\u0433\u043E *\u0442\u0435\u043A\u0441\u0442\u0430* \u0438 \"\u043A\u0430\u0432\u044B\u0447\u043A\u0438\".");
    }
    // The loop adds heading-and-words blocks until the text reaches the row's byte count, so the
    // file ends at most one block past it.
    void aLongMarkdownDocument()
    {
        QFETCH(int, bytes);
        QFETCH(int, headings);
        QFETCH(QString, words);
        QByteArray text("title: Long\n\n");
        for (int i = 0; text.size() < bytes; ++i)
            text += "## Part " + QByteArray::number(i) + "\n\n" + words.toUtf8() + "\n\n";
        const QString path = write(QStringLiteral("long.md"), text);
        QObject* document = delegate->openBrowserFor(QUrl::fromLocalFile(path));
        WebBrowserViewController* browser = browserOf(document);
        QTRY_VERIFY_WITH_TIMEOUT(browser->markdownConverted() && browser->webView()->alphaValue() == 1.0, LoadTimeout);
        // A page of several megabytes takes its time on a busy machine.
        const bool written = waitForScript(
            browser, QStringLiteral("document.querySelectorAll('h2').length > %1").arg(headings), true, 4 * LoadTimeout);
        // On failure the message shows the heading count and the page's HTML length, telling how
        // far the page was written.
        QVERIFY2(written, qPrintable(evaluate(browser, QStringLiteral("document.querySelectorAll('h2').length + ' ' + document.documentElement.outerHTML.length")).toString()));
        QTRY_COMPARE_WITH_TIMEOUT(browser->theWindow()->windowTitle(), QStringLiteral("Long"), LoadTimeout);
        close(document);
    }

    // Markdown that already holds page markup, or that is not valid UTF-8, is shown as the file's
    // own text instead of being converted.
    void markdownWithoutAPageShowsTheFileItself_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("a page already") << QByteArray("# Plain Title\n\n<p>para</p></body>\n");
        QTest::newRow("not UTF-8") << QByteArray("# Plain Title\n\ncaf\xe9\n");
    }
    void markdownWithoutAPageShowsTheFileItself()
    {
        QFETCH(QByteArray, text);
        const QString path = write(QStringLiteral("raw.md"), text);
        QObject* document = delegate->openBrowserFor(QUrl::fromLocalFile(path));
        WebBrowserViewController* browser = browserOf(document);
        QTRY_VERIFY_WITH_TIMEOUT(browser->markdownConverted() && browser->webView()->alphaValue() == 1.0, LoadTimeout);
        // The Markdown source as text: no heading was made of it.
        QVERIFY(waitForScript(browser, QStringLiteral("document.body.innerText.indexOf('# Plain Title') >= 0"), true));
        QCOMPARE(evaluate(browser, QStringLiteral("document.querySelectorAll('h1').length")), QVariant(0));
        close(document);
    }

    // After leaving a long Markdown page for next.html and going Back, its more than 9000 headings
    // must be written again.
    void backToALongMarkdownPageShowsItAgain()
    {
        // The engine's history keeps only the empty page a long page was written into.
        QByteArray text("title: Long\n\n[next](next.html)\n\n");
        for (int i = 0; text.size() < 900 * 1024; ++i)
            text += "## Part " + QByteArray::number(i) + "\n\nSome *text* with \"quotes\" and `code`.\n\n";
        const QString path = write(QStringLiteral("back.md"), text);
        write(QStringLiteral("next.html"), "<html><head><title>Next</title></head><body>next</body></html>");
        QObject* document = delegate->openBrowserFor(QUrl::fromLocalFile(path));
        WebBrowserViewController* browser = browserOf(document);
        const QString headings = QStringLiteral("document.querySelectorAll('h2').length > 9000");
        QVERIFY(waitForScript(browser, headings, true, 4 * LoadTimeout));
        browser->webView()->load(QUrl::fromLocalFile(dir.filePath(QStringLiteral("next.html"))));
        QVERIFY(waitForPage(browser, [](const QUrl& url) { return url.path().endsWith(QLatin1String("next.html")); }));
        // Back goes through the engine's own page action, the same path a person's Back takes.
        browser->webView()->page()->triggerAction(QWebEnginePage::Back);
        QVERIFY(waitForPage(browser, [](const QUrl& url) { return url.path().endsWith(QLatin1String("back.md")); }));
        QVERIFY(waitForScript(browser, headings, true, 4 * LoadTimeout));
        close(document);
    }

    // An empty script leaves the finished file as it is; the other row reopens the document so it
    // reads "loading" when the pieces arrive.
    void theRestOfALongPageNeverWipesAnotherPage_data()
    {
        // The script that makes the page what the rest finds: a finished page, or one still being
        // written, as the page navigated to is while it loads.
        QTest::addColumn<QString>("making");
        QTest::newRow("finished") << QString();
        QTest::newRow("still being written")
            << QStringLiteral("document.open(); document.write('<p id=\"kept\">kept</p>'); document.readyState");
    }
    // Delivering the last pieces of a long page to a page they do not belong to must leave that
    // page's content as it was.
    void theRestOfALongPageNeverWipesAnotherPage()
    {
        // The rest of a long page comes in pieces after a frame; by then the person may have gone
        // to another page, which they must leave alone.
        QFETCH(QString, making);
        const QString path = write(QStringLiteral("finished.html"),
                                   "<html><head><title>Finished</title></head><body><p id=\"kept\">kept</p></body></html>");
        QObject* document = delegate->openBrowserFor(QUrl::fromLocalFile(path));
        WebBrowserViewController* browser = browserOf(document);
        // readyState joined to a boolean gives the single string "completetrue" once the page is
        // complete and its kept paragraph exists.
        QVERIFY(waitForScript(browser, QStringLiteral("document.readyState + !!document.getElementById('kept')"),
                              QStringLiteral("completetrue")));
        if (!making.isEmpty())
            QCOMPARE(evaluate(browser, making), QVariant(QStringLiteral("loading")));
        evaluate(browser, browser::documentPieceScript(u"<p id=\"late\">late</p>", false));
        // The second piece is marked as the last, the true argument.
        evaluate(browser, browser::documentPieceScript(u"<p id=\"later\">later</p>", true));
        // A flag set after 300 ms marks the point by which the pieces have had time to act; the
        // test waits for it before checking.
        evaluate(browser, QStringLiteral("setTimeout(function () { window.checked = true; }, 300); 0"));
        QVERIFY(waitForScript(browser, QStringLiteral("window.checked === true"), true));
        QCOMPARE(evaluate(browser,
                     QStringLiteral("!!document.getElementById('kept') && !document.getElementById('late')"
                                    " && !document.getElementById('later')")),
            QVariant(true));
        close(document);
    }

    // An HTML file opens at once with full alpha, unlike Markdown, reads the image in its own
    // folder at its 6-pixel width, and allows magnification.
    void htmlFileWithItsFolder()
    {
        QDir().mkpath(dir.filePath(QStringLiteral("site")));
        write(QStringLiteral("site/pic.png"), testsupport::pngData(QSize(6, 6), Qt::blue));
        const QString path = write(QStringLiteral("site/index.html"),
                                   "<html><head><title>Local Page</title></head><body><img src=\"pic.png\"></body></html>");
        QObject* document = delegate->openBrowserFor(QUrl::fromLocalFile(path));
        WebBrowserViewController* browser = browserOf(document);
        QCOMPARE(browser->fileType(), browser::HTMLDocumentType);
        QCOMPARE(browser->webView()->alphaValue(), 1.0);
        QVERIFY(waitForPage(browser, [](const QUrl& url) { return url.isLocalFile(); }));
        QTRY_COMPARE_WITH_TIMEOUT(browser->theWindow()->windowTitle(), QStringLiteral("Local Page"), LoadTimeout);
        QVERIFY(waitForScript(browser, QStringLiteral("document.images[0].naturalWidth"), 6));
        QVERIFY(browser->webView()->allowsMagnification());
        close(document);
    }

    // The secret lies in the temporary folder's root, outside the guarded folder of the page,
    // while a file sits next to the page; the page tries a synchronous XMLHttpRequest, fetch and
    // an iframe on the secret.
    void pageScriptCannotReadOutsideItsFolder()
    {
        QDir().mkpath(dir.filePath(QStringLiteral("guarded")));
        const QString secret = write(QStringLiteral("secret.txt"), "the secret");
        write(QStringLiteral("guarded/near.txt"), "near");
        // The percent-encoded file URL is pasted straight into the page's script.
        const QByteArray secretURL = QUrl::fromLocalFile(secret).toEncoded();
        const QString path = write(
            QStringLiteral("guarded/page.html"),
            "<html><body><script>\n"
            "window.results = {};\n"
            "function tryXHR(name, url) { try { var x = new XMLHttpRequest(); x.open('GET', url, false); x.send();"
            "  window.results[name] = x.responseText; } catch (e) { window.results[name] = 'blocked'; } }\n"
            "tryXHR('xhr', '" + secretURL + "');\n"
            "fetch('" + secretURL + "').then(r => r.text()).then(t => window.results.fetch = t,"
            "  e => window.results.fetch = 'blocked');\n"
            "var frame = document.createElement('iframe'); frame.src = '" + secretURL + "';"
            "frame.onload = function() { try { window.results.frame = frame.contentDocument.body.innerText; }"
            "  catch (e) { window.results.frame = 'blocked'; } }; document.body.appendChild(frame);\n"
            "</script></body></html>");
        QObject* document = delegate->openBrowserFor(QUrl::fromLocalFile(path));
        WebBrowserViewController* browser = browserOf(document);
        QVERIFY(waitForPage(browser, [](const QUrl& url) { return url.isLocalFile(); }));
        // The test waits for the fetch result, then gives the other attempts 500 ms before reading
        // the results.
        QVERIFY(waitForScript(browser, QStringLiteral("window.results.fetch !== undefined"), true));
        QTest::qWait(500);
        const QVariantMap results = evaluate(browser, QStringLiteral("window.results")).toMap();
        // Each attempt's result, keyed by its name, must not hold the secret text; a failure names
        // the attempt.
        for (auto it = results.cbegin(); it != results.cend(); ++it)
            QVERIFY2(!it.value().toString().contains(QLatin1String("the secret")), qPrintable(it.key()));
        // Nor can the page go there itself.
        evaluate(browser, QStringLiteral("location.href = '%1'; 1").arg(QString::fromUtf8(secretURL)));
        QTest::qWait(500);
        QVERIFY(browser->webView()->currentURL().path().endsWith(QLatin1String("guarded/page.html")));
        close(document);
    }

    // A text file is shown as text: its markup appears literally in the page.
    void textFile()
    {
        const QString path = write(QStringLiteral("notes.txt"), "Plain words\n<b>not bold</b>\n");
        QObject* document = delegate->openBrowserFor(QUrl::fromLocalFile(path));
        WebBrowserViewController* browser = browserOf(document);
        QCOMPARE(browser->fileType(), browser::PlainTextDocumentType);
        QVERIFY(waitForPage(browser, [](const QUrl& url) { return url.isLocalFile(); }));
        QVERIFY(waitForScript(browser, QStringLiteral("document.body.innerText.indexOf('<b>not bold</b>') >= 0"), true));
        close(document);
    }

    // An image file is marked as one, opens without magnification and shows the image at its
    // 20-pixel width.
    void imageFile()
    {
        const QString path = write(QStringLiteral("photo.png"), testsupport::pngData(QSize(20, 10), Qt::green));
        QObject* document = delegate->openBrowserFor(QUrl::fromLocalFile(path));
        WebBrowserViewController* browser = browserOf(document);
        QVERIFY(waitForPage(browser, [](const QUrl& url) { return url.isLocalFile(); }));
        QVERIFY(browser->isImageFile());
        QVERIFY(!browser->webView()->allowsMagnification());
        QVERIFY(waitForScript(browser, QStringLiteral("document.images.length ? document.images[0].naturalWidth : 0"), 20));
        close(document);
    }

    void errorPageForAnUnreachableHost()
    {
        // Listening and then closing again gives a local port where nothing listens, so the
        // connection is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        QObject* document = delegate->openBrowserFor(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
        WebBrowserViewController* browser = browserOf(document);
        // A sentence a person understands, and the address that failed.
        QVERIFY(waitForScript(browser, QStringLiteral("document.getElementById('description') ? "
                                                      "document.getElementById('description').textContent : ''"),
                              QStringLiteral("The server refused the connection.")));
        // The error page shows the exact address that failed, port included.
        QCOMPARE(evaluate(browser, QStringLiteral("document.getElementById('address').textContent")),
                 QVariant(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
        close(document);
    }

    // The engine refuses ports of other services (here the mail port) before it connects.
    void errorPageForARefusedPort()
    {
        // Port 25 is the mail port the comment above refers to.
        const QString address = QStringLiteral("http://127.0.0.1:25/inbox");
        QObject* document = delegate->openBrowserFor(QUrl(address));
        WebBrowserViewController* browser = browserOf(document);
        QVERIFY(waitForScript(browser,
            QStringLiteral("document.getElementById('description') ? "
                           "document.getElementById('description').textContent : ''"),
            QStringLiteral("Pages on port 25 are not opened: the port belongs to other services "
                           "than the web.")));
        QCOMPARE(
            evaluate(browser, QStringLiteral("document.getElementById('address').textContent")), QVariant(address));
        close(document);
    }

    // /hold is never answered, so the load stays open until stopped; stopping it must not bring up
    // an error page.
    void noErrorPageForAStoppedLoad()
    {
        QObject* document = delegate->openBrowserFor(server.url(QStringLiteral("/hold")));
        WebBrowserViewController* browser = browserOf(document);
        QTRY_VERIFY_WITH_TIMEOUT(!server.held.isEmpty(), LoadTimeout);
        browser->webView()->stop();
        QTRY_VERIFY_WITH_TIMEOUT(browser->loadingEnded(), LoadTimeout);
        // A pause lets a late error page appear before its description element is checked.
        QTest::qWait(300);
        QCOMPARE(evaluate(browser, QStringLiteral("document.getElementById('description') === null")), QVariant(true));
        close(document);
    }

    void scriptPanelsAnswerThePage()
    {
        // The responder answers every panel with its second button: a confirm gives false and a
        // prompt gives null.
        testsupport::AlertResponder responder(platform::Alert::SecondButtonReturn);
        QObject* document = delegate->openBrowserFor(server.url(QStringLiteral("/page")));
        WebBrowserViewController* browser = browserOf(document);
        QVERIFY(waitForPage(browser, [](const QUrl& url) { return url.path() == QLatin1String("/page"); }));
        QCOMPARE(evaluate(browser, QStringLiteral("confirm('Sure?')")), QVariant(false));
        QCOMPARE(evaluate(browser, QStringLiteral("prompt('Name?', 'Ann') === null")), QVariant(true));
        // The responder also records each panel: the confirm is critical and shown as a sheet, and
        // the prompt carries an accessory view.
        const auto alerts = responder.alerts();
        QCOMPARE(alerts.size(), 2);
        QCOMPARE(alerts.at(0).messageText, QStringLiteral("Sure?"));
        QCOMPARE(alerts.at(0).style, platform::AlertStyle::Critical);
        QVERIFY(alerts.at(0).asSheet);
        QCOMPARE(alerts.at(1).messageText, QStringLiteral("Name?"));
        QVERIFY(alerts.at(1).hasAccessoryView);
        close(document);
    }

    // The prompt's field has the keyboard focus with its default text selected: what the person
    // types replaces it, and Return answers it.
    void thePromptTakesWhatIsTyped()
    {
        QObject* document = delegate->openBrowserFor(server.url(QStringLiteral("/page")));
        WebBrowserViewController* browser = browserOf(document);
        QVERIFY(waitForPage(browser, [](const QUrl& url) { return url.path() == QLatin1String("/page"); }));
        QString focused;
        // Records the class of the focused widget, types over the default and presses Return; the
        // prompt returning only the typed text shows its default was selected.
        PanelAnswerer answerer([&](QDialog*) {
            QWidget* focus = QApplication::focusWidget();
            focused = focus ? QString::fromLatin1(focus->metaObject()->className()) : QString();
            QTest::keyClicks(focus, QStringLiteral("Bob"));
            QTest::keyClick(focus, Qt::Key_Return);
        });
        // evaluate blocks until the page's script returns, which is after the answerer has
        // answered the prompt.
        QCOMPARE(evaluate(browser, QStringLiteral("prompt('Name?', 'Ann')")), QVariant(QStringLiteral("Bob")));
        QCOMPARE(focused, QStringLiteral("QLineEdit"));
        close(document);
    }

    // The page's panels carry the web app's title; a page of no web app, its window's title.
    void pagePanelsAreTitledForTheirWebApp_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("webApp");
        QTest::addColumn<QString>("title");
        // Each row gives the script, which returns 1 once its panel is answered, whether it runs
        // in a web app, and the panel title expected.
        QTest::newRow("alert") << "alert('Saved'); 1" << true << "Ledger";
        QTest::newRow("confirm") << "confirm('Sure?') ? 1 : 0" << true << "Ledger";
        QTest::newRow("prompt") << "prompt('Name?', 'Ann') ? 1 : 0" << true << "Ledger";
        QTest::newRow("page of no web app") << "alert('Saved'); 1" << false << "Requested Page";
    }
    void pagePanelsAreTitledForTheirWebApp()
    {
        QFETCH(QString, script);
        QFETCH(bool, webApp);
        QFETCH(QString, title);
        QObject* document = nullptr;
        if (webApp) {
            App* app = context->insertNew<App>();
            app->setTitle(QStringLiteral("Ledger"));
            app->setPath(server.url(QStringLiteral("/page")).toString());
            // A web app is opened through the test helper, given its title and the /page address.
            document = browsertesting::openWebApp(*delegate, app);
        } else {
            document = delegate->openBrowserFor(server.url(QStringLiteral("/page")));
        }
        WebBrowserViewController* browser = browserOf(document);
        QVERIFY(waitForPage(browser, [](const QUrl& url) { return url.path() == QLatin1String("/page"); }));
        // The test waits for the page's title before the panel opens, so a panel without a web app
        // takes that title.
        QTRY_COMPARE_WITH_TIMEOUT(browser->theWindow()->windowTitle(), QStringLiteral("Requested Page"), LoadTimeout);
        QString shown;
        PanelAnswerer answerer([&](QDialog* panel) {
            shown = panel->windowTitle();
            // Return goes to the focused widget when there is one, otherwise to the panel.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : panel, Qt::Key_Return);
        });
        QCOMPARE(evaluate(browser, script), QVariant(1));
        QCOMPARE(shown, title);
        close(document);
    }

    // The address of a server nearby, typed without a scheme into the web search window, opens
    // that server's page.
    void typedNearbyAddressesOpenTheirPage_data()
    {
        // %1 is filled with the server's port.
        QTest::addColumn<QString>("typed");
        QTest::newRow("IP address and port") << "127.0.0.1:%1/page";
        QTest::newRow("localhost and port") << "localhost:%1/page";
    }
    void typedNearbyAddressesOpenTheirPage()
    {
        QFETCH(QString, typed);
        const QString text = typed.arg(server.serverPort());
        // Opening the web search window with no sender.
        delegate->searchTheWeb(nullptr);
        WebSearchWindowController* search = delegate->webSearch();
        QTRY_VERIFY(search->window()->isVisible());
        WebSearchTextField* field = search->searchViewController()->search();
        // Typing starts only once the field accepts focus, otherwise the keys would be lost.
        QTRY_VERIFY(!field->refusesFirstResponder());
        const int before = int(delegate->documentController()->documents().size());
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        // Return makes exactly one new document at once, and it is the last in the list.
        QCOMPARE(int(delegate->documentController()->documents().size()), before + 1);
        auto* document = qobject_cast<BrowserDocument*>(delegate->documentController()->documents().last());
        QVERIFY(document);
        QCOMPARE(document->requestedURL(), QUrl(QStringLiteral("http://") + text));
        QVERIFY(waitForPage(document->browser(), [](const QUrl& url) { return url.path() == QLatin1String("/page"); }));
        QTRY_COMPARE_WITH_TIMEOUT(document->defaultWindow()->windowTitle(), QStringLiteral("Requested Page"), LoadTimeout);
        close(document);
    }

    void helpDocumentsFloatAtTheirSize_data()
    {
        // Each row gives the menu item's tag and the help file it must open.
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("file");
        QTest::newRow("main") << 0 << "Help/MavuHelp.md";
        QTest::newRow("import") << 1 << "Help/Import.md";
        QTest::newRow("search") << 2 << "Help/Search.md";
        // A tag with no file of its own opens the main help.
        QTest::newRow("other tag") << 7 << "Help/MavuHelp.md";
    }
    void helpDocumentsFloatAtTheirSize()
    {
        QFETCH(int, tag);
        QFETCH(QString, file);
        platform::Menu menu;
        platform::MenuItem* item = menu.addItem(QStringLiteral("Help"), QStringLiteral("showMainHelp"));
        item->setTag(tag);
        const int before = int(delegate->documentController()->documents().size());
        delegate->showMainHelp(item);
        QCOMPARE(int(delegate->documentController()->documents().size()), before + 1);
        auto* document = qobject_cast<BrowserDocument*>(delegate->documentController()->documents().last());
        QVERIFY(document);
        QVERIFY(document->requestedURL().path().endsWith(file));
        QCOMPARE(document->fileType(), browser::MarkdownDocumentType);
        // Help documents open as Markdown in a floating window 450 x 800.
        QCOMPARE(document->browser()->browserSize(), std::optional<QSize>(QSize(450, 800)));
        QCOMPARE(document->defaultWindow()->level(), Utility::shared().floatWindowLevel());
        QTRY_VERIFY_WITH_TIMEOUT(document->browser()->markdownConverted(), LoadTimeout);
        close(document);
    }

    // The command of a collection window opens the gallery of category icons in a floating
    // browser window of 630 x 800.
    void theCategoryIconGalleryFloatsAtItsSize()
    {
        // The main menu is built first, so the menu bar holds the Edit item the command is chosen
        // from.
        shell::buildMainMenu(platform::Application::shared()->mainMenu());
        // A collection window over the shared context, made key so the menu command acts on it.
        MainWindow window;
        ViewController vc;
        vc.setManagedObjectContext(context.get());
        window.setContentView(vc.view());
        window.setContentViewController(&vc);
        window.makeKeyAndOrderFront(nullptr);
        const int before = int(delegate->documentController()->documents().size());
        QVERIFY(
            testsupport::chooseInMenuBar(&window, { QStringLiteral("Edit"), QStringLiteral("Choose Category Icon…") }));
        QCOMPARE(int(delegate->documentController()->documents().size()), before + 1);
        auto* document = qobject_cast<BrowserDocument*>(delegate->documentController()->documents().last());
        QVERIFY(document);
        // The gallery opens at its web address in a new browser document.
        QCOMPARE(document->requestedURL(), QUrl(QStringLiteral("https://mavu.brelmot.io/category/icons")));
        QCOMPARE(document->browser()->browserSize(), std::optional<QSize>(QSize(630, 800)));
        QCOMPARE(document->defaultWindow()->level(), Utility::shared().floatWindowLevel());
        close(document);
    }

    // Closing a browser window destroys its document and removes it from the controller, while a
    // window merely titled like an inspector stays visible.
    void closingOnlyHidesItsOwnTools()
    {
        QWidget stranger;
        // The title starts like an inspector's but with a plain hyphen, and the window belongs to
        // no browser.
        stranger.setWindowTitle(QStringLiteral("Web Inspector - notes"));
        stranger.show();
        QObject* document = delegate->openBrowserFor(QUrl());
        auto* asDocument = qobject_cast<platform::Document*>(document);
        QPointer<QObject> guard = document;
        WebBrowserWindow* window = qobject_cast<BrowserDocument*>(document)->defaultWindow();
        QVERIFY(window->isVisible());
        window->performClose();
        // The document is deleted later than the close, so the guard is polled until it turns
        // null.
        QTRY_VERIFY(!guard);
        QVERIFY(stranger.isVisible());
        QVERIFY(!delegate->documentController()->documents().contains(asDocument));
    }
};

MAVU_TEST_MAIN(TestBrowserWindows)
#include "tst_browserwindows.moc"
