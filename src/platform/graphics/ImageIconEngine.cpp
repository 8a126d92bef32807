/*
 * Adapts an Image to Qt's icon engine. A widget asks for a pixmap of some size. The engine fits
 * the image's proportions into that size, rasterises it once per pixel size and keeps the result.
 * Paint centres that pixmap in the target rect at the device's pixel ratio.
 */
#include "platform/graphics/ImageIconEngine.h"

#include "platform/graphics/Image.h"

#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace platform {

namespace {

class ImageIconEngine : public QIconEngine {
public:
    explicit ImageIconEngine(const Image& image) : m_image(image) {}

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // The image's proportions, fitted into the size asked for.
        const QSizeF natural = m_image.size();
        if (natural.isEmpty() || size.isEmpty())
            return size;
        // A 32x16-point image asked for 24x24 gives 24x12; the 1x1 floor keeps a very thin image
        // from rounding to an empty size.
        return natural.scaled(QSizeF(size), Qt::KeepAspectRatio).toSize().expandedTo(QSize(1, 1));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize pixels = actualSize(size, mode, state);
        if (pixels.isEmpty())
            return {};
        // The width fills the high 32 bits and the height the low ones, so 24x12 and 12x24 get
        // separate entries.
        QPixmap& drawn = m_drawn[(quint64(quint32(pixels.width())) << 32) | quint32(pixels.height())];
        if (drawn.isNull())
            drawn = QPixmap::fromImage(m_image.toQImage(pixels));
        // Only the normal look is cached; other modes are derived again from it on each call.
        if (mode == QIcon::Normal || drawn.isNull())
            return drawn;
        // Disabled, active and selected looks come from the platform's own icon helper.
        return QIcon(drawn).pixmap(pixels, mode, state);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // At ratio 2, a 16x16 rect asks for 32x32 pixels; setting the ratio makes the pixmap draw
        // back at 16x16.
        QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
        if (drawn.isNull())
            return;
        drawn.setDevicePixelRatio(ratio);
        const QSizeF shown = QSizeF(drawn.size()) / ratio;
        const QPointF at(rect.x() + (rect.width() - shown.width()) / 2, rect.y() + (rect.height() - shown.height()) / 2);
        painter->drawPixmap(at, drawn);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        const QSize points = m_image.size().toSize();
        return {points, points * 2};
    }

    bool isNull() override { return m_image.isNull(); }
    QString key() const override { return QStringLiteral("MavuImage"); }
    // The clone shares the image but starts with an empty cache.
    QIconEngine* clone() const override { return new ImageIconEngine(m_image); }

private:
    Image m_image;
    QHash<quint64, QPixmap> m_drawn; // by pixel size, width above height
};

} // namespace

QIconEngine* makeImageIconEngine(const Image& image)
{
    return new ImageIconEngine(image);
}

} // namespace platform
