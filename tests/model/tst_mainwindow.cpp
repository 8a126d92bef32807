// Collection windows: the title made from the document's display name, the "Categories" menu
// reset when a collection window closes, and the window class by which collections are found.
#include "model/MainWindow.h"
#include "model/MainWindowController.h"
#include "platform/core/Application.h"
#include "platform/window/Binding.h"
#include "platform/menu/Menu.h"
#include "platform/window/Responder.h"
#include "platform/window/Storyboard.h"
#include "platform/window/TitleBar.h"
#include "platform/window/ViewController.h"

#include "TestSupport.h"
#include "TestMain.h"

#include <QLabel>
#include <QtTest>

using platform::Application;
using platform::Binding;
using platform::Menu;
using platform::MenuItem;
using platform::Storyboard;
using platform::Window;

// A document as far as the window controller needs one.
class FakeDocument : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString displayName READ displayName)
public:
    // The test sets name before setDocument. The Q_PROPERTY also exposes displayName by name on
    // this plain QObject.
    QString name;
    QString displayName() const { return name; }
};

class TestMainWindow : public QObject {
    Q_OBJECT
private:
    // Collects the item titles in order so that a whole menu can be compared with one QStringList.
    static QStringList titles(Menu* menu)
    {
        QStringList result;
        for (MenuItem* item : menu->items())
            result << item->title();
        return result;
    }

    // A main menu holding a "Categories" menu with two categories.
    static std::unique_ptr<Menu> menuWithCategories()
    {
        auto main = std::make_unique<Menu>();
        MenuItem* categories = main->addItem(QStringLiteral("Categories"));
        categories->setSubmenu(new Menu(QStringLiteral("Categories")));
        categories->submenu()->addItem(QStringLiteral("Games"), QStringLiteral("selectCategory"));
        categories->submenu()->addItem(QStringLiteral("Work"), QStringLiteral("selectCategory"));
        return main;
    }

private Q_SLOTS:
    void titleFromDisplayName_data()
    {
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("title");
        // The rows show plain substring removal: every ".mavulibrary" goes wherever it stands,
        // case-sensitively ("Work.mavulibraryx" becomes "Workx"), and ".mavuxmllibrary" becomes "
        // (XML)". Text without either is kept, and empty stays empty.
        QTest::newRow("sqlite collection") << "Work.mavulibrary" << "Work";
        QTest::newRow("xml collection") << "Work.mavuxmllibrary" << "Work (XML)";
        QTest::newRow("no extension") << "Untitled Mavu Collection 2" << "Untitled Mavu Collection 2";
        QTest::newRow("in the middle") << "My.mavulibrary Apps" << "My Apps";
        QTest::newRow("every occurrence") << "a.mavulibraryb.mavulibrary" << "ab";
        QTest::newRow("case-sensitive") << "Work.MAVULIBRARY" << "Work.MAVULIBRARY";
        QTest::newRow("other extension") << "Work.mavulibraryx" << "Workx";
        QTest::newRow("empty") << "" << "";
    }
    void titleFromDisplayName()
    {
        QFETCH(QString, displayName);
        QFETCH(QString, title);
        QCOMPARE(MainWindowController::titleForDocumentDisplayName(displayName), title);

        // Through the controller: the window takes the title when the document is set.
        MainWindowController controller;
        FakeDocument document;
        document.name = displayName;
        controller.setDocument(&document);
        QCOMPARE(controller.window()->title(), title);
    }

    void controllerMakesACollectionWindowWithOwnTitleBar()
    {
        Storyboard board;
        // The factory is registered under SceneIdentifier but instantiated with the literal
        // "Document Window Controller", so the test passes only if the two are equal.
        board.registerScene(MainWindowController::SceneIdentifier, [] { return new MainWindowController; });
        std::unique_ptr<MainWindowController> made(
            board.instantiateController<MainWindowController>(QStringLiteral("Document Window Controller")));
        QVERIFY(made);
        QCOMPARE(made->sceneIdentifier(), QStringLiteral("Document Window Controller"));
        MainWindowController& controller = *made;
        // The controller's window must be a MainWindow that points back to it and has its own
        // title bar, with the system frame turned off.
        auto* window = qobject_cast<MainWindow*>(controller.window());
        QVERIFY(window);
        QCOMPARE(window->windowController(), &controller);
        QVERIFY(window->titleBar());
        QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
    }

