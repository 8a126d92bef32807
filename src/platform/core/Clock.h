#pragma once
// Every delay, timer and repeated check of the program runs on this clock. In the program it
// is real, monotonic time; tests switch it to virtual time and move it forward by hand, so no
// test ever sleeps.
#include <QDateTime>
#include <cstdint>
#include <functional>

namespace platform {

class Clock {
public:
    // Seconds on a monotonic scale with an arbitrary origin.
    static double now();
    // The wall-clock time used for dates stored by the program (creation, modification).
    static QDateTime currentDateTime();

    static bool isVirtual();
    // Switches to virtual time at 0 (dropping every pending virtual task) or back to real time.
    // `wallClockBase` is what `currentDateTime()` answers at virtual time 0.
    static void setVirtual(bool on, const QDateTime& wallClockBase = QDateTime());
    // Moves virtual time forward, running each task that falls due in time order. Posted events
    // (main-queue dispatches) are delivered after every task, so chains of delays play out.
    static void advance(double seconds);

    // For background threads: waits the given time on this clock. Under virtual time it returns
    // once the test has advanced the clock far enough, or when `cancelled` answers true.
    static void sleepOnWorker(double seconds, const std::function<bool()>& cancelled = {});

    // Background work that needs nothing of the main thread and ends by posting its result to
    // it (a save written on a worker) is bracketed by these. Under virtual time, `advance` lets
    // such work end and delivers what it posted before it moves on, so time passing in a test
    // includes the work a timer started, as it does for a person.
    static void beginSettlingWork();
    static void endSettlingWork();
};

namespace detail {
// Runs `task` once after `delay` seconds on the main thread, on the real or virtual clock.
// Answers an id for `cancelScheduled`.
uint64_t schedule(double delay, std::function<void()> task);
void cancelScheduled(uint64_t id);
} // namespace detail

} // namespace platform
