/*
 * A capsule title-bar button that lights up while the pointer is over a tracking rectangle wider
 * than the button itself. The button filters its top-level QWindow's mouse events, so moves over
 * neighbouring widgets still reach trackPointer, which sets the cell's hover flag and repaints
 * only when that flag changes. CenterTitleButtonCell paints from the pressed state, the key window
 * and hover. Clicks and Ctrl-clicks send their actions through platform::Application.
 */
#include "kit/CenterTitleButton.h"

#include "platform/core/Application.h"
#include "platform/graphics/Color.h"
#include "platform/window/Window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>
#include <algorithm>

CenterTitleButton::CenterTitleButton(QWidget* parent)
    : QAbstractButton(parent)
    , m_cell(std::make_unique<CenterTitleButtonCell>())
{
    // A click on the button leaves keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, &CenterTitleButton::sendAction);
    // With a parent the window may already exist, so it is hooked now.
    if (parent)
        viewDidMoveToSuperview();
}

CenterTitleButton::~CenterTitleButton() = default;

bool CenterTitleButton::event(QEvent* event)
{
    switch (event->type()) {
    // The top-level window or its native handle can change or appear later, so each of these
    // re-checks which QWindow is watched.
    case QEvent::ParentChange:
    case QEvent::Show:
    case QEvent::WinIdChange:
        viewDidMoveToSuperview();
        break;
    default:
        break;
    }
    return QAbstractButton::event(event);
}

// The tracking area reaches beyond the button, over its neighbours, so the pointer is followed
// on the window itself, which sees every move before any widget does.
void CenterTitleButton::viewDidMoveToSuperview()
{
    QWidget* top = window();
    QWindow* handle = top ? top->windowHandle() : nullptr;
    // Same handle: the filter is never installed twice on one window.
    if (handle == m_trackedWindow)
        return;
    if (m_trackedWindow)
        m_trackedWindow->removeEventFilter(this);
    m_trackedWindow = handle;
    if (handle)
        handle->installEventFilter(this);
}

bool CenterTitleButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_trackedWindow) {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            trackPointer(static_cast<QMouseEvent*>(event)->position());
            break;
        // Once the pointer is past the window's edge no more moves come, so hover is cleared here.
        case QEvent::Leave:
            if (m_cell->hover())
                mouseExited();
            break;
        default:
            break;
        }
    }
    // Events are only observed, not consumed.
    return QAbstractButton::eventFilter(watched, event);
}

void CenterTitleButton::trackPointer(const QPointF& windowPosition)
{
    // A button re-parented into a window not yet hooked cannot use the watched window's positions.
    if (!isVisible() || window()->windowHandle() != m_trackedWindow)
        return;
    const QPointF local = mapFrom(window(), windowPosition);
    // Example: a point 30 left of the button's left edge and 5 down maps to (-30, 5), within x
    // -60..15 and y 0..15, so the button lights up.
    const bool inside = trackingRect().contains(local);
    // Only a change of state causes a repaint.
    if (inside && !m_cell->hover())
        mouseEntered();
    else if (!inside && m_cell->hover())
        mouseExited();
}

void CenterTitleButton::mouseEntered()
{
    m_cell->setHover(true);
    update();
}

void CenterTitleButton::mouseExited()
{
    m_cell->setHover(false);
    update();
}

void CenterTitleButton::mousePressEvent(QMouseEvent* event)
{
    // The press is accepted and not passed on, so the button is never pressed, clicked does not
    // fire and the ordinary action is not sent.
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)
        && !m_alternateAction.isEmpty()) {
        // With no target the action goes along the responder chain.
        platform::Application::shared()->sendAction(m_alternateAction, nullptr, this);
        event->accept();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void CenterTitleButton::sendAction()
{
    if (!m_action.isEmpty())
        platform::Application::shared()->sendAction(m_action, m_target, this);
}

void CenterTitleButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    m_cell->drawBezelWithFrame(p, QRectF(rect()), this, isDown());
}

// --- cell

namespace {

QColor calibrated(double r, double g, double b) { return platform::Color::rgb(r, g, b).toQColor(); }

bool windowIsKey(const QWidget* view)
{
    if (!view)
        return false;
    // A top-level widget that is not a platform::Window counts as not key.
    const auto* window = qobject_cast<const platform::Window*>(view->window());
    return window && window->isKeyWindow();
}

} // namespace

QPainterPath CenterTitleButtonCell::glyphPath()
{
    // Fixed coordinates, not scaled to the frame; the curves end at the start point before
    // closeSubpath.
    QPainterPath path(QPointF(10.28, 9.62));
    const QPointF lines[] = { { 11.0, 8.4 }, { 8.14, 7.01 }, { 11.0, 5.62 }, { 10.28, 4.38 }, { 7.57, 6.1 },
                              { 7.74, 3.0 }, { 6.26, 3.0 },  { 6.43, 6.1 },  { 3.72, 4.38 },  { 3.0, 5.62 },
                              { 5.87, 7.01 }, { 3.0, 8.4 },  { 3.72, 9.62 }, { 6.43, 7.92 },  { 6.26, 11.0 },
                              { 7.74, 11.0 }, { 7.57, 7.93 } };
    for (const QPointF& point : lines)
        path.lineTo(point);
    path.cubicTo(QPointF(7.57, 7.93), QPointF(7.7, 8.02), QPointF(7.98, 8.19));
    path.cubicTo(QPointF(8.25, 8.35), QPointF(8.56, 8.55), QPointF(8.92, 8.78));
    path.cubicTo(QPointF(9.28, 9.0), QPointF(9.6, 9.2), QPointF(9.87, 9.37));
    path.cubicTo(QPointF(10.14, 9.53), QPointF(10.28, 9.62), QPointF(10.28, 9.62));
    path.closeSubpath();
    return path;
}

void CenterTitleButtonCell::drawBezelWithFrame(QPainter& painter, const QRectF& frame, const QWidget* controlView,
                                               bool highlighted) const
{
    static const QColor glyph = calibrated(0, 0.224, 0.385);
    static const QColor pressed = calibrated(0.12, 0.341, 0.637);
    static const QColor active = calibrated(0, 0.492, 0.851);
    static const QColor idle = platform::Color::white(1.0, 0.2).toQColor();

    // Pressed takes precedence over key and hover; key or hover alike give the active fill.
    const QColor fill = highlighted ? pressed : (windowIsKey(controlView) || m_hover) ? active : idle;
    // For the button's own rect() the centre is half its size: 15 x 15 gives radius 7.5 around the
    // 13 x 13 inset rectangle.
    const double radius = std::min(frame.center().x(), frame.center().y());
    QPainterPath capsule;
    capsule.addRoundedRect(frame.adjusted(1, 1, -1, -1), radius, radius);
    painter.fillPath(capsule, fill);
    // The star shows only while hovered, not merely because the window is key.
    if (m_hover)
        painter.fillPath(glyphPath(), glyph);
}
