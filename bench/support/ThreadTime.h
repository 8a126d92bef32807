#pragma once
// Processor time of the calling thread in milliseconds: the machine may be shared, wall time
// is not the benchmark's alone.
#include <ctime>

namespace bench {

inline double threadMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace bench
