/*
 * Implements the move pad, a widget that follows the pointer, paints its picture anchored at its
 * lower-left corner and drags its window on a press. A press calls mouseDownAt, which creates a
 * fresh platform WindowDrag and begins it. Moves feed the drag the pointer while it is dragging,
 * and keep the pad centred under the pointer. Release ends the drag.
 */
#include "browser/WebBrowserPadView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

WebBrowserPadView::WebBrowserPadView(QWidget* parent) : QWidget(parent)
{
    // Tracking delivers move events with no button held, so the pad keeps following the pointer.
    setMouseTracking(true);
    setCursor(Qt::SizeAllCursor);
}

WebBrowserPadView::~WebBrowserPadView() = default;

void WebBrowserPadView::setImage(const QImage& image)
{
    m_image = image;
    update();
}

QImage WebBrowserPadView::movePadImage()
{
    // A dark disc with four arrows: drawn at twice the size for sharp screens.
    constexpr qreal scale = 2;
    // 50×50 logical points become a 100×100 pixel image; the device pixel ratio makes painters
    // treat it as 50×50.
    QImage image(QSize(padSize, padSize) * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
    painter.setBrush(QColor(30, 30, 30, 170));
    // Inset by 2 so the 1.5-wide border is not clipped at the image edge.
    painter.drawEllipse(QRectF(2, 2, padSize - 4, padSize - 4));
    const QPointF centre(padSize / 2.0, padSize / 2.0);
    painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(centre - QPointF(13, 0), centre + QPointF(13, 0));
    painter.drawLine(centre - QPointF(0, 13), centre + QPointF(0, 13));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // One arrow head pointing right, tip at 17 and base at 11, is rotated by 0, 90, 180 and 270
    // degrees about the centre. This caps each end of the cross lines, which reach 13 from the
    // centre.
    for (int quarter = 0; quarter < 4; ++quarter) {
        painter.save();
        painter.translate(centre);
        painter.rotate(90 * quarter);
        QPainterPath head;
        head.moveTo(17, 0);
        head.lineTo(11, -5);
        head.lineTo(11, 5);
        head.closeSubpath();
        painter.drawPath(head);
        painter.restore();
    }
    return image;
}

bool WebBrowserPadView::mouseDownAt(const QPointF& globalPos)
{
    // A hidden pad, or one that is its own window, starts no drag, and the press then goes on to
    // QWidget.
    if (isHidden() || !window() || window() == this)
        return false;
    // Each press replaces the previous drag object.
    m_drag = std::make_unique<platform::WindowDrag>(window());
    return m_drag->begin(globalPos.toPoint());
}

void WebBrowserPadView::followPointer(const QPointF& globalPos)
{
    if (isHidden())
        return;
    const QPoint inParent = parentWidget() ? parentWidget()->mapFromGlobal(globalPos).toPoint() : globalPos.toPoint();
    // Subtracting half the size centres the pad: a pointer at (200, 120) in the parent moves the
    // pad to (175, 95).
    move(inParent - QPoint(padSize / 2, padSize / 2));
}

void WebBrowserPadView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    // The picture at its own size, its lower-left corner at the pad's lower-left corner.
    const QSizeF size = m_image.deviceIndependentSize();
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // A 30-high picture in the 50-high pad is drawn at y 20.
    painter.drawImage(QPointF(0, height() - size.height()), m_image);
}

void WebBrowserPadView::mousePressEvent(QMouseEvent* event)
{
    if (!mouseDownAt(event->globalPosition()))
        QWidget::mousePressEvent(event);
}

void WebBrowserPadView::mouseMoveEvent(QMouseEvent* event)
{
    if (isDraggingWindow())
        m_drag->moveTo(event->globalPosition().toPoint());
    followPointer(event->globalPosition());
}

void WebBrowserPadView::mouseReleaseEvent(QMouseEvent* event)
{
    // end is called whenever a drag object exists, whether or not its begin succeeded.
    if (m_drag)
        m_drag->end();
    QWidget::mouseReleaseEvent(event);
}
