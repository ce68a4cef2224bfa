#include "report_tables.h"

#include <algorithm>
#include <map>

#include "comparison_text.h"
#include "machine_comparisons.h"
#include "markdown_text.h"
#include "paired_ratios.h"
#include "set_glance.h"
#include "set_marks.h"
#include "set_statistics.h"
#include "terminal_width.h"
#include "text.h"
#include "text_table.h"

namespace {

// Sets are grouped by the label the user gave (--label, else the host
// name); two hosts that share a label (or clones of one image, with one
// machine id under two labels) are told apart by the machine id, or by the
// CPU where a file has none.
std::string MachineKey(const ResultSet& s) {
  return s.label + "\n" + (s.machineId != kUnknown ? s.machineId : "cpu " + s.cpuModel);
}

// The speed-up of `figure` of `b` over the scalar build of `set` that
// presents alike on the same SDL 1.2, from the ratios within each round:
// "-" when there is none. `known`: the same speed-up in the set's glance,
// which says 1 of the scalar build over itself, where this works it out.
std::string SpeedUp(const ResultSet& set, const SetBuild& b, const char* figure,
                    const GlanceSpeed& known) {
  const SetBuild* base = ScalarTwin(set, b);
  if (!base) return "-";
  // Only the scalar build is its own twin, and only for it are the ratios worked out here. An
  // estimate of 2.34 gives "2.3x"; zero or less gives "-", as does a build with no twin.
  const double estimate = base == &b ? SpeedUpOf(*base, b, figure).estimate : known.median;
  return estimate > 0 ? FixedText(estimate, 1) + "x" : "-";
}

// A set's heading: when, what and from where, then where it ran.
std::string SetLine(const ResultSet& s) {
  auto c = [&](const char* shown) { return ContextValue(s, shown); };
  std::string stopped;
  for (const std::string& mark : SetMarks(s)) stopped += "\n  " + mark;
  return Format("%s: started %s, Emberlux %s; SDL 1.2: %s; %s runs per build; from %s\n"
                "  %s, %s; %s logical CPUs, %s cores; memory %s; virtualisation: %s; "
                "governor %s, boost %s; load before %s; %s, X server %s",
                SetName(s.label, s.startTime).c_str(), s.startTime.c_str(), s.version.c_str(), c("SDL loaded").c_str(),
                c("Runs per build").c_str(), s.file.c_str(), c("OS").c_str(), c("Kernel").c_str(),
                c("Logical CPUs").c_str(), c("Physical cores").c_str(), c("Memory").c_str(),
                c("Virtualisation").c_str(), c("Frequency governor").c_str(), c("Boost").c_str(),
                c("Load average before").c_str(), c("Display").c_str(), c("X server").c_str()) +
         stopped;
}

std::string NameOf(const ResultSet* s) { return SetName(s->label, s->startTime); }

// Room for a whole report at once, about `perSet` bytes a set and its
// comparison, so that megabytes of text are not copied at each doubling.
// What is not used is never touched.
size_t RoomFor(const std::vector<MachineGroup>& groups,
               const std::vector<SetComparison>& comparisons, size_t perSet) {
  // For 10 sets and 9 comparisons at 12000 bytes this gives 19 * 12000 + 65536 = 293536. The
  // result is only reserved, so a poor estimate costs time or address space, never text.
  size_t sets = 0;
  for (const MachineGroup& g : groups) sets += g.sets.size();
  return (sets + comparisons.size()) * perSet + 65536;
}

// One letter for each column of SetRows, in order: three to the left, six figures to the right,
// and a tenth for the note, which SetRows may leave out. A new column there needs its letter here.
constexpr const char kSetAlign[] = "lllrrrrrrl";
constexpr const char kMethodNote[] =
    "speed: the stage's time in the scalar build that presents alike on the same SDL 1.2 over "
    "this one's, in the same round: the geometric mean over the rounds";

}  // namespace

std::vector<std::vector<std::string>> SetRows(const ResultSet& set) {
  return SetRows(set, GlanceOf(set));
}

