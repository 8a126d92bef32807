// The process table: finds the user's processes in /proc and signals a process only while its
// pid still names it.
#include "platform/desktop/ProcessTable.h"
#include "TestMain.h"

#include <QProcess>
#include <QtTest>

#include <csignal>
#include <unistd.h>

using namespace platform;

Q_DECLARE_METATYPE(platform::SignalResult)

class TestProcessTable : public QObject {
    Q_OBJECT

    // `marker` must be a duration sleep accepts ("0", "inf"): it adds its arguments up, and an
    // argument it cannot read would end it at once.
    static void startSleeper(QProcess& process, const QString& marker)
    {
        process.start(QStringLiteral("sleep"), { QStringLiteral("1000"), marker });
    }

private Q_SLOTS:
    void findsSpawnedChild()
    {
        QProcess child;
        startSleeper(child, QStringLiteral("inf"));
        QVERIFY(child.waitForStarted());
        const qint64 pid = child.processId();

        const QList<ProcessInfo> all = ProcessTable::userProcesses();
        const auto it = std::find_if(all.begin(), all.end(), [&](const ProcessInfo& p) { return p.pid() == pid; });
        QVERIFY(it != all.end());
        QCOMPARE(it->commandLine.mid(1), (QStringList{ QStringLiteral("1000"), QStringLiteral("inf") }));
        QVERIFY(it->executable.endsWith(QLatin1String("sleep")));
        QCOMPARE(it->parentPid, qint64(::getpid()));
        QCOMPARE(it->identity.uid, ::getuid());
        QCOMPARE(ProcessTable::identity(pid), std::optional(it->identity));
        QVERIFY(ProcessTable::isRunning(it->identity));

        child.kill();
        child.waitForFinished();
    }

    void signalsTheProcess_data()
    {
        QTest::addColumn<bool>("force");
        QTest::newRow("terminate") << false;
        QTest::newRow("force terminate") << true;
    }

    void signalsTheProcess()
    {
        QFETCH(bool, force);
        QProcess child;
        // A process that ignores SIGTERM would show the two apart; sleep does not, so the
        // exit code tells which signal arrived.
        startSleeper(child, QStringLiteral("0"));
        QVERIFY(child.waitForStarted());
        const auto identity = ProcessTable::identity(child.processId());
        QVERIFY(identity);

        const SignalResult result = force ? ProcessTable::forceTerminate(*identity) : ProcessTable::terminate(*identity);
        QCOMPARE(result, SignalResult::Sent);
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(child.exitCode(), force ? SIGKILL : SIGTERM);
        QVERIFY(!ProcessTable::isRunning(*identity));
        QCOMPARE(ProcessTable::terminate(*identity), SignalResult::Gone);
    }

    void refusesStaleOrForeignIdentity_data()
    {
        QTest::addColumn<qint64>("startTimeShift");
        QTest::addColumn<bool>("foreignUser");
        QTest::addColumn<SignalResult>("expected");
        QTest::newRow("another start time: the pid was reused") << qint64(1) << false << SignalResult::Gone;
        QTest::newRow("another owner") << qint64(0) << true << SignalResult::Denied;
    }

    void refusesStaleOrForeignIdentity()
    {
        QFETCH(qint64, startTimeShift);
        QFETCH(bool, foreignUser);
        QFETCH(SignalResult, expected);
        QProcess child;
        startSleeper(child, QStringLiteral("0"));
        QVERIFY(child.waitForStarted());
        const auto original = ProcessTable::identity(child.processId());
        QVERIFY(original);
        auto identity = original;
        identity->startTime += quint64(startTimeShift);
        if (foreignUser)
            identity->uid = ::getuid() + 1;

        QCOMPARE(ProcessTable::forceTerminate(*identity), expected);
        QVERIFY(ProcessTable::isRunning(*original));
        QCOMPARE(child.state(), QProcess::Running);
        child.kill();
        child.waitForFinished();
    }

    void readsEnvironmentOfOwnChild()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MAVU_TEST_MARK"), QStringLiteral("a=b c"));
        child.setProcessEnvironment(env);
        startSleeper(child, QStringLiteral("0"));
        QVERIFY(child.waitForStarted());
        // The kernel shows the new program's environment once the child has finished its exec,
        // which may come a moment after the start is reported.
        QTRY_COMPARE_WITH_TIMEOUT(ProcessTable::environmentValue(child.processId(), "MAVU_TEST_MARK"),
                                  std::optional(QByteArray("a=b c")), 5000);
        QCOMPARE(ProcessTable::environmentValue(child.processId(), "MAVU_TEST_MAR"), std::nullopt);
        child.kill();
        child.waitForFinished();
    }
};


MAVU_TEST_MAIN(TestProcessTable)
#include "tst_processtable.moc"
