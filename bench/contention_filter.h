// Repetitions measured on a contended CPU (see contention_probe.h) stay in
// the output, marked, but out of the statistics: each benchmark's mean,
// median, spread and minimum are computed again from the others.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <type_traits>
#include <vector>

using BenchRun = benchmark::BenchmarkReporter::Run;

// The counters a repetition carries: 1 when it was contended, else 0; and
// the slower of its two probes, over the best probe seen.
constexpr const char* kContendedCounter = "contended";
constexpr const char* kProbeCounter = "probe";

// Recomputes `aggregates` (mean, median, stddev, cv, min) from those of
// `repetitions` that are not marked contended, and says on each aggregate how
// many were left out. When every repetition is marked, all are kept and the
// aggregates say so. With one left, its spread (stddev, cv) is unknown: NaN,
// which SpreadUnknown tells. Returns the number left out.
int DropContended(const std::vector<BenchRun>& repetitions, std::vector<BenchRun>& aggregates);
bool SpreadUnknown(const BenchRun& aggregate);

// The console's line for an aggregate whose spread is unknown: "-" where
// Google Benchmark would print its figures.
std::string DashedLine(const BenchRun& aggregate, size_t nameWidth);

// How many repetitions were left out, for the closing line, and which
// benchmarks had every repetition contended.
struct ContentionTally {
  int repetitions = 0;
  int dropped = 0;
  std::vector<std::string> allContended;
};

// A Google Benchmark reporter (ConsoleReporter, JSONReporter, CSVReporter)
// that hands it the aggregates without the contended repetitions. With
// `aggregatesOnly` the repetitions themselves are not shown.
template <class Base>
class UncontendedReporter : public Base {
 public:
  template <typename... BaseArgs>
  UncontendedReporter(bool aggregatesOnly, ContentionTally* tally, BaseArgs... args)
      : Base(args...), aggregatesOnly_(aggregatesOnly), tally_(tally) {}

  void ReportRuns(const std::vector<BenchRun>& runs) override {
    if (runs.empty()) return;
    if (runs.front().run_type != BenchRun::RT_Aggregate) {
      Flush();
      held_ = runs;
      if (!aggregatesOnly_) Base::ReportRuns(runs);
      return;
    }
    std::vector<BenchRun> aggregates = runs;
    const int dropped = DropContended(held_, aggregates);
    if (tally_) {
      tally_->repetitions += int(held_.size());
      tally_->dropped += dropped;
      if (dropped == 0 && AllMarked(held_))
        tally_->allContended.push_back(held_.front().benchmark_name());
    }
    held_.clear();
    // A spread that cannot be known is "-" on the console and left out of a
    // file (missing: unknown), never a 0.
    std::vector<BenchRun> known;
    for (const BenchRun& aggregate : aggregates) {
      if (!SpreadUnknown(aggregate)) {
        known.push_back(aggregate);
        continue;
      }
      if (!known.empty()) Base::ReportRuns(known);
      known.clear();
      if constexpr (std::is_base_of<benchmark::ConsoleReporter, Base>::value)
        Base::GetOutputStream() << DashedLine(aggregate, this->name_field_width_);
    }
    if (!known.empty()) Base::ReportRuns(known);
  }

  void Finalize() override {
    Flush();
    Base::Finalize();
  }

 private:
  static bool AllMarked(const std::vector<BenchRun>& runs);

  // Repetitions of a benchmark that had no aggregates (one repetition) are
  // shown as they are.
  void Flush() {
    if (aggregatesOnly_ && !held_.empty()) Base::ReportRuns(held_);
    held_.clear();
  }

  bool aggregatesOnly_;
  ContentionTally* tally_;
  std::vector<BenchRun> held_;
};

bool IsContended(const BenchRun& run);

template <class Base>
bool UncontendedReporter<Base>::AllMarked(const std::vector<BenchRun>& runs) {
  if (runs.empty()) return false;
  for (const BenchRun& run : runs)
    if (!IsContended(run)) return false;
  return true;
}
