// The template image view, the theme swatch, the rating indicator and the counter badge, with
// pixel checks offscreen.
#include "kit/Constants.h"
#include "kit/SmallCells.h"
#include "kit/TemplateImageView.h"
#include "TestMain.h"

#include <QPainter>
#include <QStandardItemModel>
#include <QtTest>

using platform::Color;
using platform::Image;

namespace {

// A black square on transparency, 8 x 8 pixels.
Image square(bool isTemplate)
{
    // An 8 by 8 transparent bitmap with black pixels at x and y from 2 to 5, so (3,3) is inside
    // the square and (0,0) is outside it.
    QImage bitmap(8, 8, QImage::Format_ARGB32);
    bitmap.fill(Qt::transparent);
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x)
            bitmap.setPixelColor(x, y, Qt::black);
    return Image(bitmap).withTemplate(isTemplate);
}

QImage canvas(const QSize& size)
{
    // A premultiplied, fully transparent target, so an alpha of 0 after rendering means nothing
    // was drawn at that pixel.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

bool close(const QColor& a, const QColor& b, int tolerance = 2)
{
    // Each channel, alpha included, may differ by up to `tolerance`; the default of 2 absorbs
    // rounding from blending.
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance && qAbs(a.alpha() - b.alpha()) <= tolerance;
}

} // namespace

