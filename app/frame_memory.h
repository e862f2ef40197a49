#pragma once

// Whole frames (24 MB at 3264 x 2448 in BGR) are allocated on the decoder
// threads and freed on the loop's thread or the measuring thread. glibc's
// allocator gives each such thread a heap of its own and keeps freed frames
// in them, so resident memory climbs by about 150 MB over the first minutes
// of a capture run before it levels off. Two heaps hold the same frames
// without that. Call once at start-up, before any thread is started;
// MALLOC_ARENA_MAX in the environment still decides where it is set.
void keepFrameMemoryInFewHeaps();
