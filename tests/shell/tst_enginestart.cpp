// A web engine that cannot start here (as root with its sandbox on, which would end the whole
// process) is not started: an alert says why and what to do, and the collection windows stay.
#include "AlertResponder.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "browser/api/EngineStart.h"
#include "model/DocController.h"
#include "model/Document.h"
#include "platform/core/Application.h"
#include "platform/window/Window.h"
#include "shell/AppDelegate.h"
#include "shell/MainMenu.h"

#include <QtTest>
#include <unistd.h>

// Covers both the pure decision about whether the engine may start and, when run as root, what the
// running program does after refusing to start it.
class TestEngineStart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The main menu is built once before any test so that the Shift+Ctrl+B shortcut used later
    // exists.
    void initTestCase() { shell::buildMainMenu(platform::Application::shared()->mainMenu()); }

    // As root, the sandbox counts as off through QTWEBENGINE_DISABLE_SANDBOX=1, through
    // --no-sandbox in QTWEBENGINE_CHROMIUM_FLAGS, or through --no-sandbox after --webEngineArgs; a
    // plain program argument --no-sandbox does not count, and a set QTWEBENGINE_CHROMIUM_FLAGS
    // without it is refused even though --webEngineArgs --no-sandbox is passed.
    void theEngineStartsWhereItCan_data()
    {
        QTest::addColumn<bool>("root");
        QTest::addColumn<QStringList>("environment"); // NAME=value
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("refused");
        QTest::newRow("a user") << false << QStringList() << QStringList { "mavu" } << false;
        QTest::newRow("root") << true << QStringList() << QStringList { "mavu" } << true;
        QTest::newRow("root, sandbox off")
            << true << QStringList { "QTWEBENGINE_DISABLE_SANDBOX=1" } << QStringList { "mavu" } << false;
        QTest::newRow("root, engine flags")
            << true << QStringList { "QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --no-sandbox" } << QStringList { "mavu" }
            << false;
        QTest::newRow("root, engine flags without it")
            << true << QStringList { "QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu" }
            << QStringList { "mavu", "--webEngineArgs", "--no-sandbox" } << true;
        QTest::newRow("root, engine arguments")
            << true << QStringList() << QStringList { "mavu", "x.md", "--webEngineArgs", "--no-sandbox" } << false;
        QTest::newRow("root, a program argument")
            << true << QStringList() << QStringList { "mavu", "--no-sandbox" } << true;
    }
    void theEngineStartsWhereItCan()
    {
        QFETCH(bool, root);
        QFETCH(QStringList, environment);
        QFETCH(QStringList, arguments);
        QFETCH(bool, refused);
        QProcessEnvironment env;
        // Splits only at the first '=': "QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --no-sandbox"
        // gives that name and the whole flag string as the value, with any later '=' kept.
        for (const QString& entry : environment)
            env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
        const std::optional<QString> refusal = browser::engineStartRefusal(root, env, arguments);
        QCOMPARE(refusal.has_value(), refused);
        // Every refusal must spell out the command that starts the program with the sandbox
        // switched off.
        if (refusal)
            QVERIFY(refusal->contains(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=1 mavu")));
    }

    // New Browser (Shift+Ctrl+B) as root without the sandbox switch: the alert, no browser, and
    // the collection window stays where it was.
    void aBrowserThatCannotStartIsToldAndTheProgramGoesOn()
    {
        // Only a process running as root is refused, so the test has nothing to show for any other
        // user.
        if (::getuid() != 0)
            QSKIP("The engine's refusal concerns a program run as root.");
        // Both variables are saved and cleared so that the refusal really happens here, and both
        // are put back at the end.
        const QByteArray disabled = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
        const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        testsupport::VirtualClock clock;
        testsupport::AlertResponder alerts;
        {
            AppDelegate delegate;
            auto* document
                = qobject_cast<::Document*>(delegate.documentController()->openUntitledDocumentAndDisplay(true, nullptr));
            QVERIFY(document);
            platform::Window* window = document->defaultWindow();
            // Waits until the window is active so that the key presses reach it.
            QTRY_VERIFY(window->isActiveWindow());
            // Pressed twice, each press followed by an event loop pass and a second of clock time,
            // to show the alert comes again instead of only the first time.
            for (int press = 0; press < 2; ++press) {
                QTest::keyClick(window, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
                testsupport::endEventLoopPass();
                clock.advance(1);
            }
            QCOMPARE(alerts.alerts().size(), 2); // one each time the person asks
            QCOMPARE(alerts.alerts().first().messageText, QStringLiteral("The Built-in Browser Cannot Start"));
            QVERIFY(
                alerts.alerts().first().informativeText.contains(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=1 mavu")));
            // The refused browser leaves no extra document, and the collection window is neither
            // closed nor hidden.
            QCOMPARE(delegate.documentController()->documents().size(), 1);
            QVERIFY(window->isVisible());
            QVERIFY(!delegate.collectionWindowsHidden());
            document->close();
        }
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", disabled);
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }
};

MAVU_TEST_MAIN(TestEngineStart)
#include "tst_enginestart.moc"
