#include "platform/core/Memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void useOneMallocArena()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}

} // namespace platform
