// The status bar along the bottom edge of a browser: its widgets, its positions (it hides below
// the edge, slides in while a page loads and while the pointer rests on it), the progress bar
// driven by a fast timer, and the address label.
#include "browser/WebBrowserViewController.h"

#include "browser/StatusBarText.h"
#include "browser/WebBrowserProgressIndicator.h"
#include "browser/WebBrowserView.h"
#include "browser/WebBrowserWKWebView.h"
#include "browser/WebBrowserWindow.h"
#include "kit/Constants.h"
#include "kit/MiddleElidedLabel.h"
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
        : QObject(bar), m_controller(controller), m_bar(bar)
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
        const QPoint global = type == QEvent::MouseMove
                                  ? static_cast<QMouseEvent*>(event)->globalPosition().toPoint()
                                  : QCursor::pos();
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

// --- widgets and position

QWidget* WebBrowserViewController::makeStatusBar(QWidget* view)
{
    auto* bar = new WebBrowserView(view);
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setAutoFillBackground(true);
    bar->setFixedHeight(statusBarHeight);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, progressBarHeight, 8, 2);
    auto* urlLabel = new MiddleElidedLabel(bar);
    m_urlLabel = urlLabel;
    m_userAgentLabel = new QLabel(bar);
    m_userAgentLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_urlLabel, 1);
    layout->addWidget(m_userAgentLabel);
    m_progressIndicator = new WebBrowserProgressIndicator(bar);
    new StatusBarTracking(this, bar);
    m_statusBar = bar;
    layoutStatusBar();
    return bar;
}

void WebBrowserViewController::layoutStatusBar()
{
    QWidget* view = m_statusBar ? m_statusBar->parentWidget() : nullptr;
    if (!view)
        return;
    // Along the page's bottom edge, which the touch-bar strip may lift.
    const int bottom = m_webView && m_webView->parentWidget() == view ? m_webView->geometry().bottom() + 1 : view->height();
    const int height = m_statusBar->height();
    m_statusBar->setGeometry(0, bottom - height - qRound(m_statusBarBottom), view->width(), height);
    m_progressIndicator->setGeometry(0, 0, view->width(), progressBarHeight);
    m_statusBar->raise();
    // The status bar hides behind the strip, not over it.
    if (m_touchBarStrip && !m_touchBarStrip->isHidden())
        m_touchBarStrip->raise();
}

void WebBrowserViewController::setStatusBarPosition(double bottom)
{
    platform::Animator::stop(m_statusBarAnimation, false);
    m_statusBarTarget = bottom;
    QPointer<WebBrowserViewController> self = this;
    m_statusBarAnimation = platform::Animator::animate(this, platform::Animator::defaultDuration, m_statusBarBottom,
                                                       bottom, [self](const QVariant& value) {
                                                           if (!self)
                                                               return;
                                                           self->m_statusBarBottom = value.toDouble();
                                                           self->layoutStatusBar();
                                                       });
}

// --- loading display

void WebBrowserViewController::startLoadingDisplay()
{
    const bool autoHide = platform::UserDefaults::standard().boolForKey(BrowserAutoHideStatusBarKey());
    setStatusBarPosition(autoHide ? ShownPosition : LoadingPosition);
    m_loadingEnded = false;
    m_progressIndicator->setProgression(0);
    // Each load has its timer; one of an earlier load runs on until the bar is full.
    auto* timer = new platform::Timer(this);
    connect(timer, &platform::Timer::timeout, this, [this, timer] { updateLoadingProgression(timer); });
    timer->start(ProgressInterval, true);
    updateLoadingProgression(timer);
}

void WebBrowserViewController::endLoadingDisplay()
{
    m_progressIndicator->setProgression(0);
    setStatusBarPosition(FinishedPosition);
    updateStatusBarInfos();
}

void WebBrowserViewController::updateLoadingProgression(QObject* timer)
{
    const auto invalidate = [timer] {
        if (auto* running = qobject_cast<platform::Timer*>(timer)) {
            running->stop();
            running->deleteLater();
        }
    };
    if (!m_theWindow || !m_theWindow->isVisible() || !m_progressIndicator) {
        invalidate();
        return;
    }
    // After the finish the bar creeps on to full.
    const double progression =
        m_loadingEnded ? m_progressIndicator->progression() + CreepStep : webView()->estimatedProgress();
    m_progressIndicator->setProgression(progression);
    if (progression >= 1)
        invalidate();
}

// --- hovering

void WebBrowserViewController::mouseEntered(QObject*)
{
    setStatusBarPosition(ShownPosition);
    m_mouseInsideStatusBar = true;
}

void WebBrowserViewController::mouseExited(QObject*)
{
    m_mouseInsideStatusBar = false;
    platform::Dispatch::mainAfter(LeaveDelay, this, [this] {
        if (!m_mouseInsideStatusBar && m_statusBarTarget > HoverShownAbove)
            setStatusBarPosition(LeftPosition);
    });
}

// --- address label

void WebBrowserViewController::updateStatusBarInfos()
{
    if (!m_urlLabel || !m_webView)
        return;
    const std::optional<browser::StatusBarAddress> address =
        browser::statusBarAddress(m_webView->currentURL(), resourcesPath(), m_videoMode);
    if (!address)
        return;
    m_urlLabel->setText(address->label);
    static_cast<MiddleElidedLabel*>(m_urlLabel)->setPlainToolTip(address->toolTip);
}
