// Target and action along the responder chain, and menu item validation by the receiver.
#include "platform/core/Application.h"
#include "platform/menu/Menu.h"
#include "platform/window/Responder.h"
#include "platform/window/Window.h"
#include "TestMain.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

using namespace platform;

// Points at the running test's m_log; init sets it before each test. The fixture classes below
// call the free function record, so their calls land in that list.
static QStringList* s_log = nullptr;
// The sender the most recent action received. init clears it to null, so a test can tell a null
// sender from a call that never happened.
static QObject* s_lastSender = nullptr;

// Logs the receiver's object name and keeps the sender it got. Call it only after init has set
// s_log; before that, s_log is null.
static void record(const QObject* who, QObject* sender)
{
    s_log->append(who->objectName());
    s_lastSender = sender;
}

// Has doIt for the non-widget links: view controllers, window controller, document, delegate and
// document controller. narrow takes a MenuItem pointer, so a test can see what arrives when the
// sender is of another type.
class RespondingObject : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE void doIt(QObject* sender) { record(this, sender); }
    Q_INVOKABLE void narrow(platform::MenuItem* item) { record(this, item); }
};

// Stands for the focused widget and its ancestor when those levels should answer doIt.
class RespondingWidget : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    Q_INVOKABLE void doIt(QObject* sender) { record(this, sender); }
};

// The window link; the plain Window class is used when the window should not answer.
class RespondingWindow : public Window {
    Q_OBJECT
public:
    Q_INVOKABLE void doIt(QObject* sender) { record(this, sender); }
};

// Enables items unless their tag is 1.
class Validator : public QObject {
    Q_OBJECT
public:
    // As the application delegate, this both handles doIt and decides whether a menu item is
    // enabled.
    Q_INVOKABLE void doIt(QObject* sender) { record(this, sender); }
    Q_INVOKABLE bool validateMenuItem(platform::MenuItem* item) { return item->tag() != 1; }
};

class TestResponder : public QObject {
    Q_OBJECT
private:
    // Receives one object name per action that was actually run.
    QStringList m_log;

private Q_SLOTS:
    // Resets the log and repoints the shared pointers, so each data row starts with nothing
    // recorded.
    void init()
    {
        m_log.clear();
        s_log = &m_log;
        s_lastSender = nullptr;
    }

    // Application is shared by all tests. Clearing the delegate and document controller keeps
    // objects destroyed at the end of one test out of the next test's chain.
    void cleanup()
    {
        Application::shared()->setDelegate(nullptr);
        Application::shared()->setDocumentController(nullptr);
    }

    // The links of the chain, nearest first; every link from `handler` on has the action.
    void chainOrder_data()
    {
        // Row i makes levels i and above respond. Row 9, "nobody", leaves every link silent.
        QTest::addColumn<int>("handler");
        const char* names[] = { "focused", "ancestor", "ancestorViewController", "contentViewController",
                                "window", "windowController", "document", "delegate",
                                "documentController", "nobody" };
        // The order of names must match the level numbers used below, from 0 for focused to 8 for
        // documentController.
        for (int i = 0; i < 10; ++i)
            QTest::newRow(names[i]) << i;
    }

