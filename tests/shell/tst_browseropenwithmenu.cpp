/*
 * Checks that Browser > Open With lists the applications declared as http and https handlers,
 * using desktop entries written into the applications folder under XDG_DATA_HOME and a
 * mimeapps.list under XDG_CONFIG_HOME. Each test writes its entries first, then rebuilds the main
 * menu, constructs an AppDelegate and calls applicationDidFinishLaunching, and only then opens the
 * menu through a plain window's menu bar. init deletes the folder and the list before every test,
 * so each test starts with no handlers. The menu is checked twice: as the Qt menu a person sees,
 * and as the platform Menu model behind it.
 */
#include "MenuRoad.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "platform/core/Application.h"
#include "platform/menu/Menu.h"
#include "platform/window/Window.h"
#include "shell/AppDelegate.h"
#include "shell/MainMenu.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QFile>
#include <QPointer>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

using namespace platform;

// The Browser menu's "Open With" lists the applications that open web addresses when the menu
// opens, for the key browser to hand its page to; without any it is hidden. It follows
// applications installed or removed while the program runs.
class TestBrowserOpenWithMenu : public QObject {
    Q_OBJECT
    static QString applications() { return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications"); }
    // Both paths are read from the XDG environment variables on every call.
    static QString mimeAppsList() { return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"); }

private Q_SLOTS:
    void initTestCase() { shell::buildMainMenu(Application::shared()->mainMenu()); }
    void init()
    {
        QDir(applications()).removeRecursively();
        QFile::remove(mimeAppsList());
    }

    void theHandlersOfWebAddresses_data()
    {
        QTest::addColumn<QStringList>("handlers");
        // The names are given out of alphabetical order; the menu is expected to list them as
        // "Aweb", "Webby".
        QTest::newRow("two") << QStringList { "Webby", "Aweb" };
        QTest::newRow("none") << QStringList();
    }
    void theHandlersOfWebAddresses()
    {
        QFETCH(QStringList, handlers);
        QDir().mkpath(applications());
        for (const QString& name : handlers) {
            // Each entry's file name is the lowercased name. Its MimeType line declares both http
            // and https scheme handlers, and its Exec line takes a URL through %u.
            QFile entry(applications() + QLatin1Char('/') + name.toLower() + QStringLiteral(".desktop"));
            QVERIFY(entry.open(QIODevice::WriteOnly));
            entry.write("[Desktop Entry]\nType=Application\nName=" + name.toUtf8()
                + "\nExec=true %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n");
        }
        shell::buildMainMenu(Application::shared()->mainMenu());
        AppDelegate delegate;
        delegate.applicationDidFinishLaunching();
        testsupport::endEventLoopPass(); // the menus' hooks
        // The menu shows while a browser is the key window; any window's menu bar carries it.
        Application::shared()->mainMenu()->itemWithTitle(QStringLiteral("Browser"))->setHidden(false);
        Window window;
        QAction* openWith = testsupport::menuBarEntry(&window, { QStringLiteral("Browser"), QStringLiteral("Open With") });
        QVERIFY(openWith);
        // The entry is visible only when at least one handler exists.
        QCOMPARE(openWith->isVisible(), !handlers.isEmpty());
        if (handlers.isEmpty())
            return;
        QVERIFY(openWith->menu());
        QCOMPARE(testsupport::visibleTitles(openWith->menu()), (QStringList { "Aweb", "Webby" }));
        testsupport::closePopups();
        Menu* browser = Application::shared()->mainMenu()->itemWithTitle(QStringLiteral("Browser"))->submenu();
        QStringList titles;
        // The platform model's items must have the same titles in the same order as the Qt menu,
        // and each must send handleURLWithSelectedApplication.
        for (MenuItem* item : browser->itemWithTag(shell::BrowserOpenWithMenuTag)->submenu()->items()) {
            titles << item->title();
            QCOMPARE(item->action(), QStringLiteral("handleURLWithSelectedApplication"));
            QVERIFY(!item->target()); // the key browser's, through the responder chain
        }
        QCOMPARE(titles, (QStringList { "Aweb", "Webby" }));
    }

    // A browser installed or removed while Mavu runs, or one the person takes off the list
    // (mimeapps.list), shows the next time the menu opens.
    void followsTheHandlersWhileMavuRuns_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("installed") << "install Aweb" << QStringList { "Aweb", "Webby" };
        QTest::newRow("removed") << "remove Webby" << QStringList();
        // The removed association names webby.desktop for http only, and the expected list is
        // empty, so Webby leaves the menu.
        QTest::newRow("association removed") << "mimeapps.list" << QStringList();
    }
    void followsTheHandlersWhileMavuRuns()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, after);
        const QString config = mimeAppsList();
        QVERIFY(install(QStringLiteral("Webby")));
        shell::buildMainMenu(Application::shared()->mainMenu());
        AppDelegate delegate;
        delegate.applicationDidFinishLaunching();
        testsupport::endEventLoopPass();
        Application::shared()->mainMenu()->itemWithTitle(QStringLiteral("Browser"))->setHidden(false);
        Window window;
        const QStringList openWith { QStringLiteral("Browser"), QStringLiteral("Open With") };
        QAction* entry = testsupport::menuBarEntry(&window, openWith);
        QVERIFY(entry && entry->menu());
        QCOMPARE(testsupport::visibleTitles(entry->menu()), QStringList { "Webby" });
        testsupport::closePopups();

