// The running applications in a collection window: a spawned process of a desktop entry is
// listed, quit and force-quit from the grid, added to a category and shown in the file manager
// from its context menu, and the grid stays in step with the list when the application does not
// quit or another one ended meanwhile.
#include "CollectionFixtures.h"
#include "ControllerTest.h"
#include "FakeFileManager.h"
#include "MenuRoad.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "collection/RunningAppsView.h"
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "grid/AppCollectionViewItem.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/MainWindow.h"
#include "model/MyUndoManager.h"
#include "model/DocController.h"
#include "model/Document.h"
#include "platform/core/Application.h"
#include "platform/desktop/RunningApplications.h"
#include "platform/desktop/Workspace.h"
#include "platform/menu/Menu.h"
#include "platform/store/ManagedObjectContext.h"
#include "shell/AppDelegate.h"
#include "shell/MainMenu.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QtTest>

#include <memory>
#include <sys/stat.h>

namespace {

// A program of its own desktop entry that waits on its input; `ignoresQuit` makes it ignore
// the polite request to end.
class FixtureApp {
public:
    // `environment`: variables of the program's own (an empty value removes the variable).
    FixtureApp(const QString& name, bool ignoresQuit, const QList<std::pair<QString, QString>>& environment = {})
    {
        const QString folder = platform::Workspace::applicationFolders().first();
        QDir().mkpath(folder);
        m_program = folder + QStringLiteral("/../mavu-fixture-") + name;
        write(m_program, QByteArray("#!/bin/sh\n") + (ignoresQuit ? "trap '' TERM\n" : "") + "echo ready\nread line\n", 0755);
        m_entry = folder + QStringLiteral("/org.example.%1.desktop").arg(name);
        write(m_entry, "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=" + QFile::encodeName(m_program) + "\n",
              0644);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto& [variable, value] : environment) {
            if (value.isEmpty())
                env.remove(variable);
            else
                env.insert(variable, value);
        }
        m_process.setProcessEnvironment(env);
        m_process.start(m_program, {});
    }
    ~FixtureApp()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
        QFile::remove(m_entry);
        QFile::remove(m_program);
    }

    // True once the script has set its traps: a quit sent before then would end even the
    // "frozen" fixture.
    bool waitUntilReady()
    {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(10000))
                return false;
        return m_process.readLine().trimmed() == "ready";
    }

    QProcess& process() { return m_process; }
    qint64 pid() const { return m_process.processId(); }
    QString entry() const { return m_entry; }

private:
    static void write(const QString& path, const QByteArray& body, int mode)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(body);
        f.close();
        ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
    }

    QString m_program;
    QString m_entry;
    QProcess m_process;
};

} // namespace

class TestRunningAppsView : public testsupport::ControllerTest {
    Q_OBJECT

    int indexOf(qint64 pid) const
    {
        const auto& apps = vc->runningApps();
        for (int i = 0; apps && i < apps->size(); ++i)
            if (apps->at(i)->processIdentifier() == pid)
                return i;
        return -1;
    }

    // Shows the running applications and waits for the list to hold every one of `pids`.
    bool showRunningApps(const QList<qint64>& pids)
    {
        vc->appCollectionView()->resize(2000, 2000);
        vc->appCollectionView()->show();
        vc->setIsRunningAppsCategory(true);
        vc->updateRunningAppsWithRefresh(true);
        const auto allListed = [&] {
            return std::all_of(pids.begin(), pids.end(), [&](qint64 pid) { return indexOf(pid) >= 0; });
        };
        for (int i = 0; i < 1000 && !allListed(); ++i)
            QTest::qWait(10);
        return allListed() && vc->appCollectionView()->numberOfItems() == vc->runningApps()->size();
    }

    // Quits through a menu item titled `title` and lets the grid follow.
    void quitSelected(const QString& title)
    {
        platform::MenuItem item(title, QStringLiteral("quitApplication"));
        vc->quitApplication(&item);
        QVERIFY(vc->reloadInProgress());
    }

    void gridFollows()
    {
        clock->advance(0.5);
        QTRY_VERIFY_WITH_TIMEOUT(!vc->reloadInProgress(), 10000);
        QCOMPARE(vc->appCollectionView()->numberOfItems(), vc->runningApps()->size());
    }

private Q_SLOTS:
    // The window's category menus are built into the program's menu bar.
    void initTestCase() { shell::buildMainMenu(platform::Application::shared()->mainMenu()); }
    void init() { makeController(); }
    void cleanup() { releaseController(); }