    void chainOrder()
    {
        QFETCH(int, handler);
        // Example: with handler 4, the window, window controller, document, delegate and document
        // controller all have doIt. Only the window, the nearest of them, may receive it.
        auto responds = [&](int level) { return level >= handler; };
        // Builds a non-widget link, parented to the test object, that has doIt only when its level
        // responds.
        auto object = [&](int level, const char* name) {
            QObject* o = responds(level) ? new RespondingObject(this) : new QObject(this);
            o->setObjectName(QString::fromLatin1(name));
            return o;
        };

        std::unique_ptr<Window> window(responds(4) ? new RespondingWindow : new Window);
        window->setObjectName(QStringLiteral("window"));
        QWidget* ancestor = responds(1) ? new RespondingWidget : new QWidget;
        ancestor->setObjectName(QStringLiteral("ancestor"));
        QWidget* focused = responds(0) ? new RespondingWidget(ancestor) : new QWidget(ancestor);
        focused->setObjectName(QStringLiteral("focused"));
        // Lets the focused widget take keyboard focus, so it can become first responder.
        focused->setFocusPolicy(Qt::StrongFocus);
        window->setContentView(ancestor);
        std::unique_ptr<QObject> ancestorVC(object(2, "ancestorViewController"));
        responder::setViewController(ancestor, ancestorVC.get());
        std::unique_ptr<QObject> contentVC(object(3, "contentViewController"));
        window->setContentViewController(contentVC.get());
        std::unique_ptr<QObject> controller(object(5, "windowController"));
        window->setWindowController(controller.get());
        std::unique_ptr<QObject> document(object(6, "document"));
        window->setDocument(document.get());
        std::unique_ptr<QObject> delegate(object(7, "delegate"));
        Application::shared()->setDelegate(delegate.get());
        std::unique_ptr<QObject> docController(object(8, "documentController"));
        Application::shared()->setDocumentController(docController.get());

        // The window must be key before a null-target action searches its chain.
        window->makeKeyAndOrderFront();
        window->makeFirstResponder(focused);
        QCOMPARE(window->firstResponder(), focused);

        QObject sender;
        // A null target makes sendAction search from the key window's first responder outward.
        const bool handled = Application::shared()->sendAction(QStringLiteral("doIt"), nullptr, &sender);
        // Handled exactly when some link has doIt, which is rows 0 to 8.
        QCOMPARE(handled, handler < 9);
        if (handler < 9) {
            // Exactly one entry, named after the row: every link past the handler also has doIt
            // but is never reached.
            QCOMPARE(m_log, QStringList{ QString::fromLatin1(QTest::currentDataTag()) });
            QCOMPARE(s_lastSender, &sender);
            // targetForAction finds the same link without calling it.
            QCOMPARE(Application::shared()->targetForAction(QStringLiteral("doIt"))->objectName(),
                     QString::fromLatin1(QTest::currentDataTag()));
        } else {
            QVERIFY(m_log.isEmpty());
            QCOMPARE(Application::shared()->targetForAction(QStringLiteral("doIt")), nullptr);
        }
    }

    // The delegate also has doIt, but a given target is the only object asked.
    void explicitTargetIsUsedAlone()
    {
        RespondingObject delegate;
        delegate.setObjectName(QStringLiteral("delegate"));
        Application::shared()->setDelegate(&delegate);
        RespondingObject target;
        target.setObjectName(QStringLiteral("target"));
        QVERIFY(Application::shared()->sendAction(QStringLiteral("doIt"), &target, nullptr));
        QObject silent;
        // silent has no doIt, so the call fails instead of falling back to the delegate. The log
        // keeps only the target's entry.
        QVERIFY(!Application::shared()->sendAction(QStringLiteral("doIt"), &silent, nullptr));
        QCOMPARE(m_log, QStringList{ QStringLiteral("target") });
    }

    // narrow accepts only a MenuItem. A plain QObject sender still counts as handled but arrives
    // as null.
    void narrowSenderTypeGetsNullForOtherSenders()
    {
        RespondingObject target;
        QObject plainSender;
        MenuItem item;
        QVERIFY(Application::shared()->sendAction(QStringLiteral("narrow"), &target, &plainSender));
        QCOMPARE(s_lastSender, nullptr);
        QVERIFY(Application::shared()->sendAction(QStringLiteral("narrow"), &target, &item));
        QCOMPARE(s_lastSender, &item);
    }

