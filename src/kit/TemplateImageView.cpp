/*
 * Shows a template image tinted in an optional colour. The setters store the tint or template and
 * recompute the shown image through updateImage. setImage stores it and repaints. paintEvent draws
 * it centred, shrunk only when larger than the view.
 */
#include "kit/TemplateImageView.h"

#include "kit/ImageExtensions.h"

#include <QPainter>
#include <algorithm>

TemplateImageView::TemplateImageView(QWidget* parent)
    : QWidget(parent)
{
}

void TemplateImageView::setTintColor(const std::optional<platform::Color>& color)
{
    m_tintColor = color;
    updateImage();
}

void TemplateImageView::setTemplateImage(const platform::Image& image)
{
    m_template = image;
    updateImage();
}

void TemplateImageView::updateImage()
{
    // A null template leaves the image currently shown in place.
    if (m_template.isNull())
        return;
    // This uses the kit function, not the static one of this class, so the shown image keeps the
    // template's size.
    setImage(kit::imageWithTintColor(m_template, m_tintColor.value_or(platform::Color::grayColor())));
}

void TemplateImageView::setImage(const platform::Image& image)
{
    m_image = image;
    update();
}

platform::Image TemplateImageView::imageWithTintColor(const platform::Image& image, const platform::Color& color)
{
    if (!image.isTemplate())
        return image;
    // The largest pixel size is taken as points: a 32x32 representation of a 16x16 image gives a
    // 32x32 copy.
    return image.tinted(color).withSize(QSizeF(image.largestPixelSize()));
}

QSize TemplateImageView::sizeHint() const
{
    // 16x16 while nothing is shown.
    return m_image.isNull() ? QSize(16, 16) : m_image.size().toSize();
}

void TemplateImageView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    QSizeF size = m_image.size();
    // Scaled only when it is larger than the view, so a small image is never enlarged.
    if (size.width() > width() || size.height() > height())
        size = kit::scaledRectFor(m_image, QSizeF(this->size())).size();
    const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    m_image.draw(p, target);
}
