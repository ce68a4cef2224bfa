// Run-wide state shared by the run driver and the renderer.
#pragma once

#include <SDL.h>
#include <cstdint>

extern SDL_Surface* screen;   // the window's surface, set by the run driver

extern int32_t fireTicks;     // milliseconds of each stage, summed over the run
extern int32_t zoomTicks;
extern int32_t blitTicks;
extern int32_t tickMark;      // opening clock reading of the stage being timed
// The same stage totals and opening reading in nanoseconds, unrounded.
extern int64_t fireNs;
extern int64_t zoomNs;
extern int64_t blitNs;
extern int64_t tickMarkNs;
extern uint32_t frameCount;   // frames finished; the seeding gates on it
