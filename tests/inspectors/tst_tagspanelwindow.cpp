// The tags panel as a person uses it, opened from a collection window's App menu: right clicks
// that keep the selection and recolour or delete through the context menu, Delete and Backspace,
// renaming with Return and Esc, and sorting by name; what they change reaches the file.
#include "CollectionWindowFixture.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "collection/CollectionPanels.h"
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "inspectors/TagColorButton.h"
#include "inspectors/TagColorControlView.h"
#include "inspectors/TagsPanelViewController.h"
#include "inspectors/TagsTableCellView.h"
#include "inspectors/TagsTableView.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/Tag.h"
#include "platform/store/ManagedObjectContext.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// A category "Work" with one app carrying every tag, so that selecting a tag searches.
void tagsOnOneApp(platform::ManagedObjectContext& context, const QStringList& names)
{
    // The category and its single app are inserted before any tag so that every tag is added to
    // that same app; with names {"t0","t1"} both tags hang off "Mail" in "Work", which is why
    // clicking either one has something to search for.
    auto* work = context.insertNew<Category>();
    work->setName(QStringLiteral("Work"));
    App* app = context.insertNew<App>();
    app->setTitle(QStringLiteral("Mail"));
    app->setPath(QStringLiteral("https://mail.example.org/"));
    work->apps().append(app);
    for (const QString& name : names) {
        auto* tag = context.insertNew<Tag>();
        tag->setName(name);
        app->tags().add(tag);
    }
}

// name:colour of every tag, sorted by name.
QStringList tagsIn(platform::ManagedObjectContext* context)
{
    QStringList tags;
    // A null context yields an empty list, so a store that failed to reopen makes the caller's
    // comparison fail instead of dereferencing null.
    if (!context)
        return tags;
    const auto fetched = context->fetch<Tag>(Tag::fetchRequest());
    // A fetch that returns no value is read as no tags at all.
    for (Tag* tag : fetched.value_or(QList<Tag*>()))
        tags << QStringLiteral("%1:%2").arg(tag->name()).arg(tag->color());
    // Sorting the "name:colour" strings makes the result independent of fetch order; after a
    // recolour, for example, the list reads "t0:0", "t1:0", "t2:3".
    tags.sort();
    return tags;
}

// Matches the whole action text exactly and returns the first such action; callers QVERIFY the
// result, so a missing item fails the test at that point.
QAction* actionTitled(QMenu* menu, const QString& title)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

} // namespace

class TestTagsPanelWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::VirtualClock> clock;
    // Replaced by every call to open() and released in cleanup().
    std::unique_ptr<testsupport::CollectionWindowFixture> collection;

    bool open(const QStringList& names)
    {
        collection = std::make_unique<testsupport::CollectionWindowFixture>(
            [&](platform::ManagedObjectContext& context) { tagsOnOneApp(context, names); });
        // True only when the fixture opened, the App › Tags menu item was chosen, and the panel's
        // list exists and is visible; list() is null-checked before isVisible() is called.
        return collection->isOpen() && collection->choose(QStringLiteral("App"), QStringLiteral("Tags")) && list()
            && list()->isVisible();
    }

    // The panel is looked up through collectionpanels on every call, so the helpers always act on
    // whichever controller the App menu produced.
    TagsPanelViewController* panel() const { return collectionpanels::tagsPanelViewController(); }
    TagsTableView* list() const { return panel() ? panel()->tagsTableView() : nullptr; }

    // Centre of the row's first cell in viewport coordinates; every click and right click aims
    // here.
    QPoint rowCenter(int row) const { return list()->visualRect(list()->model()->index(row, 0)).center(); }

    void click(int row, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, modifiers, rowCenter(row));
    }

    // Names are read from the cell widgets on screen rather than from the model, so the list
    // follows the displayed order; a row without a TagsTableCellView contributes an empty string
    // and makes any comparison fail.
    QStringList rowNames() const
    {
        QStringList names;
        for (int row = 0; row < list()->rowCount(); ++row) {
            auto* cell = qobject_cast<TagsTableCellView*>(list()->cellWidget(row, 0));
            names << (cell ? cell->tagsNameLabel()->text() : QString());
        }
        return names;
    }

    // A right click on `row` as the window system delivers it (the press, then the context
    // menu); `inMenu` acts on the menu while it is open. False when no menu opened.
    bool rightClick(int row, const std::function<void(QMenu*)>& inMenu)
    {
        QWidget* top = list()->window();
        // The press is delivered to the top-level window handle at the row's mapped position, so
        // it takes the same route as a real click and produces the context menu event.
        const QPoint inWindow = list()->viewport()->mapTo(top, rowCenter(row));
        bool opened = false;
        // The zero-delay timer is armed before the click, so it runs on a later event loop pass
        // after the press; it acts only if a QMenu is the active popup by then, and otherwise
        // `opened` stays false.
        QTimer::singleShot(0, list(), [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                opened = true;
                inMenu(menu);
            }
        });
        QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, inWindow);
        // Lets the queued timer run before the function returns, which keeps the by-reference
        // captures of `opened` and `inMenu` valid while the lambda runs.
        testsupport::endEventLoopPass();
        return opened;
    }

