// The grid's item sizes per icon-size step and its insets and spacings in normal and dock mode.
#include "collection/GridLayout.h"
#include "TestMain.h"

#include <QtTest>

using platform::CollectionViewFlowLayout;
using platform::EdgeInsets;

class TestGridLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs the dock flag, icon-size step and full-screen flag given to configure with
    // the insets, spacings and scroll direction the layout must end up with. In the normal rows
    // every value shrinks as the step grows: step 0 to step 3 takes the top inset from 90 to 75
    // and the inter-item spacing from 50 to 20. The two dock rows differ only in the top inset, 18
    // against 5.
    void flowLayout_data()
    {
        QTest::addColumn<bool>("dock");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("fullscreen");
        QTest::addColumn<QList<qreal>>("inset"); // top, left, bottom, right
        QTest::addColumn<qreal>("interitem");
        QTest::addColumn<qreal>("line");
        QTest::addColumn<bool>("horizontal");
        QTest::newRow("normal 0") << false << 0 << false << QList<qreal>{90, 110, 30, 110} << 50.0 << 55.0 << false;
        QTest::newRow("normal 1") << false << 1 << false << QList<qreal>{85, 105, 30, 105} << 40.0 << 44.0 << false;
        QTest::newRow("normal 2") << false << 2 << false << QList<qreal>{80, 100, 30, 100} << 30.0 << 33.0 << false;
        QTest::newRow("normal 3") << false << 3 << true << QList<qreal>{75, 95, 30, 95} << 20.0 << 22.0 << false;
        QTest::newRow("dock free window") << true << 1 << false << QList<qreal>{18, 20, 2, 20} << 0.0 << 5.0 << true;
        QTest::newRow("dock docked or full screen") << true << 3 << true << QList<qreal>{5, 20, 2, 20} << 0.0 << 5.0 << true;
    }
    void flowLayout()
    {
        QFETCH(bool, dock);
        QFETCH(int, step);
        QFETCH(bool, fullscreen);
        QFETCH(QList<qreal>, inset);
        QFETCH(qreal, interitem);
        QFETCH(qreal, line);
        QFETCH(bool, horizontal);
        // The item size is set before configure so the last check can show that configure leaves
        // it unchanged.
        CollectionViewFlowLayout layout;
        layout.setItemSize({7, 9});
        gridlayout::configure(layout, dock, step, fullscreen);
        QCOMPARE(layout.sectionInset(), (EdgeInsets{inset[0], inset[1], inset[2], inset[3]}));
        // qFuzzyCompare cannot match a value against 0, so 1 is added to both sides; this lets the
        // zero inter-item spacing of the dock rows compare.
        QVERIFY(qFuzzyCompare(layout.minimumInteritemSpacing() + 1, interitem + 1));
        QVERIFY(qFuzzyCompare(layout.minimumLineSpacing() + 1, line + 1));
        QCOMPARE(layout.scrollDirection() == CollectionViewFlowLayout::ScrollDirection::Horizontal, horizontal);
        QCOMPARE(layout.itemSize(), QSizeF(7, 9));
    }

    // A missing stored value gives step 2 in normal mode and step 0 in dock mode. A value that is
    // not an integer or lies out of range ("1" as text, 4, -1) gives step 2 even in dock mode. A
    // qint64 of 3 counts as an integer. A missing names setting sizes like true (110x140), and
    // false makes the item square (102x102 at step 1).
    void iconSize_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("dock");
        QTest::addColumn<QVariant>("showNames"); // invalid: missing
        QTest::addColumn<int>("step");
        QTest::addColumn<QSizeF>("item");
        QTest::addColumn<double>("font");
        QTest::newRow("step 1 with names") << QVariant(1) << false << QVariant(true) << 1 << QSizeF(110, 140) << 10.0;
        QTest::newRow("step 1 names missing") << QVariant(1) << false << QVariant() << 1 << QSizeF(110, 140) << 10.0;
        QTest::newRow("step 1 without names") << QVariant(1) << false << QVariant(false) << 1 << QSizeF(102, 102) << 10.0;
        QTest::newRow("step 3") << QVariant(qint64(3)) << false << QVariant() << 3 << QSizeF(150, 170) << 11.0;
        QTest::newRow("missing, normal") << QVariant() << false << QVariant(false) << 2 << QSizeF(130, 162) << 11.0;
        QTest::newRow("missing, dock") << QVariant() << true << QVariant(false) << 0 << QSizeF(82, 82) << 10.0;
        QTest::newRow("not an integer") << QVariant(QStringLiteral("1")) << false << QVariant(false) << 2 << QSizeF(130, 162) << 11.0;
        QTest::newRow("too large") << QVariant(4) << true << QVariant(false) << 2 << QSizeF(130, 162) << 11.0;
        QTest::newRow("negative") << QVariant(-1) << false << QVariant(false) << 2 << QSizeF(130, 162) << 11.0;
    }
    void iconSize()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, dock);
        QFETCH(QVariant, showNames);
        QFETCH(int, step);
        QFETCH(QSizeF, item);
        QFETCH(double, font);
        // An invalid QVariant becomes nullopt, not false, so iconSizeFor sees the setting as
        // absent.
        const auto names = showNames.isValid() ? std::optional<bool>(showNames.toBool()) : std::nullopt;
        // storedStep first turns the stored value into a valid step, and iconSizeFor then maps
        // that step to the item and font sizes.
        const auto size = gridlayout::iconSizeFor(gridlayout::storedStep(stored, dock), names);
        QCOMPARE(size.step, step);
        QCOMPARE(size.itemSize, item);
        QCOMPARE(size.fontSize, font);
    }
};

MAVU_TEST_MAIN(TestGridLayout)
#include "tst_gridlayout.moc"
