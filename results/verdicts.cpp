#include "verdicts.h"

#include <algorithm>
#include <cmath>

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

// The chance of calling a difference that is there: 4 times in 5.
constexpr double kPower = 0.80;
constexpr double kZPower = 0.8416212335729143;  // the normal's 80% point
static_assert(kPower == 0.80, "kZPower is the point of kPower");

// Runs a side that bring `distance` to `z` standard errors: the n with
// fixed + shrinking / n <= (distance / z)^2, or 0 when none does.
double RunsFor(double distance, double z, double shrinking, double fixed) {
  if (!(distance > 0)) return 0;
  const double room = (distance / z) * (distance / z) - fixed;
  return room > 0 ? std::ceil(shrinking / room) : 0;
}

// The z that RunsNeeded works with for rows tested at `alpha`: the
// two-sided point of the interval the row is printed with, plus the power's.
double RunsNeededZ(double alpha) { return StudentQuantile(1 - alpha / 2, 1000) + kZPower; }

// About how many runs a side would, 4 times in 5, either call the row at
// the level of `z` (RunsNeededZ) or show it the same within the margin,
// were its difference what the runs show and its spread a run what it is:
// the lesser of the two.
// The part of the variance that runs leave (a machine's level) stays.
int RunsNeeded(const ComparedRow& row, double z, double margin) {
  const double d = std::fabs(row.logDifference);
  const double total = row.standardError * row.standardError;
  const double fixed = std::min(row.fixedVariance, total);
  // The variance a run, shared as the sides' runs were: SE^2 = fixed + that / n.
  const double shrinking = (total - fixed) * (row.runsBefore + row.runsAfter) / 2.0;
  const double call = RunsFor(d, z, shrinking, fixed);
  const double same = RunsFor(std::log1p(margin) - d, z, shrinking, fixed);
  const double n = call > 0 && same > 0 ? std::min(call, same) : std::max(call, same);
  const int now = std::max(row.runsBefore, row.runsAfter);
  if (!(n > 0) || !(n < kMostRunsNamed)) return kMostRunsNamed + 1;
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

void WelchOfParts(double logDifference, const std::vector<VariancePart>& parts,
                  ComparedRow& row) {
  double total = 0, spread = 0;
  for (const VariancePart& v : parts) {
    total += v.variance;
    if (v.variance > 0) spread += v.variance * v.variance / v.degreesOfFreedom;
  }
  row.logDifference = logDifference;
  row.standardError = std::sqrt(total);
  row.degreesOfFreedom = spread > 0 ? std::max(1.0, total * total / spread) : 1;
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
  const double neededZ = family.empty() ? 0 : RunsNeededZ(familyAlpha / m);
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
    // At Holm's first step: the level a row gets when nothing else is called.
    if (!row.called && !row.same) row.runsNeeded = RunsNeeded(row, neededZ, margin);
  }
}

std::vector<double> HolmAdjusted(const std::vector<double>& p) {
  std::vector<size_t> order(p.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return p[a] < p[b]; });
  std::vector<double> adjusted(p.size());
  double highest = 0;
  const double m = double(p.size());
  for (size_t rank = 0; rank < order.size(); ++rank) {
    highest = std::max(highest, std::min(1.0, (m - double(rank)) * p[order[rank]]));
    adjusted[order[rank]] = highest;
  }
  return adjusted;
}
