#pragma once
// How the process's heap gives memory back.

namespace platform {

// One malloc arena for every thread. With one arena per thread (glibc's default), memory
// freed by a worker thread (decoded pictures, for instance) stays in that thread's arena and
// is not reused by the others, so a long scroll through a grid of icons left tens of
// megabytes behind. Call first thing in main(). Does nothing outside glibc.
void useOneMallocArena();

} // namespace platform
