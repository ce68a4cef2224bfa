/*
 * Sets the speed-ups of each machine's latest complete set against those of the first machine that
 * has one. A single pass over the groups finds that baseline, and each later group with a complete
 * set then gets either rows or one reason for having none. Summaries are read from the groups, not
 * worked out again. The result points into the groups, so they must outlive it and stay where they
 * are.
 */
#include "machine_comparisons.h"

#include "set_statistics.h"

namespace {

// The latest set of the machine that ran every round it asked for, by its
// place in the group; -1 if none did.
int LatestComplete(const MachineGroup& g) {
  // The test reads k before lowering it, so the unsigned index runs from size - 1 down to 0 and an
  // empty group drops through to -1. Sets are oldest first, so the first hit is the latest.
  for (size_t k = g.sets.size(); k-- > 0;)
    if (g.sets[k]->complete) return int(k);
  return -1;
}

// A form's Fire speed-up over its scalar twin, as the set's summary has it.
bool HasSpeedUp(const ResultSet& set, const SetSummary& summary, size_t i) {
  // One index serves both lists, so the summary must be this set's own.
  return set.builds[i].kernel != "scalar" && summary.builds[i].speedUp[0].median > 0;
}

// The builds of `first` with a speed-up that no row of `c` compares.
std::vector<std::string> FirstOnly(const ResultSet& first, const SetSummary& summary,
                                   const SetComparison& c) {
  std::vector<std::string> out;
  for (size_t i = 0; i < first.builds.size(); ++i) {
    const SetBuild& b = first.builds[i];
    if (!HasSpeedUp(first, summary, i)) continue;
    bool compared = false;
    for (const ComparedRow& r : c.rows) compared |= r.build == b.name;
    if (!compared) out.push_back(b.name + (b.sdl != kUnknown ? " (" + b.sdl + ")" : ""));
  }
  return out;
}

}  // namespace

SpeedUpsLack LackOfSpeedUps(const ResultSet& set, const SetSummary& summary) {
  bool scalar = false, form = false;
  for (size_t i = 0; i < set.builds.size(); ++i) {
    const SetBuild& b = set.builds[i];
    // A build that is listed but has no runs counts for neither side.
    if (b.runs.empty()) continue;
    if (HasSpeedUp(set, summary, i)) return SpeedUpsLack::kNone;
    (b.kernel == "scalar" ? scalar : form) = true;
  }
  // Tested before the forms, so a set in which nothing ran reports kNoScalar.
  if (!scalar) return SpeedUpsLack::kNoScalar;
  if (!form) return SpeedUpsLack::kOnlyScalar;
  return SpeedUpsLack::kNoScalarAlike;
}

MachinesCompared CompareMachines(const std::vector<MachineGroup>& groups, double margin) {
  MachinesCompared out;
  // Returns before leftOut is filled, so a lone machine without a complete set is not listed
  // there.
  if (groups.size() < 2) return out;
  const SetSummary* firstSummary = nullptr;
  for (const MachineGroup& g : groups) {
    const int k = LatestComplete(g);
    if (k < 0) {
      out.leftOut.push_back(&g);
      continue;
    }
    const ResultSet* latest = g.sets[size_t(k)];
    const SetSummary& summary = g.summaries[size_t(k)];
    if (!out.first) {
      out.firstMachine = &g;
      out.first = latest;
      firstSummary = &summary;
      out.firstLack = LackOfSpeedUps(*latest, summary);
      continue;
    }
    MachineComparison m;
    m.machine = &g;
    m.set = latest;
    const SpeedUpsLack lacks = LackOfSpeedUps(*latest, summary);
    // When both machines lack speed-ups, this machine's own lack is the one reported.
    if (lacks != SpeedUpsLack::kNone) {
      m.noRows = WhyNoRows::kThisLacks;
      m.lack = lacks;
    } else if (out.firstLack != SpeedUpsLack::kNone) {
      m.noRows = WhyNoRows::kFirstLacks;
      m.lack = out.firstLack;
    }
    m.speedUps = CompareSpeedUps(firstSummary->statistics, summary.statistics, margin);
    if (m.noRows == WhyNoRows::kHasRows && m.speedUps.rows.empty())
      m.noRows = WhyNoRows::kNoneInCommon;
    if (m.noRows != WhyNoRows::kHasRows) {
      m.speedUps.rows.clear();
      m.speedUps.unmatched.clear();
    } else {
      m.firstOnly = FirstOnly(*out.first, *firstSummary, m.speedUps);
    }
    out.comparisons.push_back(m);
  }
  return out;
}
