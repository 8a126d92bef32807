// Quitting with browser windows on screen: two or more ask first; "Cancel" keeps everything,
// "OK" closes them, and the program ends half a second later.
#include "AlertResponder.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "browser/WebBrowserWindow.h"
#include "platform/core/Termination.h"
#include "platform/dialog/Alert.h"
#include "shell/AppDelegate.h"

#include <QtTest>

// Runs one quit through AppDelegate per data row and checks the alert, which windows close, and
// whether termination is reviewed.
class TestQuitWithBrowsers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rows give the number of visible windows opened, the button the alert is answered with (0
    // where no alert is expected), whether one alert is expected, and whether termination follows.
    void quit_data()
    {
        QTest::addColumn<int>("visible");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("ends");
        QTest::newRow("none") << 0 << 0 << false << true;
        QTest::newRow("one") << 1 << 0 << false << true;
        QTest::newRow("two, OK") << 2 << platform::Alert::FirstButtonReturn << true << true;
        QTest::newRow("two, Cancel") << 2 << platform::Alert::SecondButtonReturn << true << false;
    }
    void quit()
    {
        QFETCH(int, visible);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, ends);
        testsupport::VirtualClock clock;
        // Rows with answer 0 still get a first-button responder, so an unexpected alert would be
        // answered rather than block, and the count check below would then fail.
        testsupport::AlertResponder responder(answer ? answer : platform::Alert::FirstButtonReturn);
        AppDelegate delegate;
        int reviews = 0;
        QObject owner;
        // Counts termination requests and replies false so the test process keeps running; the
        // ends column is checked against this count.
        platform::setTerminationReview(&owner, [&reviews](platform::TerminationReason, std::function<void(bool)> reply) {
            ++reviews;
            reply(false); // the test keeps running
        });
        std::vector<std::unique_ptr<WebBrowserWindow>> windows;
        for (int i = 0; i < visible; ++i) {
            windows.push_back(std::make_unique<WebBrowserWindow>());
            windows.back()->makeKeyAndOrderFront();
        }
        // A hidden browser window is not counted and stays.
        WebBrowserWindow hidden;
        delegate.quit(nullptr);
        QCOMPARE(responder.alerts().size(), asked ? 1 : 0);
        if (asked) {
            const platform::AlertRecord alert = responder.alerts().first();
            QCOMPARE(alert.messageText, QStringLiteral("Multiple Mavu Browser Open"));
            QCOMPARE(alert.informativeText,
                     QStringLiteral("You have multiple browser windows open, are you sure you want to quit?"));
            QCOMPARE(alert.buttons, QStringList({QStringLiteral("OK"), QStringLiteral("Cancel")}));
            QCOMPARE(alert.style, platform::AlertStyle::Critical);
        }
        // Windows close only on an asked and accepted quit; with zero or one window they stay
        // visible even though termination follows.
        for (const auto& window : windows)
            QCOMPARE(window->isVisible(), !(asked && ends));
        QVERIFY(!hidden.isClosed());
        // Splitting the advance brackets the delay: no review at 0.4 s, and exactly one by 0.5 s
        // in the rows that end.
        clock.advance(0.4);
        QCOMPARE(reviews, 0);
        clock.advance(0.1);
        QCOMPARE(reviews, ends ? 1 : 0);
    }
};

MAVU_TEST_MAIN(TestQuitWithBrowsers)
#include "tst_quitwithbrowsers.moc"
