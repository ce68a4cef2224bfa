// What each form buys, compared across machines: each machine's latest
// complete set against the first machine's, the speed-ups alone (another
// processor's seconds say little, its speed-ups do), as text, Markdown and
// the rows the page draws.
#pragma once

#include <string>
#include <vector>

#include "report_tables.h"
#include "result_set.h"

// One machine against the first.
struct MachineComparison {
  const MachineGroup* machine = nullptr;
  const ResultSet* set = nullptr;       // its latest complete set; null when it has none
  SetComparison speedUps;               // rows only where both sets have speed-ups
  std::string noRows;                   // why it has no rows, in a sentence; "" when it has
  std::vector<std::string> firstOnly;   // builds with a speed-up on the first machine alone
};

struct MachinesCompared {
  const MachineGroup* firstMachine = nullptr;  // the one the others are compared with
  const ResultSet* first = nullptr;            // its latest complete set
  std::vector<std::string> leftOut;            // machines with no complete set, in a sentence each
  std::vector<MachineComparison> comparisons;
};

// Given two machines or more: the first machine (in the groups' order) with
// a complete set against each other one; nothing for one machine.
MachinesCompared CompareMachines(const std::vector<MachineGroup>& groups, double margin);

// The section as the terminal shows it, fitted to `width`: per machine what
// differs from the first, the verdicts counted and the rows called.
std::string MachinesGlance(const MachinesCompared& machines, int width);
// Every row of every comparison (--wide).
std::string MachinesText(const MachinesCompared& machines);
std::string MachinesMarkdown(const MachinesCompared& machines);

// The section's heading, and the paragraph under it that says what is compared.
extern const char kMachinesHeading[];
std::string MachinesIntro(const MachinesCompared& machines);
// "What differs: CPU: A -> B; compiler: X -> Y." or what is alike.
std::string MachineDifferences(const MachineComparison& comparison, const ResultSet& first);
// Why `set` has no speed-up to compare; "" when it has one.
std::string NoSpeedUps(const ResultSet& set);
