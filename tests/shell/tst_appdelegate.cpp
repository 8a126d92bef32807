// The application delegate: what opens at start, hiding the collection windows together and the
// option actions.
#include "kit/CenterTitleButton.h"
#include "kit/Constants.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "model/CollectionModel.h"
#include "model/DocController.h"
#include "model/Document.h"
#include "platform/core/Application.h"
#include "platform/core/Bundle.h"
#include "platform/core/Folders.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/menu/Menu.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/window/Window.h"
#include "shell/AppDelegate.h"
#include "shell/MainMenu.h"

#include "AlertResponder.h"
#include "MenuRoad.h"
#include "TestSupport.h"
#include "TestMain.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Saves an empty context of the shared collection model at the path. The ".mavuxmllibrary" ending
// picks the XML store; any other ending picks SQLite. The path is returned so callers can hand it
// straight to QUrl::fromLocalFile.
QString makeCollection(const QString& path)
{
    platform::ManagedObjectContext c(CollectionModel::shared());
    c.saveAs(path, path.endsWith(QLatin1String(".mavuxmllibrary")) ? platform::StoreType::Xml : platform::StoreType::Sqlite);
    return path;
}

// A file of the folder: a collection by its extension, any other file empty; a name starting
// with "!" is made and then deleted.
QUrl makeFile(const QTemporaryDir& dir, QString name)
{
    // The "!" is stripped before the path is built, so "!Gone.mavulibrary" returns a URL to
    // Gone.mavulibrary, a file that is created and then removed.
    const bool deleted = name.startsWith(QLatin1Char('!'));
    if (deleted)
        name.remove(0, 1);
    const QString path = dir.filePath(name);
    // Makes the parent folders for names with a folder part, such as "x.mavulibrary/notes.md".
    QDir().mkpath(QFileInfo(path).path());
    // Both ".mavulibrary" and ".mavuxmllibrary" end with "library", so either becomes a real
    // collection; "x.mavulibrary/notes.md" does not, so it becomes an empty file.
    if (name.endsWith(QLatin1String("library"))) {
        makeCollection(path);
    } else {
        QFile file(path);
        // Opening for writing creates the empty file; QFile closes it when it goes out of scope.
        file.open(QIODevice::WriteOnly);
    }
    if (deleted)
        QFile::remove(path);
    return QUrl::fromLocalFile(path);
}

} // namespace