    // The quick menu shows its search items only while the grid searches, and tells the counts.
    void quickMenuFollowsTheWindow()
    {
        platform::Menu menu(QStringLiteral("SpeedMenu"));
        for (const int tag : {6, 7, 66})
            menu.addItem(QStringLiteral("Item"))->setTag(tag);
        vc->menuWillOpen(&menu);
        QVERIFY(menu.itemWithTag(6)->isHidden());
        QVERIFY(menu.itemWithTag(66)->isHidden());
        QVERIFY(!menu.itemWithTag(7)->isEnabled());
        QVERIFY(menu.itemWithTag(7)->title().startsWith(QStringLiteral("Mavu version ")));
        QVERIFY(menu.itemWithTag(7)->title().endsWith(
            QStringLiteral("\n%1 Apps  |  %2 Categories").arg(vc->totalAppsCount()).arg(vc->categories() ? vc->categories()->size() : 0)));

        vc->appCollectionView()->setIsSearching(true);
        vc->menuWillOpen(&menu);
        QVERIFY(!menu.itemWithTag(6)->isHidden());
        QVERIFY(!menu.itemWithTag(66)->isHidden());

        platform::Menu other(QStringLiteral("Other"));
        other.addItem(QStringLiteral("Item"))->setTag(6);
        vc->menuWillOpen(&other);
        QVERIFY(!other.itemWithTag(6)->isHidden());
    }

    // The context menu of a running application adds the application to a category (as an app
    // of its desktop entry) and shows its entry in the file manager.
    void addToAndShowInFileManagerTakeTheRunningApplication()
    {
        testsupport::FakeFileManager fileManager;
        QVERIFY(fileManager.registerOnBus());
        testsupport::makeCategories(*vc, { "Work:1", "Games" });
        MainWindow window;
        window.setContentView(vc->view());
        window.setContentViewController(vc.get());
        window.resize(1200, 800);
        window.makeKeyAndOrderFront(nullptr);
        FixtureApp app(QStringLiteral("Fixture"), false);
        QVERIFY(app.waitUntilReady());
        QVERIFY(showRunningApps({ app.pid() }));
        AppCollectionView* grid = vc->appCollectionView();
        grid->layoutIfNeeded();
        const QPoint centre = grid->frameForItem(indexOf(app.pid())).center().toPoint() - grid->contentOffset();

        QMenu* menu = testsupport::popUpContextMenu(grid->viewport(), centre);
        // Games is the current category; Work gets the application.
        QVERIFY(testsupport::chooseInMenu(menu, { QStringLiteral("Add To"), QStringLiteral("Work") }));
        Category* work = testsupport::categoryNamed(*vc, QStringLiteral("Work"));
        QCOMPARE(testsupport::appTitles(work), QStringList({ "App 0", "Fixture" }));
        QCOMPARE(work->apps().at(1)->path(), app.entry());

        menu = testsupport::popUpContextMenu(grid->viewport(), centre);
        QVERIFY(testsupport::chooseInMenu(menu, { QStringLiteral("Show in File Manager") }));
        QTRY_COMPARE(fileManager.shown, QStringList { QUrl::fromLocalFile(app.entry()).toString(QUrl::FullyEncoded) });
    }

    // Chosen from the Categories menu, the view lists the applications of this desktop session:
    // those of our display, and those without a display that were started in our login.
    void listsOnlyTheApplicationsOfThisSession()
    {
        const QByteArray display = qgetenv("DISPLAY");
        const QByteArray login = qgetenv("XDG_SESSION_ID");
        const auto restore = qScopeGuard([&] {
            for (const auto& [variable, value] : {std::pair("DISPLAY", display), std::pair("XDG_SESSION_ID", login)})
                value.isNull() ? qunsetenv(variable) : qputenv(variable, value);
        });
        qputenv("DISPLAY", ":42");
        qputenv("XDG_SESSION_ID", "7");
        FixtureApp sameDisplay(QStringLiteral("SameDisplay"), false, {{"DISPLAY", ":42.0"}});
        FixtureApp otherDisplay(QStringLiteral("OtherDisplay"), false, {{"DISPLAY", ":77"}});
        FixtureApp sameLogin(QStringLiteral("SameLogin"), false, {{"DISPLAY", ""}});
        FixtureApp otherLogin(QStringLiteral("OtherLogin"), false, {{"DISPLAY", ""}, {"XDG_SESSION_ID", "8"}});
        for (FixtureApp* app : {&sameDisplay, &otherDisplay, &sameLogin, &otherLogin})
            QVERIFY(app->waitUntilReady());

        AppDelegate delegate;
        auto* document = qobject_cast<::Document*>(delegate.documentController()->openUntitledDocumentAndDisplay(true, nullptr));
        QVERIFY(document);
        auto* window = qobject_cast<MainWindow*>(document->defaultWindow());
        auto* controller = qobject_cast<ViewController*>(window->contentViewController());
        testsupport::endEventLoopPass();
        window->resize(1600, 1000);
        window->makeKeyAndOrderFront();
        QTRY_COMPARE(platform::Application::shared()->keyWindow(), window);
        platform::Menu* categories
            = platform::Application::shared()->mainMenu()->itemWithTitle(QStringLiteral("Categories"))->submenu();
        QVERIFY(categories->performActionForItemAt(categories->indexOfItemWithTitle(QStringLiteral("Running Applications"))));

        AppCollectionView* grid = controller->appCollectionView();
        const auto shownTitles = [grid] {
            QStringList titles;
            grid->layoutIfNeeded();
            for (int i = 0; i < grid->numberOfItems(); ++i)
                if (auto* item = qobject_cast<AppCollectionViewItem*>(grid->itemAtIndex(i)))
                    titles << item->shownTitle();
            return titles;
        };
        QTRY_VERIFY_WITH_TIMEOUT(shownTitles().contains(QStringLiteral("SameDisplay"))
                                     && shownTitles().contains(QStringLiteral("SameLogin")),
                                 10000);
        QVERIFY(!shownTitles().contains(QStringLiteral("OtherDisplay")));
        QVERIFY(!shownTitles().contains(QStringLiteral("OtherLogin")));
        document->close();
        testsupport::endEventLoopPass();
    }

