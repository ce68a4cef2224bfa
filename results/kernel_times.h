// The stage forms timed alone, per pass, by emberlux-kernels after the
// builds' runs: a figure apart from the builds' reports, never mixed into
// their rows. The results file keeps it as its optional "kernels" object.
#pragma once

#include <string>
#include <vector>

// Seconds a pass over the timed batches: the minimum (the steadiest estimate
// of a kernel's own cost) and the median.
struct KernelStageTime {
  double min = 0, median = 0;
};

struct KernelFormTime {
  std::string form;  // "sse2"
  KernelStageTime fire, zoom;
};

struct KernelTimes {
  bool measured = false;  // false: not run, or an older file
  int cpu = -1;           // the CPU it was pinned to
  int repetitions = 0;    // timed batches of each form and stage
  int passes = 0;         // passes in a batch
  std::vector<KernelFormTime> forms;  // scalar first, then by width
};

// Scalar's per-pass minimum over the form's for the Fire (`fire`) or the
// Zoom; 0 when either is missing.
double KernelSpeedUp(const KernelTimes& times, const KernelFormTime& form, bool fire);

// A line per form other than scalar: "kernels alone: sse2  Fire 6.3x  Zoom
// 18.4x", in columns; none when nothing was measured or scalar is missing.
std::vector<std::string> KernelLines(const KernelTimes& times);

// What the lines mean, where they were measured and how, in one paragraph.
std::string KernelNote(const KernelTimes& times);
