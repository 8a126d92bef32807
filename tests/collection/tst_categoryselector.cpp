// The category selector popup: its height for the collection's categories, its rows and the
// separator drawn by the rows around the special categories' start, Space and Return, the
// second of rest after closing before it opens again, and the click on the category label that
// opens it for that label's own window.
#include "CollectionFixtures.h"
#include "ControllerTest.h"
#include "TestSupport.h"
#include "collection/CategoryLabelTextField.h"
#include "collection/CategorySelectorViewController.h"
#include "collection/CategorySelectorWindow.h"
#include "collection/ViewController.h"
#include "model/Category.h"
#include "model/MainWindow.h"
#include "platform/window/Animator.h"
#include "model/MyUndoManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "TestMain.h"

#include <QScrollBar>
#include <QtTest>

using Line = CategorySelectorTableCellView::Line;

namespace {

// Builds `count` names of the form prefix plus index, so names(3) gives C0, C1, C2, and a count of
// zero or less gives an empty list.
QStringList names(int count, const QString& prefix = QStringLiteral("C"))
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << prefix + QString::number(i);
    return list;
}

} // namespace

// The tests use vc, clock and context without declaring them here, and init and cleanup create and
// release the controller around each test. The clock is a virtual one: the popup grows and the
// reopen delay runs out only when a test advances it.
class TestCategorySelector : public testsupport::ControllerTest {
    Q_OBJECT

    std::unique_ptr<MainWindow> window;

    // A popup for the controller, as its segue makes it, shown or not.
    CategorySelectorWindowController* openSelector()
    {
        // Passes a null sender, the same call the category segue makes. The end of the event-loop
        // pass lets the list appear before the controller is read.
        vc->openCategorySelector(nullptr);
        testsupport::endEventLoopPass(); // the list appears
        // Returns whatever controller the view controller holds. After a refused open, this is
        // still the earlier one, which the Escape test checks.
        return vc->categorySelectorWindowController();
    }

    CategorySelectorViewController* content(CategorySelectorWindowController* controller)
    {
        return qobject_cast<CategorySelectorViewController*>(controller->contentViewController());
    }

private Q_SLOTS:
    void init()
    {
        // Animations are set to instant before the controller and its window exist. The growth
        // test still has to advance the clock 0.3 s before the popup reaches full height.
        platform::Animator::setInstant(true);
        makeController();
        // The controller's view is put in a real main window, so the label-click tests can show it
        // and click into it.
        window = std::make_unique<MainWindow>();
        window->setContentView(vc->view());
        window->setContentViewController(vc.get());
    }

    void cleanup()
    {
        releaseController();
        window.reset();
    }

    void heightFollowsTheCategories_data()
    {
        // The expected heights fit 40 plus 35 per classic row: 1 gives 75, 3 gives 145 and 14
        // gives 530. Twenty rows would give 740, but the height stops at 540 and the list scrolls.
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("height");
        QTest::newRow("one") << 1 << 75.0;
        QTest::newRow("three") << 3 << 145.0;
        QTest::newRow("fourteen") << 14 << 530.0;
        QTest::newRow("twenty: the list scrolls") << 20 << 540.0;
    }
    void heightFollowsTheCategories()
    {
        QFETCH(int, count);
        QFETCH(double, height);
        testsupport::makeCategories(*vc, names(count));
        CategorySelectorWindowController* controller = openSelector();
        QVERIFY(controller);
        CategorySelectorWindow* popup = controller->selectorWindow();
        // With a frame at y 300 and 100 high, the middle is 300 + 100/2 = 350. The final frame
        // keeps that middle and the 400 width, so the popup grows equally up and down.
        popup->setFrame(platform::Rect(300, 300, 400, 100));
        const platform::Rect target = popup->finalFrameSize();
        QCOMPARE(target.height(), height);
        QCOMPARE(target.width(), 400.0);
        QCOMPARE(target.midY(), 350.0);
        // The list's content is bound to the controller that opened it.
        QCOMPARE(content(controller)->vc(), vc.get());
    }

    void growsOnceShownAndShrinksWhenClosed()
    {
        testsupport::makeCategories(*vc, names(3));
        CategorySelectorWindow* popup = openSelector()->selectorWindow();
        QVERIFY(popup->isVisible());
        // The popup is shown at once but is not yet resized. It reaches its 145 height only after
        // the clock moves 0.3 s, and orderOut takes it back to the strip height.
        QVERIFY(!popup->resized());
        clock->advance(0.3);
        QVERIFY(popup->resized());
        QCOMPARE(popup->frame().height(), 145.0);
        popup->orderOut(nullptr);
        QVERIFY(!popup->resized());
        QCOMPARE(popup->frame().height(), CategorySelectorWindow::StripHeight);
    }

