/*
 * Words the warnings that go with a set's figures. Each line function reads the set and returns
 * one sentence, or an empty string when it has nothing to say, and SetMarks keeps the sentences
 * that are not empty. Nothing is stored between calls.
 */
#include "set_marks.h"

#include <algorithm>

#include "text.h"

std::string IncompleteLine(const ResultSet& set) {
  if (set.complete) return "";
  // A negative plan means the number of rounds is not known, so the total is left out.
  return set.roundsPlanned >= 0
             ? Format("Incomplete: stopped after %d of %d rounds; these are the runs that finished",
                      set.roundsDone, set.roundsPlanned)
             : Format("Incomplete: stopped after %d rounds; these are the runs that finished",
                      set.roundsDone);
}

int DisturbedRuns(const SetBuild& build) {
  int n = 0;
  // Each run's entry holds the reason it was disturbed, and an empty one means it was not.
  for (const std::string& d : build.disturbed) n += !d.empty();
  return n;
}

std::string DisturbedLine(const ResultSet& set) {
  size_t runs = 0, disturbed = 0;
  std::vector<std::string> reasons;  // the first two said, as examples
  for (const SetBuild& b : set.builds) {
    runs += b.runs.size();
    for (const std::string& d : b.disturbed) {
      if (d.empty()) continue;
      ++disturbed;
      // Every disturbed run is counted above, but a reason is kept only if it is new and fewer
      // than two are held, so the line stays short.
      if (reasons.size() < 2 && std::find(reasons.begin(), reasons.end(), d) == reasons.end())
        reasons.push_back(d);
    }
  }
  if (disturbed == 0) return "";
  std::string why;
  for (size_t i = 0; i < reasons.size(); ++i) why += (i ? "; " : "") + reasons[i];
  return Format("Disturbed: %zu of %zu runs%s had time taken by the machine (%s); their figures "
                "are less sure",
                disturbed, runs, disturbed == runs ? " (every one)" : "", why.c_str());
}

std::string FailedLine(const ResultSet& set) {
  size_t most = 0;
  // The largest number of runs any build kept is what the others are measured against: builds with
  // 14 and 13 runs give 14, and only the second gets the clause about keeping fewer.
  for (const SetBuild& b : set.builds) most = std::max(most, b.runs.size());
  std::string line;
  for (const SetBuild& b : set.builds) {
    if (b.failedRuns <= 0) continue;
    line += line.empty() ? "Failed: " : "; ";
    line += Format("%d run%s of %s", b.failedRuns, b.failedRuns == 1 ? "" : "s", b.name.c_str());
    if (b.runs.size() < most)
      line += Format(", which keeps %zu run%s where others have %zu", b.runs.size(),
                     b.runs.size() == 1 ? "" : "s", most);
  }
  return line.empty() ? "" : line + "; the failed runs have no figures";
}

std::vector<std::string> SetMarks(const ResultSet& set) {
  std::vector<std::string> marks;
  for (const std::string& line : {IncompleteLine(set), DisturbedLine(set), FailedLine(set)})
    if (!line.empty()) marks.push_back(line);
  return marks;
}
