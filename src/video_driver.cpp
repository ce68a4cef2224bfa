#include "video_driver.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool RefuseTextModeDriver(char* message, size_t size) {
  char driver[64] = "";
  if (!SDL_VideoDriverName(driver, sizeof driver)) return false;
  const bool textMode = strcmp(driver, "aalib") == 0 || strcmp(driver, "caca") == 0;
  const bool offscreen = strcmp(driver, "offscreen") == 0;
  if (!textMode && !offscreen) return false;
  const char* asked = getenv("SDL_VIDEODRIVER");
  if (asked && strcmp(asked, driver) == 0) return false;
  snprintf(message, size,
           "no usable display: SDL fell back to its %s video driver %s "
           "(set SDL_VIDEODRIVER=%s to use it anyway)",
           textMode ? "text-mode" : "offscreen", driver, driver);
  return true;
}