    // A background agent elsewhere is left out; a hidden one in an applications folder or a
    // known background utility stays, after every regular application.
    void keepsWhatIsWorthListing()
    {
        const auto make = [](const QString& entry, platform::ActivationPolicy policy) {
            auto app = std::make_shared<platform::RunningApplication>();
            app->desktopEntryPath = entry;
            app->desktopId = QFileInfo(entry).fileName();
            app->localizedName = QFileInfo(entry).baseName();
            app->activationPolicy = policy;
            return app;
        };
        using platform::ActivationPolicy;
        const ViewController::RunningApps all = {
            make(QStringLiteral("/apps/hiddenHere.desktop"), ActivationPolicy::Accessory),
            make(QStringLiteral("/elsewhere/agent.desktop"), ActivationPolicy::Accessory),
            make(QStringLiteral("/elsewhere/regular.desktop"), ActivationPolicy::Regular),
            make(QStringLiteral("/elsewhere/nm-applet.desktop"), ActivationPolicy::Accessory),
        };
        QStringList names;
        for (const auto& app : RunningAppsView::keptRunningApps(all, { QStringLiteral("/apps") }))
            names << app->localizedName;
        QCOMPARE(names, (QStringList{ "regular", "hiddenHere", "nm-applet" }));
    }

    void listsQuitsAndForceQuits_data()
    {
        QTest::addColumn<bool>("ignoresQuit");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("ends");
        QTest::newRow("quit") << false << "Quit" << true;
        QTest::newRow("force quit a frozen app") << true << "Force Quit" << true;
        // Still running 0.5 s later: the list keeps it and the grid reloads to match.
        QTest::newRow("quit a frozen app") << true << "Quit" << false;
    }
    void listsQuitsAndForceQuits()
    {
        QFETCH(bool, ignoresQuit);
        QFETCH(QString, title);
        QFETCH(bool, ends);
        FixtureApp app(QStringLiteral("Fixture"), ignoresQuit);
        QVERIFY(app.waitUntilReady());
        QVERIFY(showRunningApps({ app.pid() }));
        const auto listed = vc->runningApps()->at(indexOf(app.pid()));
        QCOMPARE(listed->localizedName, QStringLiteral("Fixture"));

        vc->appCollectionView()->selectItemAt(indexOf(app.pid()), AppCollectionView::CollectionViewScrollPositionNearestEdge());
        testsupport::endEventLoopPass();
        QVERIFY(vc->selectedRunningApp());
        quitSelected(title);
        if (ends)
            QVERIFY(app.process().waitForFinished(10000));
        else
            QVERIFY(!app.process().waitForFinished(300));
        gridFollows();
        QCOMPARE(indexOf(app.pid()) >= 0, !ends);
    }

    // Another application ended and a third started while the quit was under way: the grid
    // shows the new list, not the old one less the item at the quit app's index.
    void otherChangesMeanwhileReloadTheGrid()
    {
        FixtureApp first(QStringLiteral("First"), false);
        FixtureApp second(QStringLiteral("Second"), false);
        QVERIFY(first.waitUntilReady() && second.waitUntilReady());
        QVERIFY(showRunningApps({ first.pid(), second.pid() }));

        vc->appCollectionView()->selectItemAt(indexOf(second.pid()), AppCollectionView::CollectionViewScrollPositionNearestEdge());
        testsupport::endEventLoopPass();
        quitSelected(QStringLiteral("Quit"));
        first.process().kill();
        QVERIFY(first.process().waitForFinished(10000));
        QVERIFY(second.process().waitForFinished(10000));
        FixtureApp third(QStringLiteral("Third"), false);
        QVERIFY(third.waitUntilReady());
        gridFollows();
        QCOMPARE(indexOf(first.pid()), -1);
        QCOMPARE(indexOf(second.pid()), -1);
        QVERIFY(indexOf(third.pid()) >= 0);
        AppCollectionView* grid = vc->appCollectionView();
        grid->layoutIfNeeded();
        for (int i = 0; i < vc->runningApps()->size(); ++i) {
            auto* item = qobject_cast<AppCollectionViewItem*>(grid->itemAtIndex(i));
            QVERIFY(item);
            QCOMPARE(item->shownTitle(), vc->runningApps()->at(i)->localizedName);
        }
    }
};

MAVU_TEST_MAIN(TestRunningAppsView)
#include "tst_runningappsview.moc"
