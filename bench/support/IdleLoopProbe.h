#pragma once
// The machine's share of a main-thread block: an event loop with nothing to do, run for as long
// as the work just measured, ticking as fast as it can. The longest time between two of its
// ticks is the longest a thread that does nothing waited for the processor (other programs
// having it, on a busy machine), so a block figure reads against it: a program block of 30 ms
// beside an idle one of 25 ms says the machine took most of it.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

namespace bench {

// Runs the probe for `milliseconds` (at least 50) and answers its longest gap in milliseconds.
inline double idleLoopWorstBlockMs(double milliseconds)
{
    QEventLoop loop;
    QTimer ticker;
    ticker.setInterval(0);
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 worst = 0;
    const qint64 until = qint64(std::max(milliseconds, 50.0) * 1e6);
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        worst = std::max(worst, now - last);
        last = now;
        if (now >= until)
            loop.quit();
    });
    clock.start();
    ticker.start();
    loop.exec();
    return double(worst) / 1e6;
}

} // namespace bench
