/*
 * Builds the full table in two steps: MakeTable gathers the parts as text cells, and FormatTable
 * joins them for the terminal. The parts in between let another writer lay out the same cells its
 * own way. The set, its summary and its glance are walked side by side by build index, so all must
 * describe the same set. One choice, whether any build asked for an SDL, adds a column after the
 * build name in every block, and rows and heads must make it alike. Blocks with nothing to show
 * stay empty and are left out.
 */
#include "wide_table.h"
#include "interval_text.h"
#include "run_notes.h"
#include "runs_glance.h"
#include "terminal_text.h"
#include "text.h"
#include "text_table.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

// A speed-up with its 95% interval, as at a glance (glance.h's SpeedText).
std::string SpeedText(const SpeedUp& s) {
  // The argument's type picks the glance.h function, so this does not call itself.
  return SpeedText(GlanceSpeed{s.median, s.low, s.high, s.interval});
}

std::string SpeedRange(const SpeedUp& s) {
  // Both bounds must be above zero to be printed; otherwise a dash stands for the interval.
  return s.low > 0 && s.high > 0 ? IntervalText(s.low, s.high, 1, "-") + "x" : "-";
}

// A median, and with three runs or more its spread, marked when noisy.
std::string Cell(const Spread& s, const char* format, int runs) {
  // With three runs, a variation of 0.034 adds 3% to the median, then a star if noisy or a blank
  // if not, so the digits line up either way. A median of zero or less gets a dash, as a share of
  // it would mean nothing.
  std::string text = Format(format, s.median);
  if (runs < 3) return text;
  if (s.median <= 0) return text + "   - ";
  return text + Format(" %3.0f%%%c", s.cv * 100, s.Noisy() ? '*' : ' ');
}

// The same for a figure in seconds, shown in milliseconds a run, as at a
// glance (MillisecondsText).
std::string MsCell(const Spread& s, bool unrounded, int runs) {
  std::string text = MillisecondsText(s.median, unrounded);
  if (runs < 3) return text;
  if (s.median <= 0) return text + "   - ";
  return text + Format(" %3.0f%%%c", s.cv * 100, s.Noisy() ? '*' : ' ');
}

std::string ScreenLine(const ResultSet& set) {
  for (const SetBuild& b : set.builds)
    if (!b.runs.empty()) {
      // The first run of the first build that has any speaks for the whole set; the other runs are
      // not compared with it.
      const RunFigures& r = b.runs.front();
      return Format("Screen %dx%d, %d bits per pixel, on %s", int(r.width), int(r.height),
                    int(r.bitsPerPixel),
                    r.videoMemory != 0 ? "Video Memory (VRAM)" : "System Memory (RAM)");
    }
  return "Screen: no build ran";
}

// One build that asked is enough to give all rows the column; the others leave their cell blank.
bool AnySdlAsked(const ResultSet& set) {
  for (const SetBuild& b : set.builds)
    if (!b.sdlAsked.empty()) return true;
  return false;
}

// What the machine did during the runs, per build: the medians, the worst
// shares, and how many runs it disturbed. With one run, only when it did.
std::string MachineBlock(const ResultSet& set, const SetSummary& summary, int runs,
                         bool sdlColumn) {
  if (!summary.cpuKnown || (runs < 2 && !summary.MachineTookPart())) return "";
  // The text opens with its own line break because FormatTable appends it as it is, and an empty
  // string then adds nothing at all.
  std::string out =
      "\nThe machine during the runs: medians, and the worst run's shares of its time\n";
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> head = {"build", "cpu s", "xvfb s", "inv cs", "off-cpu", "steal",
                                   "disturbed", "run again"};
  if (sdlColumn) head.insert(head.begin() + 1, "sdl");
  rows.push_back(head);
  // A negative share means there is no figure and shows as a dash, while a true zero shows as 0%.
  auto share = [](double v) { return v < 0 ? std::string("-") : Format("%.0f%%", v * 100); };
  for (size_t i = 0; i < set.builds.size(); ++i) {
    const SetBuild& b = set.builds[i];
    const MachinePart& m = summary.builds[i].machine;
    if (m.runs == 0) continue;
    std::vector<std::string> cells = {
        b.name,
        m.cpuSeconds < 0 ? "-" : Format("%.2f", m.cpuSeconds),
        m.serverCpuSeconds < 0 ? "-" : Format("%.2f", m.serverCpuSeconds),
        m.involuntarySwitches < 0 ? "-" : Format("%.0f", m.involuntarySwitches),
        share(m.offCpuShare),
        share(m.stealShare),
        Format("%d of %d", m.disturbed, m.runs),
        std::to_string(m.again)};
    // Inserted at the same place as in the head, or the cells would stand under the wrong titles.
    if (sdlColumn) cells.insert(cells.begin() + 1, b.sdlAsked);
    rows.push_back(cells);
  }
  out += Columns(rows, sdlColumn ? "ll" : "l");
  // The percentages are printed from the constants, so the legend follows when a mark is changed.
  out += Format("disturbed: over %.0f%% of the run's time stolen from its CPU (a virtual machine's "
                "other tenants),\n  or over %.0f%% of it off the CPU, neither the build nor its "
                "Xvfb running (the CPU busy with something else);\n  --retry N runs such a run "
                "again, up to N times\nrun again: the runs made again, disturbed or stopped "
                "(Ctrl-Z)\n",
                kStealShareMark * 100, kOffCpuShareMark * 100);
  return out;
}