std::vector<std::vector<std::string>> SetRows(const ResultSet& set, const Glance& glance) {
  std::vector<std::vector<std::string>> rows = {{"build", "sdl", "runs", "run ms", "fire ms",
                                                 "zoom ms", "blit ms", "fire speed", "zoom speed"}};
  // The medians and speed-ups as the glance has them, of the same runs.
  for (size_t i = 0; i < set.builds.size(); ++i) {
    const SetBuild& b = set.builds[i];
    const GlanceBuild& g = glance.builds[i];
    std::vector<std::string> row = {b.name, b.sdl, std::to_string(b.runs.size())};
    for (const GlanceFigure* figure : {&g.run, &g.fire, &g.zoom, &g.blit})
      row.push_back(b.runs.empty() ? "-" : MillisecondsText(figure->median, g.unrounded));
    row.push_back(SpeedUp(set, b, "fire", g.fireSpeed));
    row.push_back(SpeedUp(set, b, "zoom", g.zoomSpeed));
    rows.push_back(row);
  }
  // What sets a build apart, in a word, as at a glance.
  bool anyWord = false;
  for (size_t i = 0; i < set.builds.size(); ++i) {
    rows[i + 1].push_back(CaveatWords(glance.builds[i], glance));
    anyWord |= !rows[i + 1].back().empty();
  }
  if (anyWord) rows.front().push_back("note");
  else
    for (auto& row : rows) row.resize(rows.front().size());
  return rows;
}

std::vector<MachineGroup> GroupByMachine(const std::vector<ResultSet>& sets) {
  std::vector<MachineGroup> groups;
  std::vector<std::string> keys;
  for (const ResultSet& s : sets) {
    const std::string key = MachineKey(s);
    auto it = std::find(keys.begin(), keys.end(), key);
    if (it == keys.end()) {
      keys.push_back(key);
      groups.push_back(MachineGroup());
      it = keys.end() - 1;
    }
    groups[size_t(it - keys.begin())].sets.push_back(&s);
  }
  // Oldest first: ISO 8601 times sort as text; an unknown time goes last.
  for (MachineGroup& g : groups)
    std::stable_sort(g.sets.begin(), g.sets.end(), [](const ResultSet* a, const ResultSet* b) {
      const bool ua = a->startTime == kUnknown, ub = b->startTime == kUnknown;
      return ua != ub ? ub : (!ua && a->startTime < b->startTime);
    });
  // Headed by its label, its CPU and its machine; a label that more than
  // one machine has is said so.
  std::map<std::string, int> machinesOfLabel;
  for (const MachineGroup& g : groups) ++machinesOfLabel[g.sets.front()->label];
  for (MachineGroup& g : groups) {
    for (const ResultSet* s : g.sets) {
      g.figures.push_back(FiguresOf(*s));
      g.glances.push_back(GlanceOf(*s, g.figures.back()));
    }
    const ResultSet& s = *g.sets.back();
    g.heading = s.label + " (" + s.cpuModel + ")";
    if (s.machineId != kUnknown) g.heading += ", machine " + s.machineId.substr(0, 12);
    const int sharing = machinesOfLabel[s.label];
    if (sharing > 1) {
      g.sharing = Format("one of %d machines labelled %s, told apart by %s", sharing,
                         s.label.c_str(), s.machineId != kUnknown ? "machine id" : "CPU");
      g.heading += "; " + g.sharing;
    }
  }
  return groups;
}

std::vector<SetComparison> ConsecutiveComparisons(const std::vector<MachineGroup>& groups,
                                                  double margin) {
  // Only neighbours in time are compared, so n sets give at most n - 1 comparisons. A pair without
  // a shared build is passed over, not bridged: if B shares none with A or C, then A and C are not
  // compared either.
  std::vector<SetComparison> comparisons;
  // Each set's figures were worked out once with its group, for its glance,
  // the comparison before it and the one after.
  for (const MachineGroup& g : groups)
    for (size_t i = 1; i < g.sets.size(); ++i)
      if (ShareBuilds(*g.sets[i - 1], *g.sets[i]))
        comparisons.push_back(CompareSets(g.figures[i - 1], g.figures[i], margin));
  return comparisons;
}

