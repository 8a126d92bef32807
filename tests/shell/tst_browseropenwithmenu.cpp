#include "TestMain.h"
#include "platform/core/Application.h"
#include "platform/menu/Menu.h"
#include "shell/AppDelegate.h"
#include "shell/MainMenu.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace platform;

// The Browser menu's "Open With" lists the applications that open web addresses once the
// program has started, for the key browser to hand its page to; without any it is hidden.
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
        delegate.deferredSetUp();
        Menu* browser = Application::shared()->mainMenu()->itemWithTitle(QStringLiteral("Browser"))->submenu();
        MenuItem* openWith = browser->itemWithTag(shell::BrowserOpenWithMenuTag);
        QVERIFY(openWith);
        QCOMPARE(openWith->title(), QStringLiteral("Open With"));
        QCOMPARE(openWith->isHidden(), handlers.isEmpty());
        if (handlers.isEmpty())
            return;
        QStringList titles;
        for (MenuItem* item : openWith->submenu()->items()) {
            titles << item->title();
            QCOMPARE(item->action(), QStringLiteral("handleURLWithSelectedApplication"));
            QVERIFY(!item->target()); // the key browser's, through the responder chain
        }
        QCOMPARE(titles, (QStringList { "Aweb", "Webby" }));
    }
};

MAVU_TEST_MAIN(TestBrowserOpenWithMenu)
#include "tst_browseropenwithmenu.moc"
