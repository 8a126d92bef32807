// The collection document: its close confirmation, its menu items, the window while a version
// browser is open, the remembered current collection and the edited indicator.
#include "collection/CollectionPanels.h"
#include "collection/ViewController.h"
#include "kit/Constants.h"
#include "kit/StyledView.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "model/Bookkeeping.h"
#include "model/CollectionModel.h"
#include "model/DocController.h"
#include "model/Document.h"
#include "model/MainWindow.h"
#include "platform/window/TitleBar.h"
#include "platform/window/Animator.h"
#include "kit/CenterTitleButton.h"
#include "platform/core/Application.h"
#include "platform/document/UndoManager.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/menu/Menu.h"
#include "platform/core/NotificationCenter.h"
#include "platform/menu/StatusItem.h"
#include "platform/core/UserDefaults.h"
#include "platform/window/Window.h"
#include "shell/AppDelegate.h"
#include "shell/MainMenu.h"

#include "AlertResponder.h"
#include "MenuRoad.h"
#include "TestSupport.h"
#include "TestMain.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

using platform::Alert;
using platform::Window;

namespace {

// Builds a store file in the temporary directory holding one App titled "One" and returns its
// path. The context is local, so only the file outlives the call. The caller's name sets the
// extension, which the collection name later strips.
QString makeCollection(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    // The reread in bookkeepingIsSavedWithoutUndo opens files through this same shared model.
    platform::ManagedObjectContext c(CollectionModel::shared());
    c.insertNew<App>()->setTitle(QStringLiteral("One"));
    c.saveAs(path, platform::StoreType::Sqlite);
    return path;
}

// Opens the file through the controller and displays it (the true argument). The completion
// handler writes result by reference, so the returned pointer is non-null only if the handler ran
// before the call returned. Tests guard against null with QVERIFY.
Document* openShown(DocController& controller, const QString& path)
{
    Document* result = nullptr;
    controller.openDocumentWithContentsOfURL(QUrl::fromLocalFile(path), true,
                                             [&](platform::Document* d, bool, const QString&) {
                                                 // qobject_cast yields null for a document that is
                                                 // not this program's Document; the flag and error
                                                 // text are ignored.
                                                 result = qobject_cast<Document*>(d);
                                             });
    return result;
}

} // namespace

