// Which of SDL's video drivers the program accepts.
#pragma once

#include <cstddef>

// After SDL_Init: when SDL fell back to a text-mode driver (aalib, libcaca)
// or to SDL 2's offscreen driver that the user did not name in
// SDL_VIDEODRIVER, writes why into `message` and returns true. A text-mode
// driver draws the fire as characters into the terminal; the offscreen one
// (which SDL 2.32 falls back to when no display answers) shows nothing at all.
// The "screen" of either is no window.
bool RefuseTextModeDriver(char* message, size_t size);

// Before SDL_Init: with no SDL_VIDEODRIVER named, SDL would try every driver
// it has and end on a text-mode one that switches the terminal to its
// alternate screen and clears its title before anything can refuse it. So
// without any display (no DISPLAY, no WAYLAND_DISPLAY) this writes why into
// `message` and returns true; with DISPLAY it names x11 for this process, so
// that a display that does not answer fails SDL_Init instead.
bool RefuseWithoutDisplay(char* message, size_t size);

// After SDL_Init failed: why, into `message`, with SDL's words; on a
// DISPLAY that no X server answers (one that has gone), what to do instead,
// as without a display.
void DescribeVideoFailure(char* message, size_t size);
