// The application delegate's option actions (what each writes and announces), the validation
// of the menu items it carries, and the Zoom submenu's alternates.
#include "collection/ViewController.h"
#include "kit/Constants.h"
#include "kit/Utility.h"
#include "model/DocController.h"
#include "model/Document.h"
#include "model/MainWindow.h"
#include "platform/core/Application.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/menu/Menu.h"
#include "shell/AppDelegate.h"
#include "shell/MainMenu.h"

#include "TestMain.h"
#include "TestSupport.h"

#include "collection/TouchBarButton.h"

#include <QtTest>

using platform::MenuItem;

namespace {

using testsupport::defaults;

// An invalid QVariant removes the key instead of storing it, so a row can start with its option
// missing.
void store(const QString& key, const QVariant& value)
{
    if (value.isValid())
        defaults().set(key, value);
    else
        defaults().remove(key);
}

} // namespace

// Each test builds its own AppDelegate. m_posts collects what the notification center delivers
// while listen's observers are in place.
class TestOptionActions : public QObject {
    Q_OBJECT

    QStringList m_posts; // "PreferencesUpdated:<option>" or the notification's name

    // Registers three observers under context: one for preferences updates, logged with the
    // option's raw number, and one for each of the two browser notifications, logged by name.
    void listen(QObject* context)
    {
        auto& center = platform::NotificationCenter::defaultCenter();
        center.addObserver(context, PreferencesUpdatedNotification(), nullptr, [this](const platform::Notification& n) {
            // The option comes from userInfo under PreferencesOptionKey. Any other type, or no
            // value, is logged as untyped, so a row that expects a number fails.
            const QVariant option = n.userInfo.value(PreferencesOptionKey());
            // Only the typed option counts.
            m_posts << (option.metaType() == QMetaType::fromType<PreferencesOptions>()
                            ? QStringLiteral("PreferencesUpdated:%1").arg(rawValue(option.value<PreferencesOptions>()))
                            : QStringLiteral("PreferencesUpdated:untyped"));
        });
        for (const QString& name : {FloatOnTopValueChangedNotification(), TitleBarVisibilityValueChangedNotification()})
            center.addObserver(context, name, nullptr, [this](const platform::Notification& n) { m_posts << n.name; });
    }

private Q_SLOTS:
    // Clears browsing versions and every default the tests write, so each row starts with these
    // options missing.
    void cleanup()
    {
        Utility::shared().setBrowsingVersions(false);
        for (const char* key : {"ScrollingDock", "ShowNames", "AppTheme", "BrowserFloatOnTop", "BrowserTitleBarHidden"})
            defaults().remove(QString::fromLatin1(key));
    }

