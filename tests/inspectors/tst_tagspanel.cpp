// The tags panel: its order (fetch and sorts), the colour filter, and its edits of tags with
// their undo names; the list's record of the row a context menu was opened on.
#include "ControllerTest.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "collection/CollectionPanels.h"
#include "collection/ViewController.h"
#include "inspectors/TagColorButton.h"
#include "inspectors/TagsPanelViewController.h"
#include "inspectors/TagsTableCellView.h"
#include "inspectors/TagsTableView.h"
#include "model/App.h"
#include "model/CollectionModel.h"
#include "model/MyUndoManager.h"
#include "model/Tag.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/window/Window.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QtTest>

// The base class supplies the context, undo manager and view controller used here; each test gets
// a new panel, and cleanup drops it before releasing the controller.
class TestTagsPanel : public testsupport::ControllerTest {
    Q_OBJECT

    std::unique_ptr<TagsPanelViewController> panel;

    // Tags "name:color:apps" made without undo, then the panel bound and fetched.
    void makeTags(const QStringList& entries)
    {
        // Undo registration is off while the fixtures are built, so the first undo name a test
        // reads comes from the panel's own edit.
        undo->disableUndoRegistration();
        for (const QString& entry : entries) {
            // Missing parts read as 0, so "t0" is a tag of colour 0 with no apps, and "b::2" has
            // colour 0 and two apps.
            const QStringList parts = entry.split(QLatin1Char(':'));
            auto* tag = context->insertNew<Tag>();
            tag->setName(parts.value(0));
            tag->setColor(qint16(parts.value(1).toInt()));
            for (int i = 0; i < parts.value(2).toInt(); ++i)
                tag->apps().add(context->insertNew<App>());
        }
        // Pending changes are processed before undo registration is turned back on.
        context->processPendingChanges();
        undo->enableUndoRegistration();
        // The context and view controller are bound before fetchTags, which reads the tags from
        // that context.
        panel->setManagedObjectContext(context.get());
        panel->setViewcontroller(vc.get());
        panel->fetchTags();
    }

    QStringList shown() const
    {
        QStringList names;
        for (Tag* tag : panel->tags())
            names << tag->name();
        return names;
    }

    // Read from the store and sorted, so this checks what was really deleted, apart from the
    // panel's own list.
    QStringList allNames() const
    {
        QStringList names;
        const auto tags = context->fetch<Tag>(Tag::fetchRequest());
        for (Tag* tag : *tags)
            names << tag->name();
        names.sort();
        return names;
    }

    TagColorButton* spot(int index)
    {
        auto* button = new TagColorButton;
        button->setTag(index);
        // Parented to the table view, each spot is deleted along with the panel's view.
        button->setParent(panel->tagsTableView());
        return button;
    }

private Q_SLOTS:
    void init()
    {
        makeController();
        panel = std::make_unique<TagsPanelViewController>();
        panel->view();
    }

    void cleanup()
    {
        panel.reset();
        releaseController();
    }

    void fetchAndSortOrders()
    {
        makeTags({"b::2", "A::0", "a10::3", "a9::1"});
        // The fetch order puts "a9" before "a10" and "A" before "a", while sortByName then gives
        // plain text order, "a10" before "a9".
        QCOMPARE(shown(), (QStringList{"A", "a9", "a10", "b"}));
        QCOMPARE(panel->subtitle(), QStringLiteral("4 Tags"));
        QCOMPARE(panel->tagsTableView()->rowCount(), 4);
        panel->sortByName(nullptr);
        QCOMPARE(shown(), (QStringList{"A", "a10", "a9", "b"}));
        panel->sortByCount(nullptr);
        // Counts are A 0, a9 1, b 2 and a10 3, so sorting by count is ascending.
        QCOMPARE(shown(), (QStringList{"A", "a9", "b", "a10"}));
        // A new tag elsewhere brings back the name order.
        context->insertNew<Tag>()->setName(QStringLiteral("c"));
        testsupport::endEventLoopPass();
        // After one loop pass, the tag inserted straight into the context appears, and the list is
        // back in fetch order.
        QCOMPARE(shown(), (QStringList{"A", "a9", "a10", "b", "c"}));
    }

