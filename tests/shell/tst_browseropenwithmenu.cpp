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
#include <QtTest>

using namespace platform;

// The Browser menu's "Open With" lists the applications that open web addresses when the menu
// opens, for the key browser to hand its page to; without any it is hidden.
class TestBrowserOpenWithMenu : public QObject {
    Q_OBJECT
    static QString applications() { return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications"); }

private Q_SLOTS:
    void initTestCase() { shell::buildMainMenu(Application::shared()->mainMenu()); }
    void init() { QDir(applications()).removeRecursively(); }

    void theHandlersOfWebAddresses_data()
    {
        QTest::addColumn<QStringList>("handlers");
        QTest::newRow("two") << QStringList { "Webby", "Aweb" };
        QTest::newRow("none") << QStringList();
    }
    void theHandlersOfWebAddresses()
    {
        QFETCH(QStringList, handlers);
        QDir().mkpath(applications());
        for (const QString& name : handlers) {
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
        QCOMPARE(openWith->isVisible(), !handlers.isEmpty());
        if (handlers.isEmpty())
            return;
        QVERIFY(openWith->menu());
        QCOMPARE(testsupport::visibleTitles(openWith->menu()), (QStringList { "Aweb", "Webby" }));
        testsupport::closePopups();
        Menu* browser = Application::shared()->mainMenu()->itemWithTitle(QStringLiteral("Browser"))->submenu();
        QStringList titles;
        for (MenuItem* item : browser->itemWithTag(shell::BrowserOpenWithMenuTag)->submenu()->items()) {
            titles << item->title();
            QCOMPARE(item->action(), QStringLiteral("handleURLWithSelectedApplication"));
            QVERIFY(!item->target()); // the key browser's, through the responder chain
        }
        QCOMPARE(titles, (QStringList { "Aweb", "Webby" }));
    }
};

MAVU_TEST_MAIN(TestBrowserOpenWithMenu)
#include "tst_browseropenwithmenu.moc"
