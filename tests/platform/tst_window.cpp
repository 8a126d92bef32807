// Key window and its notifications, front-to-back order with levels, frames in the y-up space,
// frame autosave (a saved frame too small for the content is left alone), frame glides and
// content size limits, the full-screen flag, and the backing store ready before the first paint.
#include "platform/core/Application.h"
#include "platform/core/NotificationCenter.h"
#include "platform/menu/Menu.h"
#include "platform/window/Window.h"
#include "platform/window/WindowFrameStore.h"

#include "TestSupport.h"
#include "TestMain.h"

#include <QBackingStore>
#include <QMenuBar>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include <sys/mman.h>
#include <unistd.h>

using namespace platform;

namespace QTest {
template<> char* toString(const platform::Size& s)
{
    return qstrdup(QStringLiteral("Size(%1, %2)").arg(s.width).arg(s.height).toUtf8());
}
template<> char* toString(const platform::Rect& r)
{
    return qstrdup(QStringLiteral("Rect(%1, %2, %3, %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toUtf8());
}
}

// Calls `react` as `widget` gets its show event.
class OnShow : public QObject {
public:
    OnShow(QWidget* widget, std::function<void()> react) : m_react(std::move(react)) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            m_react();
        return false;
    }

private:
    std::function<void()> m_react;
};

class TestWindow : public QObject {
    Q_OBJECT
private:
    static Application* app() { return Application::shared(); }

    // Lets Qt report what the window system did (activation and focus changes).
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    static QStringList names(const QList<Window*>& windows)
    {
        QStringList result;
        for (Window* w : windows)
            result << w->objectName();
        return result;
    }

    static std::unique_ptr<Window> makeWindow(const char* name, int level = Window::NormalLevel)
    {
        auto w = std::make_unique<Window>();
        w->setObjectName(QString::fromLatin1(name));
        w->setLevel(level);
        w->setFrame(Rect(100, 100, 300, 200));
        return w;
    }

    // How many of the whole pages of [data, data + size) are in memory.
    static std::pair<int, int> residentPages(const uchar* data, qsizetype size)
    {
        const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
        const auto from = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
        const auto to = (reinterpret_cast<std::uintptr_t>(data) + std::uintptr_t(size)) & ~(page - 1);
        std::vector<unsigned char> in((to - from) / page);
        if (to <= from || mincore(reinterpret_cast<void*>(from), to - from, in.data()) != 0)
            return {-1, 0};
        return {int(std::count_if(in.begin(), in.end(), [](unsigned char c) { return c & 1; })), int(in.size())};
    }

    static bool kernelPopulatesPages()
    {
        const auto page = std::size_t(sysconf(_SC_PAGESIZE));
        void* scratch = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (scratch == MAP_FAILED)
            return false;
        const bool populated = madvise(scratch, page, 23 /* MADV_POPULATE_WRITE */) == 0;
        munmap(scratch, page);
        return populated;
    }

private Q_SLOTS:
    void keyNotificationsComeInOrder()
    {
        auto a = makeWindow("a");
        auto b = makeWindow("b");
        QStringList log;
        QObject observer;
        auto note = [&](const Notification& n) {
            const Window* key = app()->keyWindow();
            log << QStringLiteral("%1 %2, key %3")
                       .arg(n.name, n.object->objectName(), key ? key->objectName() : QStringLiteral("none"));
        };
        NotificationCenter::defaultCenter().addObserver(&observer, Application::WindowDidBecomeKeyNotification, nullptr, note);
        NotificationCenter::defaultCenter().addObserver(&observer, Application::WindowDidResignKeyNotification, nullptr, note);

        a->makeKeyAndOrderFront();
        settle();
        QCOMPARE(log, QStringList{ "WindowDidBecomeKey a, key a" });
        QVERIFY(a->isKeyWindow());

        log.clear();
        b->makeKeyAndOrderFront();
        settle();
        QCOMPARE(log, QStringList({ "WindowDidResignKey a, key b", "WindowDidBecomeKey b, key b" }));

        // Ordering out the key window gives key status to the next window in front.
        log.clear();
        b->orderOut();
        settle();
        QCOMPARE(log, QStringList({ "WindowDidResignKey b, key a", "WindowDidBecomeKey a, key a" }));

        // Showing a window without making it key leaves the key window alone.
        log.clear();
        b->orderFront();
        settle();
        QVERIFY(log.isEmpty());
        QCOMPARE(app()->keyWindow(), a.get());

        log.clear();
        a->close();
        settle();
        QCOMPARE(log, QStringList({ "WindowDidResignKey a, key b", "WindowDidBecomeKey b, key b" }));
        QVERIFY(a->isClosed());
        QCOMPARE(names(app()->orderedWindows()), QStringList{ "b" }); // closed windows leave the order

        log.clear();
        b.reset();
        QCOMPARE(log, QStringList{ "WindowDidResignKey b, key none" });
        QCOMPARE(app()->keyWindow(), nullptr);
    }

