// Hot keys on X11, against an Xvfb server of the test's own (skipped when Xvfb or xdotool is
// missing): a synthetic press fires once, a key held down fires once however long it repeats,
// the lock keys do not stop it, and a combination another client grabbed first is answered as
// taken without ending the program.
#include "platform/desktop/GlobalHotKey.h"
#include "platform/desktop/x11/X11HotKeys.h"

#include "TestMain.h"
#include "X11TestServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <cstdlib>
#include <xcb/xcb.h>

using platform::HotKeyCenter;
using platform::HotKeyResult;
using platform::KeyCombo;

class TestX11HotKeys : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::X11TestServer> m_server;
    QString m_display;
    QString m_xdotool;

    // Runs xdotool against the test's server with the given arguments.
    bool xdotool(const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        process.setProcessEnvironment(env);
        process.start(m_xdotool, arguments);
        return process.waitForFinished(10000) && process.exitCode() == 0;
    }

    // Lets the server's events arrive (they come from another process).
    static void settle(int milliseconds)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (m_xdotool.isEmpty())
            QSKIP("xdotool is needed for the X11 hot-key test (scripts/install-deps installs it).");
        m_server = std::make_unique<testsupport::X11TestServer>(QSize(1024, 600), false);
        if (!m_server->isRunning())
            QSKIP(qPrintable(m_server->problem()));
        m_display = m_server->display();
        qputenv("DISPLAY", m_display.toLocal8Bit());
    }

    void cleanupTestCase() { HotKeyCenter::shared().setBackend(nullptr); }

    void init()
    {
        std::unique_ptr<platform::X11HotKeys> keys = platform::X11HotKeys::create();
        QVERIFY(keys);
        HotKeyCenter::shared().setBackend(std::move(keys));
    }

    void aPressFiresOnceAndHoldingFiresOnce()
    {
        int fired = 0;
        QCOMPARE(HotKeyCenter::shared().registerHotKey(QStringLiteral("T"), KeyCombo{Qt::Key_Escape, Qt::ControlModifier},
                                                       [&fired] { ++fired; }),
                 HotKeyResult::Registered);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+Escape")}));
        QTRY_COMPARE(fired, 1);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+Escape")}));
        QTRY_COMPARE(fired, 2);
        // Held down past the server's repeat delay: the repeats do not fire it again.
        QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+Escape"), QStringLiteral("sleep"),
                         QStringLiteral("1.2"), QStringLiteral("keyup"), QStringLiteral("ctrl+Escape")}));
        QTRY_COMPARE(fired, 3);
        settle(300);
        QCOMPARE(fired, 3);
        // Other keys, and the key without its modifier, do nothing.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("ctrl+a")}));
        settle(300);
        QCOMPARE(fired, 3);
        HotKeyCenter::shared().unregisterHotKey(QStringLiteral("T"));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+Escape")}));
        settle(300);
        QCOMPARE(fired, 3);
    }

    void numLockDoesNotStopIt()
    {
        int fired = 0;
        HotKeyCenter::shared().registerHotKey(QStringLiteral("T"), KeyCombo{Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier},
                                              [&fired] { ++fired; });
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock"), QStringLiteral("ctrl+alt+space"),
                         QStringLiteral("Num_Lock")}));
        QTRY_COMPARE(fired, 1);
        HotKeyCenter::shared().unregisterAllHotKeys();
    }

    void aKeyGrabbedByAnotherClientIsTaken()
    {
        // Another client holds Ctrl+Escape first.
        int screen = 0;
        xcb_connection_t* other = xcb_connect(m_display.toLocal8Bit().constData(), &screen);
        QVERIFY(other && !xcb_connection_has_error(other));
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
        int fired = 0;
        xcb_generic_error_t* error = nullptr;
        for (xcb_keycode_t code = 8; code < 255; ++code) {
            // Every keycode with Control: Escape's among them.
            xcb_void_cookie_t cookie = xcb_grab_key_checked(other, 1, root, XCB_MOD_MASK_CONTROL, code,
                                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            if ((error = xcb_request_check(other, cookie)))
                std::free(error);
        }
        QCOMPARE(HotKeyCenter::shared().registerHotKey(QStringLiteral("T"), KeyCombo{Qt::Key_Escape, Qt::ControlModifier},
                                                       [&fired] { ++fired; }),
                 HotKeyResult::TakenByAnotherProgram);
        QVERIFY(!HotKeyCenter::shared().isRegistered(QStringLiteral("T")));
        // Still alive and able to take the key once the other client lets it go.
        xcb_disconnect(other);
        settle(200);
        QCOMPARE(HotKeyCenter::shared().registerHotKey(QStringLiteral("T"), KeyCombo{Qt::Key_Escape, Qt::ControlModifier},
                                                       [&fired] { ++fired; }),
                 HotKeyResult::Registered);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+Escape")}));
        QTRY_COMPARE(fired, 1);
        HotKeyCenter::shared().unregisterAllHotKeys();
    }

    void keySymbolsOfQtKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<uint>("keysym");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0xff1bu;
        QTest::newRow("A") << int(Qt::Key_A) << uint('a');
        QTest::newRow("Space") << int(Qt::Key_Space) << 0x20u;
        QTest::newRow("F1") << int(Qt::Key_F1) << 0xffbeu;
        QTest::newRow("F12") << int(Qt::Key_F12) << 0xffc9u;
        QTest::newRow("none") << int(Qt::Key_unknown) << 0u;
    }

    void keySymbolsOfQtKeys()
    {
        QFETCH(int, key);
        QFETCH(uint, keysym);
        QCOMPARE(platform::X11HotKeys::keySymForQtKey(key), keysym);
    }
};

MAVU_TEST_MAIN(TestX11HotKeys)
#include "tst_x11hotkeys.moc"
