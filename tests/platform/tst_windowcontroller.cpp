// Window controllers: loading and owning the window, the content view controller, the title
// taken from the document, asking before a close, closing the document with the window, and
// cascading new windows.
#include "platform/core/Application.h"
#include "platform/window/ViewController.h"
#include "platform/window/Window.h"
#include "platform/window/WindowController.h"

#include "TestSupport.h"
#include "TestMain.h"

#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

using namespace platform;

namespace QTest {
// QTest deletes the string it gets back with delete[], so the text is copied with qstrdup; failed
// origin comparisons then print both coordinates.
template<> char* toString(const platform::Point& p)
{
    return qstrdup(QStringLiteral("Point(%1, %2)").arg(p.x).arg(p.y).toUtf8());
}
}

// Q_INVOKABLE makes displayName and close callable by name through the meta-object system; tests
// change `name` to check retitling and read `closed` to count close calls.
class FakeDocument : public QObject {
    Q_OBJECT
public:
    QString name = QStringLiteral("Work");
    int closed = 0;
    Q_INVOKABLE QString displayName() const { return name; }
    Q_INVOKABLE void close() { ++closed; }
};

// Logs each of the three load hooks so a test can check both their order and that each runs only
// once.
class LoadingController : public WindowController {
    Q_OBJECT
public:
    QStringList log;

protected:
    void windowWillLoad() override { log << QStringLiteral("willLoad"); }
    void loadWindow() override
    {
        log << QStringLiteral("loadWindow");
        // Created without a parent; after setWindow, the test sees this window destroyed together
        // with its controller.
        auto* w = new Window;
        w->setObjectName(QStringLiteral("own"));
        setWindow(w);
    }
    void windowDidLoad() override { log << QStringLiteral("didLoad ") + window()->objectName(); }
};

