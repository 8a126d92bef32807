// The two Services other programs call over the session bus: importing applications into the
// front collection, and opening an address in a browser.
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "model/App.h"
#include "model/MyUndoManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "model/Category.h"
#include "model/Document.h"
#include "model/MainWindow.h"
#include "platform/dialog/Toasts.h"
#include "shell/BrowserRoad.h"
#include "shell/RequestGate.h"
#include "shell/ServicesProvider.h"

#include "AlertResponder.h"
#include "CollectionFixtures.h"
#include "ControllerTest.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Records each browser open as "open <url>". Video and close requests are ignored, because these
// services only open addresses.
class OpenedLinks : public shell::BrowserRoad {
public:
    QStringList log;
    void openBrowserFor(const QUrl& url) override { log << QStringLiteral("open ") + url.toString(); }
    void openVideoURL(const QUrl&, bool, bool) override {}
    void closeAutoBrowser() override {}
};

// The alert text expected for three of the refusal rows.
const QString ImpossibleText =
    QStringLiteral("Impossible to import an application into the current category. Please select another category.");

} // namespace

// Each test gets a fresh temporary folder, document, controller, gate and ServicesProvider. The
// provider sees the collection only through the RequestHost lambdas built in init.
class TestServices : public testsupport::ControllerTest {
    Q_OBJECT

    OpenedLinks road;
    std::unique_ptr<Document> document;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<shell::RequestGate> gate;
    std::unique_ptr<shell::ServicesProvider> services;
    // This field and hasCollection are read by the host lambdas at call time, so a test can change
    // them after init and the provider sees the new value.
    bool justLaunched = false;
    bool hasCollection = true;
    // Counts the calls to hideCollectionWindows, which openURL checks: one per opened address.
    int hidden = 0;

    Category* work() const { return testsupport::categoryNamed(*vc, QStringLiteral("Work")); }

    // Writes the content into the temporary folder and returns the file's URL. If the file cannot
    // be opened, the URL is still returned but nothing is written.
    QUrl writeFile(const QString& name, const QByteArray& content)
    {
        QFile file(folder->filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return QUrl::fromLocalFile(file.fileName());
    }

    // Lists the titles of the apps in Work in the order apps() returns them. The tests compare it
    // with "App 0", the one app the fixture puts there.
    QStringList titlesInWork() const
    {
        QStringList titles;
        for (App* app : work()->apps().toList())
            titles << app->title();
        return titles;
    }

private Q_SLOTS:
    void init()
    {
        folder = std::make_unique<QTemporaryDir>();
        document = std::make_unique<Document>();
        makeController();
        vc->setDocument(document.get());
        // "Work:1" makes one category named Work that holds one app.
        testsupport::makeCategories(*vc, {"Work:1"});
        testsupport::endEventLoopPass();
        road.log.clear();
        justLaunched = false;
        hasCollection = true;
        hidden = 0;
        // The host is copied into the provider. Its lambdas capture this, so they read the fields
        // live.
        shell::RequestHost host;
        host.collection = [this]() -> ViewController* { return hasCollection ? vc.get() : nullptr; };
        host.justLaunched = [this] { return justLaunched; };
        host.hideCollectionWindows = [this] { ++hidden; };
        // Showing the windows does nothing here. The hidden-window test builds its own host to
        // count those calls.
        host.showCollectionWindows = [] {};
        host.browsers = &road;
        gate = std::make_unique<shell::RequestGate>();
        services = std::make_unique<shell::ServicesProvider>(host, *gate);
    }

    // Teardown runs in reverse order of creation. The provider was handed *gate, so it is reset
    // before the gate, and both go before the controller and document.
    void cleanup()
    {
        services.reset();
        gate.reset();
        // Dismisses all toasts so leftovers do not change the message count checked in the next
        // test.
        platform::Toasts::shared().dismissAll();
        releaseController();
        document.reset();
        folder.reset();
    }

    // Each situation keyword sets one condition in the test. Only the first-seconds case gets its
    // own wording; the other three share ImpossibleText.
    void importRefusals_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("alert");
        QTest::newRow("first 10 s") << "launched"
                                    << "Please open a collection and select a category before using this service.";
        QTest::newRow("no collection") << "none" << ImpossibleText;
        QTest::newRow("search mode") << "searching" << ImpossibleText;
        QTest::newRow("running applications") << "running" << ImpossibleText;
    }

