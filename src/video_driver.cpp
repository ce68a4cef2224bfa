/*
 * Two checks, one on each side of SDL_Init, return true to refuse and write the reason. The
 * earlier reads only the environment and may set SDL_VIDEODRIVER; the later compares the driver
 * SDL started with that variable.
 */
#include "video_driver.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool RefuseTextModeDriver(char* message, size_t size) {
  char driver[64] = "";
  // Null means no video driver is initialised, so there is nothing to refuse.
  if (!SDL_VideoDriverName(driver, sizeof driver)) return false;
  const bool textMode = strcmp(driver, "aalib") == 0 || strcmp(driver, "caca") == 0;
  const bool offscreen = strcmp(driver, "offscreen") == 0;
  if (!textMode && !offscreen) return false;
  const char* asked = getenv("SDL_VIDEODRIVER");
  if (asked && strcmp(asked, driver) == 0) return false;
  snprintf(message, size,
           "no usable display: SDL fell back to its %s video driver %s; run it on a display, "
           "under xvfb-run, or with SDL_VIDEODRIVER=dummy for no window "
           "(SDL_VIDEODRIVER=%s uses that driver anyway)",
           textMode ? "text-mode" : "offscreen", driver, driver);
  return true;
}

namespace {

bool Set(const char* name) {
  const char* value = getenv(name);
  return value && *value;
}

}  // namespace

bool RefuseWithoutDisplay(char* message, size_t size) {
  if (Set("SDL_VIDEODRIVER")) return false;  // the user's choice, honoured
  if (Set("DISPLAY")) {
    // Overwrite must be 1: Set counts an empty SDL_VIDEODRIVER as unset, and with 0 that empty
    // value would stay.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    return false;
  }
  if (Set("WAYLAND_DISPLAY")) return false;  // SDL 2 under the layer has a driver for it
  snprintf(message, size,
           "no display (DISPLAY is not set): run it on a display, under xvfb-run, or with "
           "SDL_VIDEODRIVER=dummy for no window");
  return true;
}
