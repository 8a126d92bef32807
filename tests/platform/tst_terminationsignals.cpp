// A termination signal ends the program through its own Quit path, so saving at quit runs.
#include "platform/core/Application.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/TerminationSignals.h"
#include "TestMain.h"

#include <QtTest>

#include <csignal>

using namespace platform;

class TestTerminationSignals : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void terminationSignalsPostWillTerminate_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    void terminationSignalsPostWillTerminate()
    {
        QFETCH(int, signal);
        installTerminationSignalHandlers();
        installTerminationSignalHandlers(); // a second call changes nothing
        int posted = 0;
        QObject observer;
        NotificationCenter::defaultCenter().addObserver(&observer, Application::WillTerminateNotification, nullptr,
                                                        [&posted](const Notification&) { ++posted; });
        ::raise(signal);
        QCOMPARE(posted, 0); // nothing runs inside the signal handler
        QTRY_COMPARE(posted, 1);
    }
};

MAVU_TEST_MAIN(TestTerminationSignals)
#include "tst_terminationsignals.moc"
