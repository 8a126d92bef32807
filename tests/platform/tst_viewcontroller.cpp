// View controllers: loading once, appearing and disappearing with their view, and segues made
// from storyboard scenes (refusal, preparation, ownership of the destination, embedding).
#include "platform/window/Storyboard.h"
#include "platform/window/ViewController.h"
#include "platform/window/Window.h"
#include "platform/window/WindowController.h"

#include "TestSupport.h"
#include "TestMain.h"

#include <QtTest>

using namespace platform;

// Records its lifecycle calls and its segue hooks.
class LoggingController : public ViewController {
    Q_OBJECT
public:
    // Entries are appended in call order; tests clear the list after setup so only the calls under
    // test remain.
    QStringList log;
    // Identifiers that shouldPerformSegue answers false for.
    QStringList refused;
    QString container; // object name of a container made in loadView
    // QPointer turns null if the destination is destroyed; the segue test reads it back to find
    // the controller the segue created.
    QPointer<QObject> preparedDestination;

    bool shouldPerformSegue(const QString& identifier, QObject* sender) override
    {
        // " from" and the name are added only when a sender is passed; the embed log has neither,
        // which shows embed segues run with a null sender.
        log << QStringLiteral("should ") + identifier + (sender ? QStringLiteral(" from ") + sender->objectName() : QString());
        return !refused.contains(identifier);
    }
    void prepareForSegue(Segue& segue, QObject*) override
    {
        log << QStringLiteral("prepare ") + segue.identifier();
        preparedDestination = segue.destinationController();
        // A failing QCOMPARE here records the failure and returns from this hook only.
        QCOMPARE(segue.sourceController(), this);
    }

protected:
    void loadView() override
    {
        log << QStringLiteral("loadView");
        auto* view = new QWidget;
        if (!container.isEmpty())
            (new QWidget(view))->setObjectName(container);
        setView(view);
    }
    void viewDidLoad() override { log << QStringLiteral("viewDidLoad"); }
    void viewWillAppear() override { log << QStringLiteral("willAppear"); }
    void viewDidAppear() override { log << QStringLiteral("didAppear"); }
    void viewWillDisappear() override { log << QStringLiteral("willDisappear"); }
    void viewDidDisappear() override { log << QStringLiteral("didDisappear"); }
};

