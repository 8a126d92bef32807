/*
 * Draws the floating search window and decides when it goes. It hides whenever a
 * WindowDidResignKeyNotification reaches its observer. Both orderOut and cancelOperation first
 * hand the focus to the content view, and cancelOperation orders out only after CancelDelay.
 */
#include "websearch/WebSearchWindow.h"

#include "platform/core/Application.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"

#include <QPainter>
#include <QPainterPath>

WebSearchWindow::WebSearchWindow(QWidget* parent)
    : platform::Window(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("webSearchWindow"));
    setWindowTitle(QStringLiteral("Search the Web"));
    setAttribute(Qt::WA_TranslucentBackground);
    setMenuBarVisible(false);
    setLevel(FloatingLevel);
    platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::Application::WindowDidResignKeyNotification, this,
        [this](const platform::Notification&) { resignKeyWindow(); });
}

void WebSearchWindow::resignKeyWindow()
{
    orderOut();
}

void WebSearchWindow::orderOut(QObject* sender)
{
    makeFirstResponder(contentView());
    platform::Window::orderOut(sender);
}

void WebSearchWindow::cancelOperation(QObject*)
{
    makeFirstResponder(contentView());
    // The focus moves at once, so typing stops during the delay.
    platform::Dispatch::mainAfter(CancelDelay, this, [this] { orderOut(); });
}

void WebSearchWindow::paintEvent(QPaintEvent*)
{
    // A dark, slightly translucent rounded plate with a thin light border.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath plate;
    // Inset by half a pixel so the 1-pixel border lies wholly inside the widget instead of being
    // clipped at its edge.
    plate.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius, CornerRadius);
    painter.fillPath(plate, plateColor());
    painter.setPen(QPen(QColor::fromRgbF(0.95f, 0.95f, 0.95f, 0.9f), 1));
    // Drawn after the fill so the border stays on top of the plate.
    painter.drawPath(plate);
}
