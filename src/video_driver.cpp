#include "video_driver.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool RefuseTextModeDriver(char* message, size_t size) {
  char driver[64] = "";
  if (!SDL_VideoDriverName(driver, sizeof driver)) return false;
  if (strcmp(driver, "aalib") != 0 && strcmp(driver, "caca") != 0) return false;
  const char* asked = getenv("SDL_VIDEODRIVER");
  if (asked && strcmp(asked, driver) == 0) return false;
  snprintf(message, size,
           "no usable display: SDL fell back to its text-mode video driver %s "
           "(set SDL_VIDEODRIVER=%s to use it anyway)",
           driver, driver);
  return true;
}
