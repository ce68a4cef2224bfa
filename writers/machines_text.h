// The speed-ups compared across machines (machine_comparisons.h) in words:
// as the terminal shows them, every row as text, and as Markdown; and the
// sentences the page says them in.
#pragma once

#include <string>
#include <vector>

#include "machine_comparisons.h"
#include "result_set.h"

// The section as the terminal shows it, fitted to `width`: per machine what
// differs from the first, the verdicts counted and the rows called.
std::string MachinesShort(const MachinesCompared& machines, int width);
// Every row of every comparison (--wide).
std::string MachinesText(const MachinesCompared& machines);
std::string MachinesMarkdown(const MachinesCompared& machines);

// The section's heading, and the paragraph under it that says what is compared.
extern const char kMachinesHeading[];
std::string MachinesIntro(const MachinesCompared& machines);
// "What differs: CPU: A -> B; compiler: X -> Y." or what is alike.
std::string MachineDifferences(const MachineComparison& comparison, const ResultSet& first);
// The same of the differences found (ContextDifferences of the first and this).
std::string MachineDifferences(const std::vector<std::string>& differences);
// Why the set `name` has no speed-up to compare (its `lack`); "" when it has one.
std::string NoSpeedUps(const std::string& name, SpeedUpsLack lack);
// Why the comparison has no rows, in a sentence; "" when it has.
std::string NoRowsLine(const MachineComparison& comparison, const ResultSet& first);
// A machine with no complete set, left out, in a sentence.
std::string LeftOutLine(const MachineGroup& machine);
