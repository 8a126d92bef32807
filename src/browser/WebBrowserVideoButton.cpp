/*
 * Draws the title-bar video button from a picture loaded once from the main bundle, at a fixed
 * 25×22 size. Its opacity rises from 0.8 to full while the pointer is over it or while it is
 * pressed.
 */
#include "browser/WebBrowserVideoButton.h"

#include "platform/core/Bundle.h"

#include <QPainter>

namespace {

constexpr QSize ButtonSize(25, 22);
// At rest the button stays a little in the background of the title; under the pointer (and
// pressed) it comes forward.
constexpr double RestingOpacity = 0.8;
constexpr double HoveredOpacity = 1.0;

} // namespace

WebBrowserVideoButton::WebBrowserVideoButton(QWidget* parent)
    : QAbstractButton(parent)
    , m_picture(platform::Bundle::main().image(QStringLiteral("VideoButton")))
{
    setFixedSize(ButtonSize);
    setCursor(Qt::PointingHandCursor);
    // Without focus, clicking the button leaves keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

QSize WebBrowserVideoButton::sizeHint() const
{
    return ButtonSize;
}

void WebBrowserVideoButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture is scaled into the whole button rectangle. Opacity follows m_hovered, which the
    // enter and leave handlers keep, or the pressed state.
    m_picture.draw(painter, QRectF(rect()), platform::CompositingOperation::SourceOver,
        m_hovered || isDown() ? HoveredOpacity : RestingOpacity);
}

void WebBrowserVideoButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    // The base call keeps QAbstractButton's own handling of the event.
    QAbstractButton::enterEvent(event);
}

void WebBrowserVideoButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
