// The run driver: brings up SDL video, times one run of the renderer and
// writes its ten-line printout.
#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cpu_features.h"
#include "emberlux.h"
#include "fire_layout.h"
#include "fire_options.h"
#include "fire_state.h"
#include "platform.h"
#include "printout.h"
#include "start_up.h"
#include "totals_request.h"
#include "video_driver.h"

#if !defined(FIRE_HEADER) || !defined(FIRE_SOURCES) || !defined(FIRE_KERNEL)
#error "FIRE_HEADER, FIRE_SOURCES and FIRE_KERNEL must be set by the build"
#endif

#if FIRE_HEADER == FIRE_HEADER_COUNT
constexpr PrintoutHeader kHeader = PrintoutHeader::Count;
#elif FIRE_HEADER == FIRE_HEADER_PERCENT
constexpr PrintoutHeader kHeader = PrintoutHeader::Percent;
#else
#error "FIRE_HEADER must be FIRE_HEADER_COUNT or FIRE_HEADER_PERCENT"
#endif

int main(int argc, char* argv[]) {
  (void)argc;
  (void)argv;
  // Before anything can write to them: a closed standard error cannot say
  // why the run failed, and still fails it.
  bool outputOpen, errorOpen;
  if (!StandardStreamsOpen(outputOpen, errorOpen)) {
    if (errorOpen)
      fprintf(stderr, "emberlux: standard output is closed: the report has nowhere to go\n");
    return 1;
  }
#if FIRE_KERNEL == FIRE_KERNEL_AVX2 || FIRE_KERNEL == FIRE_KERNEL_AUTO_AVX2
  // Before anything else, and without opening a window. The compiler's forms
  // of a set need it as the hand-written ones do.
  if (!CpuHasAvx2()) {
    fprintf(stderr, "emberlux: this build needs a processor with AVX2, "
                    "and an operating system that saves its registers\n");
    return 1;
  }
#elif FIRE_KERNEL == FIRE_KERNEL_AVX512 || FIRE_KERNEL == FIRE_KERNEL_AUTO_AVX512
  if (!CpuHasAvx512()) {
    fprintf(stderr, "emberlux: this build needs a processor with AVX-512F and AVX-512BW, "
                    "and an operating system that saves their registers\n");
    return 1;
  }
#elif FIRE_KERNEL == FIRE_KERNEL_SVE || FIRE_KERNEL == FIRE_KERNEL_AUTO_SVE
  if (!CpuHasSve()) {
    fprintf(stderr, "emberlux: this build needs a processor with SVE, "
                    "and an operating system that enables it\n");
    return 1;
  }
#elif FIRE_KERNEL == FIRE_KERNEL_RVV || FIRE_KERNEL == FIRE_KERNEL_AUTO_RVV
  if (!CpuHasRvv()) {
    fprintf(stderr, "emberlux: this build needs a processor with the RISC-V vector "
                    "extension 1.0, and an operating system that saves its registers\n");
    return 1;
  }
#endif
  // A request for the totals that cannot be met is refused before a run is
  // spent on it.
  char refusal[512];
  int totalsFd = -1;
  if (!ReadTotalsRequest(totalsFd, refusal, sizeof refusal)) FailRun(refusal, false);
  StartClock();

  if (RefuseWithoutDisplay(refusal, sizeof refusal)) FailRun(refusal, false);
  const StopActions stopActions = SaveStopActions();
  if (SDL_Init(SDL_INIT_VIDEO) < 0) {
    DescribeVideoFailure(refusal, sizeof refusal);
    FailRun(refusal, false);
  }
  RestoreStopActions(stopActions);
  if (RefuseTextModeDriver(refusal, sizeof refusal)) FailRun(refusal, false);
  screen = SDL_SetVideoMode(kScreenWidth, kScreenHeight, 0, 0);
  if (!screen) FailRun("cannot set the 800x600 video mode", true);

  const int32_t start = ReadMilliseconds();
  const int64_t startNs = LastReadingNs();
  DoEmberlux();
  const int32_t end = ReadMilliseconds();
  const int64_t endNs = LastReadingNs();

  PrintoutFigures figures;
  figures.width = screen->w;
  figures.height = screen->h;
  figures.bitsPerPixel = screen->format->BitsPerPixel;
  figures.videoMemory = (screen->flags & SDL_HWSURFACE) != 0;
  figures.runMs = end - start;
  figures.fireTicks = fireTicks;
  figures.zoomTicks = zoomTicks;
  figures.blitTicks = blitTicks;
  const RunTotals totals = {endNs - startNs, fireNs, zoomNs, blitNs, frameCount};
  // A reader that has gone (a closed pipe) is a failed write, said as such,
  // rather than a silent death by SIGPIPE.
  struct sigaction ignore = {}, pipeAction;
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &pipeAction);
  WritePrintout(stdout, figures, kHeader, FIRE_SOURCES);
  // A printout that did not reach its reader (a full disk, a closed pipe) is
  // a failed run, not a successful one.
  const bool printed = fflush(stdout) == 0 && !ferror(stdout);
  int error = errno;
  // The totals only after the whole printout is out, so that a reader of both
  // has the printout by the time the line arrives.
  const bool totalled = !printed || totalsFd < 0 || WriteTotals(totalsFd, totals, error);
  sigaction(SIGPIPE, &pipeAction, nullptr);
  if (!printed) {
    SDL_Quit();
    fprintf(stderr, "emberlux: cannot write the report: %s\n", strerror(error));
    return 1;
  }
  // The printout is out, but the one who asked for the figures did not get them.
  if (!totalled) {
    SDL_Quit();
    fprintf(stderr, "emberlux: cannot write the totals to descriptor %d (EMBERLUX_TOTALS_FD): %s\n",
            totalsFd, strerror(error));
    return 1;
  }

  SDL_Quit();
  return 0;
}
