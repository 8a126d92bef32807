// The status bar along the bottom edge of a browser: its widgets, its positions (it hides below
// the edge, slides in while a page loads and while the pointer rests on it), the progress bar
// driven by a fast timer, and the address label.
#include "browser/BrowserStatusBar.h"

#include "browser/StatusBarText.h"
#include "browser/WebBrowserProgressIndicator.h"
#include "browser/WebBrowserView.h"
#include "browser/WebBrowserViewController.h"
#include "browser/WebBrowserWKWebView.h"
#include "browser/WebBrowserWindow.h"
#include "kit/Constants.h"
#include "kit/MiddleElidedLabel.h"
#include "platform/core/Bundle.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"
#include "platform/touchbar/TouchBar.h"
#include "platform/touchbar/TouchBarStrip.h"
#include "platform/window/Animator.h"

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace {

// Positions of the status bar against the bottom edge.
constexpr double LoadingPosition = -27;
constexpr double ShownPosition = -2;
constexpr double LeftPosition = -30;
constexpr double FinishedPosition = -31;
// Above this the bar counts as shown by the pointer, and may go once it leaves.
constexpr double HoverShownAbove = -5;
constexpr double LeaveDelay = 1.0;
constexpr double ProgressInterval = 0.002;
constexpr double CreepStep = 0.01;

// Tells the controller when the pointer enters or leaves the status bar's hover area: the
// status bar widened 10 points to the left and down and 20 up, 150 points wide, so that the
// sliver left at the bottom edge is easy to hit. Pointer moves are read from every widget of
// the window (the page takes most of them); the area starts out as entered.
class StatusBarTracking : public QObject {
public:
    StatusBarTracking(WebBrowserViewController* controller, QWidget* bar)
        : QObject(bar)
        , m_controller(controller)
        , m_bar(bar)
    {
        qApp->installEventFilter(this);
    }

    QRect area() const { return QRect(-10, -20, 150, m_bar->height() + 30); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseMove && type != QEvent::Enter && type != QEvent::Leave)
            return false;
        if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != m_bar->window()
            || !m_bar->isVisible())
            return false;
        const QPoint global
            = type == QEvent::MouseMove ? static_cast<QMouseEvent*>(event)->globalPosition().toPoint() : QCursor::pos();
        const bool inside = area().contains(m_bar->mapFromGlobal(global));
        if (inside != m_inside) {
            m_inside = inside;
            if (inside)
                m_controller->mouseEntered();
            else
                m_controller->mouseExited();
        }
        return false;
    }

private:
    WebBrowserViewController* m_controller;
    QWidget* m_bar;
    bool m_inside = true;
};

} // namespace

BrowserStatusBar::BrowserStatusBar(WebBrowserViewController& controller)
    : QObject(&controller)
    , m_controller(controller)
{
}

// --- widgets and position

QWidget* BrowserStatusBar::make(QWidget* view)
{
    auto* bar = new WebBrowserView(view);
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setAutoFillBackground(true);
    bar->setFixedHeight(WebBrowserViewController::statusBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, WebBrowserViewController::progressBarHeight, 8, 2);
    auto* urlLabel = new MiddleElidedLabel(bar);
    m_urlLabel = urlLabel;
    m_userAgentLabel = new QLabel(bar);
    m_userAgentLabel->setTextFormat(Qt::PlainText);
    row->addWidget(m_urlLabel, 1);
    row->addWidget(m_userAgentLabel);
    m_progressIndicator = new WebBrowserProgressIndicator(bar);
    new StatusBarTracking(&m_controller, bar);
    m_bar = bar;
    layout();
    return bar;
}

void BrowserStatusBar::layout()
{
    QWidget* view = m_bar ? m_bar->parentWidget() : nullptr;
    if (!view)
        return;
    // Along the page's bottom edge, which the touch-bar strip may lift.
    const WebBrowserWKWebView* web = m_controller.webViewIfMade();
    const int bottom = web && web->parentWidget() == view ? web->geometry().bottom() + 1 : view->height();
    const int height = m_bar->height();
    m_bar->setGeometry(0, bottom - height - qRound(m_bottom), view->width(), height);
    m_progressIndicator->setGeometry(0, 0, view->width(), WebBrowserViewController::progressBarHeight);
    m_bar->raise();
    // The status bar hides behind the strip, not over it.
    platform::TouchBarStrip* strip = m_controller.touchBarStrip();
    if (strip && !strip->isHidden())
        strip->raise();
}

void BrowserStatusBar::setPosition(double bottom)
{
    platform::Animator::stop(m_animation, false);
    m_target = bottom;
    QPointer<BrowserStatusBar> self = this;
    m_animation = platform::Animator::animate(
        this, platform::Animator::defaultDuration, m_bottom, bottom, [self](const QVariant& value) {
            if (!self)
                return;
            self->m_bottom = value.toDouble();
            self->layout();
        });
}

// --- loading display

void BrowserStatusBar::startLoadingDisplay()
{
    const bool autoHide = platform::UserDefaults::standard().boolForKey(BrowserAutoHideStatusBarKey());
    setPosition(autoHide ? ShownPosition : LoadingPosition);
    m_controller.setLoadingEnded(false);
    m_progressIndicator->setProgression(0);
    // Each load has its timer; one of an earlier load runs on until the bar is full.
    auto* timer = new platform::Timer(&m_controller);
    connect(timer, &platform::Timer::timeout, this, [this, timer] { updateLoadingProgression(timer); });
    timer->start(ProgressInterval, true);
    updateLoadingProgression(timer);
}

void BrowserStatusBar::endLoadingDisplay()
{
    m_progressIndicator->setProgression(0);
    setPosition(FinishedPosition);
    updateStatusBarInfos();
}

void BrowserStatusBar::updateLoadingProgression(QObject* timer)
{
    const auto invalidate = [timer] {
        if (auto* running = qobject_cast<platform::Timer*>(timer)) {
            running->stop();
            running->deleteLater();
        }
    };
    WebBrowserWindow* window = m_controller.theWindow();
    if (!window || !window->isVisible() || !m_progressIndicator) {
        invalidate();
        return;
    }
    // After the finish the bar creeps on to full.
    const double progression = m_controller.loadingEnded() ? m_progressIndicator->progression() + CreepStep
                                                           : m_controller.webView()->estimatedProgress();
    m_progressIndicator->setProgression(progression);
    if (progression >= 1)
        invalidate();
}

// --- hovering

void BrowserStatusBar::mouseEntered()
{
    setPosition(ShownPosition);
    m_mouseInside = true;
}

void BrowserStatusBar::mouseExited()
{
    m_mouseInside = false;
    platform::Dispatch::mainAfter(LeaveDelay, this, [this] {
        if (!m_mouseInside && m_target > HoverShownAbove)
            setPosition(LeftPosition);
    });
}

// --- address label

void BrowserStatusBar::updateStatusBarInfos()
{
    WebBrowserWKWebView* web = m_controller.webViewIfMade();
    if (!m_urlLabel || !web)
        return;
    const std::optional<browser::StatusBarAddress> address = browser::statusBarAddress(
        web->currentURL(), platform::Bundle::main().resourcePath(), m_controller.videoMode());
    if (!address)
        return;
    m_urlLabel->setText(address->label);
    static_cast<MiddleElidedLabel*>(m_urlLabel)->setPlainToolTip(address->toolTip);
}