    void rowsAndSeparator_data()
    {
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<int>("separatorRow");
        QTest::addColumn<QList<int>>("heights");
        QTest::addColumn<QList<int>>("lines");
        // The Line values are stored as ints so the data table can hold them in a QList<int>.
        const int none = int(Line::None), top = int(Line::Top), bottom = int(Line::Bottom);
        // An "@" prefix makes a category special, and the separator row is the index of the first
        // special one. The classic row just above it draws a Bottom line and the first special row
        // draws a Top line, and these two are 40 high instead of 35.
        QTest::newRow("classic and special") << QStringList{"A", "B", "C", "@S", "@T"} << 3
                                             << QList<int>{35, 35, 40, 40, 35}
                                             << QList<int>{none, none, bottom, top, none};
        QTest::newRow("no special") << QStringList{"A", "B"} << -1 << QList<int>{35, 35} << QList<int>{none, none};
        // With only special categories, the separator is at row 0. There is no row above it, so
        // only the Top line and one 40-high row remain; with no special category, the separator
        // row is -1.
        QTest::newRow("only special") << QStringList{"@S", "@T"} << 0 << QList<int>{40, 35}
                                      << QList<int>{top, none};
    }
    void rowsAndSeparator()
    {
        QFETCH(QStringList, categories);
        QFETCH(int, separatorRow);
        QFETCH(QList<int>, heights);
        QFETCH(QList<int>, lines);
        testsupport::makeCategories(*vc, categories);
        CategorySelectorViewController* list = content(openSelector());
        QCOMPARE(list->specialCategorySeparatorRow(), separatorRow);
        QCOMPARE(list->numberOfRows(), categories.size());
        CategorySelectorTableView* table = list->tableView();
        QCOMPARE(table->rowCount(), categories.size());
        for (int row = 0; row < categories.size(); ++row) {
            QCOMPARE(list->heightOfRow(row), heights.at(row));
            QCOMPARE(table->rowHeight(row), heights.at(row));
            auto* cell = qobject_cast<CategorySelectorTableCellView*>(table->cellWidget(row, 0));
            QVERIFY(cell);
            QCOMPARE(int(cell->line()), lines.at(row));
        }
        // No row is selected when the popup opens, which is why the first Space lands on row 0.
        QVERIFY(table->selectedItems().isEmpty() && !table->selectionModel()->hasSelection()); // no row chosen yet
    }

    void cellsShowTitleAndCount()
    {
        // The ":3" suffix gives Work the count label "3". The category found as "Empty" then loses
        // its name, so its row shows "Unknow" and "0". The running-applications row shows its own
        // title and no count.
        testsupport::makeCategories(*vc, {"Work:3", "@RunningApps", "@Empty"});
        Category* empty = testsupport::categoryNamed(*vc, QStringLiteral("Empty"));
        empty->setName(QString()); // a category without a name
        CategorySelectorViewController* list = content(openSelector());
        auto cell = [&](int row) {
            return qobject_cast<CategorySelectorTableCellView*>(list->tableView()->cellWidget(row, 0));
        };
        // Rows are found by their index in the category list, since the test does not assume the
        // order of the special categories.
        const int running = int(vc->categories()->indexOf(testsupport::categoryNamed(*vc, QStringLiteral("RunningApps"))));
        const int unnamed = int(vc->categories()->indexOf(empty));
        QCOMPARE(cell(0)->titleLabel()->text(), QStringLiteral("Work"));
        QCOMPARE(cell(0)->appsCountLabel()->text(), QStringLiteral("3"));
        QCOMPARE(cell(running)->titleLabel()->text(), QStringLiteral("Running Applications"));
        QCOMPARE(cell(running)->appsCountLabel()->text(), QString());
        QCOMPARE(cell(unnamed)->titleLabel()->text(), QStringLiteral("Unknow"));
        QCOMPARE(cell(unnamed)->appsCountLabel()->text(), QStringLiteral("0"));
        // Titles must be shown as plain text, so a name is never parsed as markup.
        QCOMPARE(cell(0)->titleLabel()->textFormat(), Qt::PlainText);
    }

