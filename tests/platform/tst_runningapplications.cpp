// Running applications: the user's processes matched to desktop entries by their program, their
// script or GIO's launch record, with names and activation policies, and launch and terminate
// notifications from a poll that runs only while observed.
#include "platform/desktop/Launcher.h"
#include "platform/desktop/RunningApplications.h"
#include "platform/desktop/Workspace.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace platform;

// Lets ActivationPolicy be a column in the test data.
Q_DECLARE_METATYPE(platform::ActivationPolicy)

class TestRunningApplications : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_program; // a copy of sleep(1) under a name no other entry starts

    // Truncates or creates the file, writes the body, then sets its mode with chmod. Returns false
    // if opening or chmod fails; the write result is not checked.
    static bool writeFile(const QString& path, const QByteArray& body, int mode = 0644)
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        f.write(body);
        f.close();
        return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
    }

    // Entries written into this folder are the ones matched to running processes.
    static QString applications() { return Workspace::applicationFolders().first(); }

    // Searches a fresh list on each call. Returns a null Application when the pid is not listed,
    // which is how tests check that a process is gone.
    static RunningApplications::Application find(qint64 pid)
    {
        for (const auto& app : RunningApplications::list())
            if (app->processIdentifier() == pid)
                return app;
        return nullptr;
    }

