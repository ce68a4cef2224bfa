// The ten-line end-of-run report.
#pragma once

#include <cstdint>
#include <cstdio>

enum class ReportHeader { Count, Percent };

struct ReportFigures {
  int width;           // the screen surface as SDL returned it
  int height;
  int bitsPerPixel;
  bool videoMemory;    // bit 0 of the screen's flags
  int32_t runMs;       // end reading minus start reading
  int32_t fireTicks;
  int32_t zoomTicks;
  int32_t blitTicks;
};

void PrintReport(FILE* out, const ReportFigures& figures, ReportHeader header,
                 int fireSources);