    void userActivationMakesKeyAndFront()
    {
        auto a = makeWindow("a");
        auto b = makeWindow("b");
        a->makeKeyAndOrderFront();
        settle();
        a->makeKeyAndOrderFront(); // already focused: nothing to wait for
        b->makeKeyAndOrderFront();
        settle();
        QCOMPARE(names(app()->orderedWindows()), QStringList({ "b", "a" }));
        // The window system activates a (the user clicked it).
        a->windowHandle()->requestActivate();
        settle();
        QCOMPARE(app()->keyWindow(), a.get());
        QCOMPARE(names(app()->orderedWindows()), QStringList({ "a", "b" }));
        b->windowHandle()->requestActivate();
        settle();
        QCOMPARE(app()->keyWindow(), b.get());
    }

    // The window system's reports are replayed through the application's own signals.
    void deactivationHidesAndResignsKey()
    {
        auto panel = makeWindow("panel");
        panel->setHidesOnDeactivate(true);
        auto main = makeWindow("main");
        panel->orderFront();
        main->makeKeyAndOrderFront();
        settle();
        QStringList log;
        QObject observer;
        for (const QString& name : { Application::WindowDidResignKeyNotification, Application::WindowDidBecomeKeyNotification,
                                     Application::DidResignActiveNotification, Application::DidBecomeActiveNotification,
                                     Application::WillTerminateNotification })
            NotificationCenter::defaultCenter().addObserver(&observer, name, nullptr, [&](const Notification& n) {
                log << n.name + u' ' + n.object->objectName();
            });
        app()->setObjectName(QStringLiteral("app"));

        Q_EMIT qApp->focusWindowChanged(nullptr);
        Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
        QCOMPARE(app()->keyWindow(), nullptr);
        QVERIFY(!app()->isActive());
        QVERIFY(!panel->isVisible());
        QVERIFY(main->isVisible());

        Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
        Q_EMIT qApp->focusWindowChanged(main->windowHandle());
        QVERIFY(app()->isActive());
        QVERIFY(panel->isVisible());
        QCOMPARE(app()->keyWindow(), main.get());
        QCOMPARE(log, QStringList({ "WindowDidResignKey main", "ApplicationDidResignActive app",
                                    "ApplicationDidBecomeActive app", "WindowDidBecomeKey main" }));

        log.clear();
        app()->terminate(nullptr); // no event loop runs here, so only the notification shows
        QCOMPARE(log, QStringList{ "ApplicationWillTerminate app" });
        settle();
    }

    void frontToBackOrderKeepsLevels()
    {
        auto normal1 = makeWindow("normal1");
        auto normal2 = makeWindow("normal2");
        auto floating = makeWindow("floating", Window::FloatingLevel);
        auto belowFloating = makeWindow("belowFloating", Window::FloatingLevel - 1);
        auto hidden = makeWindow("hidden");

        normal1->makeKeyAndOrderFront();
        normal2->makeKeyAndOrderFront();
        floating->orderFront();
        belowFloating->orderFront();
        settle();
        QCOMPARE(names(app()->orderedWindows()),
                 QStringList({ "floating", "belowFloating", "normal2", "normal1", "hidden" }));
        QCOMPARE(app()->keyWindow(), normal2.get());

        normal1->makeKeyAndOrderFront();
        QCOMPARE(names(app()->orderedWindows()),
                 QStringList({ "floating", "belowFloating", "normal1", "normal2", "hidden" }));

        // To the back of its own level only.
        floating->orderBack();
        QCOMPARE(names(app()->orderedWindows()),
                 QStringList({ "floating", "belowFloating", "normal1", "normal2", "hidden" }));
        normal1->orderBack();
        QCOMPARE(names(app()->orderedWindows()),
                 QStringList({ "floating", "belowFloating", "normal2", "normal1", "hidden" }));

        // Ordered-out windows follow the visible ones, the latest first.
        belowFloating->orderOut();
        QCOMPARE(names(app()->orderedWindows()),
                 QStringList({ "floating", "normal2", "normal1", "belowFloating", "hidden" }));
        QCOMPARE(app()->windows().size(), 5);
        settle();
    }

