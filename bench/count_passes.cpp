// emberlux-passes ROUTINE N: runs N passes of one stage routine on a burning
// fire and nothing else of note, for valgrind's callgrind to count the
// instructions of that routine alone (--toggle-collect=ROUTINE*).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fire_stages.h"
#include "fire_state.h"
#include "stage_setup.h"

// Exit status is 0 once a routine has run, 1 when the setup cannot be allocated, and 2 for a wrong
// argument count or an unknown routine.
int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: emberlux-passes ROUTINE PASSES  (for example SpreadFireSse2 10)\n");
    return 2;
  }
  // Each row sets one of the two pointers and leaves the other null, which is how the loop below
  // tells the stages apart. The name is spelled as the function is, so the same word serves as the
  // argument here and in callgrind's toggle pattern.
  struct {
    const char* name;
    void (*spread)(uint8_t*);
    void (*zoom)(const uint8_t*, SDL_Surface*);
  } const routines[] = {
#if defined(__aarch64__)
      {"SpreadFireScalar", SpreadFireScalar, nullptr}, {"SpreadFireNeon", SpreadFireNeon, nullptr},
      {"ZoomFireScalar", nullptr, ZoomFireScalar},     {"ZoomFireNeon", nullptr, ZoomFireNeon},
      {"SpreadFireSve", SpreadFireSve, nullptr},       {"ZoomFireSve", nullptr, ZoomFireSve},
#elif defined(__riscv)
      {"SpreadFireScalar", SpreadFireScalar, nullptr}, {"SpreadFireRvv", SpreadFireRvv, nullptr},
      {"ZoomFireScalar", nullptr, ZoomFireScalar},     {"ZoomFireRvv", nullptr, ZoomFireRvv},
#else
      {"SpreadFireScalar", SpreadFireScalar, nullptr}, {"SpreadFireMmx", SpreadFireMmx, nullptr},
      {"SpreadFireSse2", SpreadFireSse2, nullptr},     {"SpreadFireAvx2", SpreadFireAvx2, nullptr},
      {"ZoomFireScalar", nullptr, ZoomFireScalar},     {"ZoomFireMmx", nullptr, ZoomFireMmx},
      {"ZoomFireSse2", nullptr, ZoomFireSse2},         {"ZoomFireAvx2", nullptr, ZoomFireAvx2},
      {"SpreadFireAvx512", SpreadFireAvx512, nullptr}, {"ZoomFireAvx512", nullptr, ZoomFireAvx512},
#endif
  };
  const int passes = atoi(argv[2]);
  StageSetup setup = MakeStageSetup();
  if (!setup.fireBuffer || !setup.offscreen) {
    fprintf(stderr, "emberlux-passes: cannot allocate the fire buffer and picture\n");
    return 1;
  }
  for (const auto& r : routines) {
    if (strcmp(r.name, argv[1]) != 0) continue;
    // Nothing is seeded between passes: a spread routine gets the buffer as the previous pass left
    // it, while a zoom routine takes it const and so reads the same fire every time.
    for (int i = 0; i < passes; ++i) {
      if (r.spread) r.spread(setup.fireBuffer);
      if (r.zoom) r.zoom(setup.fireBuffer, setup.offscreen);
    }
    FreeStageSetup(setup);
    return 0;
  }
  // Reached only when no row matched; the setup was made before the lookup, so it has to be freed
  // here too.
  fprintf(stderr, "emberlux-passes: no routine %s\n", argv[1]);
  FreeStageSetup(setup);
  return 2;
}
