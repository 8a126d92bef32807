// Undo grouping per event-loop pass, explicit and nested groups, the registration switch,
// names and titles, the redo stack, notifications and removal.
#include "TestSupport.h"
#include "platform/core/NotificationCenter.h"
#include "platform/document/UndoManager.h"
#include "TestMain.h"

#include <QtTest>

using namespace platform;

namespace {

// A value whose every change registers its own inverse, so undo builds redo and back.
struct Value {
    // The manager must outlive the Value, because set() registers its inverse there on each call.
    UndoManager& undo;
    int value = 0;
    void set(int v)
    {
        const int old = value;
        value = v;
        // The lambda captures this and the old value. Passing this as the target is what lets
        // removeAllActions(&a) find the entries later. When the lambda runs during undo, its set()
        // call registers again, and the manager keeps that as redo.
        undo.registerUndo(this, [this, old] { set(old); });
    }
};

} // namespace

class TestUndoManager : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The first registration of a pass opens a group, giving level 1. The end of the pass closes
    // it and emits didCloseUndoGroup once. Trace: the steps are {1,2} and {3}; undo goes 3→2, then
    // 2→0 because both sets share a step; redo goes 0→2→3.
    void changesOfOnePassFormOneStep()
    {
        UndoManager manager;
        QSignalSpy closed(&manager, &UndoManager::didCloseUndoGroup);
        Value v{ manager };
        v.set(1);
        v.set(2);
        QCOMPARE(manager.groupingLevel(), 1);
        QCOMPARE(closed.count(), 0);
        testsupport::endEventLoopPass();
        QCOMPARE(manager.groupingLevel(), 0);
        QCOMPARE(closed.count(), 1);
        v.set(3);
        testsupport::endEventLoopPass();
        QCOMPARE(closed.count(), 2);

        manager.undo();
        QCOMPARE(v.value, 2);
        manager.undo();
        QCOMPARE(v.value, 0);
        QVERIFY(!manager.canUndo());
        manager.redo();
        QCOMPARE(v.value, 2);
        manager.redo();
        QCOMPARE(v.value, 3);
        QVERIFY(!manager.canRedo());
        QVERIFY(manager.canUndo());
        QCOMPARE(closed.count(), 2); // undo and redo are not new changes
    }

    // undo while the pass's group is still open closes that group and reverts it, 2→1, leaving
    // level 0. The close already scheduled for the pass then has nothing to close.
    void undoRevertsTheCurrentPassFirst()
    {
        UndoManager manager;
        Value v{ manager };
        v.set(1);
        testsupport::endEventLoopPass();
        v.set(2);
        QVERIFY(manager.canUndo());
        manager.undo();
        QCOMPARE(v.value, 1);
        QCOMPARE(manager.groupingLevel(), 0);
        testsupport::endEventLoopPass(); // the pass's scheduled close finds nothing left to close
        manager.undo();
        QCOMPARE(v.value, 0);
    }

    // a, b and c form one step. Undo runs their inverses as c, b, a with isUndoing() true. Those
    // inverses register again, which forms the redo step, and redo replays it as a, b, c.
    void inversesRunInReverseOrder()
    {
        UndoManager manager;
        QStringList log;
        std::function<void(QString)> change = [&](QString step) {
            log << step + (manager.isUndoing() ? "U" : manager.isRedoing() ? "R" : "");
            // The target is nullptr and "change" is captured by reference, so the std::function
            // must stay alive until the last redo.
            manager.registerUndo(nullptr, [&change, step] { change(step); });
        };
        for (const char* step : { "a", "b", "c" })
            change(QString::fromLatin1(step));
        // Drops the plain "a", "b" and "c" entries logged by the registrations themselves.
        log.clear();
        manager.undo();
        QVERIFY(!manager.isUndoing());
        manager.redo();
        QCOMPARE(log, QStringList({ "cU", "bU", "aU", "aR", "bR", "cR" }));
    }

    // An explicit group opened at level 0 outlives pass ends. Nested groups only count up and
    // down. While any group is open, canUndo() is false and undo() changes nothing: the value
    // stays 3 and only the first pass's close has been counted.
    void explicitGroupSpansPassesAndBlocksUndo()
    {
        UndoManager manager;
        QSignalSpy closed(&manager, &UndoManager::didCloseUndoGroup);
        Value v{ manager };
        v.set(1);
        testsupport::endEventLoopPass();

        manager.beginUndoGrouping();
        v.set(2);
        testsupport::endEventLoopPass();
        manager.beginUndoGrouping();
        QCOMPARE(manager.groupingLevel(), 2);
        v.set(3);
        manager.endUndoGrouping();
        testsupport::endEventLoopPass();
        QCOMPARE(manager.groupingLevel(), 1);
        QVERIFY(!manager.canUndo());
        manager.undo();
        QCOMPARE(v.value, 3);
        QCOMPARE(closed.count(), 1);

        // Closing the outer group makes {2,3} one step, so a single undo goes from 3 back to 1.
        manager.endUndoGrouping();
        QCOMPARE(manager.groupingLevel(), 0);
        QCOMPARE(closed.count(), 2);
        manager.undo();
        QCOMPARE(v.value, 1);
    }

    // "Rename" is set before the explicit group opens, and the name ends up on the single step
    // that holds both changes. undo is refused while the inner group is open. Once the inner group
    // has closed, canUndo() is true again even though the pass's group is still open.
    void explicitGroupInsideThePassGroupJoinsIt()
    {
        UndoManager manager;
        Value v{ manager };
        manager.setActionName(QStringLiteral("Rename"));
        manager.beginUndoGrouping();
        v.set(1);
        testsupport::endEventLoopPass(); // the inner group is still open: the pass's group waits
        QCOMPARE(manager.groupingLevel(), 2);
        QVERIFY(!manager.canUndo());
        manager.undo();
        QCOMPARE(v.value, 1);
        v.set(2);
        manager.endUndoGrouping();
        QCOMPARE(manager.groupingLevel(), 1);
        QVERIFY(manager.canUndo());
        testsupport::endEventLoopPass();
        QCOMPARE(manager.groupingLevel(), 0);
        QCOMPARE(manager.undoActionName(), QStringLiteral("Rename"));
        // One undo reverts both sets, 2→0, because the explicit group joined the pass's step.
        manager.undo();
        QCOMPARE(v.value, 0);
        QVERIFY(!manager.canUndo());
    }

    void unmatchedEndIsHarmless()
    {
        UndoManager manager;
        Value v{ manager };
        // An end at level 0 is ignored, and level does not go below zero.
        manager.endUndoGrouping();
        QCOMPARE(manager.groupingLevel(), 0);
        v.set(1);
        manager.endUndoGrouping(); // does not close the pass's group
        QCOMPARE(manager.groupingLevel(), 1);
        v.set(2);
        testsupport::endEventLoopPass();
        // This begin/end pair registers nothing, so it adds no step: the single undo below goes
        // straight from 2 to 0.
        manager.beginUndoGrouping();
        manager.endUndoGrouping();
        manager.endUndoGrouping();
        QCOMPARE(manager.groupingLevel(), 0);
        manager.undo();
        QCOMPARE(v.value, 0);
    }

    // Disabling nests by count: two disables and one enable still leave registration off. While it
    // is off, set(5) opens no group and keeps the redo stack.
    void registrationSwitchNestsByCount()
    {
        UndoManager manager;
        Value v{ manager };
        v.set(1);
        manager.undo();
        QVERIFY(manager.canRedo());

        manager.disableUndoRegistration();
        manager.disableUndoRegistration();
        manager.enableUndoRegistration();
        QVERIFY(!manager.isUndoRegistrationEnabled());
        v.set(5);
        QCOMPARE(manager.groupingLevel(), 0);
        QVERIFY(manager.canRedo()); // an ignored registration is no new change
        manager.enableUndoRegistration();
        QVERIFY(manager.isUndoRegistrationEnabled());
        // Extra enables do not build up credit, so a single disable afterwards turns registration
        // off again.
        manager.enableUndoRegistration(); // one too many: the count stays at zero
        manager.disableUndoRegistration();
        QVERIFY(!manager.isUndoRegistrationEnabled());
        manager.enableUndoRegistration();

        // Nothing is left to undo: the undo of 1 moved to redo, and set(5) was not registered.
        QVERIFY(!manager.canUndo());
        v.set(6);
        QVERIFY(!manager.canRedo());
        // set(6) registered 5 as the old value, so undo restores 5, not 0.
        manager.undo();
        QCOMPARE(v.value, 5);
    }

    // Four ways of naming a step that ends up with no registered change. In each, the earlier
    // "First" step must stay the top undo entry and keep its name.
    void stepsWithoutChangesLeaveThePreviousName_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::newRow("name only in a pass") << "pass";
        QTest::newRow("empty explicit group") << "explicit";
        QTest::newRow("name while disabled") << "disabled";
        QTest::newRow("disabled changes in a named group") << "disabledGroup";
    }

    // In every scenario only the first pass's group is reported closed. After one undo, the undo
    // stack is empty and "First" moves to redo.
    void stepsWithoutChangesLeaveThePreviousName()
    {
        QFETCH(QString, scenario);
        UndoManager manager;
        QSignalSpy closed(&manager, &UndoManager::didCloseUndoGroup);
        Value v{ manager };
        manager.setActionName(QStringLiteral("First"));
        v.set(1);
        testsupport::endEventLoopPass();

        if (scenario == QLatin1String("pass")) {
            manager.setActionName(QStringLiteral("Second"));
        } else if (scenario == QLatin1String("explicit")) {
            manager.beginUndoGrouping();
            manager.setActionName(QStringLiteral("Second"));
            manager.endUndoGrouping();
        } else if (scenario == QLatin1String("disabled")) {
            manager.disableUndoRegistration();
            v.set(2);
            manager.setActionName(QStringLiteral("Second"));
            manager.enableUndoRegistration();
        } else {
            manager.beginUndoGrouping();
            manager.setActionName(QStringLiteral("Second"));
            manager.disableUndoRegistration();
            v.set(2);
            manager.enableUndoRegistration();
            manager.endUndoGrouping();
        }
        testsupport::endEventLoopPass();

        QCOMPARE(manager.groupingLevel(), 0);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(manager.undoActionName(), QStringLiteral("First"));
        manager.undo();
        QCOMPARE(manager.redoActionName(), QStringLiteral("First"));
        QVERIFY(!manager.canUndo());
    }

    void namesAndTitles()
    {
        UndoManager manager;
        Value v{ manager };
        QCOMPARE(manager.undoActionName(), QString());
        // An empty action name gives the bare titles "Undo" and "Redo".
        QCOMPARE(manager.undoMenuItemTitle(), QStringLiteral("Undo"));
        QCOMPARE(manager.redoMenuItemTitle(), QStringLiteral("Redo"));

        v.set(1); // an unnamed step
        testsupport::endEventLoopPass();
        QVERIFY(manager.canUndo());
        QCOMPARE(manager.undoMenuItemTitle(), QStringLiteral("Undo"));

        manager.setActionName(QStringLiteral("Typing"));
        v.set(2);
        manager.setActionName(QStringLiteral("Move")); // the last name of the pass wins
        QCOMPARE(manager.undoActionName(), QStringLiteral("Move"));
        testsupport::endEventLoopPass();
        QCOMPARE(manager.undoMenuItemTitle(), QStringLiteral("Undo Move"));

        // A name set while registration is off does not rename the pass's step either.
        manager.setActionName(QStringLiteral("Drag"));
        v.set(3);
        manager.disableUndoRegistration();
        manager.setActionName(QStringLiteral("Count"));
        manager.enableUndoRegistration();
        testsupport::endEventLoopPass();
        QCOMPARE(manager.undoActionName(), QStringLiteral("Drag"));
        // Undoes the "Drag" step, 3→2, which puts it on the redo stack.
        manager.undo();

        // Names set by the inverses while undoing do not rename the step.
        manager.registerUndo(nullptr, [&] { manager.setActionName(QStringLiteral("Other")); v.set(9); });
        manager.setActionName(QStringLiteral("Paste"));
        testsupport::endEventLoopPass();
        manager.undo();
        QCOMPARE(manager.undoActionName(), QStringLiteral("Move"));
        QCOMPARE(manager.redoActionName(), QStringLiteral("Paste"));
        QCOMPARE(manager.redoMenuItemTitle(), QStringLiteral("Redo Paste"));
        manager.redo();
        QCOMPARE(manager.undoActionName(), QStringLiteral("Paste"));
        // Redo moves "Paste" back to the undo stack and leaves the redo stack empty, so the name
        // is empty.
        QCOMPARE(manager.redoActionName(), QString());
    }

    void newChangeClearsRedo()
    {
        UndoManager manager;
        Value v{ manager };
        v.set(1);
        testsupport::endEventLoopPass();
        v.set(2);
        testsupport::endEventLoopPass();
        manager.undo();
        QVERIFY(manager.canRedo());
        // A new registration clears the redo stack at once, before the pass ends. The following
        // redo does nothing, so the value stays 7.
        v.set(7);
        QVERIFY(!manager.canRedo());
        QCOMPARE(manager.redoActionName(), QString());
        manager.redo();
        QCOMPARE(v.value, 7);
        // The set(7) change captured 1 as its old value. Undo closes the open pass group and
        // restores 1.
        manager.undo();
        QCOMPARE(v.value, 1);
    }

    void undoAndRedoAreAnnouncedWithTheManager()
    {
        UndoManager manager;
        UndoManager other;
        QObject context;
        QStringList log;
        // An empty name and a null object register for every notification. The lambda keeps only
        // those whose object is this manager, so the other manager's close is dropped.
        NotificationCenter::defaultCenter().addObserver(&context, QString(), nullptr, [&](const Notification& n) {
            if (n.object == &manager)
                log << n.name + QLatin1Char(manager.isUndoing() ? 'U' : manager.isRedoing() ? 'R' : '-');
        });
        connect(&manager, &UndoManager::willUndoChange, &context, [&] { log << QStringLiteral("willUndo()"); });
        connect(&manager, &UndoManager::didUndoChange, &context, [&] { log << QStringLiteral("didUndo()"); });
        connect(&manager, &UndoManager::willRedoChange, &context, [&] { log << QStringLiteral("willRedo()"); });
        connect(&manager, &UndoManager::didRedoChange, &context, [&] { log << QStringLiteral("didRedo()"); });
        connect(&manager, &UndoManager::didCloseUndoGroup, &context, [&] { log << QStringLiteral("closed()"); });

        // Undo and redo on an empty manager post no notification and emit no signal.
        manager.undo(); // nothing to undo: nothing announced
        manager.redo();
        Value v{ manager };
        v.set(1);
        testsupport::endEventLoopPass();
        manager.undo();
        manager.redo();
        Value w{ other };
        w.set(1); // another manager's changes carry that manager
        testsupport::endEventLoopPass();

        // Each notification comes just before the matching signal. isUndoing() and isRedoing() are
        // both false at the time of the will and did notifications, hence "-" throughout.
        QCOMPARE(log, QStringList({
                          UndoManager::DidCloseUndoGroupNotification + "-", "closed()",
                          UndoManager::WillUndoChangeNotification + "-", "willUndo()",
                          UndoManager::DidUndoChangeNotification + "-", "didUndo()",
                          UndoManager::WillRedoChangeNotification + "-", "willRedo()",
                          UndoManager::DidRedoChangeNotification + "-", "didRedo()",
                      }));
    }

    // The steps are {a1}, {b1} and {a2,b2}. Undo moves the last one to redo. Removing a's actions
    // thins the redo step down to b's change, so redo sets b to 2 and leaves a at 1.
    void removeAllActions()
    {
        UndoManager manager;
        Value a{ manager };
        Value b{ manager };
        a.set(1);
        testsupport::endEventLoopPass();
        b.set(1);
        testsupport::endEventLoopPass();
        a.set(2);
        b.set(2);
        testsupport::endEventLoopPass();
        manager.undo();
        QVERIFY(manager.canRedo());

        manager.removeAllActions(&a);
        QVERIFY(manager.canRedo()); // b's change is still in the redo step
        manager.redo();
        QCOMPARE(a.value, 1);
        QCOMPARE(b.value, 2);
        manager.undo();
        manager.undo();
        QCOMPARE(b.value, 0);
        // {a1} held only a's action, so the step itself was removed. Two undos then revert b's two
        // steps, 2→1→0, and nothing remains.
        QVERIFY(!manager.canUndo()); // a's only step went with a's actions

        manager.redo();
        manager.beginUndoGrouping();
        b.set(3);
        // Without a target, everything goes: both stacks and every open group, the explicit one
        // included, so the level drops from 1 to 0.
        manager.removeAllActions();
        QVERIFY(!manager.canUndo());
        QVERIFY(!manager.canRedo());
        QCOMPARE(manager.groupingLevel(), 0);
        manager.endUndoGrouping(); // the group went too: now unmatched
        QCOMPARE(manager.groupingLevel(), 0);
    }

    // A manager deleted while its pass's changes wait to be closed into a step: the pass's end
    // closes nothing of it and announces nothing for it, while a manager alive still gets its step.
    void pendingCloseOutlivesNoManager()
    {
        // This observer listens only for DidCloseUndoGroupNotification, from any object, and
        // records each sender.
        QObject context;
        QList<const QObject*> closedFor;
        NotificationCenter::defaultCenter().addObserver(&context, UndoManager::DidCloseUndoGroupNotification, nullptr,
                                                        [&](const Notification& n) { closedFor << n.object; });
        auto* manager = new UndoManager;
        Value v{ *manager };
        v.set(1);
        // The manager is deleted while its pass group is still open. The end of the pass below
        // must not post a close for it.
        delete manager;
        testsupport::endEventLoopPass();
        QVERIFY(closedFor.isEmpty());

        UndoManager kept;
        Value w{ kept };
        w.set(1);
        testsupport::endEventLoopPass();
        QCOMPARE(closedFor, QList<const QObject*>{ &kept });
    }
};

MAVU_TEST_MAIN(TestUndoManager)
#include "tst_undomanager.moc"
