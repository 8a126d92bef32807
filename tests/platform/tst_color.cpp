// Colour arithmetic: HSB components, colours from HSB, blending.
#include "platform/graphics/Color.h"
#include "TestMain.h"

#include <QtTest>

using namespace platform;

Q_DECLARE_METATYPE(platform::Color)

class TestColor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hsbComponents_data()
    {
        QTest::addColumn<Color>("color");
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("saturation");
        QTest::addColumn<double>("brightness");
        // Every component, hue included, is expected in 0 to 1, so green is 1/3 and blue 2/3 of
        // the circle.
        QTest::newRow("red") << Color::redColor() << 0.0 << 1.0 << 1.0;
        QTest::newRow("green") << Color::greenColor() << 1.0 / 3 << 1.0 << 1.0;
        QTest::newRow("blue") << Color::blueColor() << 2.0 / 3 << 1.0 << 1.0;
        QTest::newRow("orange") << Color::orangeColor() << 1.0 / 12 << 1.0 << 1.0;
        // A brightness of 0.5 means purple's strongest channels, red and blue, are 0.5.
        QTest::newRow("purple") << Color::purpleColor() << 5.0 / 6 << 1.0 << 0.5;
        QTest::newRow("grey") << Color::grayColor() << 0.0 << 0.0 << 0.5;
        // Black has no hue or saturation of its own; both are expected to be 0.
        QTest::newRow("black") << Color::blackColor() << 0.0 << 0.0 << 0.0;
        // The largest channel, 0.4, is the brightness; (0.4 − 0.1) / 0.4 = 0.75 is the saturation;
        // equal green and blue put the hue at cyan, 0.5.
        QTest::newRow("dim teal") << Color::rgb(0.1, 0.4, 0.4) << 0.5 << 0.75 << 0.4;
    }
    void hsbComponents()
    {
        QFETCH(Color, color);
        QFETCH(double, hue);
        QFETCH(double, saturation);
        QFETCH(double, brightness);
        const Color::HSB hsb = color.hsb();
        // A tolerance rather than exact equality, since thirds and twelfths are not exact in
        // binary.
        QVERIFY(qAbs(hsb.hue - hue) < 1e-9);
        QVERIFY(qAbs(hsb.saturation - saturation) < 1e-9);
        QVERIFY(qAbs(hsb.brightness - brightness) < 1e-9);
        QCOMPARE(hsb.alpha, color.alpha);
        QCOMPARE(color.brightnessComponent(), hsb.brightness);

        // And back again.
        const Color back = Color::fromHSB(hue, saturation, brightness, color.alpha);
        QVERIFY(qAbs(back.red - color.red) < 1e-9);
        QVERIFY(qAbs(back.green - color.green) < 1e-9);
        QVERIFY(qAbs(back.blue - color.blue) < 1e-9);
    }

    void fromHSBClampsOutOfRangeComponents()
    {
        // A brightness of 1.2 is limited to 1, and a hue of 1.0 gives the same red as 0.
        QCOMPARE(Color::fromHSB(0, 1, 1.2), Color::redColor());
        QCOMPARE(Color::fromHSB(1.0, 1, 1), Color::redColor());
        // A saturation of −1 becomes 0, leaving a grey of brightness 0.5 that keeps the given
        // alpha.
        QCOMPARE(Color::fromHSB(0.5, -1, 0.5, 0.25), Color::white(0.5, 0.25));
        QCOMPARE(Color::fromHSB(0.3, 1, -0.5), Color::blackColor());
    }

    void blendingMixesEveryComponent()
    {
        // Each component moves a quarter of the way from black to the clear white: 0 + 0.25 × 1 =
        // 0.25 for red, green and blue, and 1 − 0.25 × 1 = 0.75 for alpha.
        const Color mixed = Color::blackColor().blended(0.25, Color::white(1, 0));
        QCOMPARE(mixed, Color::rgb(0.25, 0.25, 0.25, 0.75));
        QCOMPARE(Color::redColor().blended(0, Color::blueColor()), Color::redColor());
        // A fraction of 2 gives exactly the other colour: fractions above 1 act as 1.
        QCOMPARE(Color::redColor().blended(2, Color::blueColor()), Color::blueColor());
    }
};

MAVU_TEST_MAIN(TestColor)
#include "tst_color.moc"
