// Two collections named on the command line just as the running Mavu is told to end (a person
// starting Mavu again right after closing it, on a busy machine): the real program under Xvfb with
// openbox and the test's own session bus. The running one is held stopped from its termination
// signal until the launch has handed its collections over, which forces the order the busy
// machine gave by chance; the collections must then show, both windows mapped and viewable,
// instead of going with the process that ends.
#include "BuildInfo.h"
#include "ProgramSession.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "X11TestServer.h"

#include <QtTest>
#include <csignal>

using testsupport::ProgramRun;
using testsupport::X11TestServer;

class TestLaunchWhileEnding : public QObject {
    Q_OBJECT

    std::unique_ptr<X11TestServer> m_session;
    QTemporaryDir m_dir;
    QStringList m_collections;

    // The titles of the windows of any Mavu that the window manager shows, sorted.
    QStringList shownCollections() const
    {
        QStringList titles;
        for (const QString& title : m_session->shownTitles())
            if (title.startsWith(QLatin1String("Desk")) || title.startsWith(QLatin1String("Shelf")))
                titles << title.section(u' ', 0, 0);
        titles.sort();
        return titles;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_session = std::make_unique<X11TestServer>();
        if (!m_session->isRunning())
            QSKIP(qPrintable(m_session->problem()));
        QVERIFY(m_dir.isValid());
        for (const QString name : { QStringLiteral("Desk"), QStringLiteral("Shelf") }) {
            const QString path = m_dir.filePath(name + QStringLiteral(".mavuxmllibrary"));
            QVERIFY(testsupport::copyFixture(QStringLiteral("screens/Shelf.mavuxmllibrary"), path));
            m_collections << path;
        }
    }

    void cleanupTestCase() { m_session.reset(); }

    void collectionsHandedToAnEndingMavuShowInTheLaunchsWindows()
    {
        const QStringList both = { QStringLiteral("Desk"), QStringLiteral("Shelf") };
        ProgramRun running(QStringLiteral(MAVU_BUILD_DIR "/mavu"), m_collections, m_session->environment());
        QTRY_COMPARE_WITH_TIMEOUT(shownCollections(), both, 30000);

        // Told to end before it can act on anything the launch sends.
        QCOMPARE(::kill(pid_t(running.pid()), SIGSTOP), 0);
        QCOMPARE(::kill(pid_t(running.pid()), SIGTERM), 0);
        ProgramRun launch(QStringLiteral(MAVU_BUILD_DIR "/mavu"), m_collections, m_session->environment());
        // The launch finds the running one and waits for its answer (a few seconds at most):
        // there is no sign of that to wait on from outside.
        QTest::qWait(1500);
        QCOMPARE(::kill(pid_t(running.pid()), SIGCONT), 0);
        QVERIFY(running.process().waitForFinished(20000));

        QTRY_COMPARE_WITH_TIMEOUT(shownCollections(), both, 30000);
        QVERIFY2(launch.process().state() == QProcess::Running, launch.standardError().constData());
    }
};

MAVU_TEST_MAIN(TestLaunchWhileEnding)
#include "tst_launchwhileending.moc"