    void closingResetsTheCategoriesMenu()
    {
        // Uses the application's real main menu, which is why the added Categories item is removed
        // at the end so that later tests never see it.
        Menu* main = Application::shared()->mainMenu();
        MenuItem* categories = main->addItem(QStringLiteral("Categories"));
        categories->setSubmenu(new Menu(QStringLiteral("Categories")));
        categories->submenu()->addItem(QStringLiteral("Games"), QStringLiteral("selectCategory"));

        MainWindow first;
        MainWindow second;
        first.orderFront();
        second.orderFront();
        first.close(); // another collection window stays open: reset all the same
        // Reset replaces every category with a single placeholder that is disabled, has no action
        // and no key equivalent, and is rejected by validateMenuItem.
        QCOMPARE(titles(categories->submenu()), QStringList{ "No Collection Open" });
        MenuItem* none = categories->submenu()->itemAt(0);
        QVERIFY(!none->isEnabled());
        QVERIFY(none->action().isEmpty());
        QVERIFY(none->keyEquivalent().isEmpty());
        QVERIFY(!platform::validateMenuItem(none));
        main->removeItem(categories);
    }

    void resetLeavesOtherMenusAlone_data()
    {
        // Shape 0 has no Categories item at all; shape 1 has a Categories item with no submenu.
        QTest::addColumn<int>("shape");
        QTest::newRow("no Categories item") << 0;
        QTest::newRow("Categories without submenu") << 1;
    }
    void resetLeavesOtherMenusAlone()
    {
        QFETCH(int, shape);
        Menu main;
        main.addItem(QStringLiteral("File"))->setSubmenu(new Menu(QStringLiteral("File")));
        if (shape == 1)
            main.addItem(QStringLiteral("Categories"));
        MainWindow::resetCategoriesMenu(&main);
        // Neither menu gains or loses items: the File submenu stays empty, and the bare Categories
        // item does not get a submenu.
        QCOMPARE(main.numberOfItems(), shape == 1 ? 2 : 1);
        QCOMPARE(main.itemAt(0)->submenu()->numberOfItems(), 0);
        if (shape == 1)
            QVERIFY(!main.itemAt(1)->hasSubmenu());
        MainWindow::resetCategoriesMenu(nullptr); // no main menu: nothing to do

        // As a contrast, a real two-item Categories menu is collapsed to the single placeholder.
        auto filled = menuWithCategories();
        MainWindow::resetCategoriesMenu(filled.get());
        QCOMPARE(titles(filled->itemAt(0)->submenu()), QStringList{ "No Collection Open" });
    }

    void collectionWindowsAreFoundByTheirClass()
    {
        Window other;
        MainWindow back;
        MainWindow front;
        back.setObjectName(QStringLiteral("back"));
        front.setObjectName(QStringLiteral("front"));
        back.orderFront();
        other.orderFront();
        front.orderFront();
        // Only MainWindows are listed, front to back. The plain Window is skipped even though it
        // was ordered between them, and a closed window drops out of the list.
        QCOMPARE(MainWindow::orderedCollectionWindows(), (QList<MainWindow*>{ &front, &back }));
        front.close();
        QCOMPARE(MainWindow::orderedCollectionWindows(), (QList<MainWindow*>{ &back }));
    }

    // The controller lets go of the bindings inside its window before the window goes.
    void teardownRemovesBindings()
    {
        auto controller = std::make_unique<MainWindowController>();
        auto* content = new platform::ViewController;
        controller->setContentViewController(content);
        auto* label = new QLabel(content->view());
        controller->window()->setTitle(QStringLiteral("Work"));
        QVERIFY(Binding::bind(label, QStringLiteral("text"), controller->window(), QStringLiteral("windowTitle")));
        QCOMPARE(label->text(), QStringLiteral("Work"));
        // The QPointer becomes null once the label is deleted. The lambda records whether the
        // label still existed when the binding was destroyed.
        QPointer<QLabel> watched(label);
        bool unboundFirst = false;
        QObject probe;
        connect(Binding::find(label, QStringLiteral("text")), &QObject::destroyed, &probe,
                [&] { unboundFirst = !watched.isNull(); });
        // Resetting destroys the controller, its window, the label and the binding. The two checks
        // together prove the binding went before the label.
        controller.reset();
        QVERIFY(unboundFirst);
        QVERIFY(watched.isNull());
    }
};

MAVU_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