    void levelsMapToStaysOnTop_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("onTop");
        QTest::newRow("normal") << int(Window::NormalLevel) << false;
        QTest::newRow("floating minus one") << Window::FloatingLevel - 1 << true;
        QTest::newRow("floating") << int(Window::FloatingLevel) << true;
    }

    void levelsMapToStaysOnTop()
    {
        QFETCH(int, level);
        QFETCH(bool, onTop);
        auto w = makeWindow("w");
        w->makeKeyAndOrderFront();
        settle();
        int keyChanges = 0;
        QObject observer;
        NotificationCenter::defaultCenter().addObserver(&observer, QString(), w.get(), [&](const Notification& n) {
            keyChanges += n.name.endsWith(QLatin1String("Key"));
        });
        w->setLevel(level);
        settle();
        QCOMPARE(w->level(), level);
        QCOMPARE(bool(w->windowFlags() & Qt::WindowStaysOnTopHint), onTop);
        QVERIFY(w->isVisible()); // changing the flag does not hide the window
        QCOMPARE(keyChanges, 0);  // nor take key status away
        QVERIFY(w->isKeyWindow());
        w->setLevel(Window::NormalLevel);
        QVERIFY(!(w->windowFlags() & Qt::WindowStaysOnTopHint));
    }

    void framesAreYUp()
    {
        const QRect primary = QGuiApplication::primaryScreen()->geometry();
        const int bottom = primary.y() + primary.height();
        auto w = makeWindow("w");
        w->setFrame(Rect(100, 50, 300, 200));
        QCOMPARE(w->geometry(), QRect(primary.x() + 100, bottom - 250, 300, 200));
        QCOMPARE(w->frame(), Rect(100, 50, 300, 200));
        // Shown, the window manager's decorations become part of the same frame.
        w->makeKeyAndOrderFront();
        settle();
        QCOMPARE(w->frame(), Rect(100, 50, 300, 200));

        w->setFrameTopLeftPoint(Point{10, 590});
        QCOMPARE(w->frame(), Rect(10, 390, 300, 200));
        w->setFrameOrigin(Point{0, 0});
        QCOMPARE(w->frameGeometry(), QRect(primary.x(), bottom - 200, 300, 200));

        QVERIFY(w->screen().has_value());
        QCOMPARE(w->screen()->frame(), Rect(0, 0, primary.width(), primary.height()));
        const Rect visible = w->screen()->visibleFrame();
        QVERIFY(!visible.isEmpty());

        // Centred horizontally, a third of the free height above, two thirds below.
        w->center();
        QCOMPARE(w->frame(), Rect(std::round(visible.midX() - 150),
                                  std::round(visible.minY() + (visible.height() - 200) * 2 / 3), 300, 200));
    }

    void frameAutosaveRoundTrip()
    {
        testsupport::VirtualClock clock;
        const Rect saved(40, 60, 320, 240);
        {
            auto first = makeWindow("first");
            QVERIFY(first->setFrameAutosaveName(QStringLiteral("Panel")));
            first->setFrame(saved);
            clock.advance(1);
            auto rival = makeWindow("rival");
            QVERIFY(!rival->setFrameAutosaveName(QStringLiteral("Panel"))); // in use
            QCOMPARE(rival->frameAutosaveName(), QString());
        }
        auto second = makeWindow("second");
        QVERIFY(second->setFrameAutosaveName(QStringLiteral("Panel")));
        QCOMPARE(second->frame(), saved);

        // A change not yet written when the window goes is written then.
        const Rect moved(80, 90, 300, 200);
        second->setFrame(moved);
        second.reset();
        auto third = makeWindow("third");
        QVERIFY(third->setFrameAutosaveName(QStringLiteral("Panel")));
        QCOMPARE(third->frame(), moved);

        // Another name keeps its own frame; a window without saved frame stays where it is.
        auto other = makeWindow("other");
        QVERIFY(other->setFrameAutosaveName(QStringLiteral("Other")));
        QCOMPARE(other->frame(), Rect(100, 100, 300, 200));
    }