    // Qt's own slots without a sender answer actions too: the Edit menu reaches a line edit.
    void slotWithoutSenderHandlesTheAction()
    {
        Window window;
        auto* edit = new QLineEdit(QStringLiteral("some text"));
        window.setContentView(edit);
        window.makeKeyAndOrderFront();
        window.makeFirstResponder(edit);
        // Clears any selection, so the check below shows that selectAll ran.
        edit->deselect();
        // QLineEdit's selectAll takes no sender argument and is found through the first responder.
        QVERIFY(Application::shared()->sendAction(QStringLiteral("selectAll"), nullptr, nullptr));
        QCOMPARE(edit->selectedText(), QStringLiteral("some text"));
        // The slots every widget has are no actions.
        for (const char* generic : { "hide", "close", "lower", "deleteLater" }) {
            // QVERIFY2 names the failing slot in the message.
            QVERIFY2(!Application::shared()->sendAction(QString::fromLatin1(generic), nullptr, nullptr), generic);
            QCOMPARE(Application::shared()->targetForAction(QString::fromLatin1(generic)), nullptr);
        }
        // Runs pending deferred deletes: had deleteLater been invoked, the edit would be gone
        // before the visibility checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(edit->isVisible());
        QVERIFY(window.isVisible());
    }

    void validation_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("target"); // "", "responding" or "silent"
        QTest::addColumn<bool>("enabled");
        // With tag 1, the Validator delegate refuses "doIt". An explicit target without
        // validateMenuItem enables the item whatever its tag.
        QTest::newRow("receiver agrees") << "doIt" << 0 << "" << true;
        QTest::newRow("receiver refuses") << "doIt" << 1 << "" << false;
        QTest::newRow("nobody has the action") << "missing" << 0 << "" << false;
        QTest::newRow("no action") << "" << 0 << "" << false;
        QTest::newRow("target without validation") << "doIt" << 1 << "responding" << true;
        QTest::newRow("target without the action") << "doIt" << 0 << "silent" << false;
    }

    void validation()
    {
        QFETCH(QString, action);
        QFETCH(int, tag);
        QFETCH(QString, target);
        QFETCH(bool, enabled);
        Validator validator;
        Application::shared()->setDelegate(&validator);
        RespondingObject responding;
        QObject silent;

        Menu menu;
        MenuItem* item = menu.addItem(QStringLiteral("Item"), action);
        item->setTag(tag);
        // Starts the item in the opposite state, so update has to change it.
        item->setEnabled(!enabled);
        if (target == u"responding")
            item->setTarget(&responding);
        else if (target == u"silent")
            item->setTarget(&silent);
        // The free validateMenuItem gives the same answer that menu.update applies.
        QCOMPARE(validateMenuItem(item), enabled);
        menu.update();
        QCOMPARE(item->isEnabled(), enabled);
        // Performing validates first: a refused item sends nothing.
        QCOMPARE(menu.performActionForItemAt(0), enabled);
        // An enabled item sends once, to the delegate or to the responding target. Both record it.
        QCOMPARE(m_log.size(), enabled ? 1 : 0);
    }

    void submenusAndManualMenus()
    {
        Menu menu;
        MenuItem* parent = menu.addItem(QStringLiteral("More"));
        // Gives the item a submenu and no action; after update it is still enabled, and the
        // submenu points back to its menu.
        parent->setSubmenu(new Menu(QStringLiteral("More")));
        menu.update();
        QVERIFY(parent->isEnabled());
        QCOMPARE(parent->submenu()->supermenu(), &menu);

        Menu manual;
        // With autoenabling off, update keeps the states set by hand, even for an action nobody
        // has.
        manual.setAutoenablesItems(false);
        MenuItem* off = manual.addItem(QStringLiteral("Off"), QStringLiteral("missing"));
        off->setEnabled(true);
        MenuItem* title = manual.addItem(QStringLiteral("Title"));
        title->setEnabled(false);
        manual.update();
        QVERIFY(off->isEnabled());
        QVERIFY(!title->isEnabled());
    }
};

MAVU_TEST_MAIN(TestResponder)
#include "tst_responder.moc"
