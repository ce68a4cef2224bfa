/*
 * Sets each build's median stage times beside those of an earlier run and says whether they differ
 * by more than noise. FormatBaseline finds the recorded build through Match, gathers the new times
 * of four stages and asks Verdict about each. A build with no counterpart or no runs still gets a
 * row that says so.
 */
#include "baseline.h"

#include <algorithm>

#include "compare_output.h"
#include "rank_test.h"
#include "text.h"

namespace {

// The earlier run's build of the same name and SDL 1.2; failing that, of the
// same name when each side has just one.
const RecordedBuild* Match(const BuildResult& b, const std::vector<BuildResult>& results,
                           const RecordedRun& old) {
  for (const RecordedBuild& r : old.builds)
    if (r.name == b.info.name && r.sdl == b.sdlLoaded) return &r;
  // Counted on both sides, because a name that occurs twice, say once for each SDL, would leave
  // open which build is meant; then nothing is matched.
  int here = 0, there = 0;
  for (const BuildResult& x : results) here += x.info.name == std::string(b.info.name);
  const RecordedBuild* only = nullptr;
  for (const RecordedBuild& r : old.builds)
    if (r.name == b.info.name) ++there, only = &r;
  return here == 1 && there == 1 ? only : nullptr;
}

// The test alone decides whether there is a difference; the ratio, new time over old, only chooses
// the word. A p equal to kSignificance still counts as noise.
std::string Verdict(const std::vector<double>& before, const std::vector<double>& after,
                    double ratio) {
  if (int(before.size()) < kRankTestMinRuns || int(after.size()) < kRankTestMinRuns)
    return Format("too few runs to tell (%zu and %zu; the test needs %d on each side)",
                  before.size(), after.size(), kRankTestMinRuns);
  const double p = MannWhitneyP(before, after);
  if (p >= kSignificance) return Format("within the noise (p = %.2f)", p);
  return Format("%s (p = %.3f)", ratio < 1 ? "faster" : "slower", p);
}

}  // namespace

std::string FormatBaseline(const std::vector<BuildResult>& results, const RecordedRun& old,
                           const std::string& file) {
  std::string out = "\nAgainst the baseline " + file + ":\n  " + old.summary + "\n";
  std::vector<std::vector<std::string>> rows = {
      {"build", "stage", "old s", "new s", "new/old", "difference"}};
  for (const BuildResult& b : results) {
    const RecordedBuild* r = Match(b, results, old);
    if (!r) {
      rows.push_back({b.Label(), "", "", "", "", "not in the baseline"});
      continue;
    }
    if (b.runs.empty() || r->execution.empty()) {
      rows.push_back({b.Label(), "", "", "", "", "no runs to compare"});
      continue;
    }
    // The old times are referred to in place, inside `old`; the new ones are collected below, by
    // index, so the order of the stages here must match.
    struct Stage {
      const char* name;
      const std::vector<double>& before;
      std::vector<double> after;
    } stages[] = {{"run", r->execution, {}}, {"fire", r->fire, {}}, {"zoom", r->zoom, {}},
                  {"blit", r->blit, {}}};
    for (const ParsedReport& p : b.runs) {
      stages[0].after.push_back(p.executionSeconds);
      stages[1].after.push_back(p.fireSeconds);
      stages[2].after.push_back(p.zoomSeconds);
      stages[3].after.push_back(p.blitSeconds);
    }
    bool first = true;
    for (const Stage& s : stages) {
      const double before = Summarise(s.before).median, after = Summarise(s.after).median;
      std::string ratio = "-", verdict = "both near zero";
      if (before > 0 && after > 0) {
        ratio = Format("%.2f", after / before);
        verdict = Verdict(s.before, s.after, after / before);
      } else if (before > 0 || after > 0) {
        // One median is zero, so no ratio is shown; 2 or 0.5 only gives the direction. From 0 to
        // 0.3 s passes 2, which reads as slower if the test finds a difference.
        verdict = Verdict(s.before, s.after, after > before ? 2 : 0.5);
      }
      rows.push_back({first ? b.Label() : "", s.name, Format("%.2f", before),
                      Format("%.2f", after), ratio, verdict});
      first = false;
    }
  }
  out += Columns(rows, "llrrrl");
  out += Format("difference: a Mann-Whitney U test of the runs, two-sided; beyond the noise "
                "below p = %.2f\n",
                kSignificance);
  return out;
}