    // A frame kept by an earlier run that is smaller than the window's least content size (the
    // frame of a window its window manager was letting go) is not taken; the window's own frame
    // is written over it.
    void aSavedFrameTooSmallForTheContentIsNotTaken()
    {
        testsupport::VirtualClock clock;
        WindowFrameStore::save(QStringLiteral("Tiny"), Rect(120, 120, 1, 1));
        auto w = makeWindow("w"); // 300 x 200
        w->setContentMinSize(Size{200, 150});
        QVERIFY(w->setFrameAutosaveName(QStringLiteral("Tiny")));
        QCOMPARE(w->frame(), Rect(100, 100, 300, 200));
        clock.advance(1);
        const std::optional<Rect> kept = WindowFrameStore::load(QStringLiteral("Tiny"));
        QVERIFY(kept);
        QCOMPARE(*kept, Rect(100, 100, 300, 200));
    }

    // A window shown has its backing store sized and in memory before its first paint, which
    // would otherwise bring in every page of it while the window waits for its picture.
    void aShownWindowHasItsBackingStoreReadyBeforeTheFirstPaint()
    {
        auto w = makeWindow("w");
        w->setFrame(Rect(100, 100, 700, 500)); // 1.4 MB of pixels
        w->show(); // no events handled yet: no paint
        QBackingStore* store = w->backingStore();
        QVERIFY(store);
        QCOMPARE(store->size(), w->size());
        const auto* image = dynamic_cast<const QImage*>(store->paintDevice());
        QVERIFY(image && image->size() == w->size() * w->devicePixelRatio());
        if (!kernelPopulatesPages())
            QSKIP("the kernel cannot bring pages in ahead (MADV_POPULATE_WRITE, Linux 5.14)");
        const auto [resident, total] = residentPages(image->constBits(), image->sizeInBytes());
        QVERIFY(total > 300);
        QCOMPARE(resident, total);
    }