    void importRefusals()
    {
        QFETCH(QString, situation);
        QFETCH(QString, alert);
        testsupport::AlertResponder alerts;
        // At most one of these conditions is set per row: just launched, no collection, searching,
        // or the running-applications category.
        justLaunched = situation == QLatin1String("launched");
        hasCollection = situation != QLatin1String("none");
        if (situation == QLatin1String("searching"))
            vc->appCollectionView()->setIsSearching(true);
        if (situation == QLatin1String("running"))
            vc->setIsRunningAppsCategory(true);
        services->importApps({writeFile(QStringLiteral("tool.desktop"),
                                        "[Desktop Entry]\nType=Application\nName=Tool\nExec=true\n")});
        // Advancing by zero and then ending one event-loop pass lets work queued by importApps run
        // before the checks.
        clock->advance(0);
        testsupport::endEventLoopPass();
        // Exactly one critical alert with a single OK button must appear. No import may start, and
        // Work must still hold only App 0.
        QCOMPARE(alerts.alerts().size(), 1);
        QCOMPARE(alerts.alerts().first().messageText, QStringLiteral("Mavu App Import Service"));
        QCOMPARE(alerts.alerts().first().informativeText, alert);
        QCOMPARE(alerts.alerts().first().style, platform::AlertStyle::Critical);
        QCOMPARE(alerts.alerts().first().buttons, QStringList{"OK"});
        QVERIFY(!document->importInProgress());
        QCOMPARE(titlesInWork(), QStringList{"App 0"});
    }

    void importIntoTheCurrentCategory()
    {
        testsupport::AlertResponder alerts;
        services->importApps({writeFile(QStringLiteral("tool.desktop"),
                                        "[Desktop Entry]\nType=Application\nName=Tool\nExec=true\n")});
        clock->advance(0);
        testsupport::endEventLoopPass();
        // The import runs for real, so the test waits up to 20 seconds of wall time for it to
        // finish.
        QTRY_VERIFY_WITH_TIMEOUT(!document->importInProgress(), 20000);
        QCOMPARE(titlesInWork(), QStringList({"App 0", "Tool"}));
        QVERIFY(alerts.alerts().isEmpty());

        // Nothing to import: nothing happens.
        services->importApps({});
        clock->advance(0);
        testsupport::endEventLoopPass();
        QVERIFY(!document->importInProgress());
        QVERIFY(alerts.alerts().isEmpty());
    }

    // The collection's window exists but is never shown. The provider must ask for the windows to
    // be shown at once and start the import only after a second of clock time.
    void hiddenWindowsComeBackAndTheImportFollowsASecondLater()
    {
        testsupport::AlertResponder alerts;
        int shown = 0;
        shell::RequestHost host;
        host.collection = [this]() -> ViewController* { return vc.get(); };
        host.justLaunched = [] { return false; };
        host.showCollectionWindows = [&shown] { ++shown; };
        // A second provider with its own host shares the gate made in init.
        shell::ServicesProvider provider(host, *gate);
        MainWindow window; // never shown
        // Putting the view inside the unshown window makes theWindow() return it.
        vc->view()->setParent(&window);
        QCOMPARE(vc->theWindow(), &window);

        provider.importApps({writeFile(QStringLiteral("tool.desktop"),
                                       "[Desktop Entry]\nType=Application\nName=Tool\nExec=true\n")});
        QCOMPARE(shown, 1);
        // At 0.9 seconds the import has not started. Only after the next 0.2 seconds, 1.1 in all,
        // does it begin.
        clock->advance(0.9);
        QVERIFY(!document->importInProgress());
        clock->advance(0.2);
        testsupport::endEventLoopPass();
        QTRY_VERIFY_WITH_TIMEOUT(!document->importInProgress(), 20000);
        QCOMPARE(titlesInWork(), QStringList({"App 0", "Tool"}));
        // The view is detached before the window goes out of scope, because a widget's destructor
        // deletes its children, and that would include the controller's view.
        vc->view()->setParent(nullptr);
    }

    // An import is marked as already running. The refusal then comes from the collection as a
    // toast, not as an alert.
    void importWhileImportingIsRefusedByTheCollection()
    {
        testsupport::AlertResponder alerts;
        document->setImportInProgress(true);
        services->importApps({writeFile(QStringLiteral("tool.desktop"),
                                        "[Desktop Entry]\nType=Application\nName=Tool\nExec=true\n")});
        clock->advance(0);
        testsupport::endEventLoopPass();
        QVERIFY(alerts.alerts().isEmpty());
        QCOMPARE(platform::Toasts::shared().messages().size(), 1);
        QCOMPARE(platform::Toasts::shared().messages().first()->text(),
                 QStringLiteral("Mavu is importing apps, you cannot modify the collection while this process is underway."));
        // The flag is cleared again so cleanup finds no import in progress.
        document->setImportInProgress(false);
        QCOMPARE(titlesInWork(), QStringList{"App 0"});
    }

