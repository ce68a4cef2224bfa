/*
 * Picks out the slow builds, from a round's measured seconds or beforehand from a build's
 * settings, and words the notice about them.
 */
#include "slow_builds.h"

#include <algorithm>

#include "text.h"

std::vector<bool> SlowRuns(const std::vector<double>& seconds) {
  std::vector<double> ran;
  for (double s : seconds)
    if (s >= 0) ran.push_back(s);
  std::vector<bool> slow(seconds.size(), false);
  if (ran.size() < 2) return slow;  // nothing to be slower than
  std::sort(ran.begin(), ran.end());
  // Index 2 of 8 runs, index 0 of 2 or 3. With four runs of 2 s and four of 60 s it is 2 s: the
  // limit is 20 s, and the four long runs are slow.
  const double quartile = ran[ran.size() / 4];
  for (size_t i = 0; i < seconds.size(); ++i)
    slow[i] = seconds[i] >= kSlowSeconds && seconds[i] > kSlowFactor * quartile;
  return slow;
}

bool ExpectedSlow(const SetBuild& b, bool dummy) {
  return b.presents && !dummy && b.sdlAsked == "compat";
}

std::string SlowBuildsWord(const std::vector<std::string>& labels) {
  if (labels.empty()) return "";
  std::string who = labels.front();
  if (labels.size() > 1) who += Format(" and %zu more", labels.size() - 1);
  return who + (labels.size() > 1 ? " run " : " runs ") +
         Format("%d rounds of %s own, outside the plan's time: ", kSlowBuildRounds,
                labels.size() > 1 ? "their" : "its") +
         "far slower than the rest, they would take it all";
}