class TestViewController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // init runs before each test function and registers these scenes again on the shared main
        // storyboard; "Nothing" produces no controller, for the segue whose scene makes nothing.
        Storyboard::main().registerScene(QStringLiteral("Logging"), [] { return new LoggingController; });
        Storyboard::main().registerScene(QStringLiteral("Panel"), [] { return new WindowController; });
        Storyboard::main().registerScene(QStringLiteral("Nothing"), [] { return nullptr; });
    }

    void viewLoadsOnceOnFirstAccess()
    {
        LoggingController controller;
        QVERIFY(!controller.isViewLoaded());
        // The view is created lazily: the first view() call runs loadView and then viewDidLoad,
        // and the second call returns the same widget without adding log entries.
        QWidget* view = controller.view();
        QVERIFY(view);
        QCOMPARE(controller.view(), view);
        QCOMPARE(controller.log, QStringList({ "loadView", "viewDidLoad" }));

        // A controller without a loadView of its own gets a plain widget.
        ViewController plain;
        QVERIFY(plain.view());
    }

    void appearanceFollowsTheWindow()
    {
        testsupport::VirtualClock clock;
        Window window;
        LoggingController controller;
        window.setContentView(controller.view());
        // Clearing here drops the loadView and viewDidLoad entries, leaving only appearance calls.
        controller.log.clear();

        window.orderFront();
        // willAppear is logged at once by orderFront, while didAppear waits for the end of the
        // event-loop pass.
        QCOMPARE(controller.log, QStringList{ "willAppear" });
        testsupport::endEventLoopPass();
        QCOMPARE(controller.log, QStringList({ "willAppear", "didAppear" }));
        QVERIFY(controller.isViewVisible());

        controller.log.clear();
        window.orderOut();
        QCOMPARE(controller.log, QStringList({ "willDisappear", "didDisappear" }));
        window.orderOut(); // hidden already: nothing more
        testsupport::endEventLoopPass();
        QCOMPARE(controller.log.size(), 2);

        // Hidden again within the same pass: the pending did-appear is dropped, the pairs stay.
        controller.log.clear();
        window.orderFront();
        window.orderOut();
        testsupport::endEventLoopPass();
        QCOMPARE(controller.log, QStringList({ "willAppear", "willDisappear", "didDisappear" }));
        window.orderFront();
        testsupport::endEventLoopPass();
        // mid(3) skips the three entries from the cancelled round before it.
        QCOMPARE(controller.log.mid(3), QStringList({ "willAppear", "didAppear" }));

        // A level change re-creates the window on screen: the view neither goes nor comes.
        controller.log.clear();
        window.setLevel(Window::FloatingLevel - 1);
        window.setLevel(Window::NormalLevel);
        testsupport::endEventLoopPass();
        QVERIFY(window.isVisible());
        QCOMPARE(controller.log, QStringList());
    }

    void controllerOwnsAViewOutsideAWindow()
    {
        QPointer<QWidget> view;
        {
            ViewController controller;
            view = controller.view();
        }
        // The QPointer is null because the controller deleted the view it created, which was never
        // placed in a window.
        QVERIFY(view.isNull());
    }

    void segues_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<bool>("performed");
        QTest::addColumn<QStringList>("log");
        // Every row logs the shouldPerformSegue question, even for an unknown identifier or a
        // scene that makes nothing; prepare appears only when the segue is actually performed.
        QTest::newRow("performed") << "ShowPanel" << false << true << QStringList({ "should ShowPanel from button", "prepare ShowPanel" });
        QTest::newRow("refused") << "ShowPanel" << true << false << QStringList{ "should ShowPanel from button" };
        QTest::newRow("unknown identifier") << "Missing" << false << false << QStringList{ "should Missing from button" };
        QTest::newRow("scene makes nothing") << "Empty" << false << false << QStringList{ "should Empty from button" };
    }
    void segues()
    {
        QFETCH(QString, identifier);
        QFETCH(bool, refuse);
        QFETCH(bool, performed);
        QFETCH(QStringList, log);
        Storyboard& board = Storyboard::main();
        // These registrations are repeated on the shared main board for each data row.
        board.registerSegue(QStringLiteral("ShowPanel"), Segue::Kind::Show, QStringLiteral("Panel"));
        board.registerSegue(QStringLiteral("Empty"), Segue::Kind::Show, QStringLiteral("Nothing"));
        auto* source = board.instantiateController<LoggingController>(QStringLiteral("Logging"));
        QVERIFY(source);
        QCOMPARE(source->storyboard(), &board);
        QCOMPARE(source->sceneIdentifier(), QStringLiteral("Logging"));
        // The unique_ptr deletes the source on every way out, including the early return and a
        // failing check.
        std::unique_ptr<LoggingController> owner(source);
        // Loading the view first keeps its lifecycle entries out of the segue log once it is
        // cleared.
        source->view();
        source->log.clear();
        if (refuse)
            source->refused << identifier;
        QObject button;
        button.setObjectName(QStringLiteral("button"));

        QCOMPARE(source->performSegue(identifier, &button), performed);
        QCOMPARE(source->log, log);
        if (!performed)
            return;
        // Shown, and owned by the source since nobody took it over.
        auto* panel = qobject_cast<WindowController*>(source->preparedDestination.data());
        QVERIFY(panel);
        QVERIFY(panel->window()->isVisible());
        // The destination's QObject parent is the source, so resetting owner deletes the source
        // and the panel with it, which the QPointer then shows as null.
        QCOMPARE(panel->parent(), source);
        QPointer<WindowController> watched(panel);
        owner.reset();
        QVERIFY(watched.isNull());
    }

    void typedInstantiationRefusesOtherClasses()
    {
        // The Logging scene makes a LoggingController, so asking for a WindowController yields
        // null, and an unknown scene yields null as well.
        QVERIFY(!Storyboard::main().instantiateController<WindowController>(QStringLiteral("Logging")));
        QVERIFY(!Storyboard::main().instantiateController(QStringLiteral("No such scene")));
        QVERIFY(Storyboard::main().hasScene(QStringLiteral("Panel")));
    }

    // Embed segues of a scene run while its view loads, before viewDidLoad, and put the child's
    // view into the container named after the segue.
    void embedSeguesRunWhileTheViewLoads()
    {
        // A local Storyboard keeps these scenes and segues apart from the main board's
        // registrations used by other tests.
        Storyboard board;
        board.registerScene(QStringLiteral("Main"), [] {
            auto* c = new LoggingController;
            c->container = QStringLiteral("EditorContainerSegue");
            return c;
        });
        board.registerScene(QStringLiteral("Editor"), [] { return new ViewController; });
        // The last argument names Main as the scene the embed segue belongs to; its identifier
        // matches the container's object name.
        board.registerSegue(QStringLiteral("EditorContainerSegue"), Segue::Kind::Embed, QStringLiteral("Editor"),
                            QStringLiteral("Main"));
        std::unique_ptr<LoggingController> main(board.instantiateController<LoggingController>(QStringLiteral("Main")));
        main->view();
        // Embedding happens between loadView and viewDidLoad, so viewDidLoad can already see the
        // child.
        QCOMPARE(main->log, QStringList({ "loadView", "should EditorContainerSegue", "prepare EditorContainerSegue", "viewDidLoad" }));
        QCOMPARE(main->childViewControllers().size(), 1);
        ViewController* editor = main->childViewControllers().first();
        QCOMPARE(editor->parentViewController(), main.get());
        // The child's view is placed inside the container whose object name matches the segue
        // identifier.
        QCOMPARE(editor->view()->parentWidget()->objectName(), QStringLiteral("EditorContainerSegue"));
    }

    void customSeguesUseTheirPerformer()
    {
        Storyboard board;
        board.registerScene(QStringLiteral("Popover"), [] { return new ViewController; });
        QStringList performed;
        board.registerSegue(QStringLiteral("PopoverSegue"), Segue::Kind::Custom, QStringLiteral("Popover"), QString(),
                            [&](Segue& segue, QObject* sender) {
                                performed << segue.identifier() + u' ' + (sender ? sender->objectName() : QString());
                            });
        ViewController source;
        // Source is not a scene registered on this board, and the segue was registered with no
        // source scene, yet performSegue still finds it from here.
        source.setStoryboardScene(&board, QStringLiteral("Source"));
        QObject button;
        button.setObjectName(QStringLiteral("prefs"));
        QVERIFY(source.performSegue(QStringLiteral("PopoverSegue"), &button));
        QCOMPARE(performed, QStringList{ "PopoverSegue prefs" });
        // The destination becomes a child of the source even though the custom performer did
        // nothing with it.
        QCOMPARE(source.childViewControllers().size(), 1);
    }
};

MAVU_TEST_MAIN(TestViewController)
#include "tst_viewcontroller.moc"
