/*
 * Caps glibc's malloc arenas at two unless MALLOC_ARENA_MAX is set.
 */
#include "app/frame_memory.h"

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void keepFrameMemoryInFewHeaps() {
#if defined(__GLIBC__)
  if (std::getenv("MALLOC_ARENA_MAX") == nullptr) mallopt(M_ARENA_MAX, 2);
#endif
}
