/*
 * Keeps a screen-edge reservation (an X11 strut) for a collection window docked at the top or
 * bottom. The reservation is a direct child QObject of the window, found again by type. It filters
 * the window's move, resize and show events so it can send the reserved area again. release clears
 * the strut and deletes the object, after which visibleFrameWhileDocked answers none.
 */
#include "model/DockStripReservation.h"

#include "platform/desktop/WindowSystem.h"
#include "platform/window/Window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

DockStripReservation::DockStripReservation(
    platform::Window* window, DocumentDocked edge, const platform::Rect& visibleFrame)
    : QObject(window)
    , m_window(window)
    , m_edge(edge)
    , m_visibleFrame(visibleFrame)
{
    window->installEventFilter(this);
}

DockStripReservation* DockStripReservation::of(const QWidget* window)
{
    // Only direct children are searched, so a reservation on a nested widget is never taken for
    // the window's own.
    return window ? window->findChild<DockStripReservation*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void DockStripReservation::reserve(platform::Window* window, DocumentDocked edge, const platform::Rect& visibleFrame)
{
    if (!window || edge == DocumentDocked::none)
        return;
    DockStripReservation* reservation = of(window);
    // A repeated reserve reuses the existing object: only the edge changes, and the first visible
    // frame is kept.
    if (!reservation)
        reservation = new DockStripReservation(window, edge, visibleFrame);
    reservation->m_edge = edge;
    reservation->apply();
}

void DockStripReservation::release(platform::Window* window)
{
    DockStripReservation* reservation = of(window);
    if (!reservation)
        return;
    window->removeEventFilter(reservation);
    // The strut is cleared only where an X window exists; on other platforms nothing was set.
    if (QGuiApplication::platformName() == QLatin1String("xcb") && window->testAttribute(Qt::WA_WState_Created))
        platform::WindowSystem::shared().setReservedEdge(window->winId(), std::nullopt);
    // Deleting the object removes it from the window's children, so of() finds none afterwards.
    delete reservation;
}

std::optional<platform::Rect> DockStripReservation::visibleFrameWhileDocked(const QWidget* window)
{
    if (const DockStripReservation* reservation = of(window))
        return reservation->m_visibleFrame;
    return std::nullopt;
}

bool DockStripReservation::eventFilter(QObject* watched, QEvent* event)
{
    // A window manager reads a strip when it maps the window: shown again, it is told anew.
    if (watched == m_window
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show))
        apply();
    // Events are never consumed, so the window handles them as usual.
    return false;
}

void DockStripReservation::apply()
{
    // Only a window of the X11 platform has an X window to keep a strip for.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !m_window->testAttribute(Qt::WA_WState_Created))
        return;
    // In the root window's pixels, decorations included.
    const qreal ratio = m_window->devicePixelRatioF();
    // frameGeometry is in device-independent pixels; multiplying by the ratio gives device pixels.
    // A 1920×60 frame at ratio 2 becomes 3840×120.
    const QRect frame = m_window->frameGeometry();
    platform::ReservedEdge edge;
    // Any edge other than bottom is reserved as top; reserve already returns early for none.
    edge.edge
        = m_edge == DocumentDocked::bottom ? platform::ReservedEdge::Edge::Bottom : platform::ReservedEdge::Edge::Top;
    edge.area = QRect(QPoint(qRound(frame.x() * ratio), qRound(frame.y() * ratio)),
        QSize(qRound(frame.width() * ratio), qRound(frame.height() * ratio)));
    platform::WindowSystem::shared().setReservedEdge(m_window->winId(), edge);
}
