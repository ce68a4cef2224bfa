// The ten-line end-of-run printout.
#pragma once

#include <cstdint>
#include <cstdio>

enum class PrintoutHeader { Count, Percent };

struct PrintoutFigures {
  int width;           // the screen surface as SDL returned it
  int height;
  int bitsPerPixel;
  bool videoMemory;    // bit 0 of the screen's flags
  int32_t runMs;       // end reading minus start reading
  int32_t fireTicks;
  int32_t zoomTicks;
  int32_t blitTicks;
};

void WritePrintout(FILE* out, const PrintoutFigures& figures, PrintoutHeader header,
                 int fireSources);
