#include "verdicts.h"

#include <algorithm>
#include <cmath>

#include "set_statistics.h"
#include "student_t.h"

namespace {

double Mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return sum / double(v.size());
}

double Variance(const std::vector<double>& v) {
  const double mean = Mean(v);
  double squares = 0;
  for (double x : v) squares += (x - mean) * (x - mean);
  return v.size() > 1 ? squares / double(v.size() - 1) : 0;
}

// The most runs a side that "cannot tell" names; beyond, it says "over".
constexpr int kMostRunsNamed = 1000;

// About how many runs a side would let the row's interval at `level` either
// exclude 1 or fit in the margin, for the spread seen.
int RunsNeeded(const ComparedRow& row, const std::vector<double>& variances, double level,
               double margin) {
  const double d = std::fabs(row.logDifference);
  const double target = std::max(d, std::log1p(margin) - d);
  const double z = StudentQuantile(1 - (1 - level) / 2, 1000);
  const double perRun = variances[0] + variances[1];  // n a side: SE^2 = perRun / n
  const double n = std::ceil(perRun * (z / target) * (z / target));
  const int now = std::max(row.runsBefore, row.runsAfter);
  if (!(n < kMostRunsNamed)) return kMostRunsNamed + 1;
  return std::max(int(n), now + 1);
}

}  // namespace

void WelchOnLogs(const std::vector<double>& logBefore, const std::vector<double>& logAfter,
                 double floorBefore, double floorAfter, ComparedRow& row) {
  const double n1 = double(logBefore.size()), n2 = double(logAfter.size());
  const double v1 = std::max(Variance(logBefore), floorBefore) / n1;
  const double v2 = std::max(Variance(logAfter), floorAfter) / n2;
  row.logDifference = Mean(logAfter) - Mean(logBefore);
  row.standardError = std::sqrt(v1 + v2);
  // Welch-Satterthwaite; at least one degree, however uneven the sides.
  row.degreesOfFreedom =
      std::max(1.0, (v1 + v2) * (v1 + v2) / (v1 * v1 / (n1 - 1) + v2 * v2 / (n2 - 1)));
  row.p = row.standardError > 0
              ? StudentTwoSidedP(row.logDifference / row.standardError, row.degreesOfFreedom)
              : (row.logDifference == 0 ? 1 : 0);
}

void DecideFamily(const std::vector<ComparedRow*>& family, double margin, double familyAlpha) {
  std::vector<double> p;
  for (const ComparedRow* r : family) p.push_back(r->p);
  const std::vector<double> adjusted = HolmAdjusted(p);
  // Holm's steps: the row of rank r (by p, from 0) is tested at
  // alpha / (m - r) while every row before it was called; the first that is
  // not stops the steps, and it and all after it keep that step's level.
  std::vector<size_t> order(family.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return p[a] < p[b]; });
  const double m = double(family.size());
  bool stopped = false;
  double stopLevel = 0;
  for (size_t rank = 0; rank < order.size(); ++rank) {
    ComparedRow& row = *family[order[rank]];
    row.adjustedP = adjusted[order[rank]];
    const double alpha = familyAlpha / (m - double(rank));
    if (!stopped && !(row.p < alpha)) {
      stopped = true;
      stopLevel = alpha;
    }
    row.called = !stopped;
    const double rowAlpha = stopped ? stopLevel : alpha;
    row.level = 1 - rowAlpha;
    const double half = row.standardError * StudentQuantile(1 - rowAlpha / 2, row.degreesOfFreedom);
    row.ratio = std::exp(row.logDifference);
    row.ratioLow = std::exp(row.logDifference - half);
    row.ratioHigh = std::exp(row.logDifference + half);
    row.same = !row.called && row.ratioLow >= 1 - margin && row.ratioHigh <= 1 + margin;
    row.runsNeeded = 0;
    if (!row.called && !row.same) {
      const double s = row.standardError;
      // The per-run variances that gave the standard error, shared out as
      // the two sides' runs were.
      const double share = row.runsBefore + row.runsAfter > 0 ? 0.5 : 0;
      const std::vector<double> v = {s * s * share * row.runsBefore,
                                     s * s * share * row.runsAfter};
      row.runsNeeded = RunsNeeded(row, v, 1 - familyAlpha / m, margin);
    }
  }
}
