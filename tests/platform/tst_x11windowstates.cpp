// A window's task-bar, pager and "above" states on X11, under a real window manager (Xvfb and
// openbox of the test's own; skipped when they are missing): a window asked to be left out before
// it is shown is shown that way, and a shown window leaves and rejoins task bars and pagers; a
// window kept above is so from its first showing, and a shown one leaves the above layer and
// comes back to it, staying the window the window manager manages.
#include "TestMain.h"
#include "X11Connection.h"
#include "X11TestServer.h"
#include "platform/desktop/x11/X11WindowSystem.h"

#include <QtTest>
#include <cstdlib>
#include <xcb/xcb.h>

using platform::X11WindowSystem;

class TestX11WindowStates : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::X11TestServer> m_server;
    std::unique_ptr<testsupport::X11Connection> m_x;

    // Whether the window's states, as the window manager keeps them, leave it out of task bars
    // and pagers (both, or neither: anything else fails).
    int skipped(xcb_window_t window)
    {
        const QList<quint32> states = m_x->values(window, "_NET_WM_STATE", XCB_ATOM_ATOM);
        const bool taskbar = states.contains(m_x->atom("_NET_WM_STATE_SKIP_TASKBAR"));
        const bool pager = states.contains(m_x->atom("_NET_WM_STATE_SKIP_PAGER"));
        return taskbar == pager ? int(taskbar) : -1;
    }

    bool managed(xcb_window_t window)
    {
        return m_x->values(m_x->root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW).contains(window);
    }

    xcb_window_t makeWindow()
    {
        const xcb_window_t window = xcb_generate_id(m_x->handle());
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_x->handle())).data;
        xcb_create_window(m_x->handle(), XCB_COPY_FROM_PARENT, window, m_x->root(), 0, 500, 1024, 100, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        std::free(xcb_get_input_focus_reply(m_x->handle(), xcb_get_input_focus(m_x->handle()), nullptr)); // made
        return window;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<testsupport::X11TestServer>(QSize(1024, 600), true);
        if (!m_server->isRunning())
            QSKIP(qPrintable(m_server->problem()));
        qputenv("DISPLAY", m_server->display().toLocal8Bit());
        m_x = std::make_unique<testsupport::X11Connection>(m_server->display());
        QVERIFY(m_x->isConnected());
    }

    void cleanupTestCase()
    {
        m_x.reset();
        m_server.reset();
    }

    void aWindowLeftOutBeforeItShowsIsShownLeftOut()
    {
        std::unique_ptr<X11WindowSystem> system = X11WindowSystem::connect();
        QVERIFY(system);
        const xcb_window_t window = makeWindow();
        QVERIFY(system->setSkipsTaskbarAndPager(window, true));
        xcb_map_window(m_x->handle(), window);
        xcb_flush(m_x->handle());
        QTRY_VERIFY(managed(window));
        QTRY_COMPARE(skipped(window), 1);
        xcb_destroy_window(m_x->handle(), window);
        xcb_flush(m_x->handle());
    }

    void aShownWindowLeavesAndRejoinsTheTaskBar()
    {
        std::unique_ptr<X11WindowSystem> system = X11WindowSystem::connect();
        QVERIFY(system);
        const xcb_window_t window = makeWindow();
        xcb_map_window(m_x->handle(), window);
        xcb_flush(m_x->handle());
        QTRY_VERIFY(managed(window));
        QCOMPARE(skipped(window), 0);
        QVERIFY(system->setSkipsTaskbarAndPager(window, true));
        QTRY_COMPARE(skipped(window), 1);
        QVERIFY(system->setSkipsTaskbarAndPager(window, false));
        QTRY_COMPARE(skipped(window), 0);
        QVERIFY(!system->setSkipsTaskbarAndPager(0, true)); // no window
        xcb_destroy_window(m_x->handle(), window);
        xcb_flush(m_x->handle());
    }

    void aWindowKeptAboveGoesBetweenTheLayersAsTheSameWindow()
    {
        std::unique_ptr<X11WindowSystem> system = X11WindowSystem::connect();
        QVERIFY(system);
        const xcb_window_t window = makeWindow();
        const auto above = [&] { return m_x->values(window, "_NET_WM_STATE", XCB_ATOM_ATOM).contains(m_x->atom("_NET_WM_STATE_ABOVE")); };
        QVERIFY(system->setKeptAbove(window, true));
        xcb_map_window(m_x->handle(), window);
        xcb_flush(m_x->handle());
        QTRY_VERIFY(managed(window));
        QTRY_VERIFY(above());
        QVERIFY(system->setKeptAbove(window, false));
        QTRY_VERIFY(!above());
        QVERIFY(system->setKeptAbove(window, true));
        QTRY_VERIFY(above());
        QVERIFY(managed(window));
        QVERIFY(!system->setKeptAbove(0, true)); // no window
        xcb_destroy_window(m_x->handle(), window);
        xcb_flush(m_x->handle());
    }
};

MAVU_TEST_MAIN(TestX11WindowStates)
#include "tst_x11windowstates.moc"
