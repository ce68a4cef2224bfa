// Which of SDL's video drivers the program accepts.
#pragma once

#include <cstddef>

// After SDL_Init: when SDL fell back to a text-mode driver (aalib, libcaca)
// that the user did not name in SDL_VIDEODRIVER, writes why into `message`
// and returns true. Such a driver draws the fire as characters into the
// terminal, and its "screen" is no window at all.
bool RefuseTextModeDriver(char* message, size_t size);
