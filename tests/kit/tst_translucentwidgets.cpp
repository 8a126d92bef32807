// The window title, the category label and the preferences button are shown at an alpha value
// without an opacity effect: drawn over white, their ink is as light as the alpha value says,
// whatever text colour a theme gives them before or after.
#include "collection/CategoryLabelTextField.h"
#include "kit/TranslucentLabel.h"
#include "kit/TranslucentToolButton.h"
#include "platform/window/Animator.h"
#include "TestMain.h"

#include <QPixmap>
#include <QtTest>

#include <memory>

namespace {

// The darkest pixel of the widget drawn over white.
QColor darkestOverWhite(QWidget& widget)
{
    widget.resize(220, 60);
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QRgb darkest = qRgb(255, 255, 255);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < qGray(darkest))
                darkest = image.pixel(x, y);
    return QColor(darkest);
}

// As the collection window's theme colours its text.
void setTextColour(QWidget& widget, const QColor& colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget.setPalette(palette);
}

std::unique_ptr<QWidget> textWidget(const QString& kind)
{
    std::unique_ptr<QWidget> widget;
    if (kind == QLatin1String("label")) {
        auto* label = new TranslucentLabel(QStringLiteral("MMMM"));
        label->setAlignment(Qt::AlignCenter);
        widget.reset(label);
    } else {
        auto* field = new CategoryLabelTextField;
        field->setText(QStringLiteral("MMMM"));
        widget.reset(field);
    }
    QFont font = widget->font();
    font.setPointSize(28);
    font.setBold(true);
    widget->setFont(font);
    return widget;
}

bool near(int value, int expected) { return qAbs(value - expected) <= 12; }

} // namespace

class TestTranslucentWidgets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textTakesTheAlphaValue_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("window title") << QStringLiteral("label");
        QTest::newRow("category label") << QStringLiteral("field");
    }
    void textTakesTheAlphaValue()
    {
        QFETCH(QString, kind);
        const std::unique_ptr<QWidget> widget = textWidget(kind);
        setTextColour(*widget, Qt::black);
        QVERIFY(qGray(darkestOverWhite(*widget).rgb()) < 30);

        platform::setAlphaValue(widget.get(), 0.5);
        QCOMPARE(platform::alphaValue(widget.get()), 0.5);
        QVERIFY(!widget->graphicsEffect());
        QVERIFY(near(qGray(darkestOverWhite(*widget).rgb()), 128));

        // A theme's colour set afterwards, twice, shows at the same alpha value, once.
        for (int time = 0; time < 2; ++time) {
            setTextColour(*widget, Qt::blue);
            const QColor ink = darkestOverWhite(*widget);
            QVERIFY2(near(ink.red(), 128) && near(ink.green(), 128) && ink.blue() > 240,
                     qPrintable(ink.name()));
        }
        platform::setAlphaValue(widget.get(), 0.25);
        platform::setAlphaValue(widget.get(), 0.5);
        QVERIFY(near(darkestOverWhite(*widget).red(), 128));

        platform::setAlphaValue(widget.get(), 1.0);
        const QColor opaque = darkestOverWhite(*widget);
        QVERIFY2(opaque.red() < 30 && opaque.blue() > 240, qPrintable(opaque.name()));
    }

    void toolButtonTakesTheAlphaValue()
    {
        TranslucentToolButton button;
        button.setAutoRaise(true);
        QPixmap black(16, 16);
        black.fill(Qt::black);
        button.setIcon(QIcon(black));
        button.setIconSize(QSize(16, 16));
        QVERIFY(qGray(darkestOverWhite(button).rgb()) < 30);

        platform::setAlphaValue(&button, 0.25);
        QCOMPARE(platform::alphaValue(&button), 0.25);
        QVERIFY(!button.graphicsEffect());
        QVERIFY(near(qGray(darkestOverWhite(button).rgb()), 191));
    }
};

MAVU_TEST_MAIN(TestTranslucentWidgets)
#include "tst_translucentwidgets.moc"
