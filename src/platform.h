// What the C runtime here lacks: an aligned allocation pair (the fire buffer
// on a 16-byte boundary, the picture on a 64-byte one) and an elapsed
// millisecond clock that also keeps each reading's nanoseconds.
#pragma once

#include <cstddef>
#include <cstdint>

// Returns a block of at least `size` bytes starting on an `alignment` boundary
// (a power of two), or null when memory is exhausted.
void* AlignedMalloc(size_t size, size_t alignment);
void AlignedFree(void* block);

// Fixes the clock's origin; the first reading does so too if this was not called.
void StartClock();

// Whole milliseconds of monotonic elapsed time since the origin. Counting from
// start-up keeps every reading, and every difference of two, far inside 32 bits.
int32_t ReadMilliseconds();

// The last reading's whole nanoseconds since the origin, unrounded: the
// caller takes it right after ReadMilliseconds, so that a total summed from
// these is made of exactly the readings the printout rounds.
int64_t LastReadingNs();

// Prints "emberlux: <what>" (and SDL's error text when asked) as one line on
// standard error, shuts SDL down and exits with status 1.
[[noreturn]] void FailRun(const char* what, bool withSdlError);