    void emptyCollection()
    {
        makeTags({});
        QCOMPARE(panel->subtitle(), QStringLiteral("0 Tags"));
        QCOMPARE(panel->tagsSubtitle()->text(), QStringLiteral("0 Tags"));
    }

    void colourFilterAndItsClearing()
    {
        makeTags({"red1:1:0", "blue1:5:0", "none:0:0", "red2:1:0"});
        panel->filterByColor(spot(1));
        QVERIFY(panel->isFiltered());
        QVERIFY(panel->tagsTableView()->isFiltered);
        QCOMPARE(shown(), (QStringList{"red1", "red2"}));
        // Another colour filters the list saved when the filter began.
        panel->filterByColor(spot(5));
        QCOMPARE(shown(), (QStringList{"blue1"}));
        // The clear spot (or any other sender) shows every tag again, in name order.
        panel->filterByColor(spot(0));
        QVERIFY(!panel->isFiltered());
        QVERIFY(!panel->filteredTags());
        QCOMPARE(shown(), (QStringList{"blue1", "none", "red1", "red2"}));
        panel->filterByColor(spot(1));
        // A null sender clears the filter as the clear spot does, so all four tags show again.
        panel->filterByColor(nullptr);
        QCOMPARE(shown().size(), 4);
    }

    void bindingAnotherCollectionEndsTheFilter()
    {
        makeTags({"red1:1:0", "blue1:5:0"});
        panel->filterByColor(spot(1));
        platform::ManagedObjectContext other(CollectionModel::shared());
        other.insertNew<Tag>()->setName(QStringLiteral("elsewhere"));
        panel->setManagedObjectContext(&other);
        QVERIFY(!panel->isFiltered());
        QVERIFY(!panel->tagsTableView()->isFiltered);
        panel->fetchTags();
        QCOMPARE(shown(), (QStringList{"elsewhere"}));
        // The panel is unbound before `other` goes out of scope at the end of the test.
        panel->setManagedObjectContext(nullptr);
    }

