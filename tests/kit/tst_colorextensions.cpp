// Colours from and to hexadecimal text, lighter and darker variants.
#include "kit/ColorExtensions.h"
#include "TestMain.h"

#include <QtTest>

using platform::Color;

namespace {
// Turns a 0..1 channel into 0..255 with lround, so halves round away from zero. For example, 0.5 *
// 255 = 127.5 gives 128, the 80 in the hex rows.
int byte(double c) { return int(std::lround(c * 255)); }
} // namespace

class TestColorExtensions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Whitespace around the text and every '#' are dropped, and only 6 or 8 remaining characters
    // are accepted. Non-hex characters do not reject the text.
    void readsHex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QList<int>>("rgba");
        const QList<int> orange{ 255, 128, 0, 255 };
        QTest::newRow("six digits") << "FF8000" << true << orange;
        QTest::newRow("with #") << "#FF8000" << true << orange;
        QTest::newRow("every # removed") << "##FF8000" << true << orange;
        QTest::newRow("lower case") << "ff8000" << true << orange;
        QTest::newRow("surrounding blanks") << " \t#FF8000\n" << true << orange;
        QTest::newRow("eight digits") << "FF800080" << true << QList<int>{ 255, 128, 0, 128 };
        QTest::newRow("too short") << "F80" << false << QList<int>{};
        QTest::newRow("seven") << "FF80001" << false << QList<int>{};
        QTest::newRow("empty") << "" << false << QList<int>{};
        QTest::newRow("no hex digit") << "zzzzzz" << true << QList<int>{ 0, 0, 0, 255 };
        // Reading stops at the first non-hex character and the value fills from the low end: FF80
        // gives blue 0x80, green 0xFF, red 0.
        QTest::newRow("leading digits only") << "FF80zz" << true << QList<int>{ 0, 255, 128, 255 };
    }
    void readsHex()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QList<int>, rgba);
        const std::optional<Color> c = kit::colorWithHex(text);
        QCOMPARE(c.has_value(), valid);
        // Rows that are invalid carry an empty list; returning here avoids dereferencing an empty
        // optional.
        if (!c)
            return;
        QCOMPARE((QList<int>{ byte(c->red), byte(c->green), byte(c->blue), byte(c->alpha) }), rgba);
    }

    // The output is uppercase RRGGBBAA. Channels are clamped to 0..1 before rounding, and NaN
    // prints as 00. For example, blue 0.25 gives 63.75, rounded to 64, printed as 40.
    void printsHex_data()
    {
        QTest::addColumn<Color>("color");
        QTest::addColumn<QString>("hex");
        QTest::newRow("red") << Color::rgb(1, 0, 0, 1) << "FF0000FF";
        QTest::newRow("halves round up") << Color::rgb(0.5, 0.5, 0.5, 0.5) << "80808080";
        QTest::newRow("out of range clamped") << Color::rgb(2, -1, 0.25, 7) << "FF0040FF";
        QTest::newRow("not a number") << Color::rgb(std::nan(""), 0, 0, 1) << "000000FF";
    }
    void printsHex()
    {
        QFETCH(Color, color);
        QFETCH(QString, hex);
        QCOMPARE(kit::toHex(color), hex);
    }

    void hexRoundTrip()
    {
        // Input digits survive the round trip, with lower case coming back as upper case.
        QCOMPARE(kit::toHex(*kit::colorWithHex(QStringLiteral("#12ab56CD"))), QStringLiteral("12AB56CD"));
    }

    // Lighter moves brightness toward 1 by fraction of the remaining gap, and darker toward 0 by
    // fraction of the current value. For example, 0.5 gives 0.5 + 0.5 * 0.2 = 0.6 and 0.5 - 0.5 *
    // 0.2 = 0.4. Results are clamped, so 0.9 with 1.5 gives 1.05, clamped to 1, and -0.45, clamped
    // to 0.
    void lighterAndDarker_data()
    {
        QTest::addColumn<double>("brightness");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<double>("lighter");
        QTest::addColumn<double>("darker");
        QTest::newRow("0.5 by 0.2") << 0.5 << 0.2 << 0.6 << 0.4;
        QTest::newRow("clamped at 1 and 0") << 0.9 << 1.5 << 1.0 << 0.0;
        QTest::newRow("negative fraction") << 0.5 << -3.0 << 0.0 << 1.0;
    }
    void lighterAndDarker()
    {
        QFETCH(double, brightness);
        QFETCH(double, fraction);
        QFETCH(double, lighter);
        QFETCH(double, darker);
        const Color base = Color::fromHSB(0.6, 0.5, brightness, 0.7);
        for (const auto& [result, expected] : { std::pair{ kit::lighterBy(base, fraction), lighter },
                                                std::pair{ kit::darkerBy(base, fraction), darker } }) {
            const Color::HSB hsb = result.hsb();
            QVERIFY2(qAbs(hsb.brightness - expected) < 1e-9, qPrintable(QString::number(hsb.brightness)));
            // Both variants keep alpha unchanged.
            QCOMPARE(hsb.alpha, 0.7);
            if (expected > 0) { // black has no hue
                QVERIFY(qAbs(hsb.hue - 0.6) < 1e-9);
                QVERIFY(qAbs(hsb.saturation - 0.5) < 1e-9);
            }
        }
    }
};

MAVU_TEST_MAIN(TestColorExtensions)
#include "tst_colorextensions.moc"
