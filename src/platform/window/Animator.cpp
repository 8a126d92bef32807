/*
 * Runs value animations identified by numbers, kept in one registry shared by every call. animate
 * takes one of three paths. In instant mode or with a non-positive duration, it applies the end
 * value at once and returns 0. Under a virtual clock, it applies the end value and schedules the
 * completion. Otherwise it drives a QVariantAnimation that feeds each value to the apply callback.
 * complete removes an entry and runs its completion only while its context lives; stop cancels an
 * animation, either leaving the value where it is or jumping to the end. run, animateProperty and
 * animateAlpha are built on animate, the last through alphaValue and setAlphaValue, which use a
 * widget's own alphaValue property or a QGraphicsOpacityEffect.
 */
#include "platform/window/Animator.h"

#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace platform {
namespace {

// hasContext separates "no context given" from "context destroyed", since both leave the QPointer
// null.
struct Running {
    QPointer<QObject> context;
    bool hasContext = false;
    QPointer<QVariantAnimation> animation; // real time
    // Zero means nothing is scheduled, and stop cancels only non-zero values.
    uint64_t scheduled = 0;                // virtual time: the pending completion
    QVariant to;
    Animator::Apply apply;
    Animator::Completion completion;
};

struct AnimatorState {
    bool instant = false;
    // Ids start at 1 so that 0 can mean "finished at once, nothing to stop".
    uint64_t nextId = 1;
    QHash<uint64_t, Running> running;
};

AnimatorState& state()
{
    static AnimatorState s;
    return s;
}

bool contextAlive(const Running& r)
{
    return !r.hasContext || r.context;
}

// Removes the animation from the registry and runs its completion when its context lives.
void complete(uint64_t id)
{
    auto it = state().running.find(id);
    if (it == state().running.end())
        return;
    // The entry is moved out and erased before the completion runs, so a completion that calls
    // isRunning(id) or starts other animations sees this one as gone.
    Running r = std::move(it.value());
    state().running.erase(it);
    if (r.completion && contextAlive(r))
        r.completion();
}

} // namespace

uint64_t Animator::animate(QObject* context, double duration, const QVariant& from, const QVariant& to,
                           Apply apply, Completion completion, const QEasingCurve& easing)
{
    auto& s = state();
    const QPointer<QObject> guard(context);
    if (s.instant || duration <= 0) {
        if (apply)
            apply(to);
        // apply may have destroyed the context; the guard, taken before it ran, catches that.
        if (completion && (!context || guard))
            completion();
        return 0;
    }
    const uint64_t id = s.nextId++;
    Running r;
    r.context = context;
    r.hasContext = context != nullptr;
    r.to = to;
    r.apply = apply;
    r.completion = std::move(completion);

    if (Clock::isVirtual()) {
        // Tests see the end at once; the completion waits for the clock.
        s.running.insert(id, r);
        if (apply)
            apply(to);
        // apply may have changed the registry, so the entry is looked up again instead of reusing
        // an earlier iterator.
        auto it = s.running.find(id);
        if (it != s.running.end())
            it->scheduled = detail::schedule(duration, [id] { complete(id); });
        return id;
    }

    // Parenting to the context ends the animation with it; without a context, the application owns
    // it.
    auto* animation = new QVariantAnimation(context ? context : QCoreApplication::instance());
    animation->setStartValue(from);
    animation->setEndValue(to);
    // Seconds become rounded milliseconds, at least 1: 0.25 gives 250, and 0.0004 gives 0 and is
    // raised to 1.
    animation->setDuration(qMax(1, int(duration * 1000.0 + 0.5)));
    animation->setEasingCurve(easing);
    r.animation = animation;
    s.running.insert(id, r);
    QObject::connect(animation, &QVariantAnimation::valueChanged, animation, [apply](const QVariant& value) {
        if (apply)
            apply(value);
    });
    QObject::connect(animation, &QVariantAnimation::finished, animation, [id, animation] {
        animation->deleteLater();
        complete(id);
    });
    // A context that dies takes its animation with it; forget the entry then.
    QObject::connect(animation, &QObject::destroyed, [id] {
        auto it = state().running.find(id);
        if (it != state().running.end() && !it->animation)
            state().running.erase(it);
    });
    animation->start();
    return id;
}

uint64_t Animator::run(QObject* context, double duration, Step step, Completion completion, const QEasingCurve& easing)
{
    Apply apply;
    if (step)
        apply = [step = std::move(step)](const QVariant& value) { step(value.toDouble()); };
    return animate(context, duration, 0.0, 1.0, std::move(apply), std::move(completion), easing);
}

uint64_t Animator::animateProperty(QObject* target, const char* property, const QVariant& to, double duration,
                                   Completion completion, const QEasingCurve& easing)
{
    if (!target)
        return 0;
    const QByteArray name(property);
    QPointer<QObject> guard(target);
    // The animation starts from the property's current value.
    return animate(target, duration, target->property(name.constData()), to,
                   [guard, name](const QVariant& value) {
                       if (guard)
                           guard->setProperty(name.constData(), value);
                   },
                   std::move(completion), easing);
}

uint64_t Animator::animateAlpha(QWidget* widget, double to, double duration, Completion completion)
{
    if (!widget)
        return 0;
    QPointer<QWidget> guard(widget);
    // The end value is clamped to 0..1, and the curve is always InOutQuad.
    return animate(widget, duration, alphaValue(widget), qBound(0.0, to, 1.0),
                   [guard](const QVariant& value) {
                       if (guard)
                           setAlphaValue(guard, value.toDouble());
                   },
                   std::move(completion), QEasingCurve(QEasingCurve::InOutQuad));
}

void Animator::stop(uint64_t id, bool finish)
{
    auto& s = state();
    auto it = s.running.find(id);
    if (it == s.running.end())
        return;
    if (it->scheduled)
        detail::cancelScheduled(it->scheduled);
    if (QVariantAnimation* animation = it->animation) {
        // Disconnecting every signal keeps the finished and destroyed handlers from touching an
        // entry that stop is handling itself.
        animation->disconnect();
        animation->stop();
        animation->deleteLater();
    }
    // Without finish, the value stays where it is and the completion never runs.
    if (!finish) {
        s.running.erase(it);
        return;
    }
    // With finish, the end value is applied while the context lives, and then the completion runs
    // through complete.
    if (it->apply && contextAlive(*it))
        it->apply(it->to);
    complete(id);
}

bool Animator::isRunning(uint64_t id)
{
    return state().running.contains(id);
}

void Animator::setInstant(bool on)
{
    state().instant = on;
}

namespace {

bool drawsOwnAlpha(const QWidget* widget)
{
    // A widget that declares an alphaValue property draws its own transparency and gets no effect.
    return widget->metaObject()->indexOfProperty("alphaValue") >= 0;
}

} // namespace

double alphaValue(const QWidget* widget)
{
    if (!widget)
        return 1.0;
    if (drawsOwnAlpha(widget))
        return widget->property("alphaValue").toDouble();
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect()))
        return effect->opacity();
    // A widget with neither its own property nor an opacity effect counts as fully opaque.
    return 1.0;
}

void setAlphaValue(QWidget* widget, double alpha)
{
    if (!widget)
        return;
    alpha = qBound(0.0, alpha, 1.0);
    if (drawsOwnAlpha(widget)) {
        widget->setProperty("alphaValue", alpha);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect && widget->graphicsEffect())
        return; // another effect is in place: leave it
    if (alpha >= 1.0) {
        // Opaque widgets paint without an offscreen pass.
        if (effect)
            widget->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(alpha);
}

} // namespace platform
