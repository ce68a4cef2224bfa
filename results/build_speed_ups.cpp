/*
 * Looks up a build's stage speed-up among figures already worked out, and pairs a presenting
 * build's runs with its quiet twin's for the cost; both give an empty result where there is no
 * twin.
 */
#include "build_speed_ups.h"

#include "run_seconds.h"
#include "set_builds.h"

SpeedUp BuildSpeedUp(const SetStatistics& figures, size_t index, const std::string& stage) {
  const BuildStatistics& f = figures.builds[index];
  if (f.runs == 0 || f.twin < 0) return {};
  if (f.twin == int(index)) return {1, 1, 1, 0, false};  // the base over itself, run by run
  // Any stage but "fire" reads slot 1.
  const int s = stage == "fire" ? 0 : 1;
  if (!f.speedUp[s]) return {};
  const PairedRatio& r = f.speedUpRatio[s];
  // A low end of 0 means that there is no interval.
  return {r.estimate, r.low, r.high, r.rounds, r.low > 0};
}

PairedDifference PresentingCost(const ResultSet& set, const SetBuild& flip,
                                const std::string& figure) {
  if (!flip.presents || flip.runs.empty()) return {};
  const SetBuild* twin = QuietTwin(set, flip);
  if (!twin) return {};
  const Reading reading = Common(Unrounded(flip), Unrounded(*twin));
  return DifferenceOfRounds(FigureOf(flip, figure, reading), flip.rounds,
                            FigureOf(*twin, figure, reading), twin->rounds, reading);
}