private Q_SLOTS:
    // Each test function gets a new VirtualClock, which cleanup() releases last.
    void init() { clock = std::make_unique<testsupport::VirtualClock>(); }

    void cleanup()
    {
        // The panel window is deleted first, and only if one exists; the collection fixture that
        // opened it goes next and the clock last, the reverse of the order in which they were
        // created.
        if (auto* window = collectionpanels::tagsPanelWindowController().data())
            delete window;
        collection.reset();
        clock.reset();
    }

    void aRightClickKeepsTheSelectionAndDeletesIt()
    {
        QVERIFY(open({ "t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7" }));
        click(1);
        // Control-click extends the selection to rows 1 and 3 instead of replacing it.
        click(3, Qt::ControlModifier);
        QCOMPARE(list()->selectedRows(), (QList<int> { 1, 3 }));
        QList<int> selectedInMenu;
        const bool opened = rightClick(5, [&](QMenu* menu) {
            selectedInMenu = list()->selectedRows();
            QAction* remove = actionTitled(menu, QStringLiteral("Delete"));
            QVERIFY(remove);
            // The Delete item is clicked at its geometry inside the open menu, as a person would
            // click it, rather than triggered directly.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(remove).center());
        });
        QVERIFY(opened);
        QCOMPARE(selectedInMenu, (QList<int> { 1, 3 })); // the right click only recorded its row
        // Delete removed the selected t1 and t3, not the right-clicked t5.
        QCOMPARE(rowNames(), (QStringList { "t0", "t2", "t4", "t5", "t6", "t7" }));
        QCOMPARE(
            tagsIn(collection->reopened().get()), (QStringList { "t0:0", "t2:0", "t4:0", "t5:0", "t6:0", "t7:0" }));
    }

    void aRightClickDoesNotSearch()
    {
        QVERIFY(open({ "t0", "t1" }));
        AppCollectionView* grid = collection->viewController()->appCollectionView();
        QVERIFY(!grid->isSearching());
        QVERIFY(rightClick(1, [](QMenu* menu) { menu->close(); }));
        QVERIFY(!grid->isSearching());
        // The right click neither selected its row nor started a search.
        QVERIFY(list()->selectedRows().isEmpty());
        click(1); // a left click selects, and searches for the tag
        QVERIFY(grid->isSearching());
    }

    void theContextMenuRecoloursATag()
    {
        QVERIFY(open({ "t0", "t1", "t2" }));
        QSize rowSize;
        const bool opened = rightClick(2, [&](QMenu* menu) {
            // The palette is found by object name inside the menu, and its size is recorded while
            // the menu is still open, because the choice closes it.
            auto* colours = menu->findChild<TagColorControlView*>(QStringLiteral("tagColorSelector"));
            QVERIFY(colours);
            rowSize = colours->size();
            TagColorButton* yellow = nullptr;
            for (TagColorButton* spot : colours->buttons()) {
                // The spot whose tag is 3 is the one chosen; that same value reappears as the
                // stored colour in "t2:3".
                if (spot->tag() == 3)
                    yellow = spot;
            }
            QVERIFY(yellow && yellow->isVisible());
            QTest::mouseClick(yellow, Qt::LeftButton);
        });
        QVERIFY(opened);
        QCOMPARE(rowSize, QSize(235, 30)); // every spot of the palette in view
        QVERIFY(!QApplication::activePopupWidget()); // the choice closed the menu
        QCOMPARE(tagsIn(collection->reopened().get()), (QStringList { "t0:0", "t1:0", "t2:3" }));
    }

    void deleteKeysTakeOnlyTheSelectedTag_data()
    {
        // The same test runs once for each key.
        QTest::addColumn<int>("key");
        QTest::newRow("Delete") << int(Qt::Key_Delete);
        QTest::newRow("Backspace") << int(Qt::Key_Backspace);
    }

    void deleteKeysTakeOnlyTheSelectedTag()
    {
        QFETCH(int, key);
        QVERIFY(open({ "t0", "t1", "t2", "t3" }));
        click(1);
        QTest::keyClick(list(), Qt::Key(key));
        QCOMPARE(rowNames(), (QStringList { "t0", "t2", "t3" }));
        QVERIFY(list()->selectedRows().isEmpty());
        // With the selection cleared by the first deletion, the second press must delete nothing.
        QTest::keyClick(list(), Qt::Key(key)); // nothing selected: nothing more goes
        QCOMPARE(rowNames(), (QStringList { "t0", "t2", "t3" }));
        QCOMPARE(tagsIn(collection->reopened().get()), (QStringList { "t0:0", "t2:0", "t3:0" }));
    }

    void escCancelsARenameAndReturnEndsIt()
    {
        QVERIFY(open({ "t0", "t1" }));
        click(1);
        // Return on a selected row starts renaming its cell.
        QTest::keyClick(list(), Qt::Key_Return);
        auto* cell = qobject_cast<TagsTableCellView*>(list()->cellWidget(1, 0));
        QVERIFY(cell && cell->isEditingName());
        QTest::keyClicks(cell->tagsNameLabel(), QStringLiteral("half"));
        QTest::keyClick(cell->tagsNameLabel(), Qt::Key_Escape);
        QVERIFY(!cell->isEditingName());
        QCOMPARE(cell->tagsNameLabel()->text(), QStringLiteral("t1"));
        // Esc ended only the rename: the selection stays and the panel window stays open.
        QCOMPARE(list()->selectedRows(), (QList<int> { 1 })); // the Esc was the rename's alone
        QVERIFY(list()->window()->isVisible());
        QCOMPARE(tagsIn(collection->reopened().get()), (QStringList { "t0:0", "t1:0" }));

        QTest::keyClick(list(), Qt::Key_Return);
        QVERIFY(cell->isEditingName());
        // Selecting the whole label first makes the typed text replace "t1" rather than extend it.
        cell->tagsNameLabel()->selectAll();
        QTest::keyClicks(cell->tagsNameLabel(), QStringLiteral("office"));
        QTest::keyClick(cell->tagsNameLabel(), Qt::Key_Return);
        // "office:0" sorts ahead of "t0:0" in tagsIn, so the renamed tag is listed first.
        QCOMPARE(tagsIn(collection->reopened().get()), (QStringList { "office:0", "t0:0" }));
    }

    void sortingByNameFollowsCodePoints()
    {
        // U+1F600 is two UTF-16 units that sort before U+E000; by code point it comes after.
        QVERIFY(open({ QStringLiteral("\U0001F600 smile"), QStringLiteral("\uE000 private"), "b", "A" }));
        // The sort button is looked up by object name under the panel's view.
        auto* byName = panel()->view()->findChild<QPushButton*>(QStringLiteral("sortByName"));
        QVERIFY(byName);
        QTest::mouseClick(byName, Qt::LeftButton);
        // By code point the order is 'A' (0x41), 'b' (0x62), U+E000, then U+1F600.
        QCOMPARE(rowNames(),
            (QStringList { "A", "b", QStringLiteral("\uE000 private"), QStringLiteral("\U0001F600 smile") }));
    }
};

MAVU_TEST_MAIN(TestTagsPanelWindow)
#include "tst_tagspanelwindow.moc"