    // sender selects a MenuItem, a TouchBarButton or a plain QObject, and an empty key means no
    // default is checked. For example, the first row starts with ScrollingDock missing and a menu
    // sender, and ends with true and one PreferencesUpdated:4 post. The float-on-top and title-bar
    // rows post nothing at once and their own notification only after the delay. The "dock from
    // elsewhere" row leaves the key missing yet still posts.
    void actionsWriteTheOppositeAndAnnounce_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("before");
        QTest::addColumn<QVariant>("after");
        QTest::addColumn<QStringList>("posted"); // at once
        QTest::addColumn<QStringList>("later");  // 0.1 s later
        const QStringList none;
        QTest::newRow("dock from a menu, missing") << "scrollingDockUpdated" << "menu" << "ScrollingDock" << QVariant() << QVariant(true) << QStringList{"PreferencesUpdated:4"} << none;
        QTest::newRow("dock from a menu, true") << "scrollingDockUpdated" << "menu" << "ScrollingDock" << QVariant(true) << QVariant(false) << QStringList{"PreferencesUpdated:4"} << none;
        QTest::newRow("dock from a touch bar, a number") << "scrollingDockUpdated" << "touchbar" << "ScrollingDock" << QVariant(qint64(1)) << QVariant(true) << QStringList{"PreferencesUpdated:4"} << none;
        QTest::newRow("dock from elsewhere") << "scrollingDockUpdated" << "other" << "ScrollingDock" << QVariant() << QVariant() << QStringList{"PreferencesUpdated:4"} << none;
        QTest::newRow("names from a menu, missing") << "showNamesOptionUpdated" << "menu" << "ShowNames" << QVariant() << QVariant(false) << QStringList{"PreferencesUpdated:2"} << none;
        QTest::newRow("names from a menu, false") << "showNamesOptionUpdated" << "menu" << "ShowNames" << QVariant(false) << QVariant(true) << QStringList{"PreferencesUpdated:2"} << none;
        QTest::newRow("names from a menu, a text") << "showNamesOptionUpdated" << "menu" << "ShowNames" << QVariant(QStringLiteral("x")) << QVariant(false) << QStringList{"PreferencesUpdated:2"} << none;
        QTest::newRow("names from a switch") << "showNamesOptionUpdated" << "other" << "ShowNames" << QVariant(true) << QVariant(true) << QStringList{"PreferencesUpdated:2"} << none;
        QTest::newRow("theme") << "changeWindowTheme" << "menu" << "AppTheme" << QVariant() << QVariant(qint64(5)) << QStringList{"PreferencesUpdated:0"} << none;
        QTest::newRow("icon size") << "iconsSizeOptionUpdated" << "other" << "" << QVariant() << QVariant() << QStringList{"PreferencesUpdated:1"} << none;
        QTest::newRow("title") << "showTitleUpdated" << "other" << "" << QVariant() << QVariant() << QStringList{"PreferencesUpdated:3"} << none;
        QTest::newRow("status-bar menu") << "showStatusBarMenuUpdated" << "other" << "" << QVariant() << QVariant() << QStringList{"PreferencesUpdated:5"} << none;
        QTest::newRow("float on top from a touch bar, missing") << "notifyFloatOnTopValueChanged" << "touchbar" << "BrowserFloatOnTop" << QVariant() << QVariant(true) << none << QStringList{"FloatOnTopValueChanged"};
        QTest::newRow("float on top from a menu") << "notifyFloatOnTopValueChanged" << "menu" << "BrowserFloatOnTop" << QVariant() << QVariant() << none << QStringList{"FloatOnTopValueChanged"};
        QTest::newRow("title bar from a touch bar, true") << "notifyTitleBarVisibilityValueChanged" << "touchbar" << "BrowserTitleBarHidden" << QVariant(true) << QVariant(false) << none << QStringList{"TitleBarVisibilityValueChanged"};
    }

    void actionsWriteTheOppositeAndAnnounce()
    {
        QFETCH(QString, action);
        QFETCH(QString, sender);
        QFETCH(QString, key);
        QFETCH(QVariant, before);
        QFETCH(QVariant, after);
        QFETCH(QStringList, posted);
        QFETCH(QStringList, later);
        testsupport::VirtualClock clock;
        AppDelegate delegate;
        MenuItem item;
        item.setTag(5);
        TouchBarButton touchBar;
        QObject other;
        // Maps the row's sender text to the object handed to the action; any text other than
        // "menu" or "touchbar" gives the plain QObject.
        QObject* from = sender == QLatin1String("menu") ? static_cast<QObject*>(&item)
            : sender == QLatin1String("touchbar")        ? static_cast<QObject*>(&touchBar)
                                                         : &other;
        // The starting value is stored before the delegate is created to act, so the action reads
        // it as the row's "before".
        if (!key.isEmpty())
            store(key, before);
        QObject context;
        m_posts.clear();
        listen(&context);
        // The slot is invoked by name with the sender as its single QObject* argument. The call
        // returns false, and the test fails, if the delegate has no invokable of that name and
        // signature.
        QVERIFY(QMetaObject::invokeMethod(&delegate, action.toLatin1().constData(), Q_ARG(QObject*, from)));
        if (!key.isEmpty())
            QCOMPARE(defaults().object(key), after);
        QCOMPARE(m_posts, posted);
        // Advancing the virtual clock by 0.11 s lets the delayed posts fire, so m_posts must now
        // hold the immediate posts followed by the later ones.
        clock.advance(0.11);
        QCOMPARE(m_posts, posted + later);
    }

    void theDockActionDoesNothingWhileVersionsAreBrowsed()
    {
        AppDelegate delegate;
        MenuItem item;
        QObject context;
        m_posts.clear();
        listen(&context);
        // With versions being browsed, the dock action must neither write ScrollingDock nor post
        // anything, as the two checks below require.
        Utility::shared().setBrowsingVersions(true);
        delegate.scrollingDockUpdated(&item);
        QVERIFY(!defaults().contains(QStringLiteral("ScrollingDock")));
        QVERIFY(m_posts.isEmpty());
    }

    // An empty title means the item keeps "Before". The situation text selects the setup done in
    // validation, and rows with no action or an unrelated action expect the item to stay enabled.
    void validation_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("title"); // empty: unchanged
        QTest::addColumn<bool>("enabled");
        QTest::newRow("dock, no collection") << "scrollingDockUpdated" << "none" << "Enable Dock Mode" << false;
        QTest::newRow("dock, off") << "scrollingDockUpdated" << "collection" << "Enable Dock Mode" << true;
        QTest::newRow("dock, off, full screen") << "scrollingDockUpdated" << "fullscreen" << "Enable Dock Mode" << false;
        QTest::newRow("dock, on") << "scrollingDockUpdated" << "dock" << "Disable Dock Mode" << true;
        QTest::newRow("dock, on, docked") << "scrollingDockUpdated" << "docked" << "Disable Dock Mode" << false;
        QTest::newRow("names, missing") << "showNamesOptionUpdated" << "none" << "Hide Names" << true;
        QTest::newRow("names, off") << "showNamesOptionUpdated" << "namesOff" << "Show Names" << true;
        QTest::newRow("show/hide, active") << "toggleCollectionWindowsVisibility" << "collection" << "Hide Mavu" << true;
        QTest::newRow("show/hide, inactive") << "toggleCollectionWindowsVisibility" << "inactive" << "Show Mavu" << true;
        QTest::newRow("show/hide, hidden") << "toggleCollectionWindowsVisibility" << "hidden" << "Show Mavu" << true;
        QTest::newRow("abort, nothing running") << "abortLaunch" << "collection" << "" << false;
        QTest::newRow("abort, launching") << "abortLaunch" << "launching" << "" << true;
        QTest::newRow("no action") << "" << "none" << "" << true;
        QTest::newRow("other action") << "zoomIn" << "none" << "" << true;
        QTest::newRow("while versions are browsed") << "showNamesOptionUpdated" << "versions" << "" << false;
    }

    void validation()
    {
        QFETCH(QString, action);
        QFETCH(QString, situation);
        QFETCH(QString, title);
        QFETCH(bool, enabled);
        testsupport::VirtualClock clock;
        AppDelegate delegate;
        // Only the "inactive" situation makes the probe report the application as not active,
        // which turns the show/hide title to "Show Mavu".
        bool active = situation != QLatin1String("inactive");
        delegate.setActiveApplicationProbe([&active] { return active; });
        Document* document = nullptr;
        // A collection is opened for every situation but none, namesOff and versions, so front
        // below is null for those three.
        if (situation != QLatin1String("none") && situation != QLatin1String("namesOff") && situation != QLatin1String("versions")) {
            document = qobject_cast<Document*>(delegate.documentController()->openUntitledDocumentAndDisplay(true, nullptr));
            QVERIFY(document && qobject_cast<ViewController*>(delegate.collection()));
        }
        auto* front = qobject_cast<ViewController*>(delegate.collection());
        if (situation == QLatin1String("dock") || situation == QLatin1String("docked"))
            defaults().set(QStringLiteral("ScrollingDock"), true);
        // Only reached for "docked", which opens a document above, so document is not null here.
        if (situation == QLatin1String("docked"))
            document->setDocked(DocumentDocked::bottom);
        if (situation == QLatin1String("fullscreen"))
            front->theWindow()->setFullscreenFlag(true);
        if (situation == QLatin1String("namesOff"))
            defaults().set(QStringLiteral("ShowNames"), false);
        if (situation == QLatin1String("hidden")) {
            delegate.hideCollectionWindows();
            // Hiding is followed by one second of virtual time, so anything the hiding schedules
            // has run before validation.
            clock.advance(1);
        }
        if (situation == QLatin1String("launching"))
            front->setLaunchInProgress(true);
        if (situation == QLatin1String("versions"))
            Utility::shared().setBrowsingVersions(true);
        MenuItem item(QStringLiteral("Before"), action);
        // validateMenuItem both returns whether the item is enabled and may retitle it, and both
        // results are compared.
        QCOMPARE(delegate.validateMenuItem(&item), enabled);
        QCOMPARE(item.title(), title.isEmpty() ? QStringLiteral("Before") : title);
        // The launch flag, full-screen flag and docking are reset before the document is closed,
        // so the next row starts from a plain collection.
        if (front)
            front->setLaunchInProgress(false);
        if (document) {
            front->theWindow()->setFullscreenFlag(false);
            document->setDocked(DocumentDocked::none);
            document->close();
        }
    }

    void validationNeverMarksADocumentChanged()
    {
        testsupport::VirtualClock clock;
        AppDelegate delegate;
        auto* document = qobject_cast<Document*>(delegate.documentController()->openUntitledDocumentAndDisplay(true, nullptr));
        defaults().set(QStringLiteral("ScrollingDock"), true);
        // The clock is advanced after ScrollingDock is set, so the edited state is read only after
        // whatever that change schedules has run.
        clock.advance(1);
        const bool editedBefore = document->isDocumentEdited();
        MenuItem item(QString(), QStringLiteral("scrollingDockUpdated"));
        delegate.validateMenuItem(&item);
        // The event loop pass ends before the edited flag is read again, so changes that
        // validation queues would show in the comparison.
        testsupport::endEventLoopPass();
        QCOMPARE(document->isDocumentEdited(), editedBefore);
        document->close();
    }

    void theZoomSubmenuHidesItsAlternatesWhileOpen()
    {
        platform::Menu* mainMenu = platform::Application::shared()->mainMenu();
        // The main menu is built here because this test case has no initTestCase that builds it.
        shell::buildMainMenu(mainMenu);
        AppDelegate delegate;
        delegate.applicationDidFinishLaunching();
        testsupport::endEventLoopPass(); // the menus' hooks
        platform::Menu* zoom = mainMenu->itemWithTitle(QStringLiteral("View"))->submenu()->itemWithTitle(QStringLiteral("Zoom"))->submenu();
        auto hidden = [zoom] {
            QList<bool> out;
            for (MenuItem* item : zoom->items())
                out << item->isHidden();
            return out;
        };
        QCOMPARE(hidden(), (QList<bool>{false, false, false, false}));
        // While the submenu is open, its third item is hidden, and closing the submenu shows it
        // again.
        zoom->notifyWillOpen();
        QCOMPARE(hidden(), (QList<bool>{false, false, true, false}));
        zoom->notifyDidClose();
        QCOMPARE(hidden(), (QList<bool>{false, false, false, false}));
        // Other menus are left alone.
        platform::Menu other(QStringLiteral("Zoom In"));
        // A separate menu titled "Zoom In" with an item tagged 2 is passed to menuWillOpen
        // directly, and that item must stay visible.
        other.addItem(QStringLiteral("x"))->setTag(2);
        delegate.menuWillOpen(&other);
        QVERIFY(!other.itemAt(0)->isHidden());
    }
};

MAVU_TEST_MAIN(TestOptionActions)
#include "tst_optionactions.moc"
