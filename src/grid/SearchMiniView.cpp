/*
 * Shows a panel of search controls while the pointer rests on it. Enter and leave events count
 * only in an active window; they cancel any pending timer and schedule a show or hide. showView
 * advances a generation counter and starts staggered slides of the controls. hideView advances it
 * too and fades the panel. Each slide checks the counter before it starts, so a slide still
 * waiting from an earlier show does nothing.
 */
#include "grid/SearchMiniView.h"

#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Timer.h"
#include "platform/window/Animator.h"
#include "platform/window/Window.h"

#include <QEasingCurve>
#include <QLayout>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>

namespace {

// Opacity of one control, through a graphics effect (children cannot have a window opacity).
void setControlOpacity(QWidget* view, double opacity)
{
    // Reuses the effect already set on the control, so repeated fades change one effect instead of
    // replacing it on every frame.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        view->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

} // namespace

SearchMiniView::SearchMiniView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("searchMiniView"));
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    // Starts fully transparent; showView makes it opaque and hideView fades it back.
    platform::setAlphaValue(this, 0.0);
}

platform::Timer* SearchMiniView::timer() const
{
    return m_timer.data();
}

QList<QWidget*> SearchMiniView::controls() const
{
    // Direct children only: widgets inside a control move and fade with it.
    return findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

void SearchMiniView::invalidateTimer()
{
    // Cancels whatever show or hide is pending, so at most one is ever waiting.
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
    }
    m_timer = nullptr;
}

void SearchMiniView::schedule(double delay, void (SearchMiniView::*action)())
{
    m_timer = platform::Timer::scheduled(delay, false, this, [this, action] { (this->*action)(); });
}

bool SearchMiniView::pointerCounts() const
{
    return window() && window()->isActiveWindow();
}

void SearchMiniView::mouseEntered()
{
    invalidateTimer();
    // Returning within HideDelay finds the panel still displayed, and the pending hide was just
    // cancelled, so the panel stays shown.
    if (!m_isDisplayed)
        schedule(ShowDelay, &SearchMiniView::showView);
    else
        setFocus(Qt::MouseFocusReason);
}

void SearchMiniView::mouseExited()
{
    invalidateTimer();
    // Leaving before ShowDelay has passed cancels the pending show and fades at once.
    if (!m_isDisplayed)
        hideView();
    else
        schedule(HideDelay, &SearchMiniView::hideView);
}

void SearchMiniView::mouseDown()
{
    invalidateTimer();
    hideView();
}

void SearchMiniView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (pointerCounts())
        mouseEntered();
}

void SearchMiniView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (pointerCounts())
        mouseExited();
}

void SearchMiniView::mousePressEvent(QMouseEvent* event)
{
    // Clicks on the controls stay with them; this one landed on the background.
    event->accept();
    mouseDown();
}

void SearchMiniView::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    if (!m_delegate || !window())
        return;
    if (AppCollectionView* grid = m_delegate->appCollectionView()) {
        if (platform::Window* main = m_delegate->viewWindow())
            main->makeFirstResponder(grid);
        else
            grid->setFocus(Qt::OtherFocusReason);
    }
}

void SearchMiniView::showView()
{
    const QList<QWidget*> views = controls();
    const qsizetype count = views.size();
    // A new generation makes any slide still waiting from an earlier show do nothing.
    ++m_showGeneration;
    for (QWidget* view : views) {
        setControlOpacity(view, 0.0);
        view->show();
    }
    // Each control slides to the place the layout gives it among all of them: laid out now, not
    // when the layout's deferred pass comes after the first slides have taken their places.
    if (layout())
        layout()->activate();
    // With three controls the last starts at 0 s, the middle at 0.1 s and the first at 0.2 s.
    for (qsizetype i = 0; i < count; ++i)
        translateAnim(views.at(count - 1 - i), double(i) * SlideStagger);
    platform::setAlphaValue(this, 1.0);
    setFocus(Qt::OtherFocusReason);
    m_isDisplayed = true;
}

void SearchMiniView::translateAnim(QWidget* view, double beginTime)
{
    QPointer<QWidget> guard = view;
    const quint64 generation = m_showGeneration;
    auto begin = [this, guard, generation] {
        if (!guard || generation != m_showGeneration)
            return;
        // The place is read when the slide begins, after the layout has assigned it.
        const QPoint home = guard->pos();
        // The slide (a spring settling quickly) and the fade run together; the fade is done
        // after 0.2 s of the 0.35 s.
        platform::Animator::run(
            guard, SlideDuration,
            [guard, home](double t) {
                if (!guard)
                    return;
                const double eased = QEasingCurve(QEasingCurve::OutBack).valueForProgress(t);
                // At t = 0 the control sits 100 pixels left of its place and at t = 1 on it;
                // OutBack passes 1 before the end, so it briefly overshoots.
                guard->move(home.x() - int(100.0 * (1.0 - eased)), home.y());
                // 0.35 s times t reaches 0.2 s at about t = 0.57, and from there the opacity stays
                // at 1.
                setControlOpacity(guard, qMin(1.0, t * SlideDuration / 0.2));
            },
            [guard, home] {
                if (!guard)
                    return;
                guard->move(home);
                setControlOpacity(guard, 1.0);
            },
            QEasingCurve(QEasingCurve::Linear));
    };
    if (beginTime <= 0)
        begin();
    else
        platform::Dispatch::mainAfter(beginTime, this, begin);
}

void SearchMiniView::hideView()
{
    // Cleared first and the generation advanced, so pending slides stop; the fade's completion
    // hides the controls only if no show has set this again.
    m_isDisplayed = false;
    ++m_showGeneration;
    QPointer<SearchMiniView> self = this;
    platform::Animator::animateAlpha(this, 0.0, platform::Animator::defaultDuration, [self] {
        // A show that began during the fade keeps its controls.
        if (!self || self->m_isDisplayed)
            return;
        for (QWidget* view : self->controls())
            view->hide();
    });
}
