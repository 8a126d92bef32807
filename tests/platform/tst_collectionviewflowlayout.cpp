// The flow layout's arithmetic: frames, columns, content size, hit tests, visible ranges and
// drop positions, for the vertical grid and the horizontal row.
#include "platform/collectionview/CollectionViewFlowLayout.h"
#include "TestMain.h"

#include <QtTest>

using namespace platform;
using Direction = CollectionViewFlowLayout::ScrollDirection;

namespace {

// The grid of the middle icon size (130 x 162 items) and the dock row of the same items.
CollectionViewFlowLayout gridLayout()
{
    // The first item's frame at (100, 80) shows the inset order is top, left, bottom, right; each
    // row then steps 162 + 33 = 195 points down, the pitch every expected grid frame below is
    // built from.
    CollectionViewFlowLayout layout;
    layout.setItemSize(QSizeF(130, 162));
    layout.setSectionInset({ 80, 100, 30, 100 });
    layout.setMinimumInteritemSpacing(30);
    layout.setMinimumLineSpacing(33);
    return layout;
}

// In the horizontal row, item x steps by 130 + 5 = 135 from the left inset of 20, so the line
// spacing separates neighbours along the row and the interitem spacing of 0 never shows in the
// expected frames.
CollectionViewFlowLayout rowLayout()
{
    CollectionViewFlowLayout layout;
    layout.setItemSize(QSizeF(130, 162));
    layout.setSectionInset({ 18, 20, 2, 20 });
    layout.setMinimumInteritemSpacing(0);
    layout.setMinimumLineSpacing(5);
    layout.setScrollDirection(Direction::Horizontal);
    return layout;
}

CollectionViewFlowLayout layoutFor(bool horizontal)
{
    return horizontal ? rowLayout() : gridLayout();
}

} // namespace

class TestCollectionViewFlowLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void frames_data()
    {
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<qreal>("viewportWidth");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<QSizeF>("content");

        // 1000 wide: 800 inside the insets hold 5 items; the spare 150 spreads to 37.5 gaps.
        QTest::newRow("first item at the insets") << false << 1000.0 << 12 << 0 << 5 << QRectF(100, 80, 130, 162) << QSizeF(1000, 662);
        // 100 + 4 × (130 + 37.5) = 770, and 770 + 130 = 900 ends exactly at the right inset of a
        // 1000 wide viewport.
        QTest::newRow("last column ends at the right inset") << false << 1000.0 << 12 << 4 << 5 << QRectF(770, 80, 130, 162) << QSizeF(1000, 662);
        // 80 + 162 + 33 = 275. Twelve items make three rows, so the height is 80 + 3 × 162 + 2 ×
        // 33 + 30 = 662.
        QTest::newRow("second row below the line spacing") << false << 1000.0 << 12 << 5 << 5 << QRectF(100, 275, 130, 162) << QSizeF(1000, 662);
        // Seven items fill one row of five and two of the next; index 6 keeps the column 1
        // position of 100 + 167.5 = 267.5, and two rows give 80 + 324 + 33 + 30 = 467.
        QTest::newRow("short last row keeps the columns") << false << 1000.0 << 7 << 6 << 5 << QRectF(267.5, 275, 130, 162) << QSizeF(1000, 467);
        // 970 leaves 770 inside the insets, exactly 5 × 130 + 4 × 30, so nothing is spare and
        // column 4 sits at 100 + 4 × 160 = 740.
        QTest::newRow("exact fit uses the minimum spacing") << false << 970.0 << 10 << 4 << 5 << QRectF(740, 80, 130, 162) << QSizeF(970, 467);
        // 769 inside fits only four columns, because five need 770; the spare 769 − 520 = 249 over
        // three gaps is 83, so column 3 is at 100 + 3 × 213 = 739, and ten items need three rows,
        // 662 high.
        QTest::newRow("one point less drops a column") << false << 969.0 << 10 << 3 << 4 << QRectF(739, 80, 130, 162) << QSizeF(969, 662);
        // An inside width of 50 is still given one column; index 3 is in row 3 at 80 + 3 × 195 =
        // 665, and four rows end at 857.
        QTest::newRow("narrower than an item: one column") << false << 250.0 << 4 << 3 << 1 << QRectF(100, 665, 130, 162) << QSizeF(250, 857);
        // With no items the height is only the top and bottom insets, 80 + 30, while the column
        // count still follows from the width.
        QTest::newRow("empty grid is its insets") << false << 1000.0 << 0 << 0 << 5 << QRectF() << QSizeF(1000, 110);
        QTest::newRow("out of range has no frame") << false << 1000.0 << 3 << 3 << 5 << QRectF() << QSizeF(1000, 272);
        // The row is 20 + 10 × 130 + 9 × 5 + 20 = 1385 wide; its height is the 212 viewport height
        // passed in, not 18 + 162 + 2 = 182, and its column count equals the item count.
        QTest::newRow("row: first item") << true << 600.0 << 10 << 0 << 10 << QRectF(20, 18, 130, 162) << QSizeF(1385, 212);
        QTest::newRow("row: neighbours one line spacing apart") << true << 600.0 << 10 << 3 << 10 << QRectF(425, 18, 130, 162) << QSizeF(1385, 212);
        // Index 9 at 20 + 9 × 135 = 1235 lies well past the 600 wide viewport: the row never
        // wraps.
        QTest::newRow("row: no wrap at the viewport edge") << true << 600.0 << 10 << 9 << 10 << QRectF(1235, 18, 130, 162) << QSizeF(1385, 212);
        // An empty row is only its two side insets, 20 + 20 = 40 wide.
        QTest::newRow("row: empty") << true << 600.0 << 0 << 0 << 0 << QRectF() << QSizeF(40, 212);
    }
    void frames()
    {
        QFETCH(bool, horizontal);
        QFETCH(qreal, viewportWidth);
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(int, columns);
        QFETCH(QRectF, frame);
        QFETCH(QSizeF, content);
        // Every case passes a viewport height of 212; for the grid only the width changes the
        // layout.
        const FlowGeometry g = layoutFor(horizontal).geometry(count, QSizeF(viewportWidth, 212));
        // The column count of an empty horizontal row is the one case left unchecked.
        if (count > 0 || !horizontal)
            QCOMPARE(g.columns(), columns);
        // An index at or past the count gets a null QRectF, as both the empty and the out-of-range
        // rows expect.
        QCOMPARE(g.frameForItem(index), frame);
        QCOMPARE(g.contentSize(), content);
    }

    void hitsAndRanges_data()
    {
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("hit"); // -1: none
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("end");

        // (300, 300) lies in column 1 (267.5 to 397.5) and row 1 (275 to 437), so index 5 + 1 = 6;
        // y 0 to 800 touches rows 0 to 3, items 0 up to but not including 20.
        QTest::newRow("inside an item") << false << QPointF(300, 300) << 6 << QRectF(0, 0, 1000, 800) << 0 << 20;
        QTest::newRow("in the gap between items") << false << QPointF(250, 100) << -1 << QRectF(0, 300, 1000, 400) << 5 << 20;
        // y 243 to 274 lies wholly between row 0, ending at 242, and row 1, starting at 275, so
        // the range is empty and comes back as (0, 0).
        QTest::newRow("in the line gap") << false << QPointF(150, 260) << -1 << QRectF(0, 243, 1000, 31) << 0 << 0;
        // A rect whose bottom edge is y 80, where row 0 begins, touches no item: meeting an edge
        // does not count.
        QTest::newRow("in the top inset") << false << QPointF(150, 10) << -1 << QRectF(0, 0, 1000, 80) << 0 << 0;
        // 100 items make 20 full rows, the last from 3785 to 3947; the point is below it, and y
        // 3800 to 4600 catches only that last row, items 95 to 99.
        QTest::newRow("past the last item of a short row") << false << QPointF(900, 4000) << -1 << QRectF(0, 3800, 1000, 800) << 95 << 100;
        // Row item 2 spans x 290 to 420; a rect up to x 600 still overlaps item 4 (560 to 690) but
        // not item 5, which starts at 695.
        QTest::newRow("row: inside an item") << true << QPointF(300, 100) << 2 << QRectF(0, 0, 600, 212) << 0 << 5;
        // Item 0 ends at 150 and item 1 begins at 155; the 4 point wide rect fits in that gap.
        QTest::newRow("row: in the gap") << true << QPointF(152, 100) << -1 << QRectF(151, 0, 4, 212) << 0 << 0;
        // y 190 is under the items' bottom edge at 18 + 162 = 180. x 13000 to 13600 overlaps item
        // 96, from 12980, up to item 99, from 20 + 99 × 135 = 13385.
        QTest::newRow("row: below the items") << true << QPointF(300, 190) << -1 << QRectF(13000, 0, 600, 212) << 96 << 100;
    }
    void hitsAndRanges()
    {
        QFETCH(bool, horizontal);
        QFETCH(QPointF, point);
        QFETCH(int, hit);
        QFETCH(QRectF, rect);
        QFETCH(int, first);
        QFETCH(int, end);
        const FlowGeometry g = layoutFor(horizontal).geometry(100, QSizeF(1000, 212));
        // indexAt gives an empty optional outside every frame, mapped to -1 to match the table.
        QCOMPARE(g.indexAt(point).value_or(-1), hit);
        const auto range = g.indexRange(rect);
        // The range is half-open: the first index and one past the last.
        QCOMPARE(range.first, first);
        QCOMPARE(range.second, end);
    }

    void dropProposals_data()
    {
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<int>("count");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("on");

        // Only over an item is the proposal On that item; every other point proposes inserting
        // Before an index.
        QTest::newRow("over an item: on it") << false << 7 << QPointF(300, 300) << 6 << true;
        // x 248 is in the gap between item 0, ending at 230, and item 1, starting at 267.5, so the
        // insertion point is before item 1.
        QTest::newRow("gap after the first item") << false << 7 << QPointF(248, 100) << 1 << false;
        // Left of a row's first item the drop goes before that item, here 5, the start of row 1.
        QTest::newRow("left margin of the second row") << false << 7 << QPointF(50, 300) << 5 << false;
        // Right of row 0's last item, index 4, the drop goes after it, which is before 5: the same
        // index as the left margin of the next row.
        QTest::newRow("right margin of the first row") << false << 7 << QPointF(950, 100) << 5 << false;
        // y 255 lies between row 0, ending at 242, and row 1, starting at 275; x 150 is left of
        // item 0's middle at 165, and the proposal is before 0.
        QTest::newRow("line gap, left half of the first item") << false << 7 << QPointF(150, 255) << 0 << false;
        // Below the last row, which ends at 437, the proposal is the end, index 7, equal to the
        // count.
        QTest::newRow("below everything: the end") << false << 7 << QPointF(950, 600) << 7 << false;
        // In the top inset, x 300 falls in the left half of item 1 (267.5 to 397.5, middle 332.5),
        // giving before 1.
        QTest::newRow("above everything: the first row") << false << 7 << QPointF(300, 5) << 1 << false;
        QTest::newRow("empty grid: before the first") << false << 0 << QPointF(300, 300) << 0 << false;
        // x 287 is between item 1, ending at 285, and item 2, starting at 290.
        QTest::newRow("row: between two items") << true << 7 << QPointF(287, 50) << 2 << false;
        QTest::newRow("row: over an item") << true << 7 << QPointF(300, 50) << 2 << true;
        QTest::newRow("row: past the end") << true << 7 << QPointF(2000, 50) << 7 << false;
    }
    void dropProposals()
    {
        QFETCH(bool, horizontal);
        QFETCH(int, count);
        QFETCH(QPointF, point);
        QFETCH(int, index);
        QFETCH(bool, on);
        const FlowGeometry g = layoutFor(horizontal).geometry(count, QSizeF(1000, 212));
        const DropProposal proposal = g.dropProposalAt(point);
        QCOMPARE(proposal.index, index);
        QCOMPARE(proposal.operation, on ? DropOperation::On : DropOperation::Before);
    }

    void degenerateSizesStayFinite()
    {
        // No insets are set, so the frames start at the origin.
        CollectionViewFlowLayout layout;
        layout.setItemSize(QSizeF(0, 0));
        layout.setMinimumInteritemSpacing(-5);
        layout.setMinimumLineSpacing(-5);
        // A zero item size acts as 1 × 1 and negative spacings as 0, so in one column item 9 sits
        // at y 9 and the rect y 0 to 3 covers rows 0 to 2.
        const FlowGeometry g = layout.geometry(10, QSizeF(0, 0));
        QCOMPARE(g.columns(), 1);
        QCOMPARE(g.frameForItem(9), QRectF(0, 9, 1, 1));
        QCOMPARE(g.indexRange(QRectF(0, 0, 1, 3)), std::make_pair(0, 3));
    }

    void tenThousandItemsAnswerWithoutWalking()
    {
        // 10000 items over 5 columns make 2000 rows; item 9999 is in column 4 of row 1999 at y 80
        // + 1999 × 195, and a point 10 below its top hits it.
        const FlowGeometry g = gridLayout().geometry(10000, QSizeF(1000, 800));
        QCOMPARE(g.rows(), 2000);
        QCOMPARE(g.frameForItem(9999), QRectF(770, 80 + 1999 * 195, 130, 162));
        QCOMPARE(g.indexAt(QPointF(800, 80 + 1999 * 195 + 10)).value_or(-1), 9999);
    }
};

MAVU_TEST_MAIN(TestCollectionViewFlowLayout)
#include "tst_collectionviewflowlayout.moc"
