// The tag colour control sizes itself to its spots and places them in one row.
#include "TestMain.h"
#include "inspectors/TagColorButton.h"
#include "inspectors/TagColorControlView.h"

#include <QtTest>

// take is invokable by name, which is how the control reaches it through setTarget; it records the
// tag of a TagColorButton sender and ignores any other sender.
class SpotReceiver : public QObject {
    Q_OBJECT
public:
    QList<int> tags;
    Q_INVOKABLE void take(QObject* sender)
    {
        if (auto* spot = qobject_cast<TagColorButton*>(sender))
            tags << spot->tag();
    }
};

class TestTagColorControl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void geometry_data()
    {
        // Defaults trace: each spot steps radius plus spacing, 20 + 5 = 25, from the initial
        // spacing 20, so the eighth spot sits at x 195; width is 195 + 20 + 20 = 235, height is 20
        // + 2 × 5 = 30, and y is the padding, 5.
        QTest::addColumn<QList<double>>("sizes"); // radius, spacing, initial spacing, padding
        QTest::addColumn<bool>("clearHidden");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<int>>("xs");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("firstTag");
        QTest::newRow("defaults") << QList<double>{20, 5, 20, 5} << false << QSize(235, 30)
                                  << QList<int>{20, 45, 70, 95, 120, 145, 170, 195} << 5 << 0;
        // Touch bar: the step is 25 + 8 = 33 from x 10, so the last spot is at 241; width is 241 +
        // 25 + 10 = 276 and height is 25 + 2 × 2 = 29.
        QTest::newRow("touch bar") << QList<double>{25, 8, 10, 2} << false << QSize(276, 29)
                                   << QList<int>{10, 43, 76, 109, 142, 175, 208, 241} << 2 << 0;
        // Without the clear spot, seven spots remain, with tags starting at 1, yet the size stays
        // 235 by 30.
        QTest::newRow("no clear spot") << QList<double>{20, 5, 20, 5} << true << QSize(235, 30)
                                       << QList<int>{20, 45, 70, 95, 120, 145, 170} << 5 << 1;
    }

    void geometry()
    {
        QFETCH(QList<double>, sizes);
        QFETCH(bool, clearHidden);
        QFETCH(QSize, size);
        QFETCH(QList<int>, xs);
        QFETCH(int, y);
        QFETCH(int, firstTag);
        // A control made at (3,4) starts at the default 235 by 30 before any sizes are changed.
        TagColorControlView control(nullptr, QPoint(3, 4));
        QCOMPARE(control.geometry(), QRect(QPoint(3, 4), QSize(235, 30)));
        control.spotRadius = sizes[0];
        control.spotSpacing = sizes[1];
        control.spotInitialSpacing = sizes[2];
        control.padding = sizes[3];
        control.clearButtonHidden = clearHidden;
        // layout recomputes the size from the fields set above and keeps the position.
        control.layout();
        QCOMPARE(control.size(), size);
        QCOMPARE(control.pos(), QPoint(3, 4));
        control.makeColorButtons();
        // The spot count below equals the data row's count, so the second call adds no spots.
        control.makeColorButtons(); // made once
        const QList<TagColorButton*> spots = control.buttons();
        QCOMPARE(spots.size(), xs.size());
        for (int i = 0; i < spots.size(); ++i) {
            // Each spot is a square whose side is spotRadius, not twice it.
            QCOMPARE(spots[i]->geometry(), QRect(xs[i], y, int(sizes[0]), int(sizes[0])));
            QCOMPARE(spots[i]->tag(), firstTag + i);
        }
        // spotRect insets 2 on every side, so a 20 by 20 rect becomes 16 by 16 at (2,2).
        QCOMPARE(TagColorButton::spotRect(QRectF(0, 0, 20, 20)), QRectF(2, 2, 16, 16));
    }

    void theClearSpotHasALightRing()
    {
        TagColorButton clear;
        clear.setTag(0);
        clear.resize(60, 60);
        QImage drawn(60, 60, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::black);
        // Only DrawChildren is passed, so no background is painted and the black fill stays
        // wherever the spot draws nothing.
        clear.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren); // no background
        // Just above the circle (inset 2) only the ring's outer half is drawn: light, on black.
        QVERIFY(qGray(drawn.pixel(30, 1)) > 5);
        QCOMPARE(drawn.pixel(30, 0), QColor(Qt::black).rgb());
    }

    void aClickQueuesTheActionWithTheSpot()
    {
        SpotReceiver receiver;
        TagColorControlView control;
        control.makeColorButtons();
        // Without a target, this click records nothing; the final list holds one entry, not two.
        control.buttons().at(3)->click(); // no target: nothing
        control.setTarget(&receiver, QStringLiteral("take"));
        control.buttons().at(3)->click();
        QVERIFY(receiver.tags.isEmpty()); // queued: a later pass delivers it
        // Delivering the posted events runs the queued call, which hands the spot's tag, 3, to
        // take.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(receiver.tags, QList<int>{3});
    }
};

MAVU_TEST_MAIN(TestTagColorControl)
#include "tst_tagcolorcontrol.moc"
