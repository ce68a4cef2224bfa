// What each form buys, compared across machines: each machine's latest
// complete set against the first machine's, the speed-ups alone (another
// processor's seconds say little, its speed-ups do). The words for it are
// writers/machines_text.h's.
#pragma once

#include <string>
#include <vector>

#include "machine_groups.h"
#include "result_set.h"

// Why a set has no speed-up to compare.
enum class SpeedUpsLack {
  kNone,           // it has one
  kNoScalar,       // no scalar build ran
  kOnlyScalar,     // no form but scalar ran
  kNoScalarAlike,  // no form ran beside a scalar build that presents alike on the same SDL 1.2
};
// Read off the set's summary, which its group worked out.
SpeedUpsLack LackOfSpeedUps(const ResultSet& set, const SetSummary& summary);

// Why a comparison of two machines has no rows.
enum class WhyNoRows {
  kHasRows,
  kThisLacks,     // this machine's set has no speed-up (its lack)
  kFirstLacks,    // the first machine's has none
  kNoneInCommon,  // no form has a speed-up on both
};

// One machine against the first.
struct MachineComparison {
  const MachineGroup* machine = nullptr;
  const ResultSet* set = nullptr;       // its latest complete set; null when it has none
  SetComparison speedUps;               // rows only where both sets have speed-ups
  WhyNoRows noRows = WhyNoRows::kHasRows;
  SpeedUpsLack lack = SpeedUpsLack::kNone;  // of the set that has none (kThisLacks, kFirstLacks)
  std::vector<std::string> firstOnly;   // builds with a speed-up on the first machine alone
};

struct MachinesCompared {
  const MachineGroup* firstMachine = nullptr;  // the one the others are compared with
  const ResultSet* first = nullptr;            // its latest complete set
  SpeedUpsLack firstLack = SpeedUpsLack::kNone;  // of `first`, worked out once for every comparison
  std::vector<const MachineGroup*> leftOut;    // machines with no complete set
  std::vector<MachineComparison> comparisons;
};

// Given two machines or more: the first machine (in the groups' order) with
// a complete set against each other one; nothing for one machine.
MachinesCompared CompareMachines(const std::vector<MachineGroup>& groups, double margin);
