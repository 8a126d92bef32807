// A window's light or dark look reads well whatever the desktop's own palette is.
#include "platform/window/Appearance.h"
#include "TestMain.h"

#include <QApplication>
#include <QPalette>
#include <QtTest>

using platform::Appearance;

class TestAppearance : public QObject {
    Q_OBJECT
private Q_SLOTS:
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
        const QPalette desktop = QApplication::palette();
        if (darkDesktop) {
            QPalette dark = desktop;
            for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                dark.setColor(role, QColor(0xee, 0xee, 0xee));
            QApplication::setPalette(dark);
        }
        const QPalette palette = platform::paletteFor(Appearance(appearance), background);
        QApplication::setPalette(desktop);

        QCOMPARE(palette.color(QPalette::Window), background);
        // Active and inactive windows alike: text far from the background, fields under it too.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
                const double text = palette.color(group, role).lightnessF();
                QVERIFY2(qAbs(text - background.lightnessF()) > 0.5, qPrintable(QString::number(role)));
            }
            QVERIFY(qAbs(palette.color(group, QPalette::Text).lightnessF()
                         - palette.color(group, QPalette::Base).lightnessF()) > 0.5);
        }
    }
};

MAVU_TEST_MAIN(TestAppearance)
#include "tst_appearance.moc"
