#include "run_figures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "set_statistics.h"

std::string ShortName(const std::string& name) {
  const std::string prefix = kBuildPrefix;
  return name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : name;
}

std::string FullName(const std::string& name) {
  const std::string prefix = kBuildPrefix;
  return name.compare(0, prefix.size(), prefix) == 0 ? name : prefix + name;
}

const std::vector<BuildInfo>& KnownBuilds() {
  // The deliverables as the build configuration lists them, in its order.
  static const std::vector<BuildInfo> builds = {
#include "builds.inc"
  };
  return builds;
}

std::string BuildResult::Label() const {
  return sdl.empty() ? std::string(info.name) : std::string(info.name) + " (" + sdl + ")";
}

Spread Summarise(std::vector<double> values) {
  Spread s;
  if (values.empty()) return s;
  const size_t n = values.size();
  s.median = Median(values);  // the statistics' own, as the report's
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  s.min = *low;
  s.max = *high;
  s.count = int(n);
  double sum = 0;
  for (double v : values) sum += v;
  const double mean = sum / double(n);
  if (n >= 2 && mean > 0) {
    double squares = 0;
    for (double v : values) squares += (v - mean) * (v - mean);
    s.cv = std::sqrt(squares / double(n - 1)) / mean;
  }
  return s;
}

namespace {

template <typename Field>
std::vector<double> Values(const std::vector<ParsedReport>& runs, Field field) {
  std::vector<double> values;
  for (const ParsedReport& r : runs) values.push_back(field(r));
  return values;
}

template <typename Field>
Spread Over(const std::vector<ParsedReport>& runs, Field field) {
  return Summarise(Values(runs, field));
}

template <typename Field>
SpeedUp Ratio(const std::vector<ParsedReport>& baseRuns, const std::vector<ParsedReport>& buildRuns,
              Field field) {
  const std::vector<double> base = Values(baseRuns, field), build = Values(buildRuns, field);
  const Spread b = Summarise(base), f = Summarise(build);
  SpeedUp s;
  if (f.median <= 0) return s;  // a stage under 0.005 s: no ratio to speak of
  s.median = b.median / f.median;
  if (int(base.size()) >= kMinRunsPerSide && int(build.size()) >= kMinRunsPerSide) {
    // The base's times over the build's: the build as "before", the base as "after".
    const RatioInterval r = RatioOfTimes(build, base);
    s.low = r.low;
    s.high = r.high;
    s.interval = true;
    return s;
  }
  if (f.max > 0) s.low = b.min / f.max;
  if (f.min > 0) s.high = b.max / f.min;
  return s;
}

}  // namespace

void Summarise(std::vector<BuildResult>& results) {
  for (BuildResult& b : results) {
    b.execution = Over(b.runs, [](const ParsedReport& r) { return r.executionSeconds; });
    b.frameRate = Over(b.runs, [](const ParsedReport& r) { return double(r.framesPerSecond); });
    b.fire = Over(b.runs, [](const ParsedReport& r) { return r.fireSeconds; });
    b.zoom = Over(b.runs, [](const ParsedReport& r) { return r.zoomSeconds; });
    b.blit = Over(b.runs, [](const ParsedReport& r) { return r.blitSeconds; });
    b.uncovered = Over(b.runs, [](const ParsedReport& r) { return UncoveredSeconds(r); });
  }
  for (BuildResult& b : results) {
    b.fireSpeedUp = b.zoomSpeedUp = SpeedUp{};
    if (b.runs.empty()) continue;
    for (const BuildResult& base : results) {
      if (strcmp(base.info.kernel, "scalar") != 0 || base.info.presents != b.info.presents ||
          base.sdl != b.sdl || base.runs.empty())
        continue;
      if (&base == &b) {  // the base over itself, run by run: 1 exactly
        b.fireSpeedUp = b.zoomSpeedUp = SpeedUp{1, 1, 1};
        continue;
      }
      b.fireSpeedUp = Ratio(base.runs, b.runs, [](const ParsedReport& r) { return r.fireSeconds; });
      b.zoomSpeedUp = Ratio(base.runs, b.runs, [](const ParsedReport& r) { return r.zoomSeconds; });
    }
  }
}

bool AnyNoisy(const std::vector<BuildResult>& results) {
  for (const BuildResult& b : results)
    for (const Spread* s : {&b.execution, &b.frameRate, &b.fire, &b.zoom, &b.blit})
      if (s->Noisy()) return true;
  return false;
}

double StealShare(const RunMeasures& m) {
  if (m.stealSeconds < 0 || m.wallSeconds <= 0) return -1;
  return m.stealSeconds / m.wallSeconds;
}

double OffCpuShare(const RunMeasures& m) {
  if (m.cpuSeconds < 0 || m.wallSeconds <= 0) return -1;
  double busy = m.cpuSeconds;
  if (m.presents) {
    if (m.serverCpuSeconds < 0) return -1;
    busy += m.serverCpuSeconds;
  }
  return std::max(0.0, (m.wallSeconds - busy) / m.wallSeconds);
}

std::string Disturbance(const RunMeasures& m) {
  const double steal = StealShare(m), off = OffCpuShare(m);
  if (steal > kStealShareMark)
    return "steal " + std::to_string(int(steal * 100 + 0.5)) + "% of its time";
  if (off > kOffCpuShareMark)
    return "off the CPU " + std::to_string(int(off * 100 + 0.5)) + "% of its time";
  return "";
}

double UncoveredSeconds(const ParsedReport& r) {
  // Both figures are printed to hundredths: round the difference likewise.
  const double rest = std::round((r.executionSeconds - r.stageSeconds) * 100) / 100;
  return std::max(0.0, rest);
}
