// The collection view as a widget: only visible items exist and are reused, selection with
// scroll positions, reloads, animated deletion checked against the data source, live moves,
// clicks and keys, the sideways wheel of the row, and drops.
#include "TestSupport.h"
#include "platform/window/Animator.h"
#include "platform/collectionview/CollectionView.h"
#include "platform/collectionview/CollectionViewDataSource.h"
#include "platform/collectionview/CollectionViewItem.h"
#include "TestMain.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QtTest>

using namespace platform;

namespace {

// Drives the collection view through its public calls and through synthetic Qt input events, and
// checks each result against a data source that records what it is asked. Source acts as both data
// source and delegate: it registers a factory of TestItem widgets, fills them by index, logs each
// delegate call as text and answers drop validation from its fields. Fixture builds a view with a
// fixed 100 x 100 flow layout, attaches the source, then shows and lays out the view before any
// step runs. Each test slot builds its own Fixture, so no state passes between tests.
// itemIdentifier is the one key under which the factory is registered and widgets are requested.
const QString itemIdentifier = QStringLiteral("TestItem");

// Item widget whose overrides only count the view's lifecycle calls, so tests can see how often
// one widget was recycled, shown and taken off screen; the label carries the title the source
// writes.
class TestItem : public CollectionViewItem {
public:
    // The label is parented to the item, so Qt deletes it with the item.
    TestItem()
        : title(new QLabel(this))
    {
    }
    QLabel* title;
    // Incremented only by the overrides below and never reset, so each counts over the widget's
    // whole life, across every reuse.
    int reuses = 0;
    int appearances = 0;
    int disappearances = 0;

protected:
    void prepareForReuse() override { ++reuses; }
    void viewDidAppear() override { ++appearances; }
    void viewDidDisappear() override { ++disappearances; }
};

// One object plays both roles, so the view's data requests and its delegate callbacks land in the
// same records; titles is the data, the other fields record calls or steer the answers to drops.
class Source : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    QStringList titles;
    int itemsMade = 0;      // by the factory
    QList<int> asked;       // indexes the view asked for
    QStringList log;        // delegate calls
    // Returned by validateDrop for every drop; tests set Move or None to see how the view treats
    // an answer it cannot apply or a refusal.
    DragOperation answer = DragOperation::Copy;
    // When set, validateDrop overwrites the operation the view proposed, through the pointer the
    // view passed in.
    std::optional<DropOperation> forcedOperation;
    // Each acceptDrop call appends its index and operation; the drop tests expect exactly one
    // entry or none.
    QList<QPair<int, DropOperation>> accepted;

    // Titles read "App 0", "App 1" and so on, so a widget's label shows which index it was last
    // filled for.
    explicit Source(int count)
    {
        for (int i = 0; i < count; ++i)
            titles << QStringLiteral("App %1").arg(i);
    }
    void attach(CollectionView& view)
    {
        // The factory runs only when makeItem has no widget to reuse, so itemsMade counts fresh
        // widgets; in the scroll test it stays at 16 while the visible indexes jump from 0 to
        // 4000.
        view.registerItemFactory(itemIdentifier, [this] {
            ++itemsMade;
            return new TestItem;
        });
        // Data source and delegate are set before the Fixture resizes, shows and reloads the view,
        // so the first layout already has items to ask for.
        view.setDataSource(this);
        view.setDelegate(this);
    }

    int numberOfItems(CollectionView*) override { return int(titles.size()); }
    // Records each request, then fills a widget got from makeItem; titles.value gives an empty
    // string for an index past the list.
    CollectionViewItem* itemForIndex(CollectionView* view, int index) override
    {
        asked << index;
        // The static_cast holds because the only factory registered under itemIdentifier makes
        // TestItem.
        auto* item = static_cast<TestItem*>(view->makeItem(itemIdentifier, index));
        item->title->setText(titles.value(index));
        return item;
    }

    // Joins indexes with commas, so {7, 9} becomes "7,9" and log lines compare as plain strings.
    static QString list(const QList<int>& indexes)
    {
        QStringList parts;
        for (int i : indexes)
            parts << QString::number(i);
        return parts.join(QLatin1Char(','));
    }
    void didSelectItems(CollectionView*, const QList<int>& indexes) override { log << QStringLiteral("select ") + list(indexes); }
    void didDeselectItems(CollectionView*, const QList<int>& indexes) override { log << QStringLiteral("deselect ") + list(indexes); }
    // The state is written as its integer value, so the expected log strings in the tests hold the
    // cast number.
    void didChangeHighlightState(CollectionView*, const QList<int>& indexes, HighlightState state) override
    {
        log << QStringLiteral("highlight %1 %2").arg(list(indexes)).arg(int(state));
    }
    void didDoubleClickItem(CollectionView*, int index) override { log << QStringLiteral("double %1").arg(index); }
    // Logs the index and operation as the view proposed them, before any change, then optionally
    // replaces the operation; the returned answer tells the view whether the drop can happen.
    DragOperation validateDrop(CollectionView*, const DraggingInfo&, int* index, DropOperation* operation) override
    {
        log << QStringLiteral("validate %1 %2").arg(*index).arg(int(*operation));
        if (forcedOperation)
            *operation = *forcedOperation;
        return answer;
    }
    // Accepts every drop, so a refused drop in the tests can only come from validation or from the
    // view.
    bool acceptDrop(CollectionView*, const DraggingInfo&, int index, DropOperation operation) override
    {
        accepted << qMakePair(index, operation);
        return true;
    }
};

