#include "printout.h"

namespace {

// Milliseconds to seconds the way the printout always does it: through single
// precision, then divided in double.
double Seconds(int32_t ms) { return double(float(ms)) / 1000.0; }

// Computed in 64 bits so that a large total cannot overflow, and 0 when the
// stage sum is 0 rather than dividing by it.
int Percent(int32_t ticks, int32_t sum) {
  if (sum == 0) return 0;
  return int(int64_t(ticks) * 100 / sum);
}

}  // namespace

void WritePrintout(FILE* out, const PrintoutFigures& f, PrintoutHeader header,
                 int fireSources) {
  const double runSeconds = Seconds(f.runMs);
  const double frameRate = 10000.0 / runSeconds;
  const int32_t stageSum = f.blitTicks + f.zoomTicks + f.fireTicks;
  const double sumSeconds = Seconds(stageSum);

  fprintf(out, " Emberlux v1.2\n");
  fprintf(out, " ---------------\n\n");
  fprintf(out, "  - %dx%dx%dbps \n", f.width, f.height, f.bitsPerPixel);
  if (f.videoMemory)
    fprintf(out, "  - Screen on Video Memory (VRAM)\n");
  else
    fprintf(out, "  - Screen on System Memory (RAM)\n");
  fprintf(out, "  - Execution time: %.2f seg\n", runSeconds);
  fprintf(out, "  - %2.f frames per second\n", frameRate);
  if (header == PrintoutHeader::Count)
    fprintf(out, "\n\n - DoEmberlux() %.2fs - Fire number %d\n", sumSeconds, fireSources);
  else
    fprintf(out, "\n\n - DoEmberlux() %.2fs - 100%%\n", sumSeconds);
  fprintf(out, "   + Fire: %.2fs - %d%%\n", Seconds(f.fireTicks), Percent(f.fireTicks, stageSum));
  fprintf(out, "   + Zoom: %.2fs - %d%%\n", Seconds(f.zoomTicks), Percent(f.zoomTicks, stageSum));
  fprintf(out, "   + Blit: %.2fs - %d%%\n\n\n", Seconds(f.blitTicks), Percent(f.blitTicks, stageSum));
}
