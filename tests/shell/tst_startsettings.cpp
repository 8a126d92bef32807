// The settings a start changes (the first run's defaults, the collection it opened) are written
// together once its window is on screen, not synced one by one before it: the real program
// under Xvfb and openbox, in a new home, ended a moment after its window shows by a kill it
// cannot answer, or told to end as soon as its window shows, leaves them on disk for its next
// start.
#include "BuildInfo.h"
#include "ProgramSession.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "X11TestServer.h"
#include "platform/core/UserDefaults.h"

#include <QtTest>
#include <csignal>

using testsupport::ProgramRun;
using testsupport::X11TestServer;

class TestStartSettings : public QObject {
    Q_OBJECT

    std::unique_ptr<X11TestServer> m_session;
    QTemporaryDir m_dir;
    QString m_collection;

    bool windowShown() const
    {
        const QStringList titles = m_session->shownTitles();
        return std::any_of(titles.begin(), titles.end(), [](const QString& title) { return title.startsWith(QLatin1String("Desk")); });
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_session = std::make_unique<X11TestServer>();
        if (!m_session->isRunning())
            QSKIP(qPrintable(m_session->problem()));
        QVERIFY(m_dir.isValid());
        m_collection = m_dir.filePath(QStringLiteral("Desk.mavuxmllibrary"));
        QVERIFY(testsupport::copyFixture(QStringLiteral("screens/Shelf.mavuxmllibrary"), m_collection));
    }

    void cleanupTestCase() { m_session.reset(); }

    void theStartsSettingsOutliveItsEnd_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("afterWindow"); // ms
        QTest::newRow("killed a second after its window shows") << int(SIGKILL) << 1000;
        QTest::newRow("told to end as its window shows") << int(SIGTERM) << 0;
    }

    void theStartsSettingsOutliveItsEnd()
    {
        QFETCH(int, signal);
        QFETCH(int, afterWindow);
        QTemporaryDir config;
        QVERIFY(config.isValid());
        QProcessEnvironment environment = m_session->environment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        ProgramRun run(QStringLiteral(MAVU_BUILD_DIR "/mavu"), { m_collection }, environment);
        QTRY_VERIFY_WITH_TIMEOUT(windowShown(), 30000);
        QTest::qWait(afterWindow);
        QCOMPARE(::kill(pid_t(run.pid()), signal), 0);
        QVERIFY(run.process().waitForFinished(20000));

        const platform::UserDefaults written(config.filePath(QStringLiteral("io.brelmot.mavu/defaults.json")));
        QCOMPARE(written.urlForKey(QStringLiteral("CollectionCurrent")), QUrl::fromLocalFile(m_collection));
        QCOMPARE(written.object(QStringLiteral("ShowNames")), QVariant(true));
    }
};

MAVU_TEST_MAIN(TestStartSettings)
#include "tst_startsettings.moc"
