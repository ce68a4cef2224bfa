/*
 * Wraps POSIX aligned allocation, a monotonic clock and the fatal exit; each clock reading leaves
 * its nanoseconds behind for LastReadingNs.
 */
#include "platform.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

void* AlignedMalloc(size_t size, size_t alignment) {
  void* block = nullptr;
  // The alignment must also be a multiple of sizeof(void*), or this fails and returns null.
  if (posix_memalign(&block, alignment, size) != 0) return nullptr;
  return block;
}

void AlignedFree(void* block) { free(block); }

namespace {

bool clockStarted = false;
timespec clockOrigin;
int64_t lastReadingNs = 0;

}  // namespace

void StartClock() {
  clock_gettime(CLOCK_MONOTONIC, &clockOrigin);
  clockStarted = true;
}

int32_t ReadMilliseconds() {
  if (!clockStarted) StartClock();
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The nanosecond part may be negative: from 1.9 s to 3.1 s gives 2000000000 - 800000000 =
  // 1200000000.
  int64_t ns = (int64_t(now.tv_sec) - clockOrigin.tv_sec) * 1000000000 +
               (int64_t(now.tv_nsec) - clockOrigin.tv_nsec);
  lastReadingNs = ns;
  return int32_t(ns / 1000000);
}

int64_t LastReadingNs() { return lastReadingNs; }

void FailRun(const char* what, bool withSdlError) {
  // SDL shuts down first: a driver that drew into the terminal restores it
  // then, and the message stays visible after it.
  char sdlError[256] = "";
  // Copied before SDL_Quit, which may disturb the text SDL holds.
  if (withSdlError) snprintf(sdlError, sizeof sdlError, "%s", SDL_GetError());
  SDL_Quit();
  if (withSdlError)
    fprintf(stderr, "emberlux: %s: %s\n", what, sdlError);
  else
    fprintf(stderr, "emberlux: %s\n", what);
  exit(1);
}
