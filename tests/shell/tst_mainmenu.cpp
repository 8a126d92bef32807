// The main menu's Edit items act on the key window's undo manager and take its titles.
#include "TestSupport.h"
#include "collection/ViewController.h"
#include "grid/SearchMiniView.h"
#include "model/DocController.h"
#include "model/Document.h"
#include "model/MyUndoManager.h"
#include "platform/core/Application.h"
#include "platform/menu/Menu.h"
#include "platform/window/Window.h"
#include "shell/AppDelegate.h"
#include "shell/MainMenu.h"
#include "TestMain.h"

#include <QtTest>

using platform::Application;
using platform::Menu;
using platform::MenuItem;
using platform::Window;

class TestMainMenu : public QObject {
    Q_OBJECT
private:
    // Looks the Edit submenu up by title on each call, which relies on initTestCase having built
    // the shared main menu first.
    Menu* editMenu() { return Application::shared()->mainMenu()->itemWithTitle(QStringLiteral("Edit"))->submenu(); }

private Q_SLOTS:
    // The menu is built once for the whole test case, on the shared application's menu, so every
    // test here reads the same items.
    void initTestCase() { shell::buildMainMenu(Application::shared()->mainMenu()); }

    void undoAndRedoTitlesComeFromTheUndoManager()
    {
        Window window;
        auto* undo = new MyUndoManager(&window);
        window.setUndoManager(undo);
        window.makeKeyAndOrderFront();
        // Becoming key may take some event loop passes, so the comparison is retried until the
        // window is the application's key window.
        QTRY_COMPARE(Application::shared()->keyWindow(), &window);

        int value = 0;
        // Each call registers an undo that calls setValue again with the old value, so undoing
        // re-enters this function and registers the matching redo. The std::function is named so
        // that the lambda can refer to itself by reference.
        std::function<void(int)> setValue = [&](int newValue) {
            const int old = value;
            undo->registerUndo(nullptr, [&setValue, old] { setValue(old); });
            value = newValue;
        };
        setValue(1);
        // The test expects the action name "CategoryAdded" to show in the menu as "New Category",
        // as the titles checked below require.
        undo->setActionName(QStringLiteral("CategoryAdded"));
        testsupport::endEventLoopPass();

        Menu* edit = editMenu();
        MenuItem* undoItem = edit->itemAt(0);
        MenuItem* redoItem = edit->itemAt(1);
        QVERIFY(undoItem && redoItem);
        // Titles and enabled states are compared only after update(), so what is checked is what
        // the items show for the key window's current undo stack.
        edit->update();
        QCOMPARE(undoItem->title(), QStringLiteral("Undo New Category"));
        QVERIFY(undoItem->isEnabled());
        QCOMPARE(redoItem->title(), QStringLiteral("Redo"));
        QVERIFY(!redoItem->isEnabled());

        // Runs the Undo item: value goes back from 1 to 0 and the step moves to the redo side, so
        // the titles swap.
        QVERIFY(edit->performActionForItemAt(0));
        QCOMPARE(value, 0);
        edit->update();
        QCOMPARE(undoItem->title(), QStringLiteral("Undo"));
        QVERIFY(!undoItem->isEnabled());
        QCOMPARE(redoItem->title(), QStringLiteral("Redo New Category"));
        QVERIFY(redoItem->isEnabled());
    }

    void keyEquivalentsOfTheEditMenu_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QKeySequence>("shortcut");
        // Redo is Shift with the Undo key, and New Category (createCategory) uses Ctrl+Shift+N.
        QTest::newRow("undo") << "undo" << QKeySequence(Qt::CTRL | Qt::Key_Z);
        QTest::newRow("redo") << "redo" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        QTest::newRow("copy") << "copy" << QKeySequence(Qt::CTRL | Qt::Key_C);
        QTest::newRow("find") << "find" << QKeySequence(Qt::CTRL | Qt::Key_F);
        QTest::newRow("new category") << "createCategory" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N);
    }

    void keyEquivalentsOfTheEditMenu()
    {
        QFETCH(QString, action);
        QFETCH(QKeySequence, shortcut);
        MenuItem* item = nullptr;
        for (MenuItem* candidate : editMenu()->items())
            if (candidate->action() == action)
                item = candidate;
        // If no item of the Edit menu carries this action, the test fails here instead of
        // comparing a null item's shortcut.
        QVERIFY(item);
        QCOMPARE(item->shortcut(), shortcut);
    }

    // Every command of the File, View and Window menus reaches something while a
    // collection window is key: a misspelt action would leave its item dead.
    void collectionCommandsReachAReceiver()
    {
        AppDelegate delegate;
        // A fresh AppDelegate opens and displays an untitled collection, and targetForAction is
        // asked only once its window is key.
        auto* document = qobject_cast<::Document*>(delegate.documentController()->openUntitledDocumentAndDisplay(true, nullptr));
        QVERIFY(document && document->defaultWindow());
        document->defaultWindow()->makeKeyAndOrderFront();
        QTRY_COMPARE(Application::shared()->keyWindow(), document->defaultWindow());
        QStringList dead;
        for (const QString& title : {QStringLiteral("File"), QStringLiteral("View"), QStringLiteral("Window")}) {
            for (MenuItem* item : Application::shared()->mainMenu()->itemWithTitle(title)->submenu()->items()) {
                // Items with an empty action are skipped. Every other action without a target is
                // collected, so one failure lists all dead actions at once.
                if (!item->action().isEmpty() && !Application::shared()->targetForAction(item->action()))
                    dead << item->action();
            }
        }
        QCOMPARE(dead, QStringList());
        document->close();
    }

    // Find shows the key collection window's search panel, and hides it again.
    void findTogglesTheSearchPanel()
    {
        AppDelegate delegate;
        auto* document = qobject_cast<::Document*>(delegate.documentController()->openUntitledDocumentAndDisplay(true, nullptr));
        QVERIFY(document && document->defaultWindow());
        document->defaultWindow()->makeKeyAndOrderFront();
        QTRY_COMPARE(Application::shared()->keyWindow(), document->defaultWindow());
        MenuItem* find = nullptr;
        for (MenuItem* candidate : editMenu()->items())
            if (candidate->action() == QStringLiteral("find"))
                find = candidate;
        QVERIFY(find);
        // The find action must reach the collection's ViewController, and that controller must
        // have a search view to toggle.
        auto* controller = qobject_cast<::ViewController*>(Application::shared()->targetForAction(find->action()));
        QVERIFY(controller && controller->searchMiniView());
        // The same action is sent twice: the first send must show the panel and the second must
        // hide it, each checked right after its send.
        QVERIFY(Application::shared()->sendAction(find->action(), nullptr, find));
        QVERIFY(controller->searchMiniView()->isDisplayed());
        QVERIFY(Application::shared()->sendAction(find->action(), nullptr, find));
        QVERIFY(!controller->searchMiniView()->isDisplayed());
        document->close();
    }
};

MAVU_TEST_MAIN(TestMainMenu)
#include "tst_mainmenu.moc"
