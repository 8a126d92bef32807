// Browser > Open With hands the key browser's page to the application the person chooses.
#include "BrowserTestPages.h"
#include "BrowserTesting.h"
#include "MenuRoad.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "platform/core/Application.h"
#include "shell/AppDelegate.h"
#include "shell/MainMenu.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using browsertesting::browserOf;

class TestBrowserOpenWith : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theKeyBrowsersPageGoesToTheChosenApplication()
    {
        // A handler of web addresses that makes a folder named after the address it is given
        // (so the test sees what it got without a program of its own).
        QTemporaryDir received;
        const QString applications = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
        QDir().mkpath(applications);
        QFile entry(applications + QStringLiteral("/webby.desktop"));
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Webby\nExec=/usr/bin/mkdir -p %u\nPath="
            + received.path().toUtf8() + "\nMimeType=x-scheme-handler/http;\n");
        entry.close();

        BrowserTestPages server;
        server.fallback
            = [](const QString&) { return QByteArray("<html><title>Page</title><body>page</body></html>"); };
        QVERIFY(server.listen(QHostAddress::LocalHost));
        shell::buildMainMenu(platform::Application::shared()->mainMenu());
        AppDelegate delegate;
        delegate.applicationDidFinishLaunching();
        testsupport::endEventLoopPass(); // the menus' hooks

        const QUrl page = server.url(QStringLiteral("/reading"));
        WebBrowserViewController* browser = browserOf(delegate.openBrowserFor(page));
        QVERIFY(browser);
        QVERIFY(browsertesting::waitForPage(
            browser, [](const QUrl& url) { return url.path() == QLatin1String("/reading"); }));
        browser->theWindow()->makeKeyAndOrderFront();
        QTRY_COMPARE(platform::Application::shared()->keyWindow(), browser->theWindow());

        QAction* webby = testsupport::menuBarAction(
            browser->theWindow(), { QStringLiteral("Browser"), QStringLiteral("Open With"), QStringLiteral("Webby") });
        QVERIFY(webby);
        webby->trigger();
        // mkdir -p http://127.0.0.1:<port>/reading
        QTRY_VERIFY_WITH_TIMEOUT(
            QDir(received.filePath(QStringLiteral("http:/127.0.0.1:%1/reading").arg(server.serverPort()))).exists(),
            10000);
        browsertesting::closeAllDocuments(delegate);
    }
};

MAVU_TEST_MAIN(TestBrowserOpenWith)
#include "tst_browseropenwith.moc"