// Each private slot is one Qt Test case, and each *_data slot supplies the rows for the slot of
// the same name without the suffix.
class TestCollectionDocument : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs cleanup after every test function. The version-browsing flag and the
    // ScrollingDock default live on objects that outlive a single test, so they are reset here.
    void cleanup()
    {
        Utility::shared().setBrowsingVersions(false);
        platform::UserDefaults::standard().remove(QStringLiteral("ScrollingDock"));
    }

    // The buttons are Hide, Close and Cancel, in that order (checked below). reply is the value
    // the handler of canCloseDocument receives; hidden is whether both collection windows end up
    // invisible.
    void closeConfirmation_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("reply");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("Hide") << int(Alert::FirstButtonReturn) << false << true;
        QTest::newRow("Close") << int(Alert::SecondButtonReturn) << true << false;
        QTest::newRow("Cancel") << int(Alert::ThirdButtonReturn) << false << false;
    }

    void closeConfirmation()
    {
        QFETCH(int, answer);
        QFETCH(bool, reply);
        QFETCH(bool, hidden);
        // Time in this test moves by clock.advance, so the 0.5 s step below decides what has
        // happened by the time visibility is checked.
        testsupport::VirtualClock clock;
        // Answers every alert with this row's button and records each one in alerts().
        testsupport::AlertResponder answers(answer);
        AppDelegate delegate;
        QTemporaryDir dir;
        Document* a = openShown(*delegate.documentController(), makeCollection(dir, QStringLiteral("Work.mavulibrary")));
        Document* b = openShown(*delegate.documentController(), makeCollection(dir, QStringLiteral("Home.mavulibrary")));
        QVERIFY(a && b);

        std::optional<bool> got;
        a->canCloseDocument([&](bool ok) { got = ok; });
        // Only Close gives true; Hide gives false even though it hides the windows, so the
        // document stays open.
        QCOMPARE(got, std::optional<bool>(reply)); // every answer replies: nothing waits
        QCOMPARE(answers.alerts().size(), 1);
        const platform::AlertRecord record = answers.alerts().first();
        // The name comes from "Work.mavulibrary" with its extension removed, as collectionName
        // checks.
        QCOMPARE(record.messageText, QStringLiteral("Do you want to close the collection Work?"));
        QCOMPARE(record.informativeText,
                 QStringLiteral("The last recent collection will reopen automatically when you start Mavu again, "
                                "press its hot key or return to Mavu."));
        QCOMPARE(record.buttons, (QStringList{QStringLiteral("Hide"), QStringLiteral("Close"), QStringLiteral("Cancel")}));
        QCOMPARE(record.style, platform::AlertStyle::Critical);
        QVERIFY(!record.hasIcon);
        QVERIFY(!record.hasAccessoryView);

        // Visibility is only read after half a second of virtual time has passed.
        clock.advance(0.5);
        // With Hide, both a's and b's windows go, not only the one whose document was asked.
        QCOMPARE(!a->defaultWindow()->isVisible() && !b->defaultWindow()->isVisible(), hidden);
        QCOMPARE(delegate.collectionWindowsHidden(), hidden);
        QCOMPARE(delegate.documentController()->documents().size(), 2); // asking never closes
        // Closes both documents directly, without the question, before the delegate goes out of
        // scope.
        a->close();
        b->close();
    }

    // Every alert answers Cancel. closeAllDocuments reports false after a single alert, so the
    // second collection is never asked.
    void closeAllStopsAtTheFirstNo()
    {
        testsupport::VirtualClock clock;
        testsupport::AlertResponder answers(Alert::ThirdButtonReturn);
        AppDelegate delegate;
        QTemporaryDir dir;
        openShown(*delegate.documentController(), makeCollection(dir, QStringLiteral("A.mavulibrary")));
        openShown(*delegate.documentController(), makeCollection(dir, QStringLiteral("B.mavulibrary")));
        std::optional<bool> allClosed;
        delegate.documentController()->closeAllDocuments([&](bool ok) { allClosed = ok; });
        QCOMPARE(allClosed, std::optional<bool>(false));
        QCOMPARE(answers.alerts().size(), 1);
    }

    void closingACollectionRemovesTheStatusItem()
    {
        AppDelegate delegate;
        QTemporaryDir dir;
        Document* d = openShown(*delegate.documentController(), makeCollection(dir, QStringLiteral("S.mavulibrary")));
        QVERIFY(d);
        // Puts a status item and a status menu into the collectionpanels globals so the close can
        // be seen clearing them.
        QPointer<platform::StatusItem> item = platform::StatusBar::system().addStatusItem();
        collectionpanels::statusBarItem() = item;
        collectionpanels::statusBarMenu() = new platform::Menu(QStringLiteral("Status"));
        d->close();
        // The item leaves the system status bar and its global pointer at once.
        QVERIFY(!platform::StatusBar::system().statusItems().contains(item.data()));
        QVERIFY(!collectionpanels::statusBarItem());
        // The menu pointer is checked only after one event-loop pass has run.
        testsupport::endEventLoopPass();
        QVERIFY(!collectionpanels::statusBarMenu());
    }

    // While an import is in progress, canCloseDocument answers false at once and shows no alert.
    // The responder needs no answer here because any recorded alert fails the test.
    void noQuestionDuringAnImport()
    {
        testsupport::AlertResponder answers;
        DocController controller;
        QTemporaryDir dir;
        Document* d = openShown(controller, makeCollection(dir, QStringLiteral("I.mavulibrary")));
        d->setImportInProgress(true);
        std::optional<bool> got;
        d->canCloseDocument([&](bool ok) { got = ok; });
        QCOMPARE(got, std::optional<bool>(false));
        QVERIFY(answers.alerts().isEmpty());
        QVERIFY(!d->isClosed());
        // Clears the flag before the controller and document go out of scope.
        d->setImportInProgress(false);
    }

    // The program's own records (a launch count, a browser's remembered frame) make no undo
    // step and no edit, and still reach the file with the next autosave.
    void bookkeepingIsSavedWithoutUndo()
    {
        // The autosave below is reached by advancing this clock past autosaveDelay.
        testsupport::VirtualClock clock;
        DocController controller;
        QTemporaryDir dir;
        const QString path = makeCollection(dir, QStringLiteral("B.mavulibrary"));
        Document* d = openShown(controller, path);
        QVERIFY(d);
        const auto apps = d->managedObjectContext()->fetch<App>(App::fetchRequest());
        App* one = apps->at(0);
        // A change made inside writeBookkeeping leaves the document unedited and adds no undo
        // step, yet still counts as an unautosaved change.
        writeBookkeeping(one, [one] { one->setLaunch(42); });
        QVERIFY(!d->isDocumentEdited());
        QVERIFY(!d->undoManager()->canUndo());
        QVERIFY(d->hasUnautosavedChanges());

        // One second past the autosave delay, the change is written and no unautosaved changes
        // remain.
        clock.advance(platform::Document::autosaveDelay() + 1);
        QVERIFY(!d->hasUnautosavedChanges());
        // A fresh context reading the file shows the value 42 reached disk, not only the open
        // document's memory.
        platform::ManagedObjectContext reread(CollectionModel::shared());
        QVERIFY(reread.open(path, platform::StoreType::Sqlite));
        QCOMPARE(reread.fetch<App>(App::fetchRequest())->at(0)->launch(), 42);
    }

    // Both .mavulibrary and .mavuxmllibrary are stripped. A name with neither extension is kept
    // whole, and a null display name gives "Untitled".
    void collectionName_data()
    {
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("name");
        QTest::newRow("with extension") << QStringLiteral("Work.mavulibrary") << QStringLiteral("Work");
        QTest::newRow("xml") << QStringLiteral("Work.mavuxmllibrary") << QStringLiteral("Work");
        QTest::newRow("untitled") << QStringLiteral("Untitled Mavu Collection") << QStringLiteral("Untitled Mavu Collection");
        QTest::newRow("empty") << QString() << QStringLiteral("Untitled");
    }

    void collectionName()
    {
        QFETCH(QString, displayName);
        QFETCH(QString, name);
        QCOMPARE(Document::collectionNameForDisplayName(displayName), name);
    }

    // The columns are the selector name, the global version-browsing flag, the window's
    // full-screen flag and whether a frame is saved, followed by the expected enabled and hidden
    // results. In these rows, placement items turn off in full screen or while browsing, restore
    // needs a saved frame, print and page layout are off, rename is off and hidden, and file
    // commands turn off while browsing. An empty or unrelated action stays enabled even with both
    // flags set.
    void menuValidation_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("browsing");
        QTest::addColumn<bool>("fullscreen");
        QTest::addColumn<bool>("frameSaved");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("none") << QString() << true << true << false << true << false;
        QTest::newRow("restore, no frame") << "restoreWindowPosition" << false << false << false << false << false;
        QTest::newRow("restore, frame") << "restoreWindowPosition" << false << false << true << true << false;
        for (const char* a : {"dockWindowOnTop", "dockWindowOnBottom", "centerWindowOnScreen"}) {
            QTest::addRow("%s", a) << a << false << false << false << true << false;
            QTest::addRow("%s, full screen", a) << a << false << true << false << false << false;
            QTest::addRow("%s, versions", a) << a << true << false << false << false << false;
        }
        QTest::newRow("print") << "printDocument" << false << false << false << false << false;
        QTest::newRow("page layout") << "runPageLayout" << false << false << false << false << false;
        QTest::newRow("rename") << "renameDocument" << false << false << false << false << true;
        for (const char* a : {"saveDocument", "duplicateDocument", "moveDocument", "revertDocumentToSaved"}) {
            QTest::addRow("%s", a) << a << false << false << false << true << false;
            QTest::addRow("%s, versions", a) << a << true << false << false << false << false;
        }
        QTest::newRow("other") << "performZoom" << true << true << false << true << false;
    }

    void menuValidation()
    {
        QFETCH(QString, action);
        QFETCH(bool, browsing);
        QFETCH(bool, fullscreen);
        QFETCH(bool, frameSaved);
        QFETCH(bool, enabled);
        QFETCH(bool, hidden);
        DocController controller;
        QTemporaryDir dir;
        Document* d = openShown(controller, makeCollection(dir, QStringLiteral("M.mavulibrary")));
        // This flag is global; cleanup resets it after the row.
        Utility::shared().setBrowsingVersions(browsing);
        d->defaultWindow()->setFullscreenFlag(fullscreen);
        if (frameSaved)
            d->setWindowFrame(platform::Rect{0, 0, 100, 100});
        platform::MenuItem item(QStringLiteral("Item"), action);
        // validateMenuItem both returns the enabled state and may set the item's hidden flag,
        // which is checked next.
        QCOMPARE(d->validateMenuItem(&item), enabled);
        QCOMPARE(item.isHidden(), hidden);
        // Puts the window's full-screen flag back, because cleanup resets only browsing and
        // ScrollingDock.
        d->defaultWindow()->setFullscreenFlag(false);
    }

    // Collection windows float at floatWindowLevel. Entering the version browser drops every
    // collection window to the normal level and turns dock mode off. On exit, the windows return
    // to floating only after a delay that falls between 0.9 and 1.1 s of virtual time.
    void versionBrowsingMovesWindowsToTheNormalLevelAndBack()
    {
        testsupport::VirtualClock clock;
        DocController controller;
        QTemporaryDir dir;
        Document* back = openShown(controller, makeCollection(dir, QStringLiteral("Back.mavulibrary")));
        Document* front = openShown(controller, makeCollection(dir, QStringLiteral("Front.mavulibrary")));
        // Read before any change so the return to floating can be compared with it.
        const int floating = Utility::shared().floatWindowLevel();
        QCOMPARE(back->defaultWindow()->level(), floating);
        // Turns ScrollingDock on so that the dock-mode checks below run with that default set;
        // cleanup removes it.
        platform::UserDefaults::standard().set(QStringLiteral("ScrollingDock"), true);

        auto& center = platform::NotificationCenter::defaultCenter();
        // The notification is posted for front's window only, yet back's level changes too.
        center.post(platform::Document::WillEnterVersionBrowserNotification, front->defaultWindow());
        QVERIFY(Utility::shared().browsingVersions());
        QCOMPARE(front->defaultWindow()->level(), Utility::shared().normalWindowLevel());
        QCOMPARE(back->defaultWindow()->level(), Utility::shared().normalWindowLevel());
        const auto order = platform::Application::shared()->orderedWindows();
        // The window that entered the browser comes before the other in the application's window
        // order.
        QVERIFY(order.indexOf(front->defaultWindow()) < order.indexOf(back->defaultWindow()));
        QVERIFY(!Utility::shared().isDockMode()); // dock mode is switched off

        center.post(platform::Document::DidExitVersionBrowserNotification, front->defaultWindow());
        QVERIFY(!Utility::shared().browsingVersions());
        // At 0.9 s the windows are still at the normal level; by 1.1 s both float again.
        clock.advance(0.9);
        QCOMPARE(back->defaultWindow()->level(), Utility::shared().normalWindowLevel());
        clock.advance(0.2);
        QCOMPARE(front->defaultWindow()->level(), floating);
        QCOMPARE(back->defaultWindow()->level(), floating);
        QVERIFY(!Utility::shared().isDockMode()); // and stays off
    }

    // When a saved collection's window becomes key, its file URL is stored under
    // CollectionCurrentKey. A later untitled document becoming key leaves that entry as it was.
    // The key is removed first so the value read comes from this test.
    void theKeyCollectionIsRemembered()
    {
        DocController controller;
        QTemporaryDir dir;
        auto& defaults = platform::UserDefaults::standard();
        defaults.remove(CollectionCurrentKey());
        Document* d = openShown(controller, makeCollection(dir, QStringLiteral("K.mavulibrary")));
        d->defaultWindow()->makeKeyAndOrderFront();
        // The key-change handler is called directly after the window is made key.
        d->windowBecomeOrResignKey({});
        QCOMPARE(defaults.urlForKey(CollectionCurrentKey()), d->fileURL());

        auto* untitled = qobject_cast<Document*>(controller.openUntitledDocumentAndDisplay(true, nullptr));
        untitled->defaultWindow()->makeKeyAndOrderFront();
        untitled->windowBecomeOrResignKey({});
        QCOMPARE(defaults.urlForKey(CollectionCurrentKey()), d->fileURL());
    }

    // An empty XML collection opens in a MainWindow titled with the name and "(XML)", at the
    // floating level. The title bar is transparent with no visible title and carries one accessory
    // on each side: the centre title button on the left and the edited indicator on the right.
    // Window, document and view controller share one undo manager, and the view controller uses
    // the document's context.
    void theWindowIsAConfiguredCollectionWindow()
    {
        DocController controller;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Shelf.mavuxmllibrary"));
        {
            platform::ManagedObjectContext c(CollectionModel::shared());
            c.saveAs(path, platform::StoreType::Xml);
        }
        Document* d = openShown(controller, path);
        QVERIFY(d);
        auto* window = qobject_cast<MainWindow*>(d->defaultWindow());
        QVERIFY(window);
        QCOMPARE(window->title(), QStringLiteral("Shelf (XML)"));
        QCOMPARE(window->level(), Utility::shared().floatWindowLevel());
        platform::TitleBar* bar = window->titleBar();
        QVERIFY(bar->appearsTransparent());
        QVERIFY(!bar->isTitleVisible());
        QCOMPARE(bar->accessories(platform::TitleBar::Side::Left).size(), 1);
        QCOMPARE(bar->accessories(platform::TitleBar::Side::Right).size(), 1);
        QVERIFY(d->centerTitleButton()->parentWidget() == bar->accessories(platform::TitleBar::Side::Left).first());
        QVERIFY(d->editedIndicator()->parentWidget() == bar->accessories(platform::TitleBar::Side::Right).first());
        QCOMPARE(window->undoManager(), d->undoManager());
        auto* content = qobject_cast<ViewController*>(d->viewcontroller());
        QVERIFY(content);
        QCOMPARE(content->document(), d);
        QCOMPARE(content->managedObjectContext(), d->managedObjectContext());
        QCOMPARE(content->undoManager(), d->undoManager());
    }

    // Close closes the document; Cancel keeps it open.
    void closingTheWindowAsksTheDocument_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::newRow("Close") << int(Alert::SecondButtonReturn) << true;
        QTest::newRow("Cancel") << int(Alert::ThirdButtonReturn) << false;
    }

    // performClose on the window goes through the document's close question: one alert each time.
    // Close closes the document and its window and removes it from the controller, while Cancel
    // leaves all three in place.
    void closingTheWindowAsksTheDocument()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        testsupport::AlertResponder answers(answer);
        DocController controller;
        QTemporaryDir dir;
        Document* d = openShown(controller, makeCollection(dir, QStringLiteral("W.mavulibrary")));
        d->defaultWindow()->performClose(nullptr);
        QCOMPARE(answers.alerts().size(), 1);
        QCOMPARE(d->isClosed(), closed);
        QCOMPARE(d->defaultWindow()->isClosed(), closed);
        QCOMPARE(controller.documents().size(), closed ? 0 : 1);
    }

    void dockingAndRestoring_data()
    {
        QTest::addColumn<bool>("top");
        QTest::newRow("top") << true;
        QTest::newRow("bottom") << false;
    }

    // Docking on either edge makes the window full screen across the visible frame's x and width
    // and turns dock mode on. Restoring returns the saved strip frame and leaves dock mode on.
    // After that, repeated centring alternates between centred and not.
    void dockingAndRestoring()
    {
        QFETCH(bool, top);
        testsupport::VirtualClock clock;
        DocController controller;
        QTemporaryDir dir;
        Document* d = openShown(controller, makeCollection(dir, QStringLiteral("D.mavulibrary")));
        platform::Window* window = d->defaultWindow();
        const platform::Rect before(40, 60, 500, 300);
        window->setFrame(before);
        // The frame is read back after being set, so comparisons use what the window actually
        // holds.
        const platform::Rect saved = window->frame();
        QList<QVariant> options;
        QObject context;
        // Records the option carried by each PreferencesUpdatedNotification; docking posts
        // scrollingDock once.
        platform::NotificationCenter::defaultCenter().addObserver(
            &context, PreferencesUpdatedNotification(), nullptr,
            [&](const platform::Notification& n) { options << n.userInfo.value(PreferencesOptionKey()); });

        if (top)
            d->dockWindowOnTop(nullptr);
        else
            d->dockWindowOnBottom(nullptr);
        const platform::Rect visible = window->screen()->visibleFrame();
        QCOMPARE(d->docked(), top ? DocumentDocked::top : DocumentDocked::bottom);
        QVERIFY(window->isFullscreen());
        QVERIFY(Utility::shared().isDockMode());
        QCOMPARE(options, QList<QVariant>{QVariant::fromValue(PreferencesOptions::scrollingDock)});
        QCOMPARE(window->frame().x(), visible.x());
        QCOMPARE(window->frame().width(), visible.width());
        // Turning dock mode on laid the window out as a low strip first (same x and width,
        // centred on the old frame): that frame is the one saved, docked and given back.
        QVERIFY(d->windowFrame());
        const platform::Rect strip = *d->windowFrame();
        QCOMPARE(strip.x(), saved.x());
        QCOMPARE(strip.width(), saved.width());
        QCOMPARE(strip.midY(), saved.midY());
        QVERIFY(strip.height() < saved.height());
        QCOMPARE(window->frame().height(), strip.height());
        // y grows upward here. With a visible frame at y 0 and height 800 and a strip 100 high,
        // top docking puts y at 700 so the top edge meets the visible top, and bottom docking puts
        // y at -4.
        QCOMPARE(window->frame().y(), top ? visible.y() + visible.height() - strip.height() : visible.y() - 4);

        // Docked: no other placement, only restoring.
        platform::MenuItem center(QStringLiteral("Center"), QStringLiteral("centerWindowOnScreen"));
        platform::MenuItem restore(QStringLiteral("Restore"), QStringLiteral("restoreWindowPosition"));
        // While docked, centring is disabled and calling it anyway leaves the frame unchanged;
        // only restoring is offered.
        QVERIFY(!d->validateMenuItem(&center));
        QVERIFY(d->validateMenuItem(&restore));
        const platform::Rect docked = window->frame();
        d->centerWindowOnScreen(nullptr);
        QCOMPARE(window->frame(), docked);

        // Restoring clears the docked state, leaves full screen and drops the saved frame.
        d->restoreWindowPosition(nullptr);
        QCOMPARE(d->docked(), DocumentDocked::none);
        QVERIFY(!window->isFullscreen());
        QVERIFY(!d->windowFrame());
        // The frame saved at docking, as tall as a floating strip with its menu bar again.
        QCOMPARE(window->frame().x(), strip.x());
        QCOMPARE(window->frame().width(), strip.width());
        // The centre may differ from the strip's by one unit.
        QVERIFY(qAbs(window->frame().midY() - strip.midY()) <= 1);
        QVERIFY(window->frame().height() > strip.height());
        QVERIFY(Utility::shared().isDockMode()); // dock mode stays on

        // Centring goes to the snap point, then the platform's centre, then back.
        d->centerWindowOnScreen(nullptr);
        // The first centring moves the origin to snapPoint(), and isWindowCentered flips true,
        // false, true over the three calls.
        QCOMPARE(window->frame().origin, d->snapPoint());
        QVERIFY(d->isWindowCentered());
        d->centerWindowOnScreen(nullptr);
        QVERIFY(!d->isWindowCentered());
        d->centerWindowOnScreen(nullptr);
        QVERIFY(d->isWindowCentered());
    }

    // The centre button moves the window; the tags panel beside it goes along and stays off
    // the window's title bar.
    void panelsGoAlongWhenTheWindowIsCentred()
    {
        // Instant animation makes the move finish without frames; it is a global setting and is
        // switched off again at the end. Building the main menu provides the App > Tags item
        // chosen below.
        testsupport::VirtualClock clock;
        platform::Animator::setInstant(true);
        shell::buildMainMenu(platform::Application::shared()->mainMenu());
        DocController controller;
        QTemporaryDir dir;
        Document* d = openShown(controller, makeCollection(dir, QStringLiteral("P.mavulibrary")));
        platform::Window* window = d->defaultWindow();
        window->setFrame(platform::Rect(20, 30, 600, 400));
        // The offscreen platform activates nothing by itself.
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QVERIFY(testsupport::chooseInMenuBar(window, {QStringLiteral("App"), QStringLiteral("Tags")}));
        clock.advance(0.5);
        // The panel is found as the visible window titled "Tags" that is not the collection
        // window.
        platform::Window* panel = nullptr;
        for (platform::Window* w : platform::Application::shared()->windows())
            if (w != window && w->isVisible() && w->windowTitle() == QLatin1String("Tags"))
                panel = w;
        QVERIFY(panel);
        const platform::Rect windowBefore = window->frame();
        const platform::Rect panelBefore = panel->frame();

        // The click alone does not make the window key in this test setup, so it is made key
        // first.
        window->makeKeyAndOrderFront(); // as the click through the window manager does
        QTest::mouseClick(d->centerTitleButton(), Qt::LeftButton);
        clock.advance(0.5);
        const platform::Rect windowAfter = window->frame();
        QVERIFY(windowAfter.origin != windowBefore.origin);
        // The panel keeps its horizontal and top-edge (maxY) offsets from the window. For example,
        // with the window moving from x 20 to 300, a panel at x 640 ends at 920.
        QCOMPARE(panel->frame().x() - windowAfter.x(), panelBefore.x() - windowBefore.x());
        QCOMPARE(panel->frame().maxY() - windowAfter.maxY(), panelBefore.maxY() - windowBefore.maxY());
        // Closes the panel and turns instant animation off, since neither is undone by scope.
        panel->close();
        platform::Animator::setInstant(false);
    }

    // The edited indicator is hidden after opening. Inserting an App shows it after one event-loop
    // pass, with a tooltip. A successful autosaveNow hides it again within 1.1 s of virtual time.
    void theEditedIndicatorGoesOneSecondAfterASave()
    {
        testsupport::VirtualClock clock;
        DocController controller;
        QTemporaryDir dir;
        Document* d = openShown(controller, makeCollection(dir, QStringLiteral("E.mavulibrary")));
        QVERIFY(d->editedIndicator()->isHidden());
        d->managedObjectContext()->insertNew<App>();
        // The indicator is only read after this event-loop pass.
        testsupport::endEventLoopPass();
        QVERIFY(!d->editedIndicator()->isHidden());
        QCOMPARE(d->editedIndicator()->toolTip(), QStringLiteral("Collection has unsaved changes."));
        QVERIFY(d->autosaveNow());
        clock.advance(1.1);
        QVERIFY(d->editedIndicator()->isHidden());
    }
};

MAVU_TEST_MAIN(TestCollectionDocument)
#include "tst_collectiondocument.moc"
