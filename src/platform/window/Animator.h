#pragma once
// The one place through which the program's animations run: fades, moves of grid items, window
// frames, blinks. An animation has a duration in seconds, a step called with the eased progress
// (or with the interpolated value) and an optional completion.
//
// Time follows `platform::Clock`:
// - real time: a Qt variant animation drives the steps, the completion runs when it ends;
// - virtual time (tests): the animation jumps to its end at once and the completion runs when
//   the test advances the clock by the duration;
// - instant mode (`setInstant(true)`): the end is applied and the completion runs at once.
// So no test waits for an animation, and a test sees the final state right after starting one.
#include <QEasingCurve>
#include <QVariant>

#include <cstdint>
#include <functional>

class QObject;
class QWidget;

namespace platform {

class Animator {
public:
    using Step = std::function<void(double progress)>;
    using Apply = std::function<void(const QVariant& value)>;
    using Completion = std::function<void()>;

    // Runs `step` with the eased progress from 0 to 1 over `duration` seconds; the last call is
    // always with exactly 1. Nothing more runs once `context` is destroyed. Answers an id for
    // `stop` (0 when the animation ended at once).
    static uint64_t run(QObject* context, double duration, Step step, Completion completion = {},
                        const QEasingCurve& easing = QEasingCurve(QEasingCurve::InOutQuad));

    // Interpolates from `from` to `to` (numbers, points, sizes, rectangles, colours: whatever a
    // Qt variant animation interpolates) and hands each value to `apply`.
    static uint64_t animate(QObject* context, double duration, const QVariant& from, const QVariant& to,
                            Apply apply, Completion completion = {},
                            const QEasingCurve& easing = QEasingCurve(QEasingCurve::InOutQuad));

    // Animates a Qt property of `target` from its current value to `to`.
    static uint64_t animateProperty(QObject* target, const char* property, const QVariant& to, double duration,
                                    Completion completion = {},
                                    const QEasingCurve& easing = QEasingCurve(QEasingCurve::InOutQuad));

    // Fades a widget from its current alpha (see `alphaValue`) to `to`.
    static uint64_t animateAlpha(QWidget* widget, double to, double duration, Completion completion = {});

    // Ends a running animation. With `finish` its end is applied and its completion runs now;
    // without, it stops where it is and the completion never runs. Unknown ids are ignored.
    static void stop(uint64_t id, bool finish = true);
    static bool isRunning(uint64_t id);

    // Instant mode: every animation ends as it starts, completion included.
    static void setInstant(bool on);

    // The duration the program uses where nothing more specific is asked for.
    static constexpr double defaultDuration = 0.25;
};

// The alpha value of a widget, 0 (transparent) to 1 (opaque), shown through an opacity effect
// that is removed again at 1. A widget that has another graphics effect keeps it and is shown
// opaque. A widget that draws itself translucent declares a `double alphaValue` property, which
// these read and write instead: an opacity effect paints the widget offscreen first, a large
// one at a large cost.
double alphaValue(const QWidget* widget);
void setAlphaValue(QWidget* widget, double alpha);

} // namespace platform
