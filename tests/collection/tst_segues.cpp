// The segues of a collection window: which run while a collection's versions are browsed, and
// what each destination is handed (the information panel the selected app, the tags panel the
// collection's context, the side-bar editor and the web-app form the window's controller); a
// destination of another class leaves the shared references empty.
#include "CollectionFixtures.h"
#include "ControllerTest.h"
#include "MenuRoad.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "collection/CollectionPanels.h"
#include "collection/CollectionSegues.h"
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "inspectors/EditorViewController.h"
#include "inspectors/InfoPanelViewController.h"
#include "inspectors/InfoPanelWindowController.h"
#include "inspectors/TagsPanelViewController.h"
#include "inspectors/TagsPanelWindowController.h"
#include "inspectors/WebAppEditorViewController.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/MainWindow.h"
#include "model/MyUndoManager.h"
#include "platform/core/Application.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/window/Storyboard.h"
#include "platform/window/WindowController.h"
#include "shell/MainMenu.h"

#include <QAction>
#include <QApplication>
#include <QSplitter>
#include <QtTest>
#include <algorithm>

using namespace collectionsegues;

class TestSegues : public testsupport::ControllerTest {
    Q_OBJECT

    App* selectFirstApp()
    {
        // This makes a category named Work with two apps, in the fixture's "name:count" form.
        // Selecting index 0 makes vc->selectedApp() return the app the info-panel test compares.
        testsupport::makeCategories(*vc, {"Work:2"});
        vc->appCollectionView()->selectItemAt(0, platform::ScrollPosition::TrailingEdge);
        return vc->selectedApp();
    }

    // A web-app form is on screen, in a window of its own.
    static bool webAppFormShown()
    {
        // The form is found by a visible top-level window titled "New Web App", so any visible
        // window with that title counts.
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(), [](QWidget* window) {
            return window->isVisible() && window->windowTitle() == QLatin1String("New Web App");
        });
    }

