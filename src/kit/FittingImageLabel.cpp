#include "kit/FittingImageLabel.h"

#include <QPainter>
#include <QPixmap>

QRect FittingImageLabel::pictureRect() const
{
    const QPixmap picture = pixmap();
    if (picture.isNull())
        return {};
    QSize size = picture.deviceIndependentSize().toSize();
    if (size.width() > width() || size.height() > height())
        size.scale(contentsRect().size(), Qt::KeepAspectRatio);
    QRect area(QPoint(0, 0), size);
    area.moveCenter(contentsRect().center());
    return area;
}

void FittingImageLabel::paintEvent(QPaintEvent*)
{
    const QPixmap picture = pixmap();
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(pictureRect(), picture);
}
