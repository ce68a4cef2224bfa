/*
 * Holds the table of known builds and turns the reports of their runs into medians, ranges and
 * speed-ups. The Summarise for a whole result list first condenses each figure of each build
 * through Over and the Summarise for plain values, then divides medians between builds. It has to
 * run after the last report is stored and before the results are formatted.
 */
#include "compare_figures.h"

#include <algorithm>
#include <cstring>

const std::vector<BuildInfo>& KnownBuilds() {
  static const std::vector<BuildInfo> builds = {
#if defined(__aarch64__)
      // 64-bit ARM's set: scalar is the base, as on x86-64.
      {"emberlux-scalar", "scalar", false, 70, false},
      {"emberlux-neon", "neon", false, 70, false},
      {"emberlux-scalar-flip", "scalar", true, 70, false},
      {"emberlux-neon-flip", "neon", true, 70, false},
#else
      {"emberlux-scalar", "scalar", false, 70, false},
      {"emberlux-mmx", "mmx", false, 70, false},
      {"emberlux-sse2", "sse2", false, 70, false},
      {"emberlux-scalar-flip", "scalar", true, 70, false},
      {"emberlux-mmx-flip", "mmx", true, 70, false},
      {"emberlux-sse2-flip", "sse2", true, 100, false},
      {"emberlux-avx2", "avx2", false, 70, true},
      {"emberlux-avx2-flip", "avx2", true, 70, true},
#endif
  };
  return builds;
}

// Takes its values by copy because it sorts them. An even count averages the middle two, so 1, 3,
// 4, 10 has the median 3.5; no values leave all three figures at 0.
Spread Summarise(std::vector<double> values) {
  Spread s;
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  s.min = values.front();
  s.max = values.back();
  return s;
}

namespace {

template <typename Field>
Spread Over(const std::vector<ParsedReport>& runs, Field field) {
  std::vector<double> values;
  for (const ParsedReport& r : runs) values.push_back(field(r));
  return Summarise(values);
}

}  // namespace

void Summarise(std::vector<BuildResult>& results) {
  for (BuildResult& b : results) {
    b.execution = Over(b.runs, [](const ParsedReport& r) { return r.executionSeconds; });
    b.frameRate = Over(b.runs, [](const ParsedReport& r) { return double(r.framesPerSecond); });
    b.fire = Over(b.runs, [](const ParsedReport& r) { return r.fireSeconds; });
    b.zoom = Over(b.runs, [](const ParsedReport& r) { return r.zoomSeconds; });
    b.blit = Over(b.runs, [](const ParsedReport& r) { return r.blitSeconds; });
  }
  // A second pass, since the scalar build may stand anywhere in the list and its medians must be
  // ready. Scalar 12.00 s over 3.00 s gives 4; a median of 0 leaves the speed-up at 0, meaning
  // none.
  for (BuildResult& b : results) {
    b.fireSpeedUp = b.zoomSpeedUp = 0;
    if (b.runs.empty()) continue;
    for (const BuildResult& base : results) {
      if (strcmp(base.info.kernel, "scalar") != 0 || base.info.presents != b.info.presents ||
          base.runs.empty())
        continue;
      if (b.fire.median > 0) b.fireSpeedUp = base.fire.median / b.fire.median;
      if (b.zoom.median > 0) b.zoomSpeedUp = base.zoom.median / b.zoom.median;
    }
  }
}