class TestWindowController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The window loads lazily: the first window() call runs the hooks, and a second call returns
    // the same pointer without adding to the log.
    void windowLoadsOnceAndIsOwned()
    {
        QPointer<Window> window;
        {
            LoadingController controller;
            QVERIFY(!controller.isWindowLoaded());
            window = controller.window();
            QCOMPARE(controller.window(), window.data());
            QCOMPARE(controller.log, QStringList({ "willLoad", "loadWindow", "didLoad own" }));
            QCOMPARE(window->windowController(), &controller);
        }
        // Leaving the scope destroys the controller, and the QPointer turning null shows the
        // window went with it.
        QVERIFY(window.isNull());
    }

    void contentViewControllerFillsTheWindow()
    {
        WindowController controller;
        auto* content = new ViewController;
        // Set before any window exists; the checks below show the view is put in place when
        // window() loads the window.
        controller.setContentViewController(content); // before the window loads
        Window* window = controller.window();
        QCOMPARE(window->contentView(), content->view());
        QCOMPARE(window->contentViewController(), content);
        QCOMPARE(content->parent(), window);

        // Another one takes its place; the former view stays with its controller.
        auto* next = new ViewController(&controller);
        // QPointer tracks whether the old view gets deleted once it is replaced or its controller
        // goes.
        QPointer<QWidget> formerView = content->view();
        controller.setContentViewController(next);
        QCOMPARE(window->contentView(), next->view());
        QVERIFY(!formerView.isNull());
        QVERIFY(!formerView->parentWidget());
        delete content;
        // The old view is detached but kept alive by its own controller until that controller is
        // deleted.
        QVERIFY(formerView.isNull());
    }

    void titleFollowsTheDocument()
    {
        WindowController controller;
        FakeDocument document;
        controller.window()->setTitle(QStringLiteral("before"));
        // Setting the document retitles at once, replacing "before" with the display name.
        controller.setDocument(&document);
        QCOMPARE(controller.window()->title(), QStringLiteral("Work"));
        QCOMPARE(controller.window()->document(), &document);
        document.name = QStringLiteral("Play");
        // Changing the name alone does not retitle; the synchronize call reads displayName again.
        controller.synchronizeWindowTitleWithDocumentName();
        QCOMPARE(controller.window()->title(), QStringLiteral("Play"));
        // No document: the title stays.
        controller.setDocument(nullptr);
        QCOMPARE(controller.window()->title(), QStringLiteral("Play"));
    }

    void closeAsksFirst_data()
    {
        QTest::addColumn<bool>("allow");
        QTest::addColumn<bool>("closeDocument");
        // closeDocument is true in the refused row to show that a refused close leaves the
        // document open even when it would otherwise close.
        QTest::newRow("refused") << false << true;
        QTest::newRow("allowed, document closes") << true << true;
        QTest::newRow("allowed, document stays") << true << false;
    }
    void closeAsksFirst()
    {
        QFETCH(bool, allow);
        QFETCH(bool, closeDocument);
        WindowController controller;
        FakeDocument document;
        controller.setDocument(&document);
        controller.setShouldCloseDocument(closeDocument);
        int asked = 0;
        controller.setWindowShouldCloseHandler([&] {
            ++asked;
            return allow;
        });
        QSignalSpy willClose(&controller, &WindowController::windowWillClose);
        controller.showWindow(nullptr);

        controller.window()->performClose(nullptr); // the close button
        QCOMPARE(asked, 1);
        QCOMPARE(controller.window()->isVisible(), !allow);
        QCOMPARE(willClose.count(), allow ? 1 : 0);
        // The document closes only when the close is allowed and shouldCloseDocument is set.
        QCOMPARE(document.closed, allow && closeDocument ? 1 : 0);

        // The window manager's close asks too.
        controller.showWindow(nullptr);
        QCloseEvent event;
        // Marked spontaneous so it passes for a close from the window manager rather than from the
        // program.
        QSpontaneKeyEvent::setSpontaneous(&event);
        // QWidget::event is protected; calling it through the QObject base still reaches the
        // window's override virtually.
        static_cast<QObject*>(controller.window())->event(&event);
        QCOMPARE(asked, 2);
        QCOMPARE(event.isAccepted(), allow);

        // The program's own close does not ask.
        controller.showWindow(nullptr);
        // close() skips the handler, which is why asked stays at 2.
        controller.close();
        QCOMPARE(asked, 2);
        QVERIFY(!controller.window()->isVisible());
    }

    void newWindowsCascade()
    {
        WindowController first;
        first.window()->setFrame(Rect(100, 400, 300, 200), false);
        first.showWindow(nullptr);
        const Rect firstFrame = first.window()->frame();

        WindowController second;
        second.window()->setFrame(Rect(0, 0, 300, 200), false);
        second.showWindow(nullptr);
        // With firstFrame (100, 400, 300, 200) in y-up coordinates, maxY is 600, so the expected
        // origin is (122, 378): the new top edge, 578, lies 22 below the first window's and 22 to
        // its right.
        QCOMPARE(second.window()->frame().origin, (Point{ firstFrame.minX() + 22, firstFrame.maxY() - 22 - 200 }));

        // Without cascading the window stays where its frame puts it.
        WindowController third;
        third.setShouldCascadeWindows(false);
        third.window()->setFrame(Rect(10, 10, 300, 200), false);
        third.showWindow(nullptr);
        QCOMPARE(third.window()->frame().origin, (Point{ 10, 10 }));
    }

    void autosaveNameReachesTheWindow()
    {
        WindowController controller;
        controller.setWindowFrameAutosaveName(QStringLiteral("Panel"));
        QCOMPARE(controller.window()->frameAutosaveName(), QStringLiteral("Panel"));
        // An empty name clears the window's autosave name as well.
        controller.setWindowFrameAutosaveName(QString());
        QCOMPARE(controller.window()->frameAutosaveName(), QString());
    }

    // The controller answers actions after the window in the responder chain.
    void controllerIsInTheResponderChain()
    {
        WindowController controller;
        controller.showWindow(nullptr);
        // Sent with neither target nor sender, so it goes through the responder chain, which must
        // include the shown controller.
        Application::shared()->sendAction(QStringLiteral("showWindow"), nullptr, nullptr);
        QVERIFY(Application::shared()->responderChain().contains(&controller));
    }
};

MAVU_TEST_MAIN(TestWindowController)
#include "tst_windowcontroller.moc"