private Q_SLOTS:
    // The menu is built once for the whole case; the web-app and side-bar tests reach their
    // commands through its menu bar.
    void initTestCase() { shell::buildMainMenu(platform::Application::shared()->mainMenu()); }

    void init() { makeController(); }

    void cleanup()
    {
        // The browsing flag is shared by the whole program. Clearing it here keeps a test that
        // failed mid-way from leaving later tests in browsing mode.
        Utility::shared().setBrowsingVersions(false);
        releaseController();
    }

    // Every identifier gets two rows, one browsing and one not. Only the preferences popover and
    // the web-app form are refused while browsing; for example, WebAppEditorSegue while browsing
    // expects false. The empty identifier is allowed in both rows.
    void versionBrowsingRefusesSettingsAndTheWebAppForm_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<bool>("browsing");
        QTest::addColumn<bool>("allowed");
        for (const QString& identifier : {InfoPanelSegue, TagsPanelSegue, CategorySelectorSegue, EditorContainerSegue,
                                          PreferencesPopoverSegue, WebAppEditorSegue, QStringLiteral("")}) {
            const bool refusedWhileBrowsing = identifier == PreferencesPopoverSegue || identifier == WebAppEditorSegue;
            QTest::addRow("%s", qPrintable(identifier + " browsing")) << identifier << true << !refusedWhileBrowsing;
            QTest::addRow("%s", qPrintable(identifier + " not browsing")) << identifier << false << true;
        }
    }
    void versionBrowsingRefusesSettingsAndTheWebAppForm()
    {
        QFETCH(QString, identifier);
        QFETCH(bool, browsing);
        QFETCH(bool, allowed);
        Utility::shared().setBrowsingVersions(browsing);
        QCOMPARE(vc->shouldPerformSegue(identifier, nullptr), allowed);
    }

    void webAppFormIsRefusedWhileBrowsing()
    {
        // A real main window is needed so the menu bar exists and its entries are validated
        // against this controller.
        MainWindow window;
        window.setContentView(vc->view());
        window.setContentViewController(vc.get());
        window.makeKeyAndOrderFront(nullptr);
        const QStringList command { QStringLiteral("App"), QStringLiteral("New Web App…") };
        Utility::shared().setBrowsingVersions(true);
        // With browsing on, the looked-up "New Web App…" entry must be disabled. closePopups then
        // shuts any menu the lookup opened.
        QAction* entry = testsupport::menuBarEntry(&window, command);
        QVERIFY(entry && !entry->isEnabled());
        testsupport::closePopups();

        // An entry validated before the version browser opened is refused all the same.
        Utility::shared().setBrowsingVersions(false);
        entry = testsupport::menuBarEntry(&window, command);
        QVERIFY(entry && entry->isEnabled());
        Utility::shared().setBrowsingVersions(true);
        // The entry was enabled when validated, so this trigger tests the refusal at the moment of
        // performing, not just the greyed-out menu.
        entry->trigger();
        testsupport::closePopups();
        QVERIFY(!webAppFormShown());

        Utility::shared().setBrowsingVersions(false);
        QVERIFY(testsupport::chooseInMenuBar(&window, command));
        QVERIFY(webAppFormShown());
        // Exactly one form exists as a child of the controller, and it was handed that controller.
        // endEventLoopPass lets its close take effect before the window check.
        const auto forms = vc->findChildren<WebAppEditorViewController*>();
        QCOMPARE(forms.size(), 1);
        QCOMPARE(forms.first()->viewcontroller(), vc.get());
        forms.first()->close(nullptr);
        testsupport::endEventLoopPass();
        QVERIFY(!webAppFormShown());
    }

    void infoPanelGetsTheSelectedApp()
    {
        App* app = selectFirstApp();
        QVERIFY(app);
        vc->openInfoPanel(nullptr);
        // The info panel's window controller holds the panel as its content. The panel gets the
        // controller, the selected app and that app's path. updateCount of 1 means it was
        // refreshed exactly once.
        InfoPanelViewController* panel = collectionpanels::infoPanelViewController();
        QVERIFY(collectionpanels::infoPanelWindowController());
        QVERIFY(panel);
        QCOMPARE(collectionpanels::infoPanelWindowController()->contentViewController(), panel);
        QCOMPARE(panel->viewcontroller(), vc.get());
        QCOMPARE(panel->app(), app);
        QCOMPARE(panel->filePath(), std::optional<QString>(app->path()));
        QCOMPARE(panel->updateCount(), 1);
    }

    void eachSegueReplacesTheSharedTagsPanel()
    {
        testsupport::makeCategories(*vc, {"Work"});
        QVERIFY(vc->performSegue(TagsPanelSegue, nullptr));
        // This is held in a QPointer. If the second segue deletes the first controller,
        // first.data() becomes null, and the inequality still holds against the new, non-null one.
        QPointer<TagsPanelWindowController> first = collectionpanels::tagsPanelWindowController();
        QVERIFY(first);
        TagsPanelViewController* tags = collectionpanels::tagsPanelViewController();
        QVERIFY(tags);
        // The tags panel receives the same managed object context the test fixture made.
        QCOMPARE(tags->managedObjectContext(), context.get());
        QCOMPARE(tags->viewcontroller(), vc.get());
        QVERIFY(vc->performSegue(TagsPanelSegue, nullptr));
        QVERIFY(collectionpanels::tagsPanelWindowController() != first.data());
    }

    void theEditorIsEmbeddedInTheSideBar()
    {
        EditorViewController* editor = vc->editorController();
        QVERIFY(editor);
        QCOMPARE(editor->viewcontroller(), vc.get());
        // The editor is a child view controller of the window. Its view sits inside the split
        // view's second pane, which is named after EditorContainerSegue.
        QCOMPARE(editor->parentViewController(), vc.get());
        QWidget* sideBar = vc->splitView()->widget(1);
        QCOMPARE(sideBar->objectName(), EditorContainerSegue);
        QVERIFY(sideBar->isAncestorOf(editor->view()));
    }

    // A window whose side bar stays closed never builds the editor; the side bar's first opening
    // does, in the window's theme, and later openings keep it.
    void theEditorIsMadeWhenTheSideBarFirstOpens()
    {
        MainWindow window;
        window.setContentView(vc->view());
        window.setContentViewController(vc.get());
        window.makeKeyAndOrderFront(nullptr);
        // Before the side bar first opens, the controller has no editor child at all.
        QVERIFY(vc->findChildren<EditorViewController*>().isEmpty());
        const QStringList toggle { QStringLiteral("View"), QStringLiteral("Toggle Side Bar") };
        QVERIFY(testsupport::chooseInMenuBar(&window, toggle));
        QVERIFY(!vc->isSidebarCollapsed());
        const auto editors = vc->findChildren<EditorViewController*>();
        QCOMPARE(editors.size(), 1);
        QVERIFY(vc->sideBar()->isAncestorOf(editors.first()->view()));
        QVERIFY(editors.first()->view()->isVisible());
        // At its first build, the editor takes the current theme from Utility's dark-theme
        // setting.
        QCOMPARE(editors.first()->darkTheme(), std::optional<bool>(Utility::shared().isDarkTheme()));
        QVERIFY(testsupport::chooseInMenuBar(&window, toggle));
        QVERIFY(vc->isSidebarCollapsed());
        // The toggle runs three times: open, close, open. The final list must equal the one after
        // the first opening, so no second editor is made.
        QVERIFY(testsupport::chooseInMenuBar(&window, toggle));
        QCOMPARE(vc->findChildren<EditorViewController*>(), editors);
    }

    void aDestinationOfAnotherClassIsNotKept()
    {
        auto& storyboard = platform::Storyboard::main();
        // This swaps the info-panel scene for a plain WindowController. The real scenes are
        // re-registered before any check, so a failed QVERIFY cannot leave the storyboard altered
        // for later tests.
        storyboard.removeScene(InfoPanelScene);
        storyboard.registerScene(InfoPanelScene, [] { return new platform::WindowController; });
        selectFirstApp();
        const bool performed = vc->performSegue(InfoPanelSegue, nullptr);
        storyboard.removeScene(InfoPanelScene);
        registerScenesAndSegues(storyboard);
        // The segue still performs, but with a destination of the wrong class, neither shared
        // info-panel reference is kept.
        QVERIFY(performed);
        QVERIFY(!collectionpanels::infoPanelWindowController());
        QVERIFY(!collectionpanels::infoPanelViewController());
    }
};

MAVU_TEST_MAIN(TestSegues)
#include "tst_segues.moc"
