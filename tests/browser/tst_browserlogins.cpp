// A web app's sign-in outlasts the program: the cookies and local storage a page sets are there
// when the program starts again. The real program runs twice, on an X display of the test's own
// with the test's HOME and XDG folders, showing a page served on 127.0.0.1 (an address handed to
// it opens in its browser); between the two it is ended as a person's session ends it, by Quit
// (Ctrl+Q) or by a termination signal.
#include "BrowserTestPages.h"
#include "BuildInfo.h"
#include "ProgramSession.h"
#include "TestMain.h"
#include "X11TestServer.h"
#include "platform/core/Folders.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QStandardPaths>
#include <QtTest>
#include <csignal>

using testsupport::ProgramRun;
using testsupport::X11TestServer;

namespace {

// On each load the page reports what it finds of an earlier sign-in, then signs in: a cookie
// for the session only, a cookie that lasts a year, and a value in its local storage.
const QByteArray signInPage = R"(<html><head><title>Sign in</title></head><body><script>
const found = 'cookies=' + document.cookie + '&storage=' + (localStorage.getItem('login') || '');
fetch('/found?' + encodeURIComponent(found)).then(() => {
    document.cookie = 'session=s1; path=/';
    document.cookie = 'kept=k1; max-age=31536000; path=/';
    localStorage.setItem('login', 'alice');
    return fetch('/signedin');
});
</script></body></html>)";

} // namespace

class TestBrowserLogins : public QObject {
    Q_OBJECT

    std::unique_ptr<X11TestServer> m_session;
    QString m_xdotool;

    bool xdotool(const QStringList& arguments) const
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_session->display());
        process.setProcessEnvironment(env);
        process.start(m_xdotool, arguments);
        return process.waitForFinished(10000) && process.exitCode() == 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (m_xdotool.isEmpty())
            QSKIP("xdotool is needed (scripts/install-deps installs it).");
        m_session = std::make_unique<X11TestServer>();
        if (!m_session->isRunning())
            QSKIP(qPrintable(m_session->problem()));
    }

    void cleanupTestCase() { m_session.reset(); }

    void aSignInOutlastsTheProgram_data()
    {
        QTest::addColumn<bool>("bySignal");
        QTest::newRow("Quit") << false;
        QTest::newRow("termination signal") << true;
    }
    void aSignInOutlastsTheProgram()
    {
        QFETCH(bool, bySignal);
        const QString support = platform::Folders::dataHome() + QStringLiteral("/io.brelmot.mavu");
        const QString cache = platform::Folders::cacheHome() + QStringLiteral("/io.brelmot.mavu");
        QDir(support).removeRecursively();
        QDir(cache).removeRecursively();

        BrowserTestPages pages;
        QVERIFY(pages.listen(QHostAddress::LocalHost));
        pages.pages.insert(QStringLiteral("/app"), signInPage);
        const auto reports = [&pages](const QString& path) {
            QStringList found;
            for (const QString& asked : pages.paths)
                if (asked.section(u'?', 0, 0) == path)
                    found << QUrl::fromPercentEncoding(asked.section(u'?', 1).toLatin1());
            return found;
        };

        for (int run = 1; run <= 2; ++run) {
            ProgramRun mavu(QStringLiteral(MAVU_BUILD_DIR "/mavu"), { pages.url(QStringLiteral("/app")).toString() },
                m_session->environment());
            QVERIFY2(QTest::qWaitFor([&] { return reports(QStringLiteral("/signedin")).size() == run; }, 90000),
                mavu.standardError().constData());
            if (bySignal) {
                ::kill(pid_t(mavu.pid()), SIGTERM);
            } else {
                // The browser window has the focus; Quit asks nothing of a single browser.
                QVERIFY(
                    xdotool({ QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+q") }));
            }
            QVERIFY2(QTest::qWaitFor([&] { return mavu.process().state() == QProcess::NotRunning; }, 60000),
                "the program did not end");
            QCOMPARE(mavu.process().exitStatus(), QProcess::NormalExit);
            QCOMPARE(mavu.process().exitCode(), 0);
        }

        const QStringList found = reports(QStringLiteral("/found"));
        QCOMPARE(found.size(), 2);
        QCOMPARE(found.first(), QStringLiteral("cookies=&storage="));
        QVERIFY2(found.last().contains(QStringLiteral("session=s1")), qPrintable(found.last()));
        QVERIFY2(found.last().contains(QStringLiteral("kept=k1")), qPrintable(found.last()));
        QVERIFY2(found.last().endsWith(QStringLiteral("&storage=alice")), qPrintable(found.last()));
        // Kept with the program's own data, its cache with the program's cache.
        QVERIFY(QFileInfo(support + QStringLiteral("/WebEngine")).isDir());
        QVERIFY(QFileInfo(cache + QStringLiteral("/WebEngine")).isDir());
    }
};

MAVU_TEST_MAIN(TestBrowserLogins)
#include "tst_browserlogins.moc"