    void spaceWalksDownAndWraps()
    {
        testsupport::makeCategories(*vc, names(3));
        CategorySelectorTableView* table = content(openSelector())->tableView();
        QList<int> rows;
        // Four Spaces on three rows give 0, 1, 2 and then wrap to 0, and only one row is ever
        // selected.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(table, Qt::Key_Space);
            rows << table->currentRow();
        }
        QCOMPARE(rows, (QList<int>{0, 1, 2, 0}));
        QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
    }

    void returnChoosesTheSelectedRow()
    {
        testsupport::makeCategories(*vc, names(3));
        CategorySelectorWindowController* controller = openSelector();
        CategorySelectorTableView* table = content(controller)->tableView();
        // Return does nothing until a row is selected: the popup stays open and the current
        // category stays the first one. Two Spaces then select row 1, and Return makes it current
        // and closes the popup.
        QTest::keyClick(table, Qt::Key_Return); // nothing selected: nothing happens
        QVERIFY(controller->selectorWindow()->isVisible());
        QCOMPARE(vc->currentCategory(), vc->categories()->at(0));
        QTest::keyClick(table, Qt::Key_Space);
        QTest::keyClick(table, Qt::Key_Space);
        QTest::keyClick(table, Qt::Key_Return);
        QCOMPARE(vc->currentCategory(), vc->categories()->at(1));
        QVERIFY(!controller->selectorWindow()->isVisible());
    }

    void escClosesAndReopeningWaitsOneSecond()
    {
        testsupport::makeCategories(*vc, names(3));
        CategorySelectorWindowController* first = openSelector();
        CategorySelectorWindow* popup = first->selectorWindow();
        QVERIFY(popup->isKeyWindow());
        QTest::keyClick(content(first)->tableView(), Qt::Key_Escape);
        QVERIFY(!popup->isVisible());
        // Escape closes the popup, and the popup then refuses to open again for a second. Its own
        // canOpen and the controller's categorySelectorCanOpen both report it.
        QVERIFY(!popup->canOpen()); // it lost key status on the way out
        QVERIFY(!vc->categorySelectorCanOpen());
        vc->openCategorySelector(nullptr);
        // The refused open leaves the old controller in place. After 0.9 s it is still refused,
        // and at 1.1 s a new controller opens and shows.
        QCOMPARE(vc->categorySelectorWindowController(), first); // refused
        clock->advance(0.9);
        QVERIFY(!vc->categorySelectorCanOpen());
        clock->advance(0.2);
        QVERIFY(vc->categorySelectorCanOpen());
        CategorySelectorWindowController* second = openSelector();
        QVERIFY(second && second != first);
        QVERIFY(second->selectorWindow()->isVisible());
    }

    // The taller rows around the separator count too: six categories show whole, without a
    // scroll bar, once the popup opened by a click on the category name has grown.
    void sixCategoriesShowWithoutAScrollBar_data()
    {
        QTest::addColumn<QStringList>("categories");
        QTest::newRow("classic and special") << QStringList{"A", "B", "C", "D", "@S", "@T"};
        QTest::newRow("only special") << QStringList{"@P", "@Q", "@R", "@S", "@T", "@U"};
        QTest::newRow("only classic") << QStringList{"A", "B", "C", "D", "E", "F"};
    }
    void sixCategoriesShowWithoutAScrollBar()
    {
        QFETCH(QStringList, categories);
        testsupport::makeCategories(*vc, categories);
        window->show();
        // This time the popup is opened by a real click on the category label, not by the direct
        // call that openSelector makes.
        QTest::mouseClick(vc->categoryLabel(), Qt::LeftButton);
        testsupport::endEventLoopPass();
        CategorySelectorWindowController* controller = vc->categorySelectorWindowController();
        QVERIFY(controller);
        // Half a second is more than the 0.3 s the growth takes.
        clock->advance(0.5); // grown
        QVERIFY(controller->selectorWindow()->resized());
        CategorySelectorTableView* table = content(controller)->tableView();
        QVERIFY(!table->verticalScrollBar()->isVisible());
        int rows = 0;
        for (int row = 0; row < table->rowCount(); ++row)
            rows += table->rowHeight(row);
        // The rows must fit the viewport. Classic and special need 35·3 + 40 + 40 + 35 = 220, only
        // special need 40 + 5·35 = 215, and only classic need 6·35 = 210.
        QVERIFY2(table->viewport()->height() >= rows, qPrintable(QStringLiteral("%1 < %2").arg(table->viewport()->height()).arg(rows)));
        // Closed here so the popup is not left open when cleanup runs.
        controller->selectorWindow()->orderOut(nullptr);
    }

    void labelClickOpensTheSelectorOfItsOwnWindow()
    {
        testsupport::makeCategories(*vc, names(2));
        // A second collection window in front of this one.
        auto other = std::make_unique<ViewController>();
        // The second controller shares the test's context, so it shows the same categories. Its
        // window is made key and put in front of the test's window.
        other->setManagedObjectContext(context.get());
        MainWindow otherWindow;
        otherWindow.setContentView(other->view());
        otherWindow.setContentViewController(other.get());
        window->show();
        otherWindow.makeKeyAndOrderFront(nullptr);

        CategoryLabelTextField* label = vc->categoryLabel();
        // Pressing and dragging before releasing opens nothing.
        QTest::mousePress(label, Qt::LeftButton);
        // A move with the left button held, between press and release, turns the press into a
        // drag, and a drag must open nothing.
        QMouseEvent drag(QEvent::MouseMove, QPointF(8, 4), label->mapToGlobal(QPointF(8, 4)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(label, &drag);
        QTest::mouseRelease(label, Qt::LeftButton);
        QVERIFY(!vc->categorySelectorWindowController());

        // A plain click on vc's label opens vc's own selector, even though the other window is
        // key. The other controller gets none.
        QTest::mouseClick(label, Qt::LeftButton);
        testsupport::endEventLoopPass();
        QVERIFY(vc->categorySelectorWindowController());
        QVERIFY(!other->categorySelectorWindowController());
        QCOMPARE(content(vc->categorySelectorWindowController())->vc(), vc.get());
        QVERIFY(label->isReadOnly()); // a click never starts editing
        // Locals are destroyed in reverse order, so otherWindow would go before other. Resetting
        // other here destroys the controller while its window still exists.
        other.reset();
    }
};

MAVU_TEST_MAIN(TestCategorySelector)
#include "tst_categoryselector.moc"
