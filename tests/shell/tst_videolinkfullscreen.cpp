// A video link clicked while Mavu runs, on a real window manager: the program under Xvfb with
// openbox, the link handed over by a second `mavu` as a browser or a web page would. The video
// window fills the screen, whether it is new or reused, and "close" closes it.
#include "BuildInfo.h"
#include "ProgramSession.h"
#include "TestMain.h"
#include "X11TestServer.h"

#include <QtTest>

using testsupport::ManagedWindow;
using testsupport::ProgramRun;
using testsupport::X11TestServer;

namespace {

const QSize Screen(1280, 800);

// Full screen, or screen-sized with its title bar.
bool fillsTheScreen(const ManagedWindow& window)
{
    return window.mapped
        && (window.fullscreen
            || (window.geometry.width() >= Screen.width() && window.geometry.height() >= Screen.height() - 40));
}

} // namespace

class TestVideoLinkFullScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<X11TestServer> m_session;
    std::unique_ptr<ProgramRun> m_mavu;

    QList<ManagedWindow> mavuWindows() const
    {
        QList<ManagedWindow> found;
        for (const ManagedWindow& window : m_session->managedWindows())
            if (window.pid == m_mavu->pid() && window.mapped)
                found << window;
        return found;
    }

    // What clicking the link does: the desktop runs `mavu LINK`, which hands it to the running one.
    bool click(const QString& link) const
    {
        return testsupport::runToEnd(QStringLiteral(MAVU_BUILD_DIR "/mavu"), { link }, m_session->environment()) == 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_session = std::make_unique<X11TestServer>(Screen);
        if (!m_session->isRunning())
            QSKIP(qPrintable(m_session->problem()));
        QProcessEnvironment env = m_session->environment();
        env.insert(QStringLiteral("MAVU_REPORT_FIRST_PAINT"), QStringLiteral("1"));
        m_mavu = std::make_unique<ProgramRun>(QStringLiteral(MAVU_BUILD_DIR "/mavu"), QStringList(), env);
        QVERIFY2(m_mavu->waitForError("mavu-first-paint "), m_mavu->standardError().constData());
    }

    void cleanupTestCase()
    {
        m_mavu.reset();
        m_session.reset();
    }

    void aVideoWindowFillsTheScreenNewOrReused()
    {
        const int before = int(mavuWindows().size());
        QVERIFY(click(QStringLiteral("mavu://youtube/play?v=aaaaaaaaaaa")));
        const auto describe = [this] {
            QString text;
            for (const ManagedWindow& w : m_session->managedWindows())
                text += QStringLiteral("%1 pid %2 '%3' mapped %4 full %5 %6,%7 %8x%9\n").arg(w.id).arg(w.pid).arg(w.title).arg(w.mapped).arg(w.fullscreen).arg(w.geometry.x()).arg(w.geometry.y()).arg(w.geometry.width()).arg(w.geometry.height());
            return text.toLocal8Bit();
        };
        QTRY_VERIFY2_WITH_TIMEOUT(mavuWindows().size() == before + 1, describe().constData(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(fillsTheScreen(mavuWindows().last()), 30000);
        // It is so still once its page has settled.
        QTest::qWait(1500);
        QTRY_VERIFY_WITH_TIMEOUT(fillsTheScreen(mavuWindows().last()), 30000);

        // The next video loads into the same window, still filling the screen.
        QVERIFY(click(QStringLiteral("mavu://vimeo/play?v=123456")));
        QTest::qWait(1500);
        QCOMPARE(mavuWindows().size(), before + 1);
        QTRY_VERIFY_WITH_TIMEOUT(fillsTheScreen(mavuWindows().last()), 30000);

        QVERIFY(click(QStringLiteral("mavu://youtube/close")));
        QTRY_VERIFY_WITH_TIMEOUT(mavuWindows().size() == before, 30000);
    }
};

MAVU_TEST_MAIN(TestVideoLinkFullScreen)
#include "tst_videolinkfullscreen.moc"