    void contentLimitsBoundTheUserButNotTheProgram()
    {
        auto w = makeWindow("w"); // 300 x 200
        w->setContentMinSize(Size{200, 100});
        w->setContentMaxSize(Size{500, 150});
        QCOMPARE(w->contentMinSize(), (Size{200, 100}));
        QCOMPARE(w->contentMaxSize(), (Size{500, 150}));
        // The window manager's limits take in the frame the program gave it.
        QCOMPARE(w->minimumSize(), QSize(200, 100));
        QCOMPARE(w->maximumSize(), QSize(500, 200));
        w->setFrame(Rect(100, 100, 600, 300));
        QCOMPARE(w->frame(), Rect(100, 100, 600, 300));
        QCOMPARE(w->maximumSize(), QSize(600, 300));
        w->setFrame(Rect(100, 100, 150, 50));
        QCOMPARE(w->frame(), Rect(100, 100, 150, 50));
        QCOMPARE(w->minimumSize(), QSize(150, 50));
        w->setFrame(Rect(100, 100, 400, 120)); // inside: the limits as asked
        QCOMPARE(w->minimumSize(), QSize(200, 100));
        QCOMPARE(w->maximumSize(), QSize(500, 150));
        // Empty sizes lift them.
        w->setContentMinSize(Size{});
        w->setContentMaxSize(Size{});
        QCOMPARE(w->minimumSize(), QSize(0, 0));
        QCOMPARE(w->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    }

    // A menu bar too narrow for its menus offers the rest behind its overflow button, which
    // shows the style's icon (read only when the button is first drawn).
    void aNarrowMenuBarShowsItsOverflowButtonWithItsIcon()
    {
        Menu* mainMenu = app()->mainMenu();
        const int before = mainMenu->numberOfItems();
        for (int i = 0; i < 12; ++i) {
            MenuItem* item = mainMenu->addItem(QStringLiteral("Menu %1").arg(i));
            item->setSubmenu(new Menu(QStringLiteral("Menu %1").arg(i)));
        }
        const auto restore = qScopeGuard([&] {
            while (mainMenu->numberOfItems() > before)
                mainMenu->removeItemAt(mainMenu->numberOfItems() - 1);
        });
        auto w = makeWindow("w"); // 300 x 200
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto* overflow = w->menuBar()->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        QVERIFY(overflow);
        QTRY_VERIFY(overflow->isVisible());
        const QPixmap shown = overflow->icon().pixmap(16);
        QVERIFY(!shown.isNull());
        const QImage picture = shown.toImage();
        bool drawn = false;
        for (int y = 0; y < picture.height() && !drawn; ++y)
            for (int x = 0; x < picture.width() && !drawn; ++x)
                drawn = picture.pixelColor(x, y).alpha() > 0;
        QVERIFY(drawn);
    }

    // Work that fills a window, asked for as the window shows, runs once the window system has
    // been asked for the window and before show() returns; asked at any other time, at once.
    void fillWorkRunsOnceTheWindowIsAskedFor()
    {
        auto w = makeWindow("w");
        auto* content = new QWidget;
        w->setContentView(content);
        QList<bool> askedForWhenRun;
        auto fill = [&] { askedForWhenRun << (w->windowHandle() && w->windowHandle()->isVisible()); };
        OnShow onShow(content, [&] {
            QVERIFY(!w->windowHandle() || !w->windowHandle()->isVisible());
            w->fillWhileShowing(fill);
            w->fillWhileShowing(fill);
            QVERIFY(askedForWhenRun.isEmpty());
        });
        w->show();
        QCOMPARE(askedForWhenRun, (QList<bool>{true, true}));
        w->fillWhileShowing(fill);
        QCOMPARE(askedForWhenRun.size(), 3);
    }

    void frameGlidesOverTheResizeTime()
    {
        testsupport::VirtualClock clock;
        auto w = makeWindow("w");
        QCOMPARE(w->animationResizeTime(Rect(0, 0, 2000, 2000)), 0.2);
        w->setFrame(Rect(50, 60, 700, 120), false, true);
        QCOMPARE(w->frame(), Rect(50, 60, 700, 120)); // virtual time: in place at once
        QVERIFY(w->isAnimatingFrame());
        QCOMPARE(w->targetFrame(), Rect(50, 60, 700, 120));
        clock.advance(0.19);
        QVERIFY(w->isAnimatingFrame());
        clock.advance(0.01);
        QVERIFY(!w->isAnimatingFrame());

        // A plain frame change stops a running glide where it is.
        w->setFrame(Rect(10, 10, 300, 140), false, true);
        w->setFrame(Rect(20, 20, 250, 110));
        QVERIFY(!w->isAnimatingFrame());
        clock.advance(1);
        QCOMPARE(w->frame(), Rect(20, 20, 250, 110));

        // A move during a glide keeps the size the glide goes to.
        w->setFrame(Rect(10, 10, 300, 140), false, true);
        w->setFrameOrigin(Point{40, 40});
        QCOMPARE(w->frame(), Rect(40, 40, 300, 140));
    }

    void fullscreenFlagCountsAsFullScreen()
    {
        auto w = makeWindow("w");
        QVERIFY(!w->isFullscreen());
        w->setFullscreenFlag(true);
        QVERIFY(w->isFullscreen());
        QVERIFY(w->isFullscreenFlagSet());
        w->setFullscreenFlag(false);
        QVERIFY(!w->isFullscreen());

        QStringList log;
        QObject observer;
        NotificationCenter::defaultCenter().addObserver(&observer, QString(), w.get(), [&](const Notification& n) {
            if (n.name.contains(QLatin1String("FullScreen")))
                log << n.name;
        });
        w->makeKeyAndOrderFront();
        w->toggleFullScreen();
        QVERIFY(w->isFullscreen());
        w->toggleFullScreen();
        QVERIFY(!w->isFullscreen());
        QCOMPARE(log, QStringList({ "WindowWillEnterFullScreen", "WindowDidEnterFullScreen",
                                    "WindowWillExitFullScreen", "WindowDidExitFullScreen" }));
        settle();
    }

    // A frame given to a window in full screen (a video window's frame, a restored frame) keeps
    // it in full screen and is its frame once it leaves.
    void aFrameSetInFullScreenWaitsForItsEnd()
    {
        auto w = makeWindow("w");
        w->setFrame(Rect(100, 100, 400, 300));
        w->makeKeyAndOrderFront();
        settle();
        w->toggleFullScreen();
        settle();
        w->setFrame(Rect(50, 60, 500, 320));
        settle();
        QVERIFY(w->windowState() & Qt::WindowFullScreen);
        w->toggleFullScreen();
        settle();
        QVERIFY(!w->isFullscreen());
        // The decorations come back with the next paint, and the frame is laid around them.
        QTRY_COMPARE(w->frame(), Rect(50, 60, 500, 320));
    }
};

MAVU_TEST_MAIN(TestWindow)
#include "tst_window.moc"
