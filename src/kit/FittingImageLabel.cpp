/*
 * Draws the label's pixmap centred, scaled down only when it is larger than the label, at a set
 * opacity, and builds the pixmap from a deferred maker when the label is first shown.
 */
#include "kit/FittingImageLabel.h"

#include <QPainter>
#include <QPixmap>

#include <utility>

QRect FittingImageLabel::pictureRect() const
{
    const QPixmap picture = pixmap();
    if (picture.isNull())
        return {};
    QSize size = picture.deviceIndependentSize().toSize();
    // Either side too big scales both into the contents rectangle, keeping proportions; a smaller
    // picture keeps its own size.
    if (size.width() > width() || size.height() > height())
        size.scale(contentsRect().size(), Qt::KeepAspectRatio);
    QRect area(QPoint(0, 0), size);
    area.moveCenter(contentsRect().center());
    return area;
}

void FittingImageLabel::setAlphaValue(double alpha)
{
    if (alpha == m_alpha)
        return;
    m_alpha = alpha;
    update();
}

void FittingImageLabel::setPictureMaker(std::function<QPixmap()> maker)
{
    m_pictureMaker = std::move(maker);
    if (isVisible())
        makePicture();
}

void FittingImageLabel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    makePicture();
}

void FittingImageLabel::makePicture()
{
    if (m_pictureMaker)
        setPixmap(std::exchange(m_pictureMaker, nullptr)());
}

void FittingImageLabel::paintEvent(QPaintEvent*)
{
    const QPixmap picture = pixmap();
    // An alpha of zero or less skips painting entirely.
    if (picture.isNull() || m_alpha <= 0)
        return;
    QPainter painter(this);
    painter.setOpacity(m_alpha);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(pictureRect(), picture);
}
