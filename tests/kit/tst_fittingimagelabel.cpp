// The picture of a fitting image label: given as a maker, it is drawn when the label is first
// shown, once, and a label that stays hidden never draws it.
#include "kit/FittingImageLabel.h"
#include "TestMain.h"

#include <QPixmap>
#include <QtTest>

class TestFittingImageLabel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pictureIsDrawnWhenFirstShown()
    {
        QWidget window;
        auto* label = new FittingImageLabel(&window);
        label->hide();
        window.show();
        int made = 0;
        const auto maker = [&made] {
            ++made;
            QPixmap picture(24, 24);
            picture.fill(Qt::black);
            return picture;
        };
        label->setPictureMaker(maker);
        QCoreApplication::processEvents();
        QCOMPARE(made, 0);
        QVERIFY(label->pixmap().isNull());

        label->show();
        QCOMPARE(made, 1);
        QCOMPARE(label->pixmap().size(), QSize(24, 24));
        label->hide();
        label->show();
        QCOMPARE(made, 1);

        // A new picture for a shown label (a new theme) is drawn at once.
        label->setPictureMaker(maker);
        QCOMPARE(made, 2);
    }
};

MAVU_TEST_MAIN(TestFittingImageLabel)
#include "tst_fittingimagelabel.moc"