        // The change is made after the first opening has been closed, so the next menuBarEntry
        // opens the menu again and reads the new state.
        if (change == QLatin1String("install Aweb")) {
            QVERIFY(install(QStringLiteral("Aweb")));
        } else if (change == QLatin1String("remove Webby")) {
            QVERIFY(QFile::remove(applications() + QStringLiteral("/webby.desktop")));
        } else {
            QFile list(config);
            QVERIFY(list.open(QIODevice::WriteOnly));
            // Opening for writing replaces any earlier content of mimeapps.list.
            list.write("[Removed Associations]\nx-scheme-handler/http=webby.desktop;\n");
        }

        entry = testsupport::menuBarEntry(&window, openWith);
        QVERIFY(entry);
        QCOMPARE(entry->isVisible(), !after.isEmpty());
        if (!after.isEmpty()) {
            QVERIFY(entry->menu());
            QCOMPARE(testsupport::visibleTitles(entry->menu()), after);
        }
        testsupport::closePopups();
    }

    // Unchanged since the last opening (the folder's time an hour back, long settled), the
    // handlers are not read again: the menu opens with the list it has.
    void opensWithTheListItHasWhileNothingChanged()
    {
        QVERIFY(install(QStringLiteral("Webby")));
        // Both the access time and the modification time of the applications folder are set an
        // hour back; utimensat with AT_FDCWD and flags 0 resolves the path from the current
        // directory.
        const timespec anHourAgo[2] = { { ::time(nullptr) - 3600, 0 }, { ::time(nullptr) - 3600, 0 } };
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(applications()).constData(), anHourAgo, 0), 0);
        shell::buildMainMenu(Application::shared()->mainMenu());
        AppDelegate delegate;
        delegate.applicationDidFinishLaunching();
        testsupport::endEventLoopPass();
        Menu* browser = Application::shared()->mainMenu()->itemWithTitle(QStringLiteral("Browser"))->submenu();
        Application::shared()->mainMenu()->itemWithTitle(QStringLiteral("Browser"))->setHidden(false);
        Window window;
        const QStringList openWith { QStringLiteral("Browser"), QStringLiteral("Open With") };
        QVERIFY(testsupport::menuBarEntry(&window, openWith));
        testsupport::closePopups();
        // A QPointer becomes null if its Menu is deleted. Checking it again after the second
        // opening, and comparing pointers, shows the submenu was kept and not rebuilt.
        const QPointer<Menu> first = browser->itemWithTag(shell::BrowserOpenWithMenuTag)->submenu();
        QVERIFY(first);
        QAction* entry = testsupport::menuBarEntry(&window, openWith);
        QVERIFY(entry && entry->menu());
        QCOMPARE(testsupport::visibleTitles(entry->menu()), QStringList { "Webby" });
        testsupport::closePopups();
        QVERIFY(first);
        QCOMPARE(browser->itemWithTag(shell::BrowserOpenWithMenuTag)->submenu(), first.data());
    }

private:
    // Creates the applications folder when needed and returns false if the entry cannot be opened
    // or nothing is written.
    static bool install(const QString& name)
    {
        QDir().mkpath(applications());
        QFile entry(applications() + QLatin1Char('/') + name.toLower() + QStringLiteral(".desktop"));
        return entry.open(QIODevice::WriteOnly)
               && entry.write("[Desktop Entry]\nType=Application\nName=" + name.toUtf8()
                              + "\nExec=true %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n")
                      > 0;
    }
};

MAVU_TEST_MAIN(TestBrowserOpenWithMenu)
#include "tst_browseropenwithmenu.moc"
