// Keys of a collection window as they come through the X server, on a desktop of the test's own
// (Xvfb and openbox, keys and clicks sent with xdotool): the stop key of a whole-category launch
// while each launched program takes the keyboard focus; Alt with a menu's letter, which opens only
// the menu, beside Alt held alone, which is the grid's edit mode; and the window's keys pressed
// while one of its panels has the focus.
#include "AlertResponder.h"
#include "CollectionWindowFixture.h"
#include "MenuRoad.h"
#include "TestMain.h"
#include "TestPaths.h"
#include "TestSupport.h"
#include "collection/CollectionPanels.h"
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "inspectors/InfoPanelWindowController.h"
#include "inspectors/TagsPanelWindowController.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/MainWindow.h"
#include "platform/core/Application.h"
#include "platform/dialog/Toasts.h"
#include "platform/preview/PreviewPanel.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/window/Window.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

namespace {

const QString FocusLog = QStringLiteral("MAVU_TEST_FOCUS_LOG");

// A window of ours as the window manager has it: shown, framed and with the keyboard.
bool hasKeyboard(QWidget* window)
{
    return window && window->isVisible() && QApplication::activeWindow() == window;
}

// A collection of one category, "Work", holding one app, "Editor", that runs `path`.
auto oneAppInWork(const QString& path)
{
    return [path](platform::ManagedObjectContext& context) {
        auto* work = context.insertNew<Category>();
        work->setName(QStringLiteral("Work"));
        App* app = context.insertNew<App>();
        app->setTitle(QStringLiteral("Editor"));
        app->setPath(path);
        work->apps().append(app);
    };
}

platform::Window* infoPanel()
{
    InfoPanelWindowController* controller = collectionpanels::infoPanelWindowController();
    return controller ? controller->window() : nullptr;
}

platform::Window* tagsPanel()
{
    TagsPanelWindowController* controller = collectionpanels::tagsPanelWindowController();
    return controller ? controller->window() : nullptr;
}

platform::Window* previewPanel()
{
    return platform::PreviewPanel::sharedPreviewPanelExists() ? platform::PreviewPanel::shared() : nullptr;
}

} // namespace

class TestCollectionKeys : public QObject {
    Q_OBJECT

    QString m_xdotool;
    QTemporaryDir m_dir;

    // Runs xdotool on the test's display.
    bool xdotool(const QStringList& arguments)
    {
        QProcess process;
        process.start(m_xdotool, arguments);
        return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    }