class TestCells : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void templateViewTints()
    {
        TemplateImageView view;
        view.setTemplateImage(square(true));
        // A template image is stored tinted and no longer flagged as a template; with no tint set,
        // the square comes out in Color::grayColor().
        QVERIFY(!view.image().isTemplate());
        QVERIFY(close(view.image().firstBitmap().pixelColor(3, 3), Color::grayColor().toQColor()));
        QCOMPARE(view.image().firstBitmap().pixelColor(0, 0).alpha(), 0);

        view.setTintColor(Color::redColor());
        // Setting a tint re-tints the stored template at once.
        QCOMPARE(view.image().firstBitmap().pixelColor(3, 3), QColor(Qt::red));

        // Drawn centred in the view.
        view.resize(20, 20);
        QImage shown = canvas(QSize(20, 20));
        view.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
        // The 8-pixel image is centred in 20 pixels at an offset of 6, so the square covers pixels
        // 8 to 11: (10,10) falls inside the red square, and (7,7) is the image's transparent pixel
        // 1.
        QCOMPARE(shown.pixelColor(10, 10), QColor(Qt::red));
        QCOMPARE(shown.pixelColor(7, 7).alpha(), 0);

        // A null template is only stored: the red image stays.
        const qint64 before = view.image().cacheKey();
        // The cache key shows that neither storing a null template nor updateImage() replaced the
        // red image.
        view.setTemplateImage(Image());
        QCOMPARE(view.image().cacheKey(), before);
        view.updateImage();
        QCOMPARE(view.image().cacheKey(), before);
    }

    void templateViewShowsAPlainImageUnchanged()
    {
        TemplateImageView view;
        view.setTintColor(Color::redColor());
        const Image plain = square(false);
        view.setTemplateImage(plain);
        // A non-template image is kept as the very same image (same cache key) and the tint is
        // ignored.
        QCOMPARE(view.image().cacheKey(), plain.cacheKey());
    }

    void tintSizesByPixels()
    {
        // 16 points with a 16- and a 32-pixel representation: the tinted copy is 32 points.
        QImage small(16, 16, QImage::Format_ARGB32), large(32, 32, QImage::Format_ARGB32);
        small.fill(Qt::black);
        large.fill(Qt::black);
        const Image image = Image(small).withRepresentation(platform::ImageRep{ large, {}, large.size(), {} })
                                .withTemplate(true);
        QCOMPARE(image.size(), QSizeF(16, 16));
        const Image tinted = TemplateImageView::imageWithTintColor(image, Color::blueColor());
        // The tint is applied to the largest representation, so the copy measures its 32 pixels
        // rather than the 16 points of the original.
        QCOMPARE(tinted.size(), QSizeF(32, 32));
        QVERIFY(!tinted.isTemplate());
        QCOMPARE(tinted.toQImage(QSize(32, 32)).pixelColor(16, 16), QColor(Qt::blue));
    }

    void themeSwatch_data()
    {
        // In each row, -100 stands for passing std::nullopt instead of a tag.
        QTest::addColumn<int>("tag"); // -100: no control
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<Color>("fill");
        const Color white = Color::white(0.9, 1.0);
        QTest::newRow("tag 3") << 3 << false << ThemeColors().at(3);
        // Pressing blends the fill 0.4 of the way towards white 0.9.
        QTest::newRow("tag 3 pressed") << 3 << true << ThemeColors().at(3).blended(0.4, white);
        // Tags outside 0 to 6, such as 7 and -1, are drawn grey.
        QTest::newRow("tag 7 is grey") << 7 << false << Color::grayColor();
        QTest::newRow("tag -1 is grey") << -1 << false << Color::grayColor();
        QTest::newRow("no control: tag 0") << -100 << false << ThemeColors().at(0);
    }
    void themeSwatch()
    {
        QFETCH(int, tag);
        QFETCH(bool, pressed);
        QFETCH(Color, fill);
        QImage image = canvas(QSize(30, 20));
        QPainter p(&image);
        ThemeColorButtonCell().drawBezelWithFrame(p, QRectF(0, 0, 30, 20),
                                                  tag == -100 ? std::nullopt : std::optional<int>(tag), pressed);
        p.end();
        // (15,10) is the centre of the 30 by 20 swatch, where only the fill is drawn.
        QVERIFY(close(image.pixelColor(15, 10), fill.toQColor()));
        QCOMPARE(image.pixelColor(0, 10).alpha(), 0); // inset by 2, stroked 1 wide on x = 2
        // The edge is the colour blended 0.4 towards white 0.9.
        const Color base = (tag >= 0 && tag <= 6) ? ThemeColors().at(tag) : (tag == -100 ? ThemeColors().at(0) : Color::grayColor());
        const QColor edge = base.blended(0.4, Color::white(0.9, 1.0)).toQColor();
        const QColor outerHalf = image.pixelColor(1, 10); // half covered by the edge alone
        // Pixel x = 1 is about half covered by the edge, so its alpha must be within 4 of 128.
        QVERIFY(qAbs(outerHalf.alpha() - 128) < 4);
        QVERIFY(close(QColor(outerHalf.red(), outerHalf.green(), outerHalf.blue()), edge, 3));
        if (tag == 3 && !pressed)
            QVERIFY(outerHalf.lightness() > image.pixelColor(15, 10).lightness()); // a lighter edge
    }

    void themeButtonDrawsItsTag()
    {
        ThemeColorButton button(4);
        button.resize(30, 20);
        QImage image = canvas(QSize(30, 20));
        button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        QVERIFY(close(image.pixelColor(15, 10), ThemeColors().at(4).toQColor()));
    }

    void ratingLooksTheSameWhenSelected()
    {
        AppRatingIndicatorCell cell;
        cell.setHighlighted(true);
        // Highlighting is refused, so a rating cell never reports itself as highlighted.
        QVERIFY(!cell.isHighlighted());
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), 3);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 70, 14);
        option.palette.setColor(QPalette::Text, Qt::black);
        option.palette.setColor(QPalette::HighlightedText, Qt::white);
        option.palette.setColor(QPalette::Highlight, Qt::blue);

        auto paint = [&](bool selected) {
            QImage image = canvas(QSize(70, 14));
            QPainter p(&image);
            QStyleOptionViewItem o = option;
            o.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
            cell.paint(&p, o, model.index(0, 0));
            return image;
        };
        const QImage plain = paint(false);
        // Painting the cell selected gives the same pixels as painting it plain.
        QCOMPARE(paint(true), plain);
        // Three stars of five, each 14 points wide.
        for (int star = 0; star < 5; ++star)
            QCOMPARE(plain.pixelColor(star * 14 + 7, 7).alpha() > 0, star < 3);
    }

    void counterBadge()
    {
        // Bounds of 40 by 20 give a text rectangle inset 3 points on each side and 4 points at the
        // top and bottom.
        QCOMPARE(CounterTextFieldCell::drawingRectForBounds(QRectF(0, 0, 40, 20)), QRectF(3, 4, 34, 12));
        QImage image = canvas(QSize(40, 20));
        QPainter p(&image);
        CounterTextFieldCell().drawInteriorWithFrame(p, QRectF(0, 0, 40, 20), QStringLiteral("<b>12</b>"), QFont(),
                                                    Qt::white);
        p.end();
        // The badge fill shows at (20,1), above the text rectangle, as black at alpha 77.
        QVERIFY(close(image.pixelColor(20, 1), QColor(0, 0, 0, 77)));  // the badge
        QVERIFY(image.pixelColor(0, 0).alpha() < 77);                  // its rounded corner
        bool text = false;                                              // white text inside
        for (int y = 4; y < 16 && !text; ++y)
            for (int x = 3; x < 37 && !text; ++x)
                text = image.pixelColor(x, y).lightness() > 128;
        QVERIFY(text);
        // Row y = 2 lies above the text rectangle, so every pixel along it must stay dark.
        for (int x = 0; x < 40; ++x) // nothing drawn outside the text rectangle but the badge
            QVERIFY(image.pixelColor(x, 2).lightness() < 10);
    }

    void counterFieldShowsPlainText()
    {
        CounterTextField field;
        field.setText(QStringLiteral("<i>7</i>"));
        // The field keeps its text exactly as set, markup included.
        QCOMPARE(field.text(), QStringLiteral("<i>7</i>"));
        // The size hint must be wider than the advance of "7" plus 6.
        QVERIFY(field.sizeHint().width() > field.fontMetrics().horizontalAdvance(QStringLiteral("7")) + 6);
    }
};

MAVU_TEST_MAIN(TestCells)
#include "tst_cells.moc"