    // The keywords html, md, missing, program and folder are replaced in the test by file URLs in
    // the temporary folder. Every other text is passed as written.
    void openURL_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://example.org/page" << true;
        QTest::newRow("http") << "http://example.org" << true;
        QTest::newRow("HTML document") << "html" << true;
        QTest::newRow("Markdown document") << "md" << true;
        QTest::newRow("missing document") << "missing" << false;
        QTest::newRow("program") << "program" << false;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("data") << "data:text/html,<b>x</b>" << false;
        QTest::newRow("other scheme") << "ftp://example.org/" << false;
        QTest::newRow("upper-case scheme") << "HTTPS://example.org/" << false;
        QTest::newRow("no host") << "https:///x" << false;
        QTest::newRow("leading space") << " https://example.org/" << false;
        QTest::newRow("no scheme") << "example.org" << false;
        QTest::newRow("empty") << "" << false;
    }

    void openURL()
    {
        QFETCH(QString, text);
        QFETCH(bool, opens);
        // Only the HTML and Markdown files should open. A missing file, a binary file named
        // run.bin and the folder itself are refused.
        if (text == QLatin1String("html"))
            text = writeFile(QStringLiteral("page.html"), "<!doctype html><p>x</p>").toString(QUrl::FullyEncoded);
        else if (text == QLatin1String("md"))
            text = writeFile(QStringLiteral("notes.md"), "# Notes\n").toString(QUrl::FullyEncoded);
        else if (text == QLatin1String("missing"))
            text = QUrl::fromLocalFile(folder->filePath(QStringLiteral("gone.html"))).toString(QUrl::FullyEncoded);
        else if (text == QLatin1String("program"))
            text = writeFile(QStringLiteral("run.bin"), QByteArray("\x7f" "ELF\x02\x01\x01", 7) + QByteArray(64, '\0'))
                       .toString(QUrl::FullyEncoded);
        else if (text == QLatin1String("folder"))
            text = QUrl::fromLocalFile(folder->path()).toString(QUrl::FullyEncoded);
        services->openURL(text);
        testsupport::endEventLoopPass();
        // An opened address is logged as "open " followed by the URL's string form. A refused one
        // leaves the log empty.
        QCOMPARE(road.log, opens ? QStringList{QStringLiteral("open ") + QUrl(text).toString()} : QStringList{});
        // Each opened address hides the collection windows exactly once. A refused one hides
        // nothing.
        QCOMPARE(hidden, opens ? 1 : 0);
    }

    // Publishes the provider on the session bus under a test service name and sends OpenURL as a
    // real bus call. The test is skipped when no session bus is reachable.
    void callsArriveOverTheSessionBus()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            QSKIP("no session bus");
        const QString name = QStringLiteral("io.brelmot.mavu.ServicesTest");
        QVERIFY(bus.registerService(name));
        QObject published;
        new shell::ServicesAdaptor(&published, services.get());
        QVERIFY(bus.registerObject(QStringLiteral("/io/brelmot/mavu"), &published, QDBusConnection::ExportAdaptors));

        QDBusMessage call = QDBusMessage::createMethodCall(name, QStringLiteral("/io/brelmot/mavu"),
                                                           QStringLiteral("io.brelmot.mavu.Services"),
                                                           QStringLiteral("OpenURL"));
        call << QStringLiteral("https://example.org/");
        // BlockWithGui runs an event loop while waiting. The provider lives in this same process,
        // so that loop is what lets it receive and answer the call within the 5 second timeout.
        const QDBusMessage reply = bus.call(call, QDBus::BlockWithGui, 5000);
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        // QTRY_COMPARE retries, because the open may be recorded only after the reply has been
        // received.
        QTRY_COMPARE(road.log, QStringList{"open https://example.org/"});

        // The object and name are unregistered so a later run can register them again.
        bus.unregisterObject(QStringLiteral("/io/brelmot/mavu"));
        bus.unregisterService(name);
    }
};

MAVU_TEST_MAIN(TestServices)
#include "tst_services.moc"