    // The window given the keyboard through the window manager, as a click into it does.
    bool activate(QWidget* window)
    {
        return xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())});
    }

    QString focusLog() const { return m_dir.filePath(QStringLiteral("focus.log")); }
    QStringList focusLines() const
    {
        return QString::fromUtf8(testsupport::readAll(focusLog())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // A desktop entry (executable by its owner) whose program maps a window titled `name` and
    // takes the keyboard focus.
    QString focusTakingEntry(const QString& name)
    {
        const QString file = m_dir.filePath(name + QStringLiteral(".desktop"));
        testsupport::writeFile(file,
            QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2 %1\n")
                .arg(name, QStringLiteral(MAVU_TEST_HELPERS "/mavu_focus_window"))
                .toUtf8());
        QFile(file).setPermissions(QFile(file).permissions() | QFile::ExeOwner);
        return file;
    }

    // The collection window shown with the keyboard in its grid.
    bool showWithKeyboard(testsupport::CollectionWindowFixture& collection)
    {
        MainWindow* window = collection.window();
        if (!window || !QTest::qWaitForWindowActive(window, 20000))
            return false;
        collection.viewController()->appCollectionView()->setFocus();
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!testsupport::runsOnOwnDesktop())
            QSKIP("Xvfb and openbox are needed (scripts/install-deps installs them).");
        m_xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (m_xdotool.isEmpty())
            QSKIP("xdotool is needed (scripts/install-deps installs it).");
        QVERIFY(m_dir.isValid());
        qputenv(FocusLog.toUtf8().constData(), focusLog().toUtf8());
    }

    void cleanup()
    {
        // Keys a failed check left held would reach the next test.
        xdotool({QStringLiteral("keyup"), QStringLiteral("alt"), QStringLiteral("ctrl"), QStringLiteral("shift")});
        testsupport::closePopups();
        platform::Toasts::shared().dismissAll();
        for (platform::Window* window : {infoPanel(), tagsPanel(), previewPanel()})
            if (window && window->isVisible())
                window->orderOut(nullptr);
        // The programs the test launched.
        for (const QString& line : focusLines())
            if (const QStringList words = line.split(QLatin1Char(' ')); words.size() == 3 && words.at(1) == u"mapped")
                ::kill(pid_t(words.at(2).toLongLong()), SIGTERM);
        QFile::remove(focusLog());
    }

    // App › Launch All Apps in Category with four programs, each of which takes the keyboard as
    // its window maps: the collection window takes it back each time. The person then clicks into
    // the second program, and Ctrl+Shift+K still stops the launch; once it has ended the key
    // belongs to the focused program again.
    void theStopKeyWorksWhereverTheFocusIs()
    {
        testsupport::VirtualClock clock;
        testsupport::AlertResponder responder;
        testsupport::CollectionWindowFixture collection([this](platform::ManagedObjectContext& context) {
            auto* programs = context.insertNew<Category>();
            programs->setName(QStringLiteral("Programs"));
            programs->setSpecial(true);
            for (int i = 1; i <= 4; ++i) {
                App* app = context.insertNew<App>();
                app->setTitle(QStringLiteral("Program%1").arg(i));
                app->setPath(focusTakingEntry(QStringLiteral("Program%1").arg(i)));
                programs->apps().append(app);
            }
        });
        QVERIFY(collection.isOpen());
        QVERIFY(showWithKeyboard(collection));
        QVERIFY(testsupport::chooseInMenuBar(
            collection.window(), { QStringLiteral("App"), QStringLiteral("Launch All Apps in Category") }));
        for (const QString& program : { QStringLiteral("Program1"), QStringLiteral("Program2") }) {
            clock.advance(program == u"Program1" ? 3.05 : 0.6);
            // It takes the keyboard, and gives it back.
            QTRY_VERIFY_WITH_TIMEOUT(focusLines().contains(program + QStringLiteral(" focused")), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(focusLines().contains(program + QStringLiteral(" unfocused")), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(hasKeyboard(collection.window()), 10000);
        }
        QVERIFY(xdotool(
            { QStringLiteral("windowactivate"), QStringLiteral("--sync"), xdotoolWindow(QStringLiteral("Program2")) }));
        QTRY_VERIFY_WITH_TIMEOUT(!hasKeyboard(collection.window()), 10000);

        QVERIFY(xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+shift+k") }));
        QTRY_VERIFY_WITH_TIMEOUT(collection.viewController()->abortLaunch(), 10000);
        clock.advance(0.6);
        QCOMPARE(responder.alerts().size(), 1);
        QCOMPARE(responder.alerts().first().informativeText,
            QStringLiteral("Mavu have launched 2 out of 4 Apps before being stopped..."));
        // A key other than a modifier, pressed with Ctrl and Shift (X's mask 5), reached none.
        const QRegularExpression ctrlShiftKey(QStringLiteral("^Program2 key \\d+ state 5$"));
        QVERIFY(focusLines().filter(ctrlShiftKey).isEmpty());
        clock.advance(2.0);
        QCOMPARE(focusLines().filter(QStringLiteral(" mapped ")).size(), 2);

        // The launch has ended (its alert had the keyboard): the key goes to the program with the
        // focus.
        QVERIFY(xdotool(
            { QStringLiteral("windowactivate"), QStringLiteral("--sync"), xdotoolWindow(QStringLiteral("Program2")) }));
        QTRY_VERIFY_WITH_TIMEOUT(!hasKeyboard(collection.window()), 10000);
        QVERIFY(xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+shift+k") }));
        QTRY_VERIFY_WITH_TIMEOUT(!focusLines().filter(ctrlShiftKey).isEmpty(), 10000);
    }

    // Alt and a menu's letter, pressed in the grid: the menu opens, and the grid stays out of
    // edit mode however long the menu stays open (the menu takes the key releases).
    void altWithALetterOpensOnlyTheMenu_data()
    {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("menu");
        QTest::newRow("Alt+E") << "e"
                               << "Edit";
        QTest::newRow("Alt+W") << "w"
                               << "Window";
        QTest::newRow("Alt+H") << "h"
                               << "Help";
    }
    void altWithALetterOpensOnlyTheMenu()
    {
        QFETCH(QString, letter);
        QFETCH(QString, menu);
        testsupport::VirtualClock clock;
        testsupport::CollectionWindowFixture collection(oneAppInWork(QStringLiteral("/usr/bin/true")));
        QVERIFY(collection.isOpen());
        QVERIFY(showWithKeyboard(collection));
        AppCollectionView* grid = collection.viewController()->appCollectionView();

        QVERIFY(xdotool({ QStringLiteral("keydown"), QStringLiteral("alt"), QStringLiteral("key"), letter }));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMenu*>(QApplication::activePopupWidget()), 10000);
        QCOMPARE(qobject_cast<QMenu*>(QApplication::activePopupWidget())->title().remove(QLatin1Char('&')), menu);
        clock.advance(1.0); // Alt still held, the menu open
        QVERIFY(!grid->editMode());
        QVERIFY(testsupport::toastLines().isEmpty());
        QVERIFY(xdotool(
            { QStringLiteral("keyup"), QStringLiteral("alt"), QStringLiteral("key"), QStringLiteral("Escape") }));
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activePopupWidget(), 10000);
        clock.advance(1.0);
        QVERIFY(!grid->editMode());
        QVERIFY(testsupport::toastLines().isEmpty());

        // Alt held alone still shows the delete badges after 0.3 s, until it is let go.
        QVERIFY(xdotool({ QStringLiteral("keydown"), QStringLiteral("alt") }));
        QTRY_VERIFY_WITH_TIMEOUT((clock.advance(0.1), grid->editMode()), 10000);
        QVERIFY(testsupport::toastLines().value(0).startsWith(QStringLiteral("Delete Alternative|")));
        QVERIFY(xdotool({ QStringLiteral("keyup"), QStringLiteral("alt") }));
        QTRY_VERIFY_WITH_TIMEOUT(!grid->editMode(), 10000);
        QVERIFY(!QApplication::activePopupWidget());
    }

    // With the keyboard in a panel of the collection window (the person activated it), the
    // window's keys act on that window: Ctrl+Shift+T opens the tags panel, and the menus F10
    // opens there choose the window's commands (App › Tags, App › Properties).
    void theWindowsKeysWorkFromItsPanels_data()
    {
        QTest::addColumn<QString>("openKey");  // opens the panel from the grid
        QTest::addColumn<QStringList>("keys"); // pressed in the panel, each after the last took
        QTest::addColumn<QString>("expected"); // the panel they show
        QTest::newRow("information panel, Ctrl+Shift+T") << "ctrl+i" << QStringList{"ctrl+shift+t"} << "tags";
        QTest::newRow("information panel, F10 App Tags") << "ctrl+i" << QStringList{"F10", "a", "t"} << "tags";
        QTest::newRow("tags panel, F10 App Properties") << "ctrl+shift+t" << QStringList{"F10", "a", "p"} << "info";
    }
    void theWindowsKeysWorkFromItsPanels()
    {
        QFETCH(QString, openKey);
        QFETCH(QStringList, keys);
        QFETCH(QString, expected);
        testsupport::VirtualClock clock;
        testsupport::CollectionWindowFixture collection(
            oneAppInWork(QStringLiteral(MAVU_TEST_HELPERS "/mavu_focus_window")));
        QVERIFY(collection.isOpen());
        QVERIFY(showWithKeyboard(collection));
        AppCollectionView* grid = collection.viewController()->appCollectionView();
        // A click on the app, once the window manager has placed the window where Qt has it.
        const auto appPoint = [grid] { return grid->viewport()->mapToGlobal(grid->frameForItem(0).center().toPoint()); };
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::topLevelAt(appPoint()) == collection.window(), 10000);
        // On a busy machine the window manager may still be placing the window at the first click
        // (the click then lands on what lay there before): clicked again until the app is selected.
        for (int attempt = 0; attempt < 5 && grid->selectedAppIndex() != 0; ++attempt) {
            QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(appPoint().x()),
                             QString::number(appPoint().y()), QStringLiteral("click"), QStringLiteral("1")}));
            QTest::qWaitFor([grid] { return grid->selectedAppIndex() == 0; }, 2000);
        }
        QCOMPARE(grid->selectedAppIndex(), 0);

        QVERIFY(xdotool({QStringLiteral("key"), openKey}));
        const auto panelOpened = [&openKey] { return openKey == u"ctrl+i" ? infoPanel() : tagsPanel(); };
        QTRY_VERIFY_WITH_TIMEOUT(panelOpened() && panelOpened()->isVisible(), 10000);
        clock.advance(1.0); // whatever the panel hands the keyboard back after
        platform::Window* panel = panelOpened();
        QVERIFY(QTest::qWaitForWindowExposed(panel, 10000));
        QVERIFY(activate(panel));
        QTRY_VERIFY_WITH_TIMEOUT(hasKeyboard(panel), 10000);

        for (const QString& key : keys) {
            QWidget* before = QApplication::activePopupWidget();
            QVERIFY(xdotool({QStringLiteral("key"), key}));
            // A key that opens a menu is followed once the menu is open.
            if (key == u"F10" || key == u"a")
                QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget() && QApplication::activePopupWidget() != before,
                                         10000);
        }
        const auto shown = [&expected] {
            platform::Window* window = expected == u"info" ? infoPanel() : tagsPanel();
            return window && window->isVisible();
        };
        if (expected == u"info")
            QVERIFY(!shown());
        QTRY_VERIFY_WITH_TIMEOUT(shown(), 10000);
    }

private:
    // The X window id of the window titled `title`, as xdotool names windows.
    QString xdotoolWindow(const QString& title)
    {
        QProcess process;
        process.start(
            m_xdotool, { QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^%1$").arg(title) });
        if (!process.waitForFinished(10000))
            return QString();
        return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n')).value(0).trimmed();
    }
};

MAVU_DESKTOP_TEST_MAIN(TestCollectionKeys)
#include "tst_collectionkeys.moc"
