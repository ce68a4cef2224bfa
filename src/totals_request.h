// The unrounded totals a runner can ask a build for: EMBERLUX_TOTALS_FD names
// a descriptor, and after the printout the build writes there one line,
// "emberlux-totals run_ns=.. fire_ns=.. zoom_ns=.. blit_ns=.. frames=..\n".
#pragma once

#include <cstddef>
#include <cstdint>

// The run's and each stage's nanoseconds, summed from the same readings as
// the printout's milliseconds, and the frames run.
struct RunTotals {
  int64_t runNs;
  int64_t fireNs;
  int64_t zoomNs;
  int64_t blitNs;
  uint32_t frames;
};

// The descriptor the request names in `fd`, or -1 when there is none (the
// variable unset or empty). False, with the refusal's text in `refusal`,
// for a value that is not a plain decimal number, that names standard input
// or standard output (the printout's own stream), or a descriptor not open.
bool ReadTotalsRequest(int& fd, char* refusal, size_t size);

// Writes the line to `fd` in full. False, with errno's value in `error`.
bool WriteTotals(int fd, const RunTotals& totals, int& error);
