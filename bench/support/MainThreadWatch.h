#pragma once
// How long the main thread is held at a time, as a person feels it: the longest time one event
// (a timer, a posted block, a paint, input) took from start to end, at the top of the event
// loop, timed on the program's own clock. Between two events the window can handle input and
// paint, so this is the longest the window stayed frozen. No timer of the benchmark's own runs,
// so nothing of the measuring itself is counted.
//
// The benchmarks' main() (QtBenchmarkMain.cpp) makes the application object that does this.
#include <functional>

namespace benchsupport {

// Starts a new measurement (the longest so far goes back to 0).
void resetLongestEvent();
// The longest event since the last reset, in seconds.
double longestEventSeconds();
// Counts a stretch of main-thread work done outside an event (the call that starts the work
// being measured) as one more event.
void noteMainThreadWork(double seconds);
// Called after every top-level event, until replaced; an empty function removes it.
void setAfterEachEvent(std::function<void()> check);

} // namespace benchsupport
