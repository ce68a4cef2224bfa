/*
 * Gives a build's figures in seconds, from the printed values or from the nanosecond totals, and
 * reduces such lists to a median, mean or variance. The Unrounded checks tell whether the totals
 * can be used; FigureOf without a reading asks that once for the whole build, so a list never
 * mixes the two precisions. Code that passes Reading::Unrounded itself must have made that check,
 * as nothing here repeats it.
 */
#include "run_seconds.h"

#include <algorithm>

double Median(std::vector<double> v) {
  // Sorts its own copy, so the caller's run order stays; 4, 1, 3, 2 gives (2 + 3) / 2 = 2.5.
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? 0 : sum / double(v.size());
}

double SampleVariance(const std::vector<double>& v) {
  // Fewer than two values would divide by zero or less below; 1, 2, 3 gives 2 / 2 = 1.
  if (v.size() < 2) return 0;
  const double mean = Mean(v);
  double squares = 0;
  for (double x : v) squares += (x - mean) * (x - mean);
  return squares / double(v.size() - 1);
}

bool Unrounded(const SetBuild& build) {
  if (build.runs.empty()) return false;
  for (const RunFigures& r : build.runs)
    if (!HasTotals(r)) return false;
  return true;
}

bool Unrounded(const ResultSet& set) {
  bool any = false;
  for (const SetBuild& b : set.builds) {
    // A build without runs does not spoil the set, but a set with no runs at all gives false.
    if (b.runs.empty()) continue;
    if (!Unrounded(b)) return false;
    any = true;
  }
  return any;
}

namespace {

struct FigureMembers {
  double RunFigures::*printed;
  double RunFigures::*ns;
};

FigureMembers MembersOf(const std::string& figure) {
  if (figure == "run") return {&RunFigures::execution, &RunFigures::runNs};
  if (figure == "fire") return {&RunFigures::fire, &RunFigures::fireNs};
  if (figure == "zoom") return {&RunFigures::zoom, &RunFigures::zoomNs};
  // Any name other than the three above is read as blit.
  return {&RunFigures::blit, &RunFigures::blitNs};
}

}  // namespace

double SecondsOf(const RunFigures& run, const std::string& figure, Reading reading) {
  const FigureMembers m = MembersOf(figure);
  return reading == Reading::Unrounded ? run.*m.ns / 1e9 : run.*m.printed;
}

std::vector<double> FigureOf(const SetBuild& build, const std::string& figure, Reading reading) {
  // Which figure, asked once rather than at every run.
  const FigureMembers m = MembersOf(figure);
  std::vector<double> v;
  v.reserve(build.runs.size());
  if (reading == Reading::Unrounded)
    for (const RunFigures& r : build.runs) v.push_back(r.*m.ns / 1e9);
  else
    for (const RunFigures& r : build.runs) v.push_back(r.*m.printed);
  return v;
}

std::vector<double> FigureOf(const SetBuild& build, const std::string& figure) {
  return FigureOf(build, figure, Unrounded(build) ? Reading::Unrounded : Reading::Printed);
}
