/*
 * Defines the run's shared surface, stage totals and frame count, all starting empty.
 */
#include "fire_state.h"

SDL_Surface* screen = nullptr;

int32_t fireTicks = 0;
int32_t zoomTicks = 0;
int32_t blitTicks = 0;
int32_t tickMark = 0;
int64_t fireNs = 0;
int64_t zoomNs = 0;
int64_t blitNs = 0;
int64_t tickMarkNs = 0;
uint32_t frameCount = 0;
