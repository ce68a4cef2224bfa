#include "contention_filter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace {

double Mean(const std::vector<double>& v) {
  return v.empty() ? 0.0 : std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
}

// As Google Benchmark takes it: the mean of fewer than three.
double Median(std::vector<double> v) {
  if (v.size() < 3) return Mean(v);
  std::sort(v.begin(), v.end());
  const size_t half = v.size() / 2;
  return v.size() % 2 ? v[half] : (v[half - 1] + v[half]) / 2.0;
}

// The sample standard deviation.
double StdDev(const std::vector<double>& v) {
  if (v.size() < 2) return 0.0;
  const double mean = Mean(v);
  double squares = 0;
  for (double x : v) squares += (x - mean) * (x - mean);
  return std::sqrt(squares / double(v.size() - 1));
}

// Returns false for a statistic this file does not know (left as it is).
bool Compute(const std::string& name, const std::vector<double>& v, double& out) {
  if (v.empty()) return false;
  if (name == "mean") out = Mean(v);
  else if (name == "median") out = Median(v);
  // One repetition has no spread: unknown, not 0.
  else if (name == "stddev") out = v.size() < 2 ? NAN : StdDev(v);
  else if (name == "cv") out = v.size() < 2 ? NAN : Mean(v) == 0.0 ? 0.0 : StdDev(v) / Mean(v);
  else if (name == "min") out = *std::min_element(v.begin(), v.end());
  else return false;
  return true;
}

// A repetition that ended in an error: Google Benchmark 1.7 (Debian 12) says
// so in error_occurred, 1.8 and later in skipped.
template <typename Run>
auto Failed(const Run& run, int) -> decltype(bool(run.error_occurred)) {
  return run.error_occurred;
}
template <typename Run>
bool Failed(const Run& run, long) {
  return run.skipped != decltype(run.skipped)(0);
}
bool Failed(const BenchRun& run) { return Failed(run, 0); }

}  // namespace

bool SpreadUnknown(const BenchRun& aggregate) {
  return aggregate.run_type == BenchRun::RT_Aggregate && std::isnan(aggregate.real_accumulated_time);
}

std::string DashedLine(const BenchRun& aggregate, size_t nameWidth) {
  char line[512];
  snprintf(line, sizeof line, "%-*s %10s %-4s %10s %-4s %10lld", int(nameWidth),
           aggregate.benchmark_name().c_str(), "-", "", "-", "",
           static_cast<long long>(aggregate.iterations));
  return std::string(line) + " one repetition left: no spread" +
         (aggregate.report_label.empty() ? "" : "; " + aggregate.report_label) + "\n";
}

bool IsContended(const BenchRun& run) {
  const auto it = run.counters.find(kContendedCounter);
  return it != run.counters.end() && it->second.value != 0.0;
}

int DropContended(const std::vector<BenchRun>& repetitions, std::vector<BenchRun>& aggregates) {
  std::vector<const BenchRun*> kept;
  for (const BenchRun& run : repetitions)
    if (!Failed(run) && !IsContended(run)) kept.push_back(&run);
  int dropped = 0;
  for (const BenchRun& run : repetitions) dropped += !Failed(run) && IsContended(run);
  const bool allMarked = kept.empty() && dropped > 0;
  if (allMarked) {
    for (const BenchRun& run : repetitions)
      if (!Failed(run)) kept.push_back(&run);
  }
  std::string note;
  if (allMarked)
    note = "every repetition contended, none left out";
  else if (dropped > 0)
    note = std::to_string(dropped) + " of " + std::to_string(dropped + kept.size()) +
           " left out: contended";

  for (BenchRun& aggregate : aggregates) {
    if (aggregate.run_type != BenchRun::RT_Aggregate) continue;
    // The marks say nothing once the marked repetitions are out.
    aggregate.counters.erase(kContendedCounter);
    aggregate.counters.erase(kProbeCounter);
    if (!note.empty()) aggregate.report_label = note;
    if (dropped == 0 || allMarked || kept.empty()) continue;

    // The aggregate's iterations are the repetitions it stands for.
    const double perRepetition = double(kept.front()->iterations);
    aggregate.iterations = int64_t(kept.size());
    std::vector<double> real, cpu;
    for (const BenchRun* run : kept) {
      real.push_back(run->real_accumulated_time);
      cpu.push_back(run->cpu_accumulated_time);
    }
    const std::string& name = aggregate.aggregate_name;
    double value = 0;
    // Time statistics are kept as totals over `iterations` of the
    // aggregate, where each repetition's total is over its own iterations.
    const double scale = aggregate.aggregate_unit == benchmark::kTime
                             ? double(aggregate.iterations) / perRepetition
                             : 1.0;
    if (Compute(name, real, value)) aggregate.real_accumulated_time = value * scale;
    if (Compute(name, cpu, value)) aggregate.cpu_accumulated_time = value * scale;
    for (auto& counter : aggregate.counters) {
      std::vector<double> values;
      for (const BenchRun* run : kept) {
        const auto it = run->counters.find(counter.first);
        if (it != run->counters.end()) values.push_back(it->second.value);
      }
      if (values.size() == kept.size() && Compute(name, values, value))
        counter.second.value = value;
    }
  }
  return allMarked ? 0 : dropped;
}
