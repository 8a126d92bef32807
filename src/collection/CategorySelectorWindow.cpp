#include "collection/CategorySelectorWindow.h"

#include "collection/CategorySelectorViewController.h"
#include "collection/ViewController.h"
#include "platform/core/Application.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/window/Animator.h"

#include <QEvent>
#include <QPainter>
#include <QTableWidget>
#include <QPainterPath>
#include <algorithm>

namespace {

constexpr double tallestList = 500;
constexpr double listMargin = 40;
constexpr double growDelay = 0.2;
constexpr double growDuration = 0.25;
constexpr double reopenDelay = 1.0;
constexpr double closingDrop = 50;

} // namespace

CategorySelectorWindow::CategorySelectorWindow(QWidget* parent)
    : platform::Window(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(QStringLiteral("Categories")); // for task switchers, which list it while open
    setMovableByWindowBackground(true);
    setMenuBarVisible(false);
    setLevel(platform::Window::FloatingLevel);
    resize(int(Width), int(StripHeight));
    // A thin strip in the middle of the screen from the first opening on, not where the window
    // manager puts a window without a place (over the collection window's corner).
    center();

    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, platform::Application::WindowDidBecomeKeyNotification, this,
                       [this](const platform::Notification&) { becomeKeyWindow(); });
    center.addObserver(this, platform::Application::WindowDidResignKeyNotification, this,
                       [this](const platform::Notification&) { resignKeyWindow(); });
}

platform::Rect CategorySelectorWindow::finalFrameSize() const
{
    const platform::Rect current = frame();
    auto* content = qobject_cast<CategorySelectorViewController*>(contentViewController());
    if (!content)
        return current;
    // Every row, the taller two around the separator too: six categories fit without a scroll bar.
    const double height = std::min(double(content->listHeight()), tallestList) + listMargin;
    return platform::Rect(current.x(), current.y() + (current.height() - height) / 2, current.width(), height);
}

void CategorySelectorWindow::becomeKeyWindow()
{
    update(); // the rounded outline is drawn for the size it is about to take
    platform::Dispatch::mainAfter(growDelay, this, [this] { adpaptWindowToContent(); });
}

void CategorySelectorWindow::adpaptWindowToContent()
{
    if (m_resized)
        return;
    const platform::Rect from = frame();
    const platform::Rect to = finalFrameSize();
    platform::Animator::run(
        this, growDuration,
        [this, from, to](double t) {
            auto mix = [t](double a, double b) { return a + (b - a) * t; };
            setFrame(platform::Rect(mix(from.x(), to.x()), mix(from.y(), to.y()), mix(from.width(), to.width()),
                                    mix(from.height(), to.height())));
        },
        [this] { m_resized = true; }, QEasingCurve(QEasingCurve::OutQuad));
}

void CategorySelectorWindow::resignKeyWindow()
{
    m_canOpen = false;
    orderOut(nullptr);
}

void CategorySelectorWindow::hideEvent(QHideEvent* event)
{
    platform::Window::hideEvent(event);
    if (isChangingFlags())
        return;
    // Back to a thin strip in the middle of the screen, ready to grow again when next shown.
    const platform::Rect current = frame();
    setFrame(platform::Rect(current.x(), current.y() - closingDrop, current.width(), StripHeight), false);
    center();
    m_resized = false;
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    platform::Dispatch::mainAfter(reopenDelay, this, [this] { m_canOpen = true; });
}

void CategorySelectorWindow::paintEvent(QPaintEvent*)
{
    // The translucent material, light or dark like the collection window it serves (its
    // palette), with a white rim, inside rounded corners.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath outline;
    outline.addRoundedRect(bounds, CornerRadius, CornerRadius);
    QColor material = palette().color(QPalette::Window);
    material.setAlpha(235);
    painter.fillPath(outline, material);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawPath(outline);
}

void CategorySelectorWindow::changeEvent(QEvent* event)
{
    platform::Window::changeEvent(event);
    if (event->type() != QEvent::PaletteChange)
        return;
    const QString text = palette().color(QPalette::WindowText).name();
    for (auto* list : findChildren<QTableWidget*>())
        list->setStyleSheet(QStringLiteral("QTableWidget { background: transparent; } QLabel { color: %1; }").arg(text));
}

// --- the controller

CategorySelectorWindowController::CategorySelectorWindowController(QObject* parent)
    : platform::WindowController(nullptr, parent)
{
    setShouldCascadeWindows(false);
}

CategorySelectorWindow* CategorySelectorWindowController::selectorWindow()
{
    return qobject_cast<CategorySelectorWindow*>(window());
}

void CategorySelectorWindowController::loadWindow()
{
    setWindow(new CategorySelectorWindow);
}
