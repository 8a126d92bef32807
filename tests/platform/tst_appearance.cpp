// A window's light or dark look reads well whatever the desktop's own palette is.
#include "platform/window/Appearance.h"
#include "TestMain.h"

#include <QApplication>
#include <QPalette>
#include <QtTest>

#include <algorithm>
#include <cmath>

using platform::Appearance;

class TestAppearance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs the desktop's palette kind with the window's look and the background the
    // window will use.
    void textContrastsWithTheBackground_data()
    {
        QTest::addColumn<bool>("darkDesktop");
        QTest::addColumn<int>("appearance");
        QTest::addColumn<QColor>("background");
        QTest::newRow("light window, light desktop") << false << int(Appearance::Light) << QColor(0xf4, 0xf4, 0xf6);
        QTest::newRow("light window, dark desktop") << true << int(Appearance::Light) << QColor(0xf4, 0xf4, 0xf6);
        QTest::newRow("dark window, light desktop") << false << int(Appearance::Dark) << QColor(0x1b, 0x1c, 0x2a);
        QTest::newRow("dark window, dark desktop") << true << int(Appearance::Dark) << QColor(0x1b, 0x1c, 0x2a);
    }

    void textContrastsWithTheBackground()
    {
        QFETCH(bool, darkDesktop);
        QFETCH(int, appearance);
        QFETCH(QColor, background);
        // The desktop palette is saved here and restored right after paletteFor, before any check
        // that could end the test early.
        const QPalette desktop = QApplication::palette();
        if (darkDesktop) {
            QPalette dark = desktop;
            // A dark desktop is simulated by making only the text roles near-white while the rest
            // of the palette stays.
            for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                dark.setColor(role, QColor(0xee, 0xee, 0xee));
            QApplication::setPalette(dark);
        }
        // The result must not take the desktop's text colours; it has to derive them from the
        // given background.
        const QPalette palette = platform::paletteFor(Appearance(appearance), background);
        QApplication::setPalette(desktop);

        QCOMPARE(palette.color(QPalette::Window), background);
        // Active and inactive windows alike: text far from the background, fields under it too.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
                const double text = palette.color(group, role).lightnessF();
                // Lightness runs from 0 to 1, so a gap above 0.5 puts text and background at
                // opposite ends, e.g. a background at 0.1 needs text above 0.6.
                QVERIFY2(qAbs(text - background.lightnessF()) > 0.5, qPrintable(QString::number(role)));
            }
            // Input fields draw Text on Base, so that pair must contrast as well.
            QVERIFY(qAbs(palette.color(group, QPalette::Text).lightnessF()
                         - palette.color(group, QPalette::Base).lightnessF()) > 0.5);
        }
    }

    // Selected text reads on its selection, 5:1 for the colour so that the style's lighter
    // gradient top still reaches 4.5:1; a highlight that reads already is kept.
    void selectionsRead_data()
    {
        // Each row gives a highlight, its text colour, and whether the highlight is expected to
        // survive unchanged.
        QTest::addColumn<QColor>("highlight");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<bool>("kept");
        QTest::newRow("Fusion's blue under white") << QColor(0x30, 0x8c, 0xc6) << QColor(Qt::white) << false;
        QTest::newRow("pale yellow under white") << QColor(0xf0, 0xe0, 0x80) << QColor(Qt::white) << false;
        QTest::newRow("dark grey under black") << QColor(0x50, 0x50, 0x50) << QColor(Qt::black) << false;
        QTest::newRow("deep blue under white") << QColor(0x1a, 0x4f, 0x9c) << QColor(Qt::white) << true;
    }
    void selectionsRead()
    {
        QFETCH(QColor, highlight);
        QFETCH(QColor, text);
        QFETCH(bool, kept);
        QPalette palette;
        palette.setColor(QPalette::Highlight, highlight);
        palette.setColor(QPalette::HighlightedText, text);
        // The check below measures against the original text colour, so only the Highlight colour
        // may be changed to reach the ratio.
        platform::makeSelectionReadable(palette);
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const QColor shown = palette.color(group, QPalette::Highlight);
            QVERIFY2(contrast(shown, text) >= 5.0, qPrintable(shown.name()));
            // A highlight that already reaches 5:1 is kept exactly; every other one is replaced.
            QCOMPARE(shown == highlight, kept);
        }
    }

private:
    // Contrast ratio from 1 (equal) to 21: each colour's luminance is a weighted sum of linearised
    // channels, and the ratio is (lighter + 0.05) / (darker + 0.05), e.g. white 1.0 against black
    // 0.0 gives 1.05 / 0.05 = 21.
    static double contrast(const QColor& a, const QColor& b)
    {
        auto luminance = [](const QColor& c) {
            // Channels at or below 0.03928 are linear; above it the gamma curve is undone with
            // exponent 2.4.
            auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const double x = luminance(a), y = luminance(b);
        return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
    }
};

MAVU_TEST_MAIN(TestAppearance)
#include "tst_appearance.moc"
