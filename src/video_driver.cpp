/*
 * Judges SDL's video driver before and after SDL_Init, sharing state only through the environment.
 * RefuseWithoutDisplay runs first and may set SDL_VIDEODRIVER to x11. After SDL_Init,
 * RefuseTextModeDriver checks the driver in use, or DescribeVideoFailure reads that variable to
 * word the failure.
 */
#include "video_driver.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool RefuseTextModeDriver(char* message, size_t size) {
  char driver[64] = "";
  // Without an initialized video driver there is no name to judge, so nothing is refused.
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

void DescribeVideoFailure(char* message, size_t size) {
  const char* display = getenv("DISPLAY");
  const char* driver = getenv("SDL_VIDEODRIVER");
  // An x11 set by RefuseWithoutDisplay counts here just like one the user named.
  if (!display || !*display || !driver || strcmp(driver, "x11") != 0) {
    snprintf(message, size, "cannot start SDL video: %s", SDL_GetError());
    return;
  }
  // The display's name as the user gave it, but for its control bytes.
  char shown[64];
  size_t n = 0;
  // Stops at 63 bytes, leaving room for the terminator. The cast keeps UTF-8 bytes, negative where
  // char is signed, from passing as control bytes.
  for (const char* c = display; *c && n + 1 < sizeof shown; ++c)
    shown[n++] = (unsigned char)(*c) < 0x20 || *c == 0x7f ? '?' : *c;
  shown[n] = '\0';
  snprintf(message, size,
           "cannot start SDL video on DISPLAY=%s: %s; is an X server running there? Run it on a "
           "live display, under xvfb-run, or with SDL_VIDEODRIVER=dummy for no window",
           shown, SDL_GetError());
}

bool RefuseWithoutDisplay(char* message, size_t size) {
  if (Set("SDL_VIDEODRIVER")) return false;  // the user's choice, honoured
  if (Set("DISPLAY")) {
    // Overwrites, because an empty SDL_VIDEODRIVER counts as unset above and would otherwise stay
    // empty.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    return false;
  }
  if (Set("WAYLAND_DISPLAY")) return false;  // SDL 2 under the layer has a driver for it
  snprintf(message, size,
           "no display (DISPLAY is not set): run it on a display, under xvfb-run, or with "
           "SDL_VIDEODRIVER=dummy for no window");
  return true;
}