// What presenting costs each presenting build, over its twin, per round:
// empty when no such pair ran.
std::vector<std::vector<std::string>> CostRows(const ResultSet& set, const SetSummary& summary,
                                               bool sdlColumn) {
  std::vector<std::vector<std::string>> rows;
  auto cell = [](const PairedDifference& d, bool unrounded) {
    auto ms = [&](double seconds) { return MillisecondsText(seconds, unrounded); };
    // A single round has no interval, so the mean stands alone.
    if (d.rounds < 2) return ms(d.mean);
    return ms(d.mean) + " (" + ms(d.low) + " to " + ms(d.high) + ")";
  };
  for (size_t i = 0; i < set.builds.size(); ++i) {
    const SetBuild& b = set.builds[i];
    const BuildSummary& s = summary.builds[i];
    // Entry 0 is the cost over the whole run and entry 1 the cost in the Blit. The whole run's
    // count of rounds decides whether the build gets a row.
    const PairedDifference& runCost = s.presentingCost[0];
    if (runCost.rounds == 0) continue;
    std::vector<std::string> r = {b.name, cell(runCost, s.unrounded),
                                  cell(s.presentingCost[1], s.unrounded),
                                  std::to_string(runCost.rounds)};
    if (sdlColumn) r.insert(r.begin() + 1, b.sdlAsked);
    rows.push_back(r);
  }
  if (rows.empty()) return rows;
  std::vector<std::string> head = {"build", "run ms more", "blit ms more", "rounds"};
  if (sdlColumn) head.insert(head.begin() + 1, "sdl");
  // The head goes in last, so that a set without such pairs returns a truly empty list, which
  // FormatTable tests before it prints the title.
  rows.insert(rows.begin(), head);
  return rows;
}

}  // namespace

TableParts MakeTable(const ResultSet& set) {
  // The summary is worked out once here and shared by the notes, the glance and the table, so
  // their figures agree.
  const SetSummary summary = SummaryOf(set);
  const RunNotes notes = RunNotesOf(set, summary);
  return MakeTable(set, summary, GlanceOfRuns(set, summary, notes), notes);
}

