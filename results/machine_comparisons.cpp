#include "machine_comparisons.h"

#include "paired_ratios.h"
#include "set_builds.h"
#include "set_statistics.h"

namespace {

// The latest set of the machine that ran every round it asked for; null if none did.
const ResultSet* LatestComplete(const MachineGroup& g) {
  for (auto it = g.sets.rbegin(); it != g.sets.rend(); ++it)
    if ((*it)->complete) return *it;
  return nullptr;
}

bool HasSpeedUp(const ResultSet& set, const SetBuild& b) {
  const SetBuild* twin = ScalarTwin(set, b);
  return b.kernel != "scalar" && twin && SpeedUpOf(*twin, b, "fire").estimate > 0;
}

// The builds of `first` with a speed-up that no row of `c` compares.
std::vector<std::string> FirstOnly(const ResultSet& first, const SetComparison& c) {
  std::vector<std::string> out;
  for (const SetBuild& b : first.builds) {
    if (!HasSpeedUp(first, b)) continue;
    bool compared = false;
    for (const ComparedRow& r : c.rows) compared |= r.build == b.name;
    if (!compared) out.push_back(b.name + (b.sdl != kUnknown ? " (" + b.sdl + ")" : ""));
  }
  return out;
}

// The figures its group worked out for the set.
const SetStatistics* StatisticsIn(const MachineGroup& g, const ResultSet* set) {
  for (size_t i = 0; i < g.sets.size() && i < g.summaries.size(); ++i)
    if (g.sets[i] == set) return &g.summaries[i].statistics;
  return nullptr;
}

}  // namespace

SpeedUpsLack LackOfSpeedUps(const ResultSet& set) {
  bool scalar = false, form = false;
  for (const SetBuild& b : set.builds) {
    if (b.runs.empty()) continue;
    if (HasSpeedUp(set, b)) return SpeedUpsLack::kNone;
    (b.kernel == "scalar" ? scalar : form) = true;
  }
  if (!scalar) return SpeedUpsLack::kNoScalar;
  if (!form) return SpeedUpsLack::kOnlyScalar;
  return SpeedUpsLack::kNoScalarAlike;
}

MachinesCompared CompareMachines(const std::vector<MachineGroup>& groups, double margin) {
  MachinesCompared out;
  if (groups.size() < 2) return out;
  const SetStatistics* firstStatistics = nullptr;
  for (const MachineGroup& g : groups) {
    const ResultSet* latest = LatestComplete(g);
    if (!latest) {
      out.leftOut.push_back(&g);
      continue;
    }
    if (!out.first) {
      out.firstMachine = &g;
      out.first = latest;
      firstStatistics = StatisticsIn(g, latest);
      continue;
    }
    MachineComparison m;
    m.machine = &g;
    m.set = latest;
    const SpeedUpsLack firstLacks = LackOfSpeedUps(*out.first), lacks = LackOfSpeedUps(*latest);
    if (lacks != SpeedUpsLack::kNone) {
      m.noRows = WhyNoRows::kThisLacks;
      m.lack = lacks;
    } else if (firstLacks != SpeedUpsLack::kNone) {
      m.noRows = WhyNoRows::kFirstLacks;
      m.lack = firstLacks;
    }
    const SetStatistics* statistics = StatisticsIn(g, latest);
    m.speedUps = firstStatistics && statistics ? CompareSpeedUps(*firstStatistics, *statistics, margin)
                                         : CompareSpeedUps(*out.first, *latest, margin);
    if (m.noRows == WhyNoRows::kHasRows && m.speedUps.rows.empty())
      m.noRows = WhyNoRows::kNoneInCommon;
    if (m.noRows != WhyNoRows::kHasRows) {
      m.speedUps.rows.clear();
      m.speedUps.unmatched.clear();
    } else {
      m.firstOnly = FirstOnly(*out.first, m.speedUps);
    }
    out.comparisons.push_back(m);
  }
  return out;
}
