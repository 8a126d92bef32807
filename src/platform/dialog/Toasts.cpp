/*
 * Implements the toast lifecycle and the shared centre that owns every toast. `send` creates a
 * Pending toast as a child of the centre, appends it to `m_toasts` and schedules one `showPending`
 * per event-loop pass. `show` marks a toast Shown, gets a bubble from its view's overlay via
 * `overlayFor`, and starts a countdown through `Dispatch::mainAfter` unless the toast is pinned.
 * `dismiss` and `forget` both mark the toast Gone, stop the countdown, remove it from the centre
 * and `deleteLater` it; `dismiss` removes the bubble, while `forget` leaves it to a dying overlay.
 * Offset and look changes are pushed to every overlay.
 */
#include "platform/dialog/Toasts.h"

#include "platform/core/Dispatch.h"
#include "platform/dialog/ToastOverlay.h"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>

namespace platform {
namespace {

// This is also false before the application object exists.
bool onMainThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

// --- Toast

Toast::Toast(Toasts* centre, const QString& text, const QString& title, const ToastIcon& icon, int style, QWidget* view)
    : QObject(centre)
    , m_centre(centre)
    , m_text(text)
    , m_title(title)
    , m_icon(icon)
    , m_style(style)
    , m_hadView(view != nullptr)
    , m_view(view)
{
}

Toast::~Toast()
{
    stopCountdown();
    // A bubble already removed is a null `QPointer`, so deleting it here does nothing.
    delete m_bubble.data();
}

QWidget* Toast::view() const
{
    return m_view;
}

ToastBubble* Toast::bubble() const
{
    return m_bubble;
}

void Toast::setText(const QString& text)
{
    m_text = text;
    if (m_bubble) {
        m_bubble->setText(text);
        // The new text may wrap differently, so the overlay restacks.
        if (auto* overlay = qobject_cast<ToastOverlay*>(m_bubble->parentWidget()))
            overlay->relayout();
    }
}

void Toast::setDuration(double seconds)
{
    m_duration = seconds;
    // A pending toast picks up its duration when shown, and a pinned toast never gets a countdown.
    if (m_state == State::Shown && !m_pinned)
        startCountdown();
}

double Toast::displayDuration() const
{
    // For example, with no duration set and a centre delay of 0, the result is `FallbackDuration`.
    return m_duration.value_or(m_centre->defaultDuration());
}

void Toast::pin()
{
    m_pinned = true;
    // Pinning before `show` prevents the countdown from ever starting; pinning after `show`
    // cancels it.
    stopCountdown();
}

void Toast::dismiss()
{
    // This makes a second dismiss, such as one from `dismissAll`, do nothing.
    if (m_state == State::Gone)
        return;
    m_state = State::Gone;
    stopCountdown();
    if (m_bubble) {
        if (auto* overlay = qobject_cast<ToastOverlay*>(m_bubble->parentWidget()))
            overlay->removeBubble(m_bubble);
        else
            delete m_bubble.data();
    }
    m_centre->removeToast(this);
    // `deleteLater` is used because dismiss can run inside this toast's own countdown callback;
    // callers' `QPointer`s go null once the deletion happens.
    deleteLater();
}

void Toast::forget()
{
    if (m_state == State::Gone)
        return;
    m_state = State::Gone;
    stopCountdown();
    // The pointer is dropped without deleting the bubble.
    m_bubble = nullptr; // its overlay takes it down
    m_centre->removeToast(this);
    deleteLater();
}

void Toast::show()
{
    if (m_state != State::Pending)
        return;
    if (m_hadView && !m_view) {
        // Its window closed before the toast could appear.
        forget();
        return;
    }
    m_state = State::Shown;
    if (m_view)
        m_bubble = m_centre->overlayFor(m_view)->addBubble(*this);
    if (!m_pinned)
        startCountdown();
}

void Toast::startCountdown()
{
    stopCountdown();
    m_countdown = Dispatch::mainAfter(displayDuration(), this, [this] {
        // The handle is reset before `dismiss`, so `stopCountdown` does not cancel the task that
        // is already running.
        m_countdown = 0;
        dismiss();
    });
}

void Toast::stopCountdown()
{
    // A handle of 0 means no task is pending.
    if (m_countdown)
        Dispatch::cancel(m_countdown);
    m_countdown = 0;
}

// --- Toasts

Toasts::Toasts() = default;

Toasts& Toasts::shared()
{
    // Never destroyed: toasts and overlays may outlive static destruction order.
    static Toasts* centre = new Toasts;
    return *centre;
}

void Toasts::setContentView(QWidget* view)
{
    m_contentView = view;
}

void Toasts::setTopOffset(double points)
{
    m_topOffset = points;
    refreshOverlays();
}

void Toasts::setDelay(double seconds)
{
    m_delay = seconds;
}

void Toasts::setStyle(int style)
{
    m_style = style;
}

void Toasts::setAppearance(Appearance appearance)
{
    m_appearance = appearance;
    refreshOverlays();
}

void Toasts::setVibrant(bool vibrant)
{
    m_vibrant = vibrant;
    refreshOverlays();
}

double Toasts::defaultDuration() const
{
    // For example, a delay of 2.5 gives 2.5, and a delay of 0 or less gives the fallback.
    return m_delay > 0 ? m_delay : FallbackDuration;
}

QPointer<Toast> Toasts::send(const QString& text, const QString& title, const ToastIcon& icon, std::optional<int> style)
{
    if (!onMainThread()) {
        qWarning("Toast \"%s\" sent off the main thread; dropped", qUtf8Printable(text));
        return {};
    }
    // The view is the content view at send time and may be null; a toast without a view gets no
    // bubble but still expires.
    auto* toast = new Toast(this, text, title, icon, style.value_or(m_style), m_contentView);
    m_toasts.append(toast);
    scheduleShowing();
    return toast;
}

QPointer<Toast> Toasts::find(int identifier) const
{
    // An identifier of 0 is never matched.
    if (identifier == 0)
        return {};
    // Pending toasts are in this list too, so a toast sent earlier in the same pass is found.
    for (Toast* toast : m_toasts) {
        if (toast->identifier() == identifier)
            return toast;
    }
    return {};
}

QList<Toast*> Toasts::messages() const
{
    return m_toasts;
}

void Toasts::dismissAll()
{
    // The list is copied because each `dismiss` removes its toast from `m_toasts` during the loop.
    const QList<Toast*> toasts = m_toasts;
    for (Toast* toast : toasts)
        toast->dismiss();
}

ToastOverlay* Toasts::overlayFor(QWidget* view)
{
    for (ToastOverlay* overlay : std::as_const(m_overlays)) {
        if (overlay->parentWidget() == view)
            return overlay;
    }
    auto* overlay = new ToastOverlay(view);
    m_overlays.append(overlay);
    return overlay;
}

void Toasts::scheduleShowing()
{
    // Many sends within one pass share a single scheduled show.
    if (m_showScheduled)
        return;
    m_showScheduled = true;
    Dispatch::mainAsync(this, [this] {
        // The flag is cleared before showing, so sends made during `showPending` schedule another
        // pass.
        m_showScheduled = false;
        showPending();
    });
}

void Toasts::showPending()
{
    // The list is copied because `show` may `forget` a toast, which removes it from `m_toasts`;
    // already shown toasts return early.
    const QList<Toast*> toasts = m_toasts;
    for (Toast* toast : toasts)
        toast->show();
}

void Toasts::removeToast(Toast* toast)
{
    m_toasts.removeOne(toast);
}

void Toasts::overlayDestroyed(ToastOverlay* overlay)
{
    m_overlays.removeOne(overlay);
    // The overlay's bubbles still exist here; they go down with it.
    const QList<Toast*> toasts = m_toasts;
    for (Toast* toast : toasts) {
        // `forget` leaves the bubble alone, since the overlay's own destruction deletes it.
        if (toast->m_bubble && toast->m_bubble->parent() == overlay)
            toast->forget();
    }
}

void Toasts::refreshOverlays()
{
    for (ToastOverlay* overlay : std::as_const(m_overlays))
        overlay->restyle();
}

} // namespace platform