    void rename_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("undoName");
        // Surrounding spaces and the newline are trimmed; an all-blank entry keeps "work" and
        // leaves no undo action name.
        QTest::newRow("trimmed") << "  office \n" << "office" << "TagRenamed";
        QTest::newRow("blanks keep the name") << "   " << "work" << "";
    }

    void rename()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, undoName);
        makeTags({"work::1"});
        auto* cell = qobject_cast<TagsTableCellView*>(panel->tagsTableView()->cellWidget(0, 0));
        QVERIFY(cell);
        QCOMPARE(cell->tagsNameLabel()->text(), QStringLiteral("work"));
        // The count label shows 1 because the tag was made with one app.
        QCOMPARE(cell->tagsCountLabel()->text(), QStringLiteral("1"));
        panel->editRow(0);
        QVERIFY(cell->isEditingName());
        cell->tagsNameLabel()->setText(typed);
        // Ending the edit reads the name from the label text set just before.
        panel->nameEditingDidEnd(cell);
        QCOMPARE(panel->tags().first()->name(), stored);
        // The undo action name is read only after an event loop pass.
        testsupport::endEventLoopPass();
        QCOMPARE(undo->undoActionName(), undoName);
    }

    void deleteRows_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("undoName");
        // Deleting one row is named "TagDeleted", and deleting two is named "TagsDeleted".
        QTest::newRow("one") << QList<int>{1} << QStringList{"t0", "t2", "t3", "t4", "t5", "t6", "t7"} << "TagDeleted";
        QTest::newRow("two") << QList<int>{2, 5} << QStringList{"t0", "t1", "t3", "t4", "t6", "t7"} << "TagsDeleted";
        // Row 40 is past the eight rows and is skipped; the name stays plural because two rows
        // were asked for.
        QTest::newRow("outside skipped") << QList<int>{3, 40} << QStringList{"t0", "t1", "t2", "t4", "t5", "t6", "t7"}
                                         << "TagsDeleted";
    }

    void deleteRows()
    {
        QFETCH(QList<int>, rows);
        QFETCH(QStringList, left);
        QFETCH(QString, undoName);
        makeTags({"t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7"});
        panel->deleteRows(rows);
        QCOMPARE(shown(), left);
        QCOMPARE(allNames(), left);
        testsupport::endEventLoopPass();
        QCOMPARE(undo->undoActionName(), undoName);
        // A single undo brings back every deleted tag, whether one row or two went.
        undo->undo();
        QCOMPARE(allNames().size(), 8);
    }

    void aTagDeletedElsewhereLeavesBothLists()
    {
        makeTags({"red1:1:0", "red2:1:0", "blue:5:0"});
        panel->filterByColor(spot(1));
        Tag* doomed = panel->tags().first();
        // The tag is deleted straight in the context, not through the panel; after a loop pass it
        // is gone from both the shown list and the saved filter list.
        context->deleteObject(doomed);
        testsupport::endEventLoopPass();
        QCOMPARE(shown(), (QStringList{"red2"}));
        QVERIFY(!panel->filteredTags()->contains(doomed));
        // Filtering by red again does not bring the deleted tag back.
        panel->filterByColor(spot(1));
        QCOMPARE(shown(), (QStringList{"red2"}));
    }

    void recolour()
    {
        makeTags({"work:0:0"});
        panel->colorRow(0, 3);
        // Row 7 is past the one row, so only the first call changes a colour.
        panel->colorRow(7, 2); // outside the list: nothing
        QCOMPARE(panel->tags().first()->color(), qint16(3));
        testsupport::endEventLoopPass();
        QCOMPARE(undo->undoActionName(), QStringLiteral("TagColor"));
    }

    void theRowOfAContextMenuServesOneAction()
    {
        makeTags({"t0", "t1", "t2"});
        TagsTableView* list = panel->tagsTableView();
        list->selectRow(2);
        // Setting the record as a context menu would; activeRowIndex answers it once, then falls
        // back to the selected row.
        list->highlightedRowIndex = 0;
        QCOMPARE(list->activeRowIndex(), 0);
        QCOMPARE(list->activeRowIndex(), 2); // the record is gone: the selection counts
        list->highlightedRowIndex = 1;
        // The delete takes the recorded row 1, not the selected row 2, and then clears the record
        // to -1.
        list->performDelete(nullptr);
        QCOMPARE(shown(), (QStringList{"t0", "t2"}));
        QCOMPARE(list->highlightedRowIndex, -1);
    }

    void aContextMenuDismissedForgetsItsRow()
    {
        makeTags({"t0", "t1", "t2"});
        TagsTableView* list = panel->tagsTableView();
        panel->view()->resize(300, 400);
        panel->view()->show();
        list->selectRow(2);
        // Queued before the menu opens, this closes whatever popup is active once the event loop
        // runs, which dismisses the context menu without picking an action.
        QTimer::singleShot(0, [] {
            if (QWidget* menu = QApplication::activePopupWidget())
                menu->close();
        });
        list->showContextMenu(list->visualRect(list->model()->index(0, 0)).center());
        QCOMPARE(list->highlightedRowIndex, -1);
        list->performDelete(nullptr); // the selected row, not the one the menu was opened on
        QCOMPARE(shown(), (QStringList{"t0", "t1"}));
    }

    void theCommandOpensThePanelWhichHidesWithItsCollection()
    {
        makeTags({"t0"});
        // The command opens the shared tags panel, bound to this view controller and showing its
        // one tag.
        vc->openTagsPanel(nullptr);
        TagsPanelWindowController* window = collectionpanels::tagsPanelWindowController();
        TagsPanelViewController* shownPanel = collectionpanels::tagsPanelViewController();
        QVERIFY(window && shownPanel);
        QVERIFY(window->window()->isVisible());
        QCOMPARE(shownPanel->viewcontroller(), vc.get());
        QCOMPARE(shownPanel->tags().size(), 1);
        // The panel's window answers with the collection's own undo manager.
        QCOMPARE(window->windowWillReturnUndoManager(), static_cast<platform::UndoManager*>(undo.get()));
        // Dropping the view controller hides the panel and empties its tag list.
        vc.reset();
        QVERIFY(!window->window()->isVisible());
        QVERIFY(shownPanel->tags().isEmpty());
        delete window;
    }
};

MAVU_TEST_MAIN(TestTagsPanel)
#include "tst_tagspanel.moc"