class TestAppDelegate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function. It clears the recent documents, the current collection,
    // ScrollingDock and the autosave folder, so what one test leaves behind cannot decide what
    // another opens at launch.
    void init()
    {
        auto& defaults = platform::UserDefaults::standard();
        defaults.remove(platform::DocumentController::RecentDocumentsKey);
        defaults.remove(CollectionCurrentKey());
        defaults.remove(QStringLiteral("ScrollingDock"));
        QDir(platform::Folders::stateHome() + QStringLiteral("/io.brelmot.mavu/Autosaves")).removeRecursively();
    }

    void theDelegateMakesTheDocumentController()
    {
        AppDelegate delegate;
        QCOMPARE(platform::Application::shared()->delegate(), &delegate);
        QCOMPARE(platform::DocumentController::shared(), delegate.documentController());
        QCOMPARE(platform::Application::shared()->documentController(), delegate.documentController());
    }

    // Each row turns off the sources above it, giving their order of precedence. For example, "the
    // current collection" has recent false and current true, so Current.mavulibrary opens even
    // though an autosave also exists.
    void reopenDecision_data()
    {
        QTest::addColumn<bool>("recent");
        QTest::addColumn<bool>("current");
        QTest::addColumn<bool>("autosaved");
        QTest::addColumn<QString>("opened");
        QTest::newRow("most recent collection") << true << true << true << "Recent.mavulibrary";
        QTest::newRow("the current collection") << false << true << true << "Current.mavulibrary";
        QTest::newRow("the autosaved untitled one") << false << false << true << "Untitled Mavu Collection";
        QTest::newRow("a new untitled one") << false << false << false << "Untitled Mavu Collection";
    }

    void reopenDecision()
    {
        QFETCH(bool, recent);
        QFETCH(bool, current);
        QFETCH(bool, autosaved);
        QFETCH(QString, opened);
        // The virtual clock moves only through advance, so the timed hiding and showing below
        // happen at the moments the test chooses.
        testsupport::VirtualClock clock;
        QTemporaryDir dir;
        if (autosaved) {
            // A separate controller makes the autosave and is destroyed at the end of the block.
            // An App object is inserted so the autosave has content, and the event loop pass lets
            // pending work run before autosaveNow.
            DocController earlier;
            auto* d = qobject_cast<Document*>(earlier.openUntitledDocumentAndDisplay(false, nullptr));
            d->managedObjectContext()->insertNew<App>();
            testsupport::endEventLoopPass();
            QVERIFY(d->autosaveNow());
        }
        // The current collection is stored before the delegate is constructed.
        if (current)
            platform::UserDefaults::standard().set(
                CollectionCurrentKey(), QUrl::fromLocalFile(makeCollection(dir.filePath(QStringLiteral("Current.mavulibrary")))));
        AppDelegate delegate;
        if (recent) {
            delegate.documentController()->noteNewRecentDocumentURL(
                QUrl::fromLocalFile(makeCollection(dir.filePath(QStringLiteral("Recent.mavulibrary")))));
            // A more recent file of another kind is passed over.
            QFile notes(dir.filePath(QStringLiteral("notes.md")));
            QVERIFY(notes.open(QIODevice::WriteOnly));
            notes.close();
            // notes.md is noted last, so it is the most recent entry, yet the launch must still
            // pick Recent.mavulibrary.
            delegate.documentController()->noteNewRecentDocumentURL(QUrl::fromLocalFile(notes.fileName()));
        }
        delegate.openAtLaunch();
        QCOMPARE(delegate.documentController()->documents().size(), 1);
        auto* d = qobject_cast<Document*>(delegate.documentController()->documents().first());
        QCOMPARE(d->displayName(), opened);
        QVERIFY(d->defaultWindow() && d->defaultWindow()->isVisible());
        // Only in the autosave row is the single App inserted earlier present, which shows that
        // the untitled document was restored rather than made new.
        if (autosaved && !recent && !current)
            QCOMPARE(d->managedObjectContext()->count(App::fetchRequest()), 1);

        // Asked again, the open windows are shown and nothing more opens.
        delegate.hideCollectionWindows();
        // One second is well past the staggered hiding, whose steps are 0.01 s and then 0.1 s
        // apart.
        clock.advance(1);
        QVERIFY(!d->defaultWindow()->isVisible());
        delegate.openAtLaunch();
        QVERIFY(d->defaultWindow()->isVisible());
        QCOMPARE(delegate.documentController()->documents().size(), 1);
    }

    // Recent documents (most recent first) and "CollectionCurrent": collections are known by
    // their extension only, and vanished files are passed over.
    void reopenDecisionPassesOverWhatIsNoCollection_data()
    {
        QTest::addColumn<QStringList>("recent");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("untitled");
        QTest::addColumn<QString>("opened");
        QTest::newRow("a Markdown file first, then an XML collection")
            << QStringList{"notes.md", "Lib.mavuxmllibrary", "Old.mavulibrary"} << QString() << false << "Lib.mavuxmllibrary";
        QTest::newRow("a Markdown file in a folder named like a collection")
            << QStringList{"x.mavulibrary/notes.md"} << QString() << true << QString();
        QTest::newRow("a deleted collection, then the current one")
            << QStringList{"!Gone.mavulibrary"} << "Current.mavulibrary" << false << "Current.mavulibrary";
        QTest::newRow("the current collection deleted") << QStringList() << "!Gone.mavulibrary" << true << QString();
        QTest::newRow("the current file no collection") << QStringList() << "page.md" << true << QString();
        QTest::newRow("nothing") << QStringList() << QString() << true << QString();
    }

    void reopenDecisionPassesOverWhatIsNoCollection()
    {
        QFETCH(QStringList, recent);
        QFETCH(QString, current);
        QFETCH(bool, untitled);
        QFETCH(QString, opened);
        testsupport::VirtualClock clock;
        QTemporaryDir dir;
        AppDelegate delegate;
        // Walking the list backwards notes the last entry first, so the first entry of each row
        // ends up as the most recent.
        for (auto it = recent.crbegin(); it != recent.crend(); ++it)
            delegate.documentController()->noteNewRecentDocumentURL(makeFile(dir, *it));
        if (!current.isEmpty())
            platform::UserDefaults::standard().set(CollectionCurrentKey(), makeFile(dir, current));
        // In every row, untitled is true exactly when opened is empty, that is, when no document
        // was opened.
        QCOMPARE(delegate.applicationShouldOpenUntitledFile(), untitled);
        const auto documents = delegate.documentController()->documents();
        QCOMPARE(documents.size(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty())
            QCOMPARE(QFileInfo(documents.first()->fileURL().toLocalFile()).fileName(), opened);
        // Closing the opened documents keeps them from showing up in the next row.
        for (auto* d : documents)
            d->close();
    }

    // Only a missing value becomes true. A stored value of any type is kept as it is, and the type
    // check at the end also catches qint64(0) being turned into the bool false.
    void showNamesIsWrittenOnlyWhenMissing_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("after");
        QTest::newRow("missing") << QVariant() << QVariant(true);
        QTest::newRow("false") << QVariant(false) << QVariant(false);
        QTest::newRow("a number") << QVariant(qint64(0)) << QVariant(qint64(0));
        QTest::newRow("a text") << QVariant(QStringLiteral("no")) << QVariant(QStringLiteral("no"));
    }

    void showNamesIsWrittenOnlyWhenMissing()
    {
        QFETCH(QVariant, stored);
        QFETCH(QVariant, after);
        auto& defaults = platform::UserDefaults::standard();
        defaults.remove(QStringLiteral("ShowNames"));
        if (stored.isValid())
            defaults.set(QStringLiteral("ShowNames"), stored);
        AppDelegate delegate;
        delegate.applicationWillFinishLaunching();
        const QVariant value = defaults.object(QStringLiteral("ShowNames"));
        QCOMPARE(value.metaType(), after.metaType());
        QCOMPARE(value, after);
    }

    // Time is frozen at construction: at 9.9 s the delegate still counts as just launched, and at
    // exactly 10.0 s it no longer does.
    void justLaunchedLastsTenSeconds()
    {
        testsupport::VirtualClock clock;
        AppDelegate delegate;
        clock.advance(9.9);
        QVERIFY(delegate.justLaunched());
        clock.advance(0.1);
        QVERIFY(!delegate.justLaunched());
    }

    void aLaterLaunchOpensItsFilesOrShowsTheWindows()
    {
        testsupport::VirtualClock clock;
        QTemporaryDir dir;
        AppDelegate delegate;
        const QUrl first = QUrl::fromLocalFile(makeCollection(dir.filePath(QStringLiteral("First.mavulibrary"))));
        // The https URL is no local file, so only the first collection opens.
        delegate.openLaunchURLs({first, QUrl(QStringLiteral("https://example.org/x.mavulibrary"))});
        QCOMPARE(delegate.documentController()->documents().size(), 1);
        auto* d = qobject_cast<Document*>(delegate.documentController()->documents().first());
        QCOMPARE(d->fileURL(), first);

        // A launch without files after "Hide" brings the same windows back.
        delegate.hideCollectionWindows();
        clock.advance(1);
        QVERIFY(!d->defaultWindow()->isVisible());
        // An empty URL list after a hide opens nothing new and shows the hidden windows again.
        delegate.openLaunchURLs({});
        clock.advance(1);
        QVERIFY(d->defaultWindow()->isVisible());
        QCOMPARE(delegate.documentController()->documents().size(), 1);

        // A second file opens beside it.
        delegate.openLaunchURLs({QUrl::fromLocalFile(makeCollection(dir.filePath(QStringLiteral("Second.mavulibrary"))))});
        QCOMPARE(delegate.documentController()->documents().size(), 2);
    }

    // The task bar and the window switcher show the program's icon for each of its windows.
    void everyWindowShowsTheProgramsIcon()
    {
        QTemporaryDir dir;
        testsupport::VirtualClock clock;
        AppDelegate delegate;
        delegate.applicationWillFinishLaunching();
        delegate.openLaunchURLs(
            { QUrl::fromLocalFile(makeCollection(dir.filePath(QStringLiteral("Icons.mavulibrary")))) });
        delegate.applicationDidFinishLaunching();
        clock.advance(0.5); // once the first window is on screen
        auto* d = qobject_cast<Document*>(delegate.documentController()->documents().value(0));
        QVERIFY(d && d->defaultWindow());
        const QImage expected
            = platform::Bundle::main().image(QStringLiteral("MavuIcon")).toIcon().pixmap(QSize(32, 32)).toImage();
        QVERIFY(!expected.isNull());
        // Drawn off the main thread, it comes a moment after.
        QTRY_COMPARE(d->defaultWindow()->windowIcon().pixmap(QSize(32, 32)).toImage(), expected);
    }

    // Each new window is prepended, so index 0 is the last opened and front-most, and index 2 the
    // back-most.
    void hidingGoesBackMostFirstOneTenthApart()
    {
        testsupport::VirtualClock clock;
        AppDelegate delegate;
        QString error;
        QList<platform::Window*> windows;
        for (int i = 0; i < 3; ++i) {
            auto* d = qobject_cast<Document*>(delegate.documentController()->openUntitledDocumentAndDisplay(true, &error));
            windows.prepend(d->defaultWindow()); // front-most first
        }
        delegate.hideCollectionWindows();
        // Hiding starts with the back-most window (index 2) after the current pass, then hides one
        // more window every 0.1 s.
        QVERIFY(windows.at(2)->isVisible()); // the first goes after this pass
        clock.advance(0.01);
        QVERIFY(!windows.at(2)->isVisible());
        QVERIFY(windows.at(1)->isVisible());
        clock.advance(0.1);
        QVERIFY(!windows.at(1)->isVisible());
        QVERIFY(windows.at(0)->isVisible());
        clock.advance(0.1);
        QVERIFY(!windows.at(0)->isVisible());
        QVERIFY(delegate.collectionWindowsHidden());
        // Showing brings all three windows back within 0.3 s and makes the front-most window key.
        delegate.showCollectionWindows();
        clock.advance(0.3);
        for (auto* w : windows)
            QVERIFY(w->isVisible());
        QCOMPARE(platform::Application::shared()->keyWindow(), windows.at(0));

        // Not while a version browser is open.
        Utility::shared().setBrowsingVersions(true);
        // While version browsing is on, the hide request leaves the windows on screen even after a
        // full second.
        delegate.hideCollectionWindows();
        clock.advance(1);
        QVERIFY(windows.at(0)->isVisible());
        Utility::shared().setBrowsingVersions(false);
    }

    // View > Enable Dock Mode chosen in a browser window, while the collection windows are put
    // away behind it: the front collection window comes back in dock mode, for the person to see.
    void dockModeChosenInABrowserShowsTheCollection()
    {
        testsupport::VirtualClock clock;
        AppDelegate delegate;
        // Building the menu gives the browser window's menu bar the View > Enable Dock Mode entry.
        shell::buildMainMenu(platform::Application::shared()->mainMenu());
        QString error;
        auto* d = qobject_cast<Document*>(delegate.documentController()->openUntitledDocumentAndDisplay(true, &error));
        QVERIFY(d);
        platform::Window* collection = d->defaultWindow();
        delegate.hideCollectionWindows(); // as a browser coming up does
        clock.advance(0.5);
        QVERIFY(!collection->isVisible());
        platform::Window browser; // the browser window in front, with the program's menu bar
        browser.setTitle(QStringLiteral("Browser"));
        browser.makeKeyAndOrderFront();
        QVERIFY(testsupport::chooseInMenuBar(&browser, {QStringLiteral("View"), QStringLiteral("Enable Dock Mode")}));
        clock.advance(1);
        QVERIFY(Utility::shared().isDockMode());
        QVERIFY(collection->isVisible());
        QVERIFY(!delegate.collectionWindowsHidden());
        QCOMPARE(platform::Application::shared()->keyWindow(), collection);
        d->close();
    }

    // The menu item and the centre title button both toggle dock mode, while any other sender
    // leaves it unchanged; all three rows post one notification.
    void scrollingDockUpdated_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<bool>("toggles");
        QTest::newRow("menu item") << "menu" << true;
        QTest::newRow("centre title button") << "button" << true;
        QTest::newRow("other") << "other" << false;
    }

    void scrollingDockUpdated()
    {
        QFETCH(QString, sender);
        QFETCH(bool, toggles);
        AppDelegate delegate;
        platform::MenuItem item;
        CenterTitleButton button;
        QObject other;
        QObject* from = sender == QStringLiteral("menu") ? static_cast<QObject*>(&item)
            : sender == QStringLiteral("button")           ? static_cast<QObject*>(&button)
                                                           : &other;
        QList<QVariant> options;
        QObject context;
        // The observer is registered with the local context object and records the option carried
        // by each PreferencesUpdatedNotification.
        platform::NotificationCenter::defaultCenter().addObserver(
            &context, PreferencesUpdatedNotification(), nullptr,
            [&](const platform::Notification& n) { options << n.userInfo.value(PreferencesOptionKey()); });
        delegate.scrollingDockUpdated(from);
        QCOMPARE(Utility::shared().isDockMode(), toggles);
        // In every row exactly one notification arrives, and it names the scrollingDock option.
        QCOMPARE(options, QList<QVariant>{QVariant::fromValue(PreferencesOptions::scrollingDock)});

        // With version browsing on, a second call posts nothing, so the count stays at one.
        Utility::shared().setBrowsingVersions(true);
        delegate.scrollingDockUpdated(from);
        QCOMPARE(options.size(), 1);
        Utility::shared().setBrowsingVersions(false);
    }
};

MAVU_TEST_MAIN(TestAppDelegate)
#include "tst_appdelegate.moc"
