// A window's task-bar, pager and "above" states on X11, under a real window manager (Xvfb and
// openbox of the test's own; skipped when they are missing): a window asked to be left out before
// it is shown is shown that way, and a shown window leaves and rejoins task bars and pagers; a
// window kept above is so from its first showing, and a shown one leaves the above layer and
// comes back to it, staying the window the window manager manages.
#include "TestMain.h"
#include "X11TestServer.h"
#include "platform/desktop/x11/X11WindowSystem.h"

#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <xcb/xcb.h>

using platform::X11WindowSystem;

class TestX11WindowStates : public QObject {
    Q_OBJECT

    testsupport::X11TestServer m_server;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;

    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }

    QList<xcb_atom_t> atomList(xcb_window_t window, const char* property)
    {
        QList<xcb_atom_t> atoms;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, atom(property), XCB_ATOM_ATOM, 0, 64), nullptr);
        if (reply) {
            const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
            atoms = QList<xcb_atom_t>(values, values + count);
        }
        std::free(reply);
        return atoms;
    }

    // Whether the window's states, as the window manager keeps them, leave it out of task bars
    // and pagers (both, or neither: anything else fails).
    int skipped(xcb_window_t window)
    {
        const QList<xcb_atom_t> states = atomList(window, "_NET_WM_STATE");
        const bool taskbar = states.contains(atom("_NET_WM_STATE_SKIP_TASKBAR"));
        const bool pager = states.contains(atom("_NET_WM_STATE_SKIP_PAGER"));
        return taskbar == pager ? int(taskbar) : -1;
    }

    bool managed(xcb_window_t window)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(m_connection,
            xcb_get_property(m_connection, 0, m_root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 1024), nullptr);
        bool found = false;
        if (reply) {
            const auto* values = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
            const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_window_t));
            found = std::find(values, values + count, window) != values + count;
        }
        std::free(reply);
        return found;
    }

    xcb_window_t makeWindow()
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, 0, 500, 1024, 100, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); // made
        return window;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (const QString failure = m_server.start(true); !failure.isEmpty())
            QSKIP(qPrintable(failure + QStringLiteral(" (scripts/install-deps installs what the X11 tests need).")));
        int screen = 0;
        m_connection = xcb_connect(m_server.display().toLocal8Bit().constData(), &screen);
        QVERIFY(!xcb_connection_has_error(m_connection));
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }

    void cleanupTestCase()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    void aWindowLeftOutBeforeItShowsIsShownLeftOut()
    {
        std::unique_ptr<X11WindowSystem> system = X11WindowSystem::connect();
        QVERIFY(system);
        const xcb_window_t window = makeWindow();
        QVERIFY(system->setSkipsTaskbarAndPager(window, true));
        xcb_map_window(m_connection, window);
        xcb_flush(m_connection);
        QTRY_VERIFY(managed(window));
        QTRY_COMPARE(skipped(window), 1);
        xcb_destroy_window(m_connection, window);
        xcb_flush(m_connection);
    }

    void aShownWindowLeavesAndRejoinsTheTaskBar()
    {
        std::unique_ptr<X11WindowSystem> system = X11WindowSystem::connect();
        QVERIFY(system);
        const xcb_window_t window = makeWindow();
        xcb_map_window(m_connection, window);
        xcb_flush(m_connection);
        QTRY_VERIFY(managed(window));
        QCOMPARE(skipped(window), 0);
        QVERIFY(system->setSkipsTaskbarAndPager(window, true));
        QTRY_COMPARE(skipped(window), 1);
        QVERIFY(system->setSkipsTaskbarAndPager(window, false));
        QTRY_COMPARE(skipped(window), 0);
        QVERIFY(!system->setSkipsTaskbarAndPager(0, true)); // no window
        xcb_destroy_window(m_connection, window);
        xcb_flush(m_connection);
    }

    void aWindowKeptAboveGoesBetweenTheLayersAsTheSameWindow()
    {
        std::unique_ptr<X11WindowSystem> system = X11WindowSystem::connect();
        QVERIFY(system);
        const xcb_window_t window = makeWindow();
        const auto above = [&] { return atomList(window, "_NET_WM_STATE").contains(atom("_NET_WM_STATE_ABOVE")); };
        QVERIFY(system->setKeptAbove(window, true));
        xcb_map_window(m_connection, window);
        xcb_flush(m_connection);
        QTRY_VERIFY(managed(window));
        QTRY_VERIFY(above());
        QVERIFY(system->setKeptAbove(window, false));
        QTRY_VERIFY(!above());
        QVERIFY(system->setKeptAbove(window, true));
        QTRY_VERIFY(above());
        QVERIFY(managed(window));
        QVERIFY(!system->setKeptAbove(0, true)); // no window
        xcb_destroy_window(m_connection, window);
        xcb_flush(m_connection);
    }
};

MAVU_TEST_MAIN(TestX11WindowStates)
#include "tst_x11windowstates.moc"