TableParts MakeTable(const ResultSet& set, const SetSummary& summary, const Glance& glance,
                     const RunNotes& notes) {
  const RunContext& c = set.runContext;
  TableParts t;
  const int runs = c.runs;
  t.header.push_back("Emberlux: " + notes.runs);
  if (!notes.stopped.empty()) t.header.push_back(notes.stopped);
  t.header.push_back("Placement: " + c.placement);
  t.header.push_back(ScreenLine(set));
  t.header.push_back(notes.sdl);
  t.header.push_back(Format("Machine: %s, %d logical CPUs, %s", c.processor.c_str(),
                            c.logicalCpus, c.kernel.c_str()));
  t.header.push_back("Built: Emberlux " + c.version + ", " + c.compiler + ", " + c.flags);
  if (!notes.failed.empty()) t.header.push_back(notes.failed);
  // As the report shows such text: no control byte or stray one goes out raw.
  for (std::string& line : t.header) line = ShownText(line);
  if (runs >= 3)
    t.header.push_back("Figures are medians of the runs, each followed by how much the runs vary "
                       "(standard deviation / mean).");
  else if (runs == 2)
    t.header.push_back("Figures are medians of the runs; the spread follows the table.");

  const bool sdlColumn = AnySdlAsked(set);
  // Callers pass cells without the SDL, and this puts it after the build name when the column is
  // shown.
  auto row = [&](std::vector<std::string> cells, const std::string& sdl) {
    if (sdlColumn) cells.insert(cells.begin() + 1, sdl);
    t.rows.push_back(cells);
  };
  row({"build", "kernel", "show", "src", "run ms", "fps", "fire ms", "zoom ms", "blit ms", "rest ms",
       "fire", "zoom"},
      "sdl");
  // This second head row is why build i stands at row i + 2 further down.
  row({"", "", "", "", "", "", "", "", "", "", "speed", "speed"}, "");
  for (size_t i = 0; i < set.builds.size(); ++i) {
    const SetBuild& b = set.builds[i];
    const BuildSummary& s = summary.builds[i];
    std::vector<std::string> cells = {b.name, b.kernel, b.presents ? "yes" : "no",
                                      std::to_string(b.sources)};
    if (b.runs.empty()) {
      // Stopped before its first run, a build has not failed.
      const char* what = b.failures.empty() && !c.complete ? "not run" : "failed";
      // The word takes the place of the run time and seven dashes follow: with the four cells
      // before them that makes the twelve of the head.
      cells.insert(cells.end(), {what, "-", "-", "-", "-", "-", "-", "-"});
    } else {
      // By kSpreadFigures: run, fps, fire, zoom, blit, rest.
      auto ms = [&](int k) { return MsCell(s.spread[k], s.unrounded, runs); };
      cells.insert(cells.end(), {ms(0), Cell(s.spread[1], "%.0f", runs), ms(2), ms(3), ms(4), ms(5),
                                 SpeedText(s.speedUp[0]), SpeedText(s.speedUp[1])});
    }
    row(cells, b.sdlAsked);
  }
  // What sets a build apart, in a word, as at a glance.
  bool anyWord = false;
  for (size_t i = 0; i < set.builds.size(); ++i) {
    // Every build gets a cell here, even an empty one, so the rows stay equally long whichever way
    // the check below goes.
    t.rows[i + 2].push_back(CaveatWords(glance.builds[i], glance));
    anyWord |= !t.rows[i + 2].back().empty();
  }
  if (anyWord) {
    t.rows[0].push_back("note");
    t.rows[1].push_back("");
  } else {
    // The head was not lengthened, so cutting each row to its size drops the blank cell just
    // added.
    for (auto& cells : t.rows) cells.resize(t.rows[0].size());
  }
  // Three names on the left, or four with the SDL, then nine figures on the right from src to the
  // zoom speed, then the note. Without notes the last letter has no column.
  t.align = std::string(sdlColumn ? 4 : 3, 'l') + std::string(9, 'r') + "l";
  t.notes = CaveatNotes(glance);
  t.notes.push_back("rest: the run's time that no stage covers: the seeding of every frame and the set-up");
  t.notes.push_back(Format("speed: the stage's time in the scalar build that presents alike%s "
                           "over this one's in the same round, the geometric mean over the rounds",
                           sdlColumn ? " on the same SDL 1.2" : ""));
  for (const std::string& note : notes.wide) t.notes.push_back(note);

  // This goes by the runs asked for, not by those a build finished. With one run the block stays
  // empty, since its least and greatest would be the same.
  if (runs > 1) {
    // Both ends use one format, so 118 and 124 frames a second read 118-124.
    auto range = [](const Spread& s, const char* format) {
      return Format(format, s.min) + "-" + Format(format, s.max);
    };
    auto msRange = [](const Spread& s, bool unrounded) {
      return MillisecondsText(s.min, unrounded) + "-" + MillisecondsText(s.max, unrounded);
    };
    std::vector<std::string> head = {"build", "run ms", "fps", "fire ms", "zoom ms", "blit ms",
                                     "fire speed", "zoom speed"};
    if (sdlColumn) head.insert(head.begin() + 1, "sdl");
    t.spread.push_back(head);
    for (size_t i = 0; i < set.builds.size(); ++i) {
      const SetBuild& b = set.builds[i];
      const BuildSummary& s = summary.builds[i];
      // A build without runs has no range and is left out here, though it keeps its row in the
      // main table.
      if (b.runs.empty()) continue;
      // The same figure numbers as in the main table; number 5, the rest, has no column in this
      // block.
      auto ms = [&](int k) { return msRange(s.spread[k], s.unrounded); };
      std::vector<std::string> cells = {b.name, ms(0), range(s.spread[1], "%.0f"), ms(2), ms(3),
                                        ms(4), SpeedRange(s.speedUp[0]), SpeedRange(s.speedUp[1])};
      if (sdlColumn) cells.insert(cells.begin() + 1, b.sdlAsked);
      t.spread.push_back(cells);
    }
    t.spreadAlign = sdlColumn ? "ll" : "l";
  }
  t.machine = MachineBlock(set, summary, runs, sdlColumn);
  t.costs = CostRows(set, summary, sdlColumn);
  return t;
}

std::string CostTitle() {
  return "What presenting costs: the presenting build's time less its twin's that does not "
         "present (same kernel), round by round, with its 95% interval";
}

std::string SpreadTitle() {
  return "Spread, min to max; speed: its 95% interval from the ratios within each round "
         "(Student t on their logs), from two rounds";
}

std::string FormatTable(const ResultSet& set) { return FormatTable(MakeTable(set)); }

std::string FormatTable(const TableParts& t) {
  std::string out;
  for (const std::string& line : t.header) out += line + "\n";
  out += "\n" + Columns(t.rows, t.align) + "\n";
  for (const std::string& line : t.notes) out += line + "\n";
  // The title is printed only with its block, so an empty one leaves neither a heading nor a blank
  // line.
  if (!t.spread.empty()) out += "\n" + SpreadTitle() + "\n" + Columns(t.spread, t.spreadAlign);
  if (!t.costs.empty()) out += "\n" + CostTitle() + "\n" + Columns(t.costs, t.spreadAlign);
  out += t.machine;
  return out;
}

