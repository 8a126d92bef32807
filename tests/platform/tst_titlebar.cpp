// The own title bar: window buttons, the title as plain text, accessories on either side,
// moving the window by the bar or by its background, and the menu bar kept below the bar.
#include "platform/core/Application.h"
#include "platform/menu/MenuRenderer.h"
#include "platform/window/TitleBar.h"
#include "platform/window/Window.h"

#include "TestSupport.h"
#include "TestMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QtTest>

using namespace platform;

// Each test builds its own window through makeWindow and drives it with made-up mouse events or
// button clicks. It then reads the outcome from the window's frame, flags and state.
class TestTitleBar : public QObject {
    Q_OBJECT
private:
    // The title bar is set before the frame and before the window is shown. Events are processed
    // afterwards, so the window is laid out and visible when a test starts looking at it.
    static std::unique_ptr<Window> makeWindow()
    {
        auto w = std::make_unique<Window>();
        w->setTitleBar(new TitleBar);
        w->setFrame(Rect(100, 100, 400, 300), false);
        w->orderFront();
        QCoreApplication::processEvents();
        return w;
    }

    // Sends one mouse event straight to the widget, with the global position mapped from the local
    // one. The causing button is always the left one, and buttons gives the state held after the
    // event, so a release passes Qt::NoButton.
    static void press(QWidget* widget, QPoint at, QEvent::Type type, Qt::MouseButtons buttons)
    {
        const QPointF global = widget->mapToGlobal(QPointF(at));
        QMouseEvent event(type, QPointF(at), global, Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }

    // A drag is a press, a single move by the given offset and a release there, all on the same
    // widget.
    static void drag(QWidget* widget, QPoint from, QPoint by)
    {
        press(widget, from, QEvent::MouseButtonPress, Qt::LeftButton);
        press(widget, from + by, QEvent::MouseMove, Qt::LeftButton);
        press(widget, from + by, QEvent::MouseButtonRelease, Qt::NoButton);
    }

private Q_SLOTS:
    void barIsFramelessAndAboveTheMenuBar()
    {
        auto window = makeWindow();
        TitleBar* bar = window->titleBar();
        QVERIFY(bar);
        // Giving the window a title bar makes it frameless. Changing window flags hides a Qt
        // widget, so the window must have been shown again.
        QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(window->isVisible()); // still shown after the flag change
        auto* menuBar = qobject_cast<QMenuBar*>(window->menuRenderer()->container());
        QVERIFY(menuBar);
        QCOMPARE(menuBar->window(), window.get());
        // The bar sits above the menu bar within the window: its top maps to a smaller y.
        QVERIFY(bar->mapTo(window.get(), QPoint()).y() < menuBar->mapTo(window.get(), QPoint()).y());
        // Hiding the menu bar only hides it; the same menu bar object stays the renderer's
        // container.
        window->setMenuBarVisible(false);
        QVERIFY(menuBar->isHidden());
        QCOMPARE(window->menuRenderer()->container(), menuBar); // no second bar was made
        // A second title bar is ignored. It is parented to the window, so it goes when the window
        // does.
        window->setTitleBar(new TitleBar(window.get())); // set once
        QCOMPARE(window->titleBar(), bar);
    }

    // The window is 400 by 300 with a border four pixels wide. x 0 to 3 is the left edge and 396
    // to 399 the right, so 397 is on the right edge and 4 is inside. y 295 is five pixels from the
    // bottom, so it is inside too, while (399, 299) and (3, 3) are corners.
    void borderResizesTheWindow_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("edges");
        QTest::newRow("inside") << QPoint(50, 50) << 0;
        QTest::newRow("left") << QPoint(0, 50) << int(Qt::LeftEdge);
        QTest::newRow("right") << QPoint(397, 50) << int(Qt::RightEdge);
        QTest::newRow("bottom right") << QPoint(399, 299) << int(Qt::RightEdge | Qt::BottomEdge);
        QTest::newRow("top left") << QPoint(3, 3) << int(Qt::LeftEdge | Qt::TopEdge);
        QTest::newRow("just inside") << QPoint(4, 295) << 0;
    }
    void borderResizesTheWindow()
    {
        QFETCH(QPoint, point);
        QFETCH(int, edges);
        QCOMPARE(int(Window::resizeEdgesAt(QSize(400, 300), point)), edges);
        // The contents leave the border free, so presses there reach the window.
        auto window = makeWindow();
        // The four-pixel contents margins match the border that resizeEdgesAt uses.
        QCOMPARE(window->contentsMargins(), QMargins(4, 4, 4, 4));
    }