// dynamic_cast yields null for a null item or any other widget type, so an absent item reads as an
// empty title.
QString titleOf(CollectionViewItem* item)
{
    auto* testItem = dynamic_cast<TestItem*>(item);
    return testItem ? testItem->title->text() : QString();
}

// A view with 100 x 100 items and no insets or spacings, whose viewport is exactly `viewport`
// (scroll bars hidden), filled by `source`.
struct Fixture {
    // view is declared before source, so source is destroyed first; the destructor below depends
    // on that order.
    CollectionView view;
    Source source;

    // With 100 x 100 items and no spacing, a vertical grid has width / 100 columns, e.g. 4 in a
    // 400 wide viewport, and a horizontal view lays items 100 apart along x.
    Fixture(int count, QSize viewport, bool horizontal = false)
        : source(count)
    {
        CollectionViewFlowLayout layout;
        layout.setItemSize(QSizeF(100, 100));
        layout.setMinimumInteritemSpacing(0);
        layout.setMinimumLineSpacing(0);
        layout.setScrollDirection(horizontal ? CollectionViewFlowLayout::ScrollDirection::Horizontal
                                             : CollectionViewFlowLayout::ScrollDirection::Vertical);
        view.setCollectionViewLayout(layout);
        // With both scroll bars off the viewport equals the widget size, so the tests' geometry
        // arithmetic is exact.
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        source.attach(view);
        view.resize(viewport);
        view.show();
        // reloadData then layoutIfNeeded places the first visible items before the constructor
        // returns, so every test starts from a laid-out view.
        view.reloadData();
        view.layoutIfNeeded();
    }
    // Members are destroyed in reverse order, so source is gone before view; clearing both
    // pointers first keeps the view from calling into a destroyed object while it tears down.
    ~Fixture()
    {
        view.setDataSource(nullptr);
        view.setDelegate(nullptr);
    }
    int offsetAlong(bool horizontal) const { return horizontal ? view.contentOffset().x() : view.contentOffset().y(); }
    // frameForItem is in content coordinates; subtracting the offset gives the viewport point
    // event helpers need, e.g. index 2 at offset 0 gives (250, 50).
    QPoint centreOf(int index) const { return view.frameForItem(index).center().toPoint() - view.contentOffset(); }
    // findChildren searches recursively and includes hidden widgets, so this counts pooled widgets
    // too, unlike shownItemWidgets.
    int itemWidgets() const { return int(view.viewport()->findChildren<TestItem*>().size()); }
    int shownItemWidgets() const
    {
        int shown = 0;
        for (auto* item : view.viewport()->findChildren<TestItem*>())
            shown += item->isVisible() ? 1 : 0;
        return shown;
    }
};

} // namespace

