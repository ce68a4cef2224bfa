// The run driver: brings up SDL video, times one run of the renderer and
// prints the report.
#include <SDL.h>

#include <cstdio>

#include "emberlux.h"
#include "fire_layout.h"
#include "fire_options.h"
#include "fire_state.h"
#include "platform.h"
#include "report.h"

#if !defined(FIRE_HEADER) || !defined(FIRE_SOURCES)
#error "FIRE_HEADER and FIRE_SOURCES must be set by the build"
#endif

#if FIRE_HEADER == FIRE_HEADER_COUNT
constexpr ReportHeader kHeader = ReportHeader::Count;
#elif FIRE_HEADER == FIRE_HEADER_PERCENT
constexpr ReportHeader kHeader = ReportHeader::Percent;
#else
#error "FIRE_HEADER must be FIRE_HEADER_COUNT or FIRE_HEADER_PERCENT"
#endif

int main(int argc, char* argv[]) {
  (void)argc;
  (void)argv;
  StartClock();

  if (SDL_Init(SDL_INIT_VIDEO) < 0) FailRun("cannot start SDL video", true);
  screen = SDL_SetVideoMode(kScreenWidth, kScreenHeight, 0, 0);
  if (!screen) FailRun("cannot set the 800x600 video mode", true);

  const int32_t start = ReadMilliseconds();
  DoEmberlux();
  const int32_t end = ReadMilliseconds();

  ReportFigures figures;
  figures.width = screen->w;
  figures.height = screen->h;
  figures.bitsPerPixel = screen->format->BitsPerPixel;
  figures.videoMemory = (screen->flags & SDL_HWSURFACE) != 0;
  figures.runMs = end - start;
  figures.fireTicks = fireTicks;
  figures.zoomTicks = zoomTicks;
  figures.blitTicks = blitTicks;
  PrintReport(stdout, figures, kHeader, FIRE_SOURCES);

  SDL_Quit();
  return 0;
}