private Q_SLOTS:
    // Copies sleep under its own name, so only this test's entries can match its processes. chmod
    // 0755 keeps the copy executable.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(applications()));
        m_program = m_dir.filePath(QStringLiteral("fixture-app"));
        QVERIFY(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sleep")), m_program));
        QVERIFY(::chmod(QFile::encodeName(m_program).constData(), 0755) == 0);
    }

    void listsSpawnedProcessOfAnEntry_data()
    {
        QTest::addColumn<bool>("script");
        QTest::addColumn<bool>("noDisplay");
        QTest::addColumn<ActivationPolicy>("policy");
        QTest::newRow("program of Exec") << false << false << ActivationPolicy::Regular;
        QTest::newRow("script run by its interpreter") << true << false << ActivationPolicy::Regular;
        // An entry with NoDisplay=true gives the Accessory policy; the other rows give Regular.
        QTest::newRow("hidden entry") << false << true << ActivationPolicy::Accessory;
    }

    void listsSpawnedProcessOfAnEntry()
    {
        QFETCH(bool, script);
        QFETCH(bool, noDisplay);
        QFETCH(ActivationPolicy, policy);
        QString program = m_program;
        // In the script row the started program is the script, which /bin/sh runs. "read line"
        // blocks on the child's open standard input, so the process stays alive.
        if (script) {
            program = m_dir.filePath(QStringLiteral("fixture-script"));
            QVERIFY(writeFile(program, "#!/bin/sh\nread line\n", 0755)); // waits on its input
        }
        const QString entry = applications() + QStringLiteral("/org.example.Fixture.desktop");
        // Quotes the program path in Exec, so a path with spaces stays one word. %F is the usual
        // field code for file arguments.
        QVERIFY(writeFile(entry, "[Desktop Entry]\nType=Application\nName=Fixture App\nName[en]=Fixture App\n"
                                 "Icon=fixture-icon\nExec=\""
                                     + QFile::encodeName(program) + "\" 1000 %F\n"
                                     + (noDisplay ? "NoDisplay=true\n" : "")));

        QProcess child;
        child.start(program, { QStringLiteral("1000") });
        QVERIFY(child.waitForStarted());
        // Looked up right after start, without waiting for a poll.
        const auto app = find(child.processId());
        QVERIFY(app);
        QCOMPARE(app->desktopEntryPath, entry);
        QCOMPARE(app->bundleIdentifier(), QStringLiteral("org.example.Fixture.desktop"));
        QCOMPARE(app->bundlePath(), entry);
        QCOMPARE(app->localizedName, QStringLiteral("Fixture App"));
        QCOMPARE(app->iconName, QStringLiteral("fixture-icon"));
        QCOMPARE(app->activationPolicy, policy);
        QVERIFY(!app->isTerminated());
        QVERIFY(!app->activate()); // no window to bring forward

        // terminate answers Sent. Once the child has finished, the application reports itself
        // terminated and drops out of the list.
        QCOMPARE(app->terminate(), SignalResult::Sent);
        QVERIFY(child.waitForFinished(10000));
        QVERIFY(app->isTerminated());
        QVERIFY(!find(child.processId()));
        // Removes the entry so later tests do not match sleepers against it.
        QFile::remove(entry);
    }

    void processOfNoEntryIsNotListed()
    {
        QProcess child;
        child.start(m_program, { QStringLiteral("1000") });
        QVERIFY(child.waitForStarted());
        // The entry from the previous test has been removed, so no entry names m_program and the
        // process stays unlisted.
        QVERIFY(!find(child.processId()));
        child.kill();
        child.waitForFinished();
    }

    // GIO records the entry it launched in the program's environment; that entry names the
    // process even outside the applications folders.
    void matchesByLaunchRecord()
    {
        // Written outside the applications folders, so only the launch record can tie the process
        // to it.
        const QString entry = m_dir.filePath(QStringLiteral("elsewhere.desktop"));
        QVERIFY(writeFile(entry,
                          "[Desktop Entry]\nType=Application\nName=Launched Elsewhere\nExec=" + QFile::encodeName(m_program)
                              + " 1000\n",
                          0744));
        const LaunchResult launched = Launcher::launchApplication(entry);
        QVERIFY2(launched, qPrintable(launched.reason));
        RunningApplications::Application app;
        // Retries until the process is listed with an entry. The record is read from the
        // environment and is present only after the launched program has started.
        QTRY_VERIFY((app = find(launched.pid)) && !app->desktopEntryPath.isEmpty());
        QCOMPARE(app->desktopEntryPath, entry);
        QCOMPARE(app->localizedName, QStringLiteral("Launched Elsewhere"));
        // The entry lies outside the applications folders, and then the test expects no bundle
        // identifier.
        QVERIFY(app->bundleIdentifier().isEmpty());
        QCOMPARE(app->forceTerminate(), SignalResult::Sent);
        // No QProcess owns this child, so termination is awaited by polling isTerminated.
        QTRY_VERIFY(app->isTerminated());
    }

    void notifiesOnlyWhileObserved()
    {
        testsupport::VirtualClock clock;
        auto& shared = RunningApplications::shared();
        // Nothing observes the shared instance yet, so it is not polling.
        QVERIFY(!shared.isPolling());
        const QString entry = applications() + QStringLiteral("/org.example.Watched.desktop");
        QVERIFY(writeFile(entry, "[Desktop Entry]\nType=Application\nName=Watched\nExec=" + QFile::encodeName(m_program)
                                     + "\n"));

        // The observer is the context of both connections. While it lives, the signals have a
        // receiver.
        auto observer = std::make_unique<QObject>();
        QList<qint64> launched, terminated;
        connect(&shared, &RunningApplications::didLaunchApplication, observer.get(),
                [&](const RunningApplications::Application& a) { launched << a->processIdentifier(); });
        connect(&shared, &RunningApplications::didTerminateApplication, observer.get(),
                [&](const RunningApplications::Application& a) { terminated << a->processIdentifier(); });
        // Connecting to a signal starts the poll.
        QVERIFY(shared.isPolling());
        // Waits for a first poll before the child starts, so the child shows up in a later poll as
        // a launch.
        QTRY_VERIFY(shared.hasPolled());

        QProcess child;
        child.start(m_program, { QStringLiteral("1000") });
        QVERIFY(child.waitForStarted());
        const qint64 pid = child.processId();
        // Moves the virtual clock on by one interval, so the next poll is due without waiting in
        // real time.
        clock.advance(RunningApplications::pollInterval);
        QTRY_VERIFY(launched.contains(pid));
        // Only the child is watched here: a process an earlier test ended may still be seen
        // ending now, when the machine is busy.
        QVERIFY(!terminated.contains(pid));

        child.kill();
        QVERIFY(child.waitForFinished());
        // Moves the clock on again so a poll after the kill reports the termination.
        clock.advance(RunningApplications::pollInterval);
        QTRY_VERIFY(terminated.contains(pid));
        QFile::remove(entry);
    }

    void stopsPollingWithoutObservers()
    {
        auto& shared = RunningApplications::shared();
        {
            QObject observer;
            connect(&shared, &RunningApplications::didLaunchApplication, &observer,
                    [](const RunningApplications::Application&) {});
            QVERIFY(shared.isPolling());
        }
        // Destroying the observer ends its connections; polling stops, perhaps only on a later
        // turn of the event loop, hence QTRY.
        QTRY_VERIFY(!shared.isPolling());
    }
};


MAVU_TEST_MAIN(TestRunningApplications)
#include "tst_runningapplications.moc"