// Each private slot runs as one test; a slot named x_data supplies the rows that slot x fetches.
class TestCollectionView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void onlyVisibleItemsExistAndAreReusedOnScroll()
    {
        Fixture f(10000, QSize(400, 300));
        // 4 columns by 3 rows fit.
        QCOMPARE(f.view.indexPathsForVisibleItems(), QList<int>({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }));
        QCOMPARE(f.source.itemsMade, 12);
        QCOMPARE(f.itemWidgets(), 12);

        // Half a row further, four rows are partly visible.
        f.view.setContentOffset(QPoint(0, 50));
        // At y = 50, rows 0 to 3 each show a part (rows span 0-100 up to 300-400 against 50-350),
        // so 4 x 4 = 16 items and four more widgets had to be made.
        QCOMPARE(f.view.indexPathsForVisibleItems().size(), 16);
        QCOMPARE(f.source.itemsMade, 16);

        // Far away: the same widgets serve other indexes.
        f.view.setContentOffset(QPoint(0, 100000));
        // Offset 100000 puts row 1000 exactly at the top; 1000 x 4 = 4000 is the first index, and
        // with rows aligned only three rows show again.
        const QList<int> visible = f.view.indexPathsForVisibleItems();
        QCOMPARE(visible.first(), 4000);
        QCOMPARE(visible.size(), 12);
        QCOMPARE(f.source.itemsMade, 16);
        // Sixteen widgets exist but only twelve are visible; the other four wait hidden.
        QCOMPARE(f.itemWidgets(), 16);
        QCOMPARE(f.shownItemWidgets(), 12);
        QCOMPARE(titleOf(f.view.itemAtIndex(4005)), QStringLiteral("App 4005"));
        // Item geometry is in viewport coordinates: 4005 is row 1001, column 1, one row below the
        // top row, hence (100, 100).
        QCOMPARE(f.view.itemAtIndex(4005)->geometry(), QRect(100, 100, 100, 100));
        QVERIFY(!f.view.itemAtIndex(0));
        auto* reused = static_cast<TestItem*>(f.view.itemAtIndex(4000));
        // This widget was shown before the jump, taken off screen once, prepared once for reuse
        // and shown a second time.
        QCOMPARE(reused->reuses, 1);
        QCOMPARE(reused->disappearances, 1);
        QCOMPARE(reused->appearances, 2);

        // The very end of the content.
        f.view.setContentOffset(QPoint(0, 1000000));
        // The offset is clamped: 10000 / 4 = 2500 rows of 100 give 250000, minus the 300 high
        // viewport.
        QCOMPARE(f.view.contentOffset().y(), 2500 * 100 - 300);
        QCOMPARE(f.view.indexPathsForVisibleItems().last(), 9999);
        QCOMPARE(f.itemWidgets(), 16);
    }

    void scrollPositions_data()
    {
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<int>("start");
        QTest::addColumn<unsigned>("position");
        QTest::addColumn<int>("expected");

        // Item 41: in the grid (4 columns, 300 high) its row spans 1000 to 1100; in the row
        // (400 wide) it spans 4100 to 4200.
        using P = ScrollPosition;
        // Top puts the row start at the offset: 1000. Bottom puts its end at the viewport's end:
        // 1100 - 300 = 800. Centred: 1050 - 150 = 900.
        QTest::newRow("top") << false << 0 << unsigned(P::Top) << 1000;
        QTest::newRow("bottom") << false << 0 << unsigned(P::Bottom) << 800;
        QTest::newRow("centred vertically") << false << 0 << unsigned(P::CenteredVertically) << 900;
        // From 0 the item lies below, so its bottom edge is aligned (800); from 1500 it lies
        // above, so its top (1000); at 900 the view spans 900-1200 and already holds 1000-1100, so
        // nothing moves.
        QTest::newRow("nearest horizontal edge, from above") << false << 0 << unsigned(P::NearestHorizontalEdge) << 800;
        QTest::newRow("nearest horizontal edge, from below") << false << 1500 << unsigned(P::NearestHorizontalEdge) << 1000;
        QTest::newRow("nearest horizontal edge, visible already") << false << 900 << unsigned(P::NearestHorizontalEdge) << 900;
        // None, and positions along the axis the view does not scroll, leave the offset at its
        // start.
        QTest::newRow("none") << false << 0 << unsigned(P::None) << 0;
        QTest::newRow("a horizontal position leaves the grid") << false << 0 << unsigned(P::CenteredHorizontally) << 0;
        QTest::newRow("trailing edge leaves the grid") << false << 0 << unsigned(P::TrailingEdge) << 0;
        // The row view is 400 wide: Left gives 4100, Right 4200 - 400 = 3800, centred 4150 - 200 =
        // 3950; in these rows the leading and trailing edges give the same offsets as left and
        // right.
        QTest::newRow("row: left") << true << 0 << unsigned(P::Left) << 4100;
        QTest::newRow("row: right") << true << 0 << unsigned(P::Right) << 3800;
        QTest::newRow("row: centred horizontally") << true << 0 << unsigned(P::CenteredHorizontally) << 3950;
        QTest::newRow("row: nearest vertical edge, from the left") << true << 0 << unsigned(P::NearestVerticalEdge) << 3800;
        QTest::newRow("row: nearest vertical edge, from the right") << true << 6000 << unsigned(P::NearestVerticalEdge) << 4100;
        QTest::newRow("row: leading edge") << true << 0 << unsigned(P::LeadingEdge) << 4100;
        QTest::newRow("row: trailing edge") << true << 0 << unsigned(P::TrailingEdge) << 3800;
        QTest::newRow("row: a vertical position leaves the row") << true << 0 << unsigned(P::CenteredVertically) << 0;
    }
    void scrollPositions()
    {
        QFETCH(bool, horizontal);
        QFETCH(int, start);
        QFETCH(unsigned, position);
        QFETCH(int, expected);
        // 120 high fits one row of 100 high items, so the horizontal view is a single row of 100
        // items, 10000 wide.
        Fixture f(100, horizontal ? QSize(400, 120) : QSize(400, 300), horizontal);
        f.view.setContentOffset(horizontal ? QPoint(start, 0) : QPoint(0, start));
        // The position travels through the table as unsigned and is rebuilt as a flags value here.
        f.view.selectItems({ 41 }, ScrollPositions(position));
        QCOMPARE(f.view.selectionIndexPaths(), QList<int>({ 41 }));
        QCOMPARE(f.offsetAlong(horizontal), expected);
        // When the offset did not move, item 41 may be off screen and have no widget; otherwise it
        // must have one.
        QVERIFY(f.view.itemAtIndex(41) || expected == start);
        if (auto* item = f.view.itemAtIndex(41))
            QVERIFY(item->isSelected());
        QVERIFY(f.source.log.isEmpty()); // a selection by code tells the delegate nothing
    }

    void selectionOutsideTheGridIsIgnored_data()
    {
        QTest::addColumn<QList<int>>("indexes");
        QTest::addColumn<QList<int>>("selection");
        QTest::newRow("past the end") << QList<int>({ 10 }) << QList<int>({ 3 });
        QTest::newRow("negative") << QList<int>({ -1 }) << QList<int>({ 3 });
        QTest::newRow("empty list") << QList<int>() << QList<int>({ 3 });
        QTest::newRow("valid among invalid ones") << QList<int>({ 12, 7, -4 }) << QList<int>({ 7 });
        QTest::newRow("single selection keeps the first") << QList<int>({ 5, 2 }) << QList<int>({ 2 });
    }
    void selectionOutsideTheGridIsIgnored()
    {
        QFETCH(QList<int>, indexes);
        QFETCH(QList<int>, selection);
        Fixture f(10, QSize(400, 300));
        // Item 3 is selected first, so each row can show that invalid indexes leave the previous
        // selection in place.
        f.view.selectItems({ 3 }, ScrollPosition::None);
        f.view.selectItems(indexes, ScrollPosition::Top);
        QCOMPARE(f.view.selectionIndexPaths(), selection);
        // 99 is past the 10 items, so the scroll request changes nothing and the offset stays at
        // the top.
        f.view.scrollToItems({ 99 }, ScrollPosition::Bottom);
        QCOMPARE(f.view.contentOffset(), QPoint(0, 0));

        // An emptied grid ignores every index.
        f.source.titles.clear();
        // After this reload the view has zero items, so index 0 is already outside.
        f.view.reloadData();
        f.view.selectItems({ 0 }, ScrollPosition::Top);
        QVERIFY(f.view.selectionIndexPaths().isEmpty());
        QVERIFY(f.view.visibleItems().isEmpty());
    }

    void reloadItemsAsksAgainAndKeepsTheSelection()
    {
        Fixture f(10, QSize(400, 300));
        f.view.selectItems({ 2 }, ScrollPosition::None);
        CollectionViewItem* before = f.view.itemAtIndex(2);
        f.source.titles[2] = QStringLiteral("Renamed");
        f.source.asked.clear();
        // Only 2 is in range; 40 and -1 never reach the data source.
        f.view.reloadItems({ 2, 40, -1 });
        QCOMPARE(f.source.asked, QList<int>({ 2 }));
        CollectionViewItem* after = f.view.itemAtIndex(2);
        QCOMPARE(titleOf(after), QStringLiteral("Renamed"));
        QVERIFY(after->isVisible());
        QVERIFY(after->isSelected());
        QCOMPARE(f.view.selectionIndexPaths(), QList<int>({ 2 }));
        // Ten widgets were made at start; the reloaded item goes through makeItem again without
        // raising that total.
        QCOMPARE(f.itemWidgets(), 10); // the old widget went to the pool and came back
        Q_UNUSED(before)
    }

    void reloadDataClearsTheSelectionAndAsksForCount()
    {
        Fixture f(10, QSize(400, 300));
        f.view.selectItems({ 4 }, ScrollPosition::None);
        f.source.titles.append(QStringLiteral("New"));
        // Asking the source again picks up the eleventh title; index 10 sits at row 2, column 2,
        // inside the 300 high viewport, so it has a widget.
        f.view.reloadData();
        QCOMPARE(f.view.numberOfItems(), 11);
        QVERIFY(f.view.selectionIndexPaths().isEmpty());
        QCOMPARE(titleOf(f.view.itemAtIndex(10)), QStringLiteral("New"));
        QVERIFY(!f.view.itemAtIndex(10)->isSelected());
    }

    void reloadDataReusesTheItemsOnScreenInPlace()
    {
        Fixture f(10, QSize(400, 300));
        QList<CollectionViewItem*> before;
        for (int i = 0; i < 10; ++i)
            before << f.view.itemAtIndex(i);
        // Hiding an item and showing it again is what a reload should not cost.
        struct HideCounter : QObject {
            int hides = 0;
            bool eventFilter(QObject*, QEvent* event) override
            {
                // Counts Hide events and returns false, so each widget still handles the event
                // normally.
                hides += event->type() == QEvent::Hide ? 1 : 0;
                return false;
            }
        } counter;
        for (CollectionViewItem* item : before)
            item->installEventFilter(&counter);

        f.source.titles = QStringList({ QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D") });
        f.source.asked.clear();
        f.view.reloadData();
        f.view.layoutIfNeeded();
        // Only the four remaining items are asked for.
        QCOMPARE(f.source.asked, QList<int>({ 0, 1, 2, 3 }));
        for (int i = 0; i < 4; ++i) {
            // Each remaining index keeps the very widget it had before the reload.
            QCOMPARE(f.view.itemAtIndex(i), before.at(i));
            QCOMPARE(titleOf(f.view.itemAtIndex(i)), f.source.titles.at(i));
            QVERIFY(f.view.itemAtIndex(i)->isVisible());
        }
        // The items left over are hidden with the layout, and only they.
        QCOMPARE(counter.hides, 6);
        // Four shown out of ten: the six widgets past the new end stay as hidden children of the
        // viewport.
        QCOMPARE(f.shownItemWidgets(), 4);
        QCOMPARE(f.itemWidgets(), 10);
    }

    void aScrollBarBroughtByAReloadNarrowsTheViewportBeforeTheItemsArePlaced()
    {
        Fixture f(4, QSize(400, 300)); // one row of four: no scroll bar needed
        // Only now can a scroll bar appear; the Fixture had turned it off.
        f.view.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        QVERIFY(!f.view.verticalScrollBar()->isVisible());
        QCOMPARE(f.view.itemAtIndex(3)->geometry().topLeft(), QPoint(300, 0));

        // 96 more titles make 100 items, 25 rows of 100 = 2500 high against 300, so after the
        // reload the vertical bar is needed.
        for (int i = 4; i < 100; ++i)
            f.source.titles << QStringLiteral("App %1").arg(i);
        f.view.reloadData();
        f.view.layoutIfNeeded(); // the layout the reload asked for, before anything else runs
        QVERIFY(f.view.verticalScrollBar()->isVisible());
        QCOMPARE(f.view.viewport()->width(), 400 - f.view.verticalScrollBar()->width());
        // Three columns fit beside the scroll bar: the fourth item begins the second row.
        QCOMPARE(f.view.itemAtIndex(3)->geometry().topLeft(), QPoint(0, 100));
        // No visible item may reach under the scroll bar: each right edge stays inside the
        // narrowed viewport.
        for (int index : f.view.indexPathsForVisibleItems())
            QVERIFY(f.view.itemAtIndex(index)->geometry().right() < f.view.viewport()->width());
    }

    void deletion_data()
    {
        QTest::addColumn<QList<int>>("deleted");      // asked of the view
        QTest::addColumn<QList<int>>("dropped");      // really removed from the data source
        QTest::addColumn<bool>("reloads");
        QTest::addColumn<QList<int>>("selection");    // after; item 5 was selected

        // Deleting 2, before the selected 5, shifts the selection to 4; deleting 5 clears it;
        // deletions after 5 leave it.
        QTest::newRow("one before the selection") << QList<int>({ 2 }) << QList<int>({ 2 }) << false << QList<int>({ 4 });
        QTest::newRow("the selected one") << QList<int>({ 5 }) << QList<int>({ 5 }) << false << QList<int>();
        QTest::newRow("after the selection") << QList<int>({ 9, 7 }) << QList<int>({ 7, 9 }) << false << QList<int>({ 5 });
        // The duplicate counts once and 50 is out of range, so one item goes and the selection
        // moves from 5 to 4.
        QTest::newRow("duplicates and strays count once") << QList<int>({ 1, 1, 50 }) << QList<int>({ 1 }) << false << QList<int>({ 4 });
        // In these three rows the view falls back to a full reload, asks for every remaining item
        // and clears the selection; in the last one no index was valid to delete.
        QTest::newRow("data source dropped more") << QList<int>({ 1 }) << QList<int>({ 1, 2 }) << true << QList<int>();
        QTest::newRow("data source dropped nothing") << QList<int>({ 1 }) << QList<int>() << true << QList<int>();
        QTest::newRow("nothing valid to delete") << QList<int>({ 40 }) << QList<int>() << true << QList<int>();
    }
    void deletion()
    {
        QFETCH(QList<int>, deleted);
        QFETCH(QList<int>, dropped);
        QFETCH(bool, reloads);
        QFETCH(QList<int>, selection);
        // The test drives time through this clock, so the deletion animation finishes only when
        // the clock is advanced below.
        testsupport::VirtualClock clock;
        Fixture f(10, QSize(400, 300));
        f.view.selectItems({ 5 }, ScrollPosition::None);
        QHash<QString, CollectionViewItem*> widgetOf;
        // Widgets are keyed by title, which survives the index shift, so each can be found again
        // after the deletion.
        for (int i = 0; i < 10; ++i)
            widgetOf.insert(f.source.titles[i], f.view.itemAtIndex(i));
        // Removing from the highest index down keeps the lower indexes valid; the dropped list is
        // ascending in every row.
        for (int i = int(dropped.size()) - 1; i >= 0; --i)
            f.source.titles.removeAt(dropped[i]);
        f.source.asked.clear();

        f.view.deleteItems(deleted, true);
        QCOMPARE(f.view.numberOfItems(), int(f.source.titles.size()));
        QCOMPARE(f.view.selectionIndexPaths(), selection);
        if (reloads) {
            // After a reload every remaining item, at most 10, fits in the 12 visible places, and
            // each is asked of the source.
            QCOMPARE(f.view.visibleItems().size(), f.source.titles.size());
            QCOMPARE(f.source.asked.size(), f.source.titles.size());
            return;
        }
        // The surviving widgets are the same ones, already at their new places; nothing was
        // asked of the data source, since every remaining item was shown already.
        QVERIFY(f.source.asked.isEmpty());
        for (int i = 0; i < f.source.titles.size(); ++i) {
            CollectionViewItem* item = f.view.itemAtIndex(i);
            QCOMPARE(item, widgetOf.value(f.source.titles[i]));
            // Four columns: index i sits at column i % 4, row i / 4, e.g. index 6 at (200, 100).
            QCOMPARE(item->geometry(), QRect((i % 4) * 100, (i / 4) * 100, 100, 100));
            QCOMPARE(item->isSelected(), selection.contains(i));
        }
        // The deleted widgets fade out and go back to the pool once the animation has run.
        CollectionViewItem* gone = widgetOf.value(QStringLiteral("App %1").arg(dropped.first()));
        // The deleted widget is hidden at once and maps to no index while it fades.
        QVERIFY(!gone->isVisible());
        QVERIFY(!f.view.indexPathForItem(gone));
        // Advancing the clock by the animation's default duration and letting the event loop run
        // once finishes the fade.
        clock.advance(Animator::defaultDuration);
        testsupport::endEventLoopPass();
        QCOMPARE(f.view.visibleItems().size(), f.source.titles.size());
        // Alpha is back to 1.0 after the fade, so the widget is not left transparent for its next
        // use.
        QCOMPARE(alphaValue(gone), 1.0);
        // No widget was destroyed: all ten remain children of the viewport.
        QCOMPARE(f.itemWidgets(), 10);
    }

    void deletionBringsInItemsFromBelow()
    {
        // setInstant is global, so it is turned off again before any check, since a failing
        // QCOMPARE returns and would leave it on for later tests.
        Animator::setInstant(true);
        Fixture f(20, QSize(400, 200)); // two rows of four shown
        f.source.titles.removeAt(0);
        f.source.asked.clear();
        f.view.deleteItems({ 0 }, true);
        Animator::setInstant(false);
        QCOMPARE(f.view.indexPathsForVisibleItems(), QList<int>({ 0, 1, 2, 3, 4, 5, 6, 7 }));
        // Old items 1 to 8 now fill indexes 0 to 7; seven already had widgets, so only new index
        // 7, the former item 8, is asked for, and it lands at column 3, row 1.
        QCOMPARE(f.source.asked, QList<int>({ 7 }));
        QCOMPARE(titleOf(f.view.itemAtIndex(7)), QStringLiteral("App 8"));
        QCOMPARE(f.view.itemAtIndex(7)->geometry(), QRect(300, 100, 100, 100));
    }

    void liveMoveKeepsWidgetsAndMapsIndexes()
    {
        testsupport::VirtualClock clock;
        Fixture f(10, QSize(400, 300));
        CollectionViewItem* dragged = f.view.itemAtIndex(1);
        CollectionViewItem* third = f.view.itemAtIndex(3);
        f.view.selectItems({ 1 }, ScrollPosition::None);
        // Moving 1 to 3 shifts items 2 and 3 down by one; the selection follows the moved item.
        f.view.moveItem(1, 3, true);
        QCOMPARE(f.view.itemAtIndex(3), dragged);
        QCOMPARE(f.view.itemAtIndex(2), third);
        QCOMPARE(dragged->geometry(), QRect(300, 0, 100, 100));
        QCOMPARE(f.view.selectionIndexPaths(), QList<int>({ 3 }));
        // The data source has not moved: a reload of the moved place asks for its old index.
        f.source.asked.clear();
        f.view.reloadItems({ 3 });
        // The view maps displayed places back to data source indexes, so place 3 asks for index 1.
        QCOMPARE(f.source.asked, QList<int>({ 1 }));
        // Moving back, and out-of-range moves, are harmless.
        f.view.moveItem(3, 1, false);
        f.view.moveItem(1, 10, false);
        f.view.moveItem(-1, 2, false);
        f.source.asked.clear();
        f.view.reloadItems({ 1, 2, 3 });
        QCOMPARE(f.source.asked, QList<int>({ 1, 2, 3 }));
    }

    void clicksAndArrowsTellTheDelegate()
    {
        Fixture f(10, QSize(400, 300));
        // The click lands on the item widget and travels up to the view.
        QTest::mouseClick(f.view.itemAtIndex(5), Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(f.view.selectionIndexPaths(), QList<int>({ 5 }));
        // The click highlights before it selects; after the selection the item's highlight is back
        // to None.
        QCOMPARE(f.source.log, QStringList({ "highlight 5 1", "select 5" }));
        QVERIFY(f.view.itemAtIndex(5)->isSelected());
        QCOMPARE(f.view.itemAtIndex(5)->highlightState(), HighlightState::None);

        f.source.log.clear();
        // Down moves one row of 4: 5 to 9. A second Down finds no index 13 among 10 items and
        // stays; Left goes 9 to 8. Each step logs the old item's highlight change, the new one's,
        // then deselect and select.
        QTest::keyClick(&f.view, Qt::Key_Down);
        QCOMPARE(f.view.selectionIndexPaths(), QList<int>({ 9 }));
        QTest::keyClick(&f.view, Qt::Key_Down); // no row below: stays
        QTest::keyClick(&f.view, Qt::Key_Left);
        QCOMPARE(f.view.selectionIndexPaths(), QList<int>({ 8 }));
        QCOMPARE(f.source.log, QStringList({ "highlight 5 2", "highlight 9 1", "deselect 5", "select 9",
                                             "highlight 9 2", "highlight 8 1", "deselect 9", "select 8" }));

        f.source.log.clear();
        // (350, 250) is column 3, row 2, index 11, past the 10 items, so the click clears the
        // selection.
        QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, QPoint(350, 250)); // no item there
        QVERIFY(f.view.selectionIndexPaths().isEmpty());
        QCOMPARE(f.source.log, QStringList({ "highlight 8 2", "deselect 8" }));

        f.source.log.clear();
        QTest::mouseDClick(f.view.viewport(), Qt::LeftButton, {}, f.centreOf(2));
        QVERIFY(f.source.log.contains(QStringLiteral("double 2")));
        QCOMPARE(f.view.selectionIndexPaths(), QList<int>({ 2 }));
    }

    void typedAndComposedTextReachInsertText()
    {
        // Overrides insertText to collect the text the view passes on from key and input method
        // events.
        struct Typing : CollectionView {
            QStringList typed;
            bool insertText(const QString& text) override
            {
                typed << text;
                return true;
            }
        } view;
        QTest::keyClick(&view, Qt::Key_A, Qt::NoModifier);
        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier); // a shortcut, not text
        QTest::keyClick(&view, Qt::Key_Return);
        // An input method event carrying only a commit string stands for a finished composition.
        QInputMethodEvent composed;
        composed.setCommitString(QStringLiteral("é"));
        QCoreApplication::sendEvent(&view, &composed);
        // Ctrl+A and Return produce no insertText call; the plain key and the committed
        // composition each arrive as their own string.
        QCOMPARE(view.typed, QStringList({ "a", "é" }));
    }

    void verticalWheelScrollsTheRowSideways()
    {
        Fixture f(100, QSize(400, 120), true);
        const QPoint at(50, 50);
        // An angleDelta of (0, -120) is one notch of a vertical wheel turned down; the checks
        // require the row to move along x and y to stay 0.
        QWheelEvent down(at, f.view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(f.view.viewport(), &down);
        QVERIFY(f.view.contentOffset().x() > 0);
        QCOMPARE(f.view.contentOffset().y(), 0);
        const int afterDown = f.view.contentOffset().x();
        QWheelEvent up(at, f.view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(f.view.viewport(), &up);
        // Turning the wheel up moves the row back toward its start.
        QVERIFY(f.view.contentOffset().x() < afterDown);
    }

    void drops_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("forced"); // -1: keep the proposal
        QTest::addColumn<QString>("validated");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("operation"); // -1: no drop
        QTest::addColumn<bool>("highlighted");

        // (150, 150) is column 1, row 1, index 5. validated holds what the view proposed; index
        // and operation hold what acceptDrop must receive.
        QTest::newRow("on an item") << QPoint(150, 150) << "text/uri-list" << -1 << "validate 5 0" << 5 << 0 << true;
        QTest::newRow("on an item, changed to before") << QPoint(150, 150) << "text/uri-list" << 1 << "validate 5 0" << 5 << 1 << false;
        // (350, 250) would be index 11, beyond 10 items, so the view proposes index 10, the end,
        // with another operation, and no item is highlighted.
        QTest::newRow("past the last item") << QPoint(350, 250) << "text/uri-list" << -1 << "validate 10 1" << 10 << 1 << false;
        // text/html is not registered, so the enter event is refused and the delegate hears
        // nothing.
        QTest::newRow("unregistered type") << QPoint(150, 150) << "text/html" << -1 << "" << 0 << -1 << false;
    }
    void drops()
    {
        QFETCH(QPoint, point);
        QFETCH(QString, type);
        QFETCH(int, forced);
        QFETCH(QString, validated);
        QFETCH(int, index);
        QFETCH(int, operation);
        QFETCH(bool, highlighted);
        Fixture f(10, QSize(400, 300));
        f.view.registerForDraggedTypes({ QStringLiteral("text/uri-list") });
        // -1 keeps the view's proposal; any other value makes the delegate replace it.
        if (forced >= 0)
            f.source.forcedOperation = DropOperation(forced);
        QMimeData data;
        data.setData(type, QByteArray("file:///tmp/x\r\n"));
        QWidget* target = f.view.viewport();

        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
        if (operation < 0) {
            QVERIFY(!enter.isAccepted());
            QVERIFY(f.source.log.isEmpty());
            return;
        }
        QCOMPARE(f.source.log.first(), validated);
        // Only in the row that keeps the proposed operation on item 5 is that item marked as drop
        // target, and the delegate log shows the change.
        QCOMPARE(f.view.itemAtIndex(5)->highlightState() == HighlightState::AsDropTarget, highlighted);
        QCOMPARE(f.source.log.contains(QStringLiteral("highlight 5 3")), highlighted);

        QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(f.source.accepted, (QList<QPair<int, DropOperation>>({ qMakePair(index, DropOperation(operation)) })));
        // After the drop no item keeps the drop-target highlight.
        QCOMPARE(f.view.itemAtIndex(5)->highlightState(), HighlightState::None);
    }

    void aDragRestingNearAnEdgeScrolls()
    {
        testsupport::VirtualClock clock;
        Fixture f(100, QSize(400, 300));
        f.view.registerForDraggedTypes({ QStringLiteral("text/uri-list") });
        QMimeData data;
        data.setData(QStringLiteral("text/uri-list"), QByteArray("file:///tmp/x\r\n"));
        // Moves and drops reach the widget that accepted the drag's entry.
        QDragEnterEvent enter(QPoint(200, 150), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.view.viewport(), &enter);
        QVERIFY(enter.isAccepted());
        // y = 290 is 10 from the bottom of the 300 high viewport; resting there while the clock
        // advances must scroll down.
        QDragMoveEvent nearBottom(QPoint(200, 290), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.view.viewport(), &nearBottom);
        clock.advance(0.5);
        const int scrolled = f.view.contentOffset().y();
        QVERIFY(scrolled > 0);
        // Back in the middle, further time brings no more scrolling.
        QDragMoveEvent middle(QPoint(200, 150), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.view.viewport(), &middle);
        clock.advance(0.5);
        QCOMPARE(f.view.contentOffset().y(), scrolled);
        QDragMoveEvent nearTop(QPoint(200, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.view.viewport(), &nearTop);
        // After the drag leaves, time passing does not scroll, though the last move was near the
        // top.
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(f.view.viewport(), &leave);
        clock.advance(0.5);
        QCOMPARE(f.view.contentOffset().y(), scrolled);
    }

    void anItemDeletedElsewhereIsForgotten()
    {
        Fixture f(10, QSize(400, 300));
        // The widget is deleted outside the view; at once, index 3 must give either null or a
        // visible widget.
        delete f.view.itemAtIndex(3);
        QVERIFY(!f.view.itemAtIndex(3) || f.view.itemAtIndex(3)->isVisible());
        // After one event loop pass index 3 has a widget again, filled with its title, and all 10
        // are visible.
        testsupport::endEventLoopPass();
        QCOMPARE(f.view.visibleItems().size(), 10);
        QCOMPARE(titleOf(f.view.itemAtIndex(3)), QStringLiteral("App 3"));
    }

    // The view's own drags offer only copy and link (other programs must not move the file); a
    // move the delegate answers with (a reordering) takes the drag's proposal and still drops.
    void anOperationTheDragDoesNotOfferTakesItsProposal()
    {
        Fixture f(10, QSize(400, 300));
        f.view.registerForDraggedTypes({ QStringLiteral("text/uri-list") });
        f.source.answer = DragOperation::Move;
        QMimeData data;
        data.setData(QStringLiteral("text/uri-list"), QByteArray("file:///tmp/x\r\n"));
        // Move is absent from the offered actions.
        const Qt::DropActions offered = Qt::CopyAction | Qt::LinkAction;
        QDragEnterEvent enter(QPoint(150, 150), offered, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.view.viewport(), &enter);
        QDragMoveEvent move(QPoint(150, 150), offered, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.view.viewport(), &move);
        QVERIFY(move.isAccepted());
        // The delegate answered Move, which the drag does not offer, so the proposed Copy is used
        // and the drop still goes ahead.
        QCOMPARE(move.dropAction(), Qt::CopyAction);
        QDropEvent drop(QPointF(150, 150), offered, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.view.viewport(), &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(drop.dropAction(), Qt::CopyAction);
        QCOMPARE(f.source.accepted.size(), 1);
    }

    void refusedDropsAreNotAccepted()
    {
        Fixture f(10, QSize(400, 300));
        f.view.registerForDraggedTypes({ QStringLiteral("text/uri-list") });
        // None refuses every drop.
        f.source.answer = DragOperation::None;
        QMimeData data;
        data.setData(QStringLiteral("text/uri-list"), QByteArray("file:///tmp/x\r\n"));
        QDragEnterEvent enter(QPoint(150, 150), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.view.viewport(), &enter);
        QCOMPARE(f.source.log.size(), 1); // validated, refused, yet followed
        QDragMoveEvent move(QPoint(150, 150), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.view.viewport(), &move);
        // The move is refused and item 5 is not marked as drop target.
        QVERIFY(!move.isAccepted());
        QCOMPARE(f.view.itemAtIndex(5)->highlightState(), HighlightState::None);
        // Enter, move and drop each validate once, so the log grows by one per event.
        QCOMPARE(f.source.log.size(), 2);
        QDropEvent drop(QPointF(150, 150), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.view.viewport(), &drop);
        QVERIFY(!drop.isAccepted());
        QCOMPARE(f.source.log.size(), 3);
        // A refused drop never reaches acceptDrop.
        QVERIFY(f.source.accepted.isEmpty());
    }
};

MAVU_TEST_MAIN(TestCollectionView)
#include "tst_collectionview.moc"
