/*
 * Schedules each firing through detail::schedule, whose handle 0 means nothing is scheduled; a
 * firing clears the handle, rearms a repeating timer, then emits timeout.
 */
#include "platform/core/Timer.h"

#include "platform/core/Clock.h"

#include <QPointer>
#include <QtGlobal>

namespace platform {

Timer::Timer(QObject* parent)
    : QObject(parent)
{
}

Timer::~Timer()
{
    stop();
}

void Timer::start(double interval, bool repeats)
{
    stop();
    // A repeating timer needs a period, or virtual time could never move past it.
    m_interval = repeats ? qMax(interval, 0.001) : interval;
    m_repeats = repeats;
    arm();
}

void Timer::stop()
{
    if (m_scheduled)
        detail::cancelScheduled(m_scheduled);
    m_scheduled = 0;
}

void Timer::arm()
{
    // A callback that outlives its timer finds the QPointer null and does nothing.
    QPointer<Timer> self(this);
    m_scheduled = detail::schedule(m_interval, [self] {
        if (!self)
            return;
        self->m_scheduled = 0;
        // Rearmed before the signal, so a slot that calls stop or start cancels or replaces this
        // next firing.
        if (self->m_repeats)
            self->arm();
        Q_EMIT self->timeout();
    });
}

Timer* Timer::scheduled(double interval, bool repeats, QObject* context, std::function<void()> block)
{
    auto* timer = new Timer(context);
    QObject::connect(timer, &Timer::timeout, context, std::move(block));
    timer->start(interval, repeats);
    return timer;
}

} // namespace platform