std::string FormatReportText(const std::vector<MachineGroup>& groups,
                             const std::vector<SetComparison>& comparisons,
                             const MachinesCompared* machines) {
  size_t count = 0;
  for (const MachineGroup& g : groups) count += g.sets.size();
  std::string out = Format("Emberlux results: %zu set%s from %zu machine%s\n", count,
                           count == 1 ? "" : "s", groups.size(), groups.size() == 1 ? "" : "s");
  for (const MachineGroup& g : groups) {
    out += "\n== " + g.heading + " ==\n";
    for (size_t i = 0; i < g.sets.size(); ++i) {
      out += "\n" + SetLine(*g.sets[i]) + "\n";
      out += Columns(SetRows(*g.sets[i], g.glances[i]), kSetAlign);
      for (const std::string& note : CaveatNotes(g.glances[i])) out += note + "\n";
    }
    for (const SetComparison& c : comparisons) {
      if (std::find(g.sets.begin(), g.sets.end(), c.after) == g.sets.end()) continue;
      out += "\n" + NameOf(c.after) + " against " + NameOf(c.before) + ":\n";
      const std::string differs = DifferencesLine(*c.before, *c.after);
      if (!differs.empty()) out += differs + "\n";
      out += Columns(ComparisonRows(c), kComparisonAlign);
      if (AnySpeedUpRows(c)) out += "\n" + Columns(ComparisonRows(c, true), kComparisonAlign);
      out += ComparisonNotes(c);
    }
  }
  if (machines) out += MachinesText(*machines);
  out += std::string("\n") + kMethodNote + "\n";
  return out;
}

std::string FormatReportMarkdown(const std::vector<MachineGroup>& groups,
                                 const std::vector<SetComparison>& comparisons,
                                 const MachinesCompared* machines) {
  std::string out;
  out.reserve(RoomFor(groups, comparisons, 12000));
  out += "# Emberlux results\n";
  for (const MachineGroup& g : groups) {
    out += "\n## " + MarkdownText(g.heading) + "\n";
    for (size_t i = 0; i < g.sets.size(); ++i) {
      out += "\n" + MarkdownText(SetLine(*g.sets[i])) + "\n\n";
      out += MarkdownTable(SetRows(*g.sets[i], g.glances[i]), kSetAlign);
      for (const std::string& note : CaveatNotes(g.glances[i])) out += "\n" + note + "\n";
    }
    for (const SetComparison& c : comparisons) {
      if (std::find(g.sets.begin(), g.sets.end(), c.after) == g.sets.end()) continue;
      out += "\n### " + NameOf(c.after) + " against " + NameOf(c.before) + "\n\n";
      const std::string differs = DifferencesLine(*c.before, *c.after);
      if (!differs.empty()) out += differs + "\n\n";
      out += MarkdownTable(ComparisonRows(c), kComparisonAlign);
      if (AnySpeedUpRows(c))
        out += "\n" + MarkdownTable(ComparisonRows(c, true), kComparisonAlign);
      out += "\n" + ComparisonNotes(c);
    }
  }
  if (machines) out += MachinesMarkdown(*machines);
  out += std::string("\n") + kMethodNote + "\n";
  return out;
}

std::string FormatReportGlance(const std::vector<MachineGroup>& groups,
                               const std::vector<SetComparison>& comparisons, int width,
                               const MachinesCompared* machines) {
  size_t count = 0;
  for (const MachineGroup& g : groups) count += g.sets.size();
  std::string out;
  out.reserve(RoomFor(groups, comparisons, 4000));
  out += Format("Emberlux results: %zu set%s from %zu machine%s\n", count, count == 1 ? "" : "s",
                groups.size(), groups.size() == 1 ? "" : "s");
  bool manySdl = false;
  for (const MachineGroup& g : groups) {
    out += "\n" + Wrap("== " + g.heading + " ==", width);
    // A copy on purpose: the groups are const, and only the copy has its explanation of the
    // columns turned off. That explanation is given once, at the end of the report.
    for (Glance glance : g.glances) {
      glance.explainColumns = false;
      // Becomes true as soon as one build of any set names its SDL, and then stays so, because the
      // closing note speaks for all the tables above it.
      for (const GlanceBuild& b : glance.builds) manySdl |= !b.sdl.empty();
      out += "\n" + GlanceText(glance, width);
    }
    for (const SetComparison& c : comparisons) {
      if (std::find(g.sets.begin(), g.sets.end(), c.after) == g.sets.end()) continue;
      out += "\n" + Wrap(NameOf(c.after) + " against " + NameOf(c.before) + ":", width);
      out += ComparisonGlance(c, width);
    }
  }
  if (machines) out += MachinesGlance(*machines, width);
  out += "\n" + Wrap(ColumnsNote(manySdl), width) +
         Wrap("--wide: every set's context and every comparison's medians and p-values.", width);
  return out;
}