    // Zoom toggles between maximised and normal, and Miniaturize minimises. showNormal brings the
    // window back before the close checks.
    void buttonsActOnTheWindow()
    {
        auto window = makeWindow();
        TitleBar* bar = window->titleBar();
        bar->standardWindowButton(TitleBar::ButtonKind::Zoom)->click();
        QVERIFY(window->isMaximized());
        bar->standardWindowButton(TitleBar::ButtonKind::Zoom)->click();
        QVERIFY(!window->isMaximized());
        bar->standardWindowButton(TitleBar::ButtonKind::Miniaturize)->click();
        QVERIFY(window->isMinimized());
        window->showNormal();

        bool allow = false;
        // Close asks the should-close handler first. While it returns false the window stays
        // shown; once it returns true the window is closed.
        window->setShouldCloseHandler([&] { return allow; });
        bar->standardWindowButton(TitleBar::ButtonKind::Close)->click();
        QVERIFY(window->isVisible());
        allow = true;
        bar->standardWindowButton(TitleBar::ButtonKind::Close)->click();
        QVERIFY(window->isClosed());
    }

    void titleIsPlainTextAndFollowsTheWindow()
    {
        auto window = makeWindow();
        TitleBar* bar = window->titleBar();
        // The title holds markup and an ampersand, but the label takes it as plain text, so the
        // tags are shown as characters and not rendered.
        window->setTitle(QStringLiteral("<b>Work</b> & Play"));
        QCOMPARE(bar->title(), QStringLiteral("<b>Work</b> & Play"));
        QCOMPARE(bar->titleLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(bar->titleLabel()->text(), QStringLiteral("<b>Work</b> & Play"));
        // Hiding the title hides only its label, and showing it again brings the label back.
        bar->setTitleVisible(false);
        QVERIFY(bar->titleLabel()->isHidden());
        bar->setTitleVisible(true);
        QVERIFY(!bar->titleLabel()->isHidden());
    }

    void accessoriesSitOnTheirSides()
    {
        auto window = makeWindow();
        TitleBar* bar = window->titleBar();
        // The widget named centre goes to the left side, and middle is the centre accessory. Their
        // fixed sizes make their positions predictable.
        auto* centre = new QWidget;
        centre->setFixedSize(30, 22);
        auto* indicator = new QWidget;
        indicator->setFixedSize(20, 22);
        auto* middle = new QWidget;
        middle->setFixedSize(80, 22);
        bar->addAccessory(centre, TitleBar::Side::Left);
        bar->addAccessory(indicator, TitleBar::Side::Right);
        bar->setCenterAccessory(middle);
        // Posted events are sent and the layout is activated, so the geometries read below are the
        // laid-out ones.
        QCoreApplication::sendPostedEvents(); // the row lays out
        bar->layout()->activate();
        QCOMPARE(bar->accessories(TitleBar::Side::Left), QList<QWidget*>{ centre });
        QCOMPARE(bar->accessories(TitleBar::Side::Right), QList<QWidget*>{ indicator });
        // The window buttons stand at the right edge, the right accessories just before them.
        const int minimizeLeft = bar->standardWindowButton(TitleBar::ButtonKind::Miniaturize)->geometry().left();
        // The left accessory starts within 10 pixels of the bar's left edge. The right one lies in
        // the right half and ends before the minimise button. The centre accessory's middle is
        // within 2 pixels of the bar's middle.
        QVERIFY(centre->geometry().left() < 10);
        QVERIFY(indicator->geometry().left() > bar->width() / 2);
        QVERIFY(indicator->geometry().right() < minimizeLeft);
        QVERIFY(qAbs(middle->geometry().center().x() - bar->width() / 2) <= 2);

        // Removing an accessory takes it out of the bar and leaves it without a parent, so the
        // test deletes it itself; clearing the centre accessory does the same for middle.
        bar->removeAccessory(centre);
        QVERIFY(!centre->parent());
        QVERIFY(bar->accessories(TitleBar::Side::Left).isEmpty());
        delete centre;
        bar->setCenterAccessory(nullptr);
        QVERIFY(!middle->parent());
        delete middle;
    }

    // Each row names the desktop, one settings file to write with its text, and the expected
    // order. With no file, the buttons stand on the right as minimize, maximize, close. A GTK
    // layout puts the part before the colon on the left and the rest on the right; names that are
    // not window buttons are dropped and unnamed buttons are hidden. kwinrc is read only for a KDE
    // desktop, and a kwinrc without the decoration group keeps the default order.
    void buttonsFollowTheDesktopsLayout_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QString>("file");  // under XDG_CONFIG_HOME
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("order"); // from left to right, "|" for the middle
        QTest::newRow("nothing said") << "openbox" << "" << "" << "|minimize,maximize,close";
        QTest::newRow("GTK on the left") << "XFCE" << "gtk-3.0/settings.ini"
                                         << "[Settings]\ngtk-decoration-layout=close,minimize,maximize:menu\n"
                                         << "close,minimize,maximize|";
        QTest::newRow("GTK 4 close alone") << "" << "gtk-4.0/settings.ini"
                                           << "[Settings]\ngtk-decoration-layout=icon:close\n" << "|close";
        QTest::newRow("KDE") << "KDE" << "kwinrc"
                             << "[org.kde.kdecoration2]\nButtonsOnLeft=XM\nButtonsOnRight=HIA\n"
                             << "close|minimize,maximize";
        QTest::newRow("KDE defaults") << "KDE" << "kwinrc" << "[General]\n" << "|minimize,maximize,close";
        QTest::newRow("KDE's file elsewhere") << "GNOME" << "kwinrc"
                                              << "[org.kde.kdecoration2]\nButtonsOnLeft=X\n"
                                              << "|minimize,maximize,close";
    }
    // All three settings files are removed before each row so that one row's file cannot reach the
    // next. The row's own file is then written under the generic config location.
    void buttonsFollowTheDesktopsLayout()
    {
        QFETCH(QString, desktop);
        QFETCH(QString, file);
        QFETCH(QString, text);
        QFETCH(QString, order);
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        for (const char* name : {"kwinrc", "gtk-3.0/settings.ini", "gtk-4.0/settings.ini"})
            QFile::remove(config + QLatin1Char('/') + QLatin1String(name));
        if (!file.isEmpty()) {
            QDir().mkpath(QFileInfo(config + QLatin1Char('/') + file).path());
            QFile out(config + QLatin1Char('/') + file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(text.toUtf8());
        }
        // Setting the desktop and resetting the stored layout makes the next window read the
        // layout anew. Both are undone at the end, so later tests see no desktop.
        qputenv("XDG_CURRENT_DESKTOP", desktop.toUtf8());
        resetDesktopButtonLayout();
        auto window = makeWindow();
        TitleBar* bar = window->titleBar();
        bar->layout()->activate();
        const QList<std::pair<TitleBar::ButtonKind, QString>> names{{TitleBar::ButtonKind::Close, "close"},
                                                                    {TitleBar::ButtonKind::Miniaturize, "minimize"},
                                                                    {TitleBar::ButtonKind::Zoom, "maximize"}};
        // Hidden buttons are left out. The shown ones are sorted by x and split at half the bar's
        // width into the left and right lists that make up the order string.
        QList<std::pair<int, QString>> shown;
        for (const auto& [kind, name] : names) {
            QAbstractButton* button = bar->standardWindowButton(kind);
            if (!button->isHidden())
                shown << std::pair(button->geometry().x(), name);
        }
        std::sort(shown.begin(), shown.end());
        QStringList left, right;
        for (const auto& [x, name] : shown)
            (x < bar->width() / 2 ? left : right) << name;
        QCOMPARE(left.join(u',') + QLatin1Char('|') + right.join(u','), order);
        qunsetenv("XDG_CURRENT_DESKTOP");
        resetDesktopButtonLayout();
    }

    void buttonsTakeTheThemesIconsInTheBarsTextColour()
    {
        // A symbolic close icon that fills its square: the drawn sign would leave its sides empty.
        const QString theme = qEnvironmentVariable("MAVU_ICON_THEME_PATH") + QStringLiteral("/hicolor");
        // Writes a minimal icon theme holding one scalable close icon, a plain filled square.
        QDir().mkpath(theme + QStringLiteral("/scalable/actions"));
        QFile index(theme + QStringLiteral("/index.theme"));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=Hicolor\nDirectories=scalable/actions\n\n"
                    "[scalable/actions]\nSize=16\nMinSize=8\nMaxSize=512\nType=Scalable\n");
        index.close();
        QFile icon(theme + QStringLiteral("/scalable/actions/window-close-symbolic.svg"));
        QVERIFY(icon.open(QIODevice::WriteOnly));
        icon.write("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                   "<rect width='16' height='16' fill='#2e3436'/></svg>");
        icon.close();

        auto window = makeWindow();
        QPalette palette = window->palette();
        palette.setColor(QPalette::WindowText, QColor(250, 10, 10));
        window->setPalette(palette);
        QAbstractButton* close = window->titleBar()->standardWindowButton(TitleBar::ButtonKind::Close);
        const QImage picture = close->grab().toImage();
        // Six pixels left of the button's centre lies inside the square icon but beside a drawn
        // sign. The point is scaled by the device pixel ratio because the grabbed image is in
        // device pixels.
        const QPoint side = QPoint(close->width() / 2 - 6, close->height() / 2) * picture.devicePixelRatio();
        // The icon's own fill is replaced by the bar's text colour, (250, 10, 10).
        QCOMPARE(picture.pixelColor(side).rgb(), QColor(250, 10, 10).rgb());
        // The minimise button has no such icon: its sign is drawn, in the same colour.
        QAbstractButton* minimize = window->titleBar()->standardWindowButton(TitleBar::ButtonKind::Miniaturize);
        // The same point on the minimise button is not that colour, which shows the filled square
        // on the close button came from the theme's icon.
        QVERIFY(minimize->grab().toImage().pixelColor(side).rgb() != QColor(250, 10, 10).rgb());
    }

    void aDoubleClickOnTheBarMaximizes()
    {
        auto window = makeWindow();
        TitleBar* bar = window->titleBar();
        // The middle of the bar is taken as a point with no button or accessory on it; a second
        // double-click there restores the window.
        const QPoint empty(bar->width() / 2, bar->height() / 2);
        QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, empty);
        QVERIFY(window->isMaximized());
        QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, empty);
        QVERIFY(!window->isMaximized());
    }

    void transparentBarShowsTheWindowBackground()
    {
        auto window = makeWindow();
        TitleBar* bar = window->titleBar();
        QVERIFY(bar->autoFillBackground());
        // A transparent bar stops filling its own background, so the window's background shows
        // through it.
        bar->setAppearsTransparent(true);
        QVERIFY(bar->appearsTransparent());
        QVERIFY(!bar->autoFillBackground());
    }

    // Without the window manager's move (offscreen), the window follows the pointer itself.
    void draggingMovesTheWindow()
    {
        auto window = makeWindow();
        TitleBar* bar = window->titleBar();
        const Rect start = window->frame();
        // Dragging by (30, 20) moves the frame 30 right and 20 down, which lowers y by 20 because
        // the frame's y grows upwards.
        drag(bar, QPoint(bar->width() / 2, 10), QPoint(30, 20));
        QCOMPARE(window->frame().origin.x, start.x() + 30);
        QCOMPARE(window->frame().origin.y, start.y() - 20); // down on screen is down in y-up space

        // The background moves the window only when asked to.
        auto* content = new QWidget;
        window->setContentView(content);
        QCoreApplication::processEvents();
        const Rect before = window->frame();
        // A drag on the content view leaves the frame alone until moving by the background is
        // turned on; after that the frame follows by 10.
        drag(content, QPoint(50, 50), QPoint(10, 10));
        QCOMPARE(window->frame(), before);
        window->setMovableByWindowBackground(true);
        drag(content, QPoint(50, 50), QPoint(10, 10));
        QCOMPARE(window->frame().origin.x, before.x() + 10);
    }

    // A click, or a press that barely moves, is no drag: the window stays (and the window
    // manager is not asked to move it, which would take the pointer and the keys from it until
    // the release); past the drag distance the window follows from where the press was.
    void aClickDoesNotMoveTheWindow_data()
    {
        QTest::addColumn<bool>("onBar");
        QTest::newRow("title bar") << true;
        QTest::newRow("background") << false;
    }
    void aClickDoesNotMoveTheWindow()
    {
        QFETCH(bool, onBar);
        auto window = makeWindow();
        auto* content = new QWidget;
        window->setContentView(content);
        window->setMovableByWindowBackground(true);
        QCoreApplication::processEvents();
        QWidget* target = onBar ? static_cast<QWidget*>(window->titleBar()) : content;
        const QPoint at(target->width() / 2, target->height() / 2);
        const Rect start = window->frame();
        // A move of half the drag distance still counts as a click.
        const int small = QApplication::startDragDistance() / 2;

        // A press, a small move and a release must leave the frame where it was.
        press(target, at, QEvent::MouseButtonPress, Qt::LeftButton);
        press(target, at + QPoint(small, 0), QEvent::MouseMove, Qt::LeftButton);
        press(target, at + QPoint(small, 0), QEvent::MouseButtonRelease, Qt::NoButton);
        QCOMPARE(window->frame(), start);

        // A new press with the same small move still does nothing. The move to 40 pixels, taken to
        // be past the drag distance, moves the window by the whole 40 measured from the press, not
        // from where the distance was passed, and leaves y unchanged.
        press(target, at, QEvent::MouseButtonPress, Qt::LeftButton);
        press(target, at + QPoint(small, 0), QEvent::MouseMove, Qt::LeftButton);
        QCOMPARE(window->frame(), start);
        press(target, at + QPoint(40, 0), QEvent::MouseMove, Qt::LeftButton);
        press(target, at + QPoint(40, 0), QEvent::MouseButtonRelease, Qt::NoButton);
        QCOMPARE(window->frame().origin.x, start.x() + 40);
        QCOMPARE(window->frame().origin.y, start.y());
    }
};

MAVU_TEST_MAIN(TestTitleBar)
#include "tst_titlebar.moc"
