/*
 * Reads what the X server and window manager publish about the screen through the test's own
 * connection `m_x`, and acts on that desktop by sending client messages, creating windows and
 * running xdotool. The readers fetch EWMH properties or geometry from `m_x` and turn them into
 * rectangles, images or window ids. `showOtherProgram` and `showDesktopPanel` open xcb connections
 * of their own, so the window manager sees separate clients, and then poll with timeouts until it
 * has managed, activated or placed their windows. The destructor ends the other program's
 * connection and then the panel's, and the X server destroys each client's windows when it
 * disconnects.
 */
#include "X11Desktop.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QHash>
#include <QProcess>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

bool runXdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    // A start failure, a run past 10 seconds, a crash or a nonzero exit code all yield false.
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

X11Desktop::X11Desktop()
{
    // qFatal aborts the whole run, since no check can work without the server.
    if (!m_x.isConnected())
        qFatal("the screen check cannot reach its X server");
}

X11Desktop::~X11Desktop()
{
    closeOtherProgram();
    if (m_panelConnection)
        xcb_disconnect(m_panelConnection);
}

QList<quint32> X11Desktop::stacking()
{
    return m_x.values(m_x.root(), "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
}

quint32 X11Desktop::activeWindow()
{
    const QList<quint32> active = m_x.values(m_x.root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
    // The property is missing when the window manager reports no active window, so an empty list
    // maps to 0.
    return active.isEmpty() ? 0 : active.first();
}

QRect X11Desktop::workArea()
{
    const QList<quint32> area = m_x.values(m_x.root(), "_NET_WORKAREA", XCB_ATOM_CARDINAL);
    // `_NET_WORKAREA` holds x, y, width and height for each desktop, and only the first four
    // values are read. A shorter list gives a null rect.
    if (area.size() < 4)
        return {};
    return QRect(int(area.at(0)), int(area.at(1)), int(area.at(2)), int(area.at(3)));
}

QRect X11Desktop::frameRect(quint32 window)
{
    QRect rect = m_x.geometry(window);
    // A null geometry means the window could not be queried, so no frame is added.
    if (rect.isNull())
        return {};
    const QList<quint32> extents = m_x.values(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
    // The extents come as left, right, top, bottom, so top goes with the y shift. Example:
    // geometry 100,50 200x100 with extents 2,2,20,2 gives 98,30 204x122.
    if (extents.size() == 4)
        rect.adjust(-int(extents.at(0)), -int(extents.at(2)), int(extents.at(1)), int(extents.at(3)));
    return rect;
}

QRect X11Desktop::reservedStrip(quint32 window)
{
    QList<quint32> strut = m_x.values(window, "_NET_WM_STRUT_PARTIAL", XCB_ATOM_CARDINAL);
    // Falls back to the four-value `_NET_WM_STRUT`. Padding to 12 zeroes the missing start and end
    // values, and with neither property every value is 0 and the result is empty.
    if (strut.size() < 12) {
        strut = m_x.values(window, "_NET_WM_STRUT", XCB_ATOM_CARDINAL);
        const int simple = int(strut.size());
        strut.resize(12);
        // A plain strut covers its whole edge, so the top and bottom strips get start 0 and an end
        // of 65536, wider than any screen.
        if (simple == 4) { // the whole width
            strut[8] = strut[10] = 0;
            strut[9] = strut[11] = 1u << 16;
        }
    }
    // The root height places a bottom strip. Example: bottom 40 on a 1080-high root gives rows
    // 1040 to 1079.
    const int height = m_x.geometry(m_x.root()).height();
    // left, right, top, bottom, then the start and end of each
    if (strut.value(2) > 0)
        return QRect(QPoint(int(strut.at(8)), 0), QPoint(int(strut.at(9)), int(strut.at(2)) - 1));
    if (strut.value(3) > 0)
        return QRect(QPoint(int(strut.at(10)), height - int(strut.at(3))), QPoint(int(strut.at(11)), height - 1));
    return {};
}

QString X11Desktop::title(quint32 window)
{
    return m_x.text(window, "_NET_WM_NAME");
}

QImage X11Desktop::icon(quint32 window)
{
    // Pictures one after another: width, height, then ARGB pixels.
    const QList<quint32> data = m_x.values(window, "_NET_WM_ICON", XCB_ATOM_CARDINAL);
    QImage largest;
    // Each picture needs its two header words. A non-positive size or a picture running past the
    // data ends the scan, so what was found so far is kept.
    for (qsizetype at = 0; at + 2 <= data.size();) {
        const int width = int(data.at(at));
        const int height = int(data.at(at + 1));
        if (width <= 0 || height <= 0 || at + 2 + qsizetype(width) * height > data.size())
            break;
        // `largest` starts null with width 0, so the first valid picture is always taken. Among
        // pictures of equal width the first one wins.
        if (width > largest.width()) {
            largest = QImage(width, height, QImage::Format_ARGB32);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    largest.setPixel(x, y, data.at(at + 2 + qsizetype(y) * width + x));
        }
        // Skips the header and width×height pixels to reach the next picture.
        at += 2 + qsizetype(width) * height;
    }
    return largest;
}

quint32 X11Desktop::transientFor(quint32 window)
{
    const QList<quint32> parent = m_x.values(window, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW);
    return parent.isEmpty() ? 0 : parent.first();
}

bool X11Desktop::hasState(quint32 window, const char* state)
{
    // The state name is turned into an atom through `m_x` before it is looked up in the list.
    return m_x.values(window, "_NET_WM_STATE", XCB_ATOM_ATOM).contains(m_x.atom(state));
}

void X11Desktop::settle(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    auto snapshot = [this] { return std::make_pair(stacking(), activeWindow()); };
    auto last = snapshot();
    int unchanged = 0;
    // Ends after three polls in a row, 15 ms apart, find the same stacking and active window, or
    // when the timeout runs out. Either way it returns without reporting which happened.
    while (unchanged < 3 && timer.elapsed() < timeoutMs) {
        QTest::qWait(15);
        const auto now = snapshot();
        unchanged = now == last ? unchanged + 1 : 0;
        last = now;
    }
}

void X11Desktop::closeWindow(quint32 window)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = m_x.atom("_NET_CLOSE_WINDOW");
    message.data.data32[0] = XCB_CURRENT_TIME;
    // Source indication 2 marks a pager, which window managers do not second-guess as they might
    // an application's request.
    message.data.data32[1] = 2; // from a pager or task bar
    // Sent to the root with substructure redirect so the window manager, not the window, receives
    // it.
    xcb_send_event(m_x.handle(), 0, m_x.root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(m_x.handle());
}

quint32 X11Desktop::showOtherProgram(const QRect& rect, const QString& title)
{
    // Only one other program exists at a time: a previous one is disconnected first.
    closeOtherProgram();
    m_other = xcb_connect(nullptr, nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_other)).data;
    m_otherWindow = xcb_generate_id(m_other);
    const uint32_t values[] = {screen->white_pixel};
    // The rect is narrowed to X's 16-bit fields.
    xcb_create_window(m_other, XCB_COPY_FROM_PARENT, m_otherWindow, screen->root, int16_t(rect.x()), int16_t(rect.y()),
                      uint16_t(rect.width()), uint16_t(rect.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL, values);
    const QByteArray name = title.toUtf8();
    xcb_change_property(m_other, XCB_PROP_MODE_REPLACE, m_otherWindow, m_x.atom("_NET_WM_NAME"), m_x.atom("UTF8_STRING"), 8,
                        uint32_t(name.size()), name.constData());
    // The legacy `WM_NAME` is set too, for readers that ignore `_NET_WM_NAME`.
    xcb_change_property(m_other, XCB_PROP_MODE_REPLACE, m_otherWindow, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        uint32_t(name.size()), name.constData());
    xcb_map_window(m_other, m_otherWindow);
    xcb_flush(m_other);
    // Wait until managed, then ask the window manager to activate it, as a task bar would.
    QElapsedTimer timer;
    timer.start();
    // Activation is only asked once the manager lists the window. After 5 seconds it goes on
    // regardless.
    while (!stacking().contains(m_otherWindow) && timer.elapsed() < 5000)
        QTest::qWait(10);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = m_otherWindow;
    message.type = m_x.atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2; // from a pager: always honoured
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_other, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(m_other);
    timer.restart();
    // The window id is returned even if activation did not happen within 5 seconds.
    while (activeWindow() != m_otherWindow && timer.elapsed() < 5000)
        QTest::qWait(10);
    return m_otherWindow;
}

void X11Desktop::showDesktopPanel(int height)
{
    // One connection serves every panel. Each call creates another window, and `m_panel` tracks
    // the latest.
    if (!m_panelConnection)
        m_panelConnection = xcb_connect(nullptr, nullptr);
    xcb_connection_t* c = m_panelConnection;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const quint32 panel = xcb_generate_id(c);
    const uint32_t values[] = {0x303030};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, panel, screen->root, 0, 0, screen->width_in_pixels, uint16_t(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
    const quint32 dock = m_x.atom("_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, panel, m_x.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &dock);
    // left, right, top, bottom, then the start and end of each edge's strip
    const uint32_t strut[12] = {0, 0, uint32_t(height), 0, 0, 0, 0, 0, 0, uint32_t(screen->width_in_pixels) - 1, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, panel, m_x.atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12, strut);
    // The first four words of the same array (0, 0, height, 0) form the simple strut.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, panel, m_x.atom("_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32, 4, strut);
    // Its place is the panel's own (a user-given position and size): a window manager that
    // places new windows would put it anywhere else.
    uint32_t hints[18] = {};
    hints[0] = 1 | 2 | 4 | 8; // USPosition, USSize, PPosition, PSize
    hints[3] = screen->width_in_pixels;
    hints[4] = uint32_t(height);
    // `WM_SIZE_HINTS` is 18 words: flags, then x, y, width, height.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, panel, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    xcb_map_window(c, panel);
    xcb_flush(c);
    m_panel = panel;
    QElapsedTimer timer;
    timer.start();
    // The work area moving down to `height` shows the manager has taken the strut.
    while (workArea().top() < height && timer.elapsed() < 5000)
        QTest::qWait(10);
    // Mapped where the window manager chose after all: moved to the top edge.
    if (frameRect(panel).topLeft() != QPoint(0, 0)) {
        const uint32_t origin[] = {0, 0};
        xcb_configure_window(c, panel, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, origin);
        xcb_flush(c);
        while (frameRect(panel).topLeft() != QPoint(0, 0) && timer.elapsed() < 5000)
            QTest::qWait(10);
    }
    // Qt learns the new work area from an event of its own; the program must see it from the start.
    while (QGuiApplication::primaryScreen()->availableGeometry().top() < height && timer.elapsed() < 5000)
        QTest::qWait(10);
}

QRect X11Desktop::desktopPanel()
{
    // `m_panel` is 0 until a panel has been shown.
    return m_panel ? frameRect(m_panel) : QRect();
}

void X11Desktop::closeOtherProgram()
{
    if (!m_other)
        return;
    // Disconnecting makes the server destroy the other program's window.
    xcb_disconnect(m_other);
    m_other = nullptr;
    m_otherWindow = 0;
}

bool X11Desktop::click(const QPoint& rootPoint)
{
    // Button 1 is the left button.
    return runXdotool({QStringLiteral("mousemove"), QString::number(rootPoint.x()),
                       QString::number(rootPoint.y()), QStringLiteral("click"), QStringLiteral("1")});
}

bool X11Desktop::key(const QString& keys)
{
    return runXdotool({QStringLiteral("key"), keys});
}

bool X11Desktop::typeText(const QString& text)
{
    // A 20 ms delay between keystrokes.
    return runXdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

// Example: clicks −3 runs `click --repeat 3 --delay 30 4`, three notches up.
bool X11Desktop::wheel(const QPoint& rootPoint, int clicks)
{
    // X buttons 4 and 5 are the wheel's notches up and down.
    return runXdotool({ QStringLiteral("mousemove"), QString::number(rootPoint.x()), QString::number(rootPoint.y()),
        QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(qAbs(clicks)), QStringLiteral("--delay"),
        QStringLiteral("30"), QString::number(clicks < 0 ? 4 : 5) });
}
