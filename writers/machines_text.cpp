/*
 * Words the comparison of machines' speed-ups for three outputs: text wrapped to a width, full
 * tables as plain text, and Markdown. Each output returns an empty string when there is neither a
 * comparison nor a left-out machine; otherwise it gives the heading, the intro, a line per
 * left-out machine and then each comparison. A comparison gets a title, what differs, and either
 * one sentence on why it has no rows or its rows and notes. The sentence builders return plain
 * text, and the output functions add the wrapping or the Markdown treatment. Comparisons are
 * measured against `first`, which must be set whenever there are any.
 */
#include "machines_text.h"

#include "comparison_text.h"
#include "glance.h"
#include "markdown_text.h"
#include "terminal_width.h"
#include "text.h"
#include "text_table.h"

const char kMachinesHeading[] = "Across machines: speed-ups only";

namespace {

std::string NameOf(const ResultSet& s) { return SetName(s.label, s.startTime); }

// The comparison's head row in the words of machines, not of before and after.
std::vector<std::vector<std::string>> Relabelled(std::vector<std::vector<std::string>> rows) {
  // front() on an empty vector is undefined, so a table without even a head row goes back as it
  // came.
  if (rows.empty()) return rows;
  // Only the head row is touched, and only cells that match a whole word: "after/before" becomes
  // "this/first", while a body cell reading "before" would stay.
  for (std::string& cell : rows.front())
    cell = cell == "before" ? "first" : cell == "after" ? "this" : cell == "after/before" ? "this/first" : cell;
  return rows;
}

// Falls back to the machine's heading when the comparison has no set. The closing colon is part of
// the result, and MachinesMarkdown cuts it off again.
std::string Title(const MachineComparison& m, const ResultSet& first) {
  return (m.set ? NameOf(*m.set) : m.machine->heading) + " against " + NameOf(first) + ":";
}

// The lines under a comparison's rows: how the family was controlled (where
// a row was tested: not with one round a side), and the forms that only one
// of the two has a speed-up of.
std::vector<std::string> Notes(const MachineComparison& m, const ResultSet& first) {
  // Reads m.set without a check, so it is called only after the test for kHasRows. `unmatched`
  // holds the forms of this machine alone, `firstOnly` those of the first alone.
  std::vector<std::string> notes;
  if (m.speedUps.AnyTested()) notes.push_back("verdict: " + m.speedUps.method);
  for (const std::string& b : m.speedUps.unmatched)
    notes.push_back(b + ": a speed-up on " + m.set->label + " only, not compared");
  for (const std::string& b : m.firstOnly)
    notes.push_back(b + ": a speed-up on " + first.label + " only, not compared");
  return notes;
}

}  // namespace

// Each sentence carries its own full stop, so a caller can append another sentence after a space,
// as NoRowsLine does.
std::string NoSpeedUps(const std::string& name, SpeedUpsLack lack) {
  switch (lack) {
    case SpeedUpsLack::kNone: break;
    case SpeedUpsLack::kNoScalar:
      return name + " has no speed-ups: no scalar build ran there, and a speed-up is over the "
                    "scalar build alike.";
    case SpeedUpsLack::kOnlyScalar: return name + " has no speed-ups: no form but scalar ran there.";
    case SpeedUpsLack::kNoScalarAlike:
      return name + " has no speed-ups: no form ran beside a scalar build that presents alike on "
                    "the same SDL 1.2.";
  }
  return "";
}

std::string NoRowsLine(const MachineComparison& m, const ResultSet& first) {
  switch (m.noRows) {
    case WhyNoRows::kHasRows: break;
    // Its lack, recorded with it: this set's, or the first's.
    case WhyNoRows::kThisLacks: return NoSpeedUps(NameOf(*m.set), m.lack);
    // One `lack` field serves both sides: noRows tells whose it is, so the name passed here has to
    // be the first's and not this set's.
    case WhyNoRows::kFirstLacks:
      return NoSpeedUps(NameOf(first), m.lack) + " Nothing to compare it with.";
    case WhyNoRows::kNoneInCommon:
      return "No form has a speed-up on both machines: nothing to compare.";
  }
  return "";
}

// Needs a group with at least one set, since back() is read unchecked; that last one is taken as
// the latest. With 4 of 10 rounds done the line says "(its latest stopped after 4 of 10 rounds)";
// a negative roundsPlanned means the plan is not known, and the bracket is dropped.
std::string LeftOutLine(const MachineGroup& g) {
  const ResultSet& s = *g.sets.back();
  return g.heading + ": no complete set" +
         (s.roundsPlanned >= 0 ? Format(" (its latest stopped after %d of %d rounds)",
                                        s.roundsDone, s.roundsPlanned)
                               : std::string()) +
         ", so it is not compared across machines.";
}

std::string MachinesIntro(const MachinesCompared& machines) {
  // Reached with left-out machines alone: the section still appears, and this sentence leads to
  // the lines on why each was left out.
  if (!machines.first) return "No machine has a complete set: nothing is compared across machines.";
  return "Only speed-ups are compared here, never times: another processor's seconds say little, "
         "while what a form buys over scalar (its Fire and Zoom, taken within each round of its "
         "own set, so that either machine's drift cancels) asks the same of both. Each "
         "machine's latest complete set is compared with the first machine's, " +
         NameOf(*machines.first) + ". this/first: a form's speed-up on this machine over the "
         "same form's on the first, each the scalar twin's stage time over the form's, per "
         "round, in its own set.";
}

std::string MachineDifferences(const MachineComparison& m, const ResultSet& first) {
  if (!m.set) return "";
  // The first machine goes in first, so that each difference reads from the first machine to this
  // one.
  return MachineDifferences(ContextDifferences(first, *m.set));
}

std::string MachineDifferences(const std::vector<std::string>& d) {
  if (d.empty()) return "Alike in display, SDL 1.2, CPU, compiler and Emberlux version.";
  std::string line = "What differs: ";
  for (size_t i = 0; i < d.size(); ++i) line += (i ? "; " : "") + d[i];
  return line + ".";
}

std::string MachinesShort(const MachinesCompared& machines, int width) {
  // Both lists have to be empty: machines that were all left out still deserve the section that
  // says so.
  if (machines.comparisons.empty() && machines.leftOut.empty()) return "";
  // The blank line before the heading is added outside Wrap. No newline is put between the wrapped
  // pieces, so the layout relies on Wrap to end each one.
  std::string out = "\n" + Wrap(std::string("== ") + kMachinesHeading + " ==", width) +
                    Wrap(MachinesIntro(machines), width);
  for (const MachineGroup* g : machines.leftOut) out += Wrap(LeftOutLine(*g), width);
  for (const MachineComparison& m : machines.comparisons) {
    out += "\n" + Wrap(Title(m, *machines.first), width) +
           Wrap(MachineDifferences(m, *machines.first), width);
    // Tested before anything reads the rows: the counts, the table and the notes below make sense
    // only for a comparison that has some.
    if (m.noRows != WhyNoRows::kHasRows) {
      out += Wrap(NoRowsLine(m, *machines.first), width);
      continue;
    }
    out += Wrap("Rows: " + VerdictCounts(m.speedUps) + ".", width);
    // The rows called and those that cannot tell, as a comparison of two
    // sets shows them; the rest counted above.
    out += ShownRows(m.speedUps, width, "this/first");
    for (const std::string& note : Notes(m, *machines.first)) out += Wrap(note, width);
  }
  return out;
}

// Nothing is wrapped here, so each sentence is one line however long, and its newline is added by
// hand.
std::string MachinesText(const MachinesCompared& machines) {
  if (machines.comparisons.empty() && machines.leftOut.empty()) return "";
  std::string out = std::string("\n== ") + kMachinesHeading + " ==\n" + MachinesIntro(machines) + "\n";
  for (const MachineGroup* g : machines.leftOut) out += LeftOutLine(*g) + "\n";
  for (const MachineComparison& m : machines.comparisons) {
    out += "\n" + Title(m, *machines.first) + "\n" + MachineDifferences(m, *machines.first) + "\n";
    if (m.noRows != WhyNoRows::kHasRows) {
      out += NoRowsLine(m, *machines.first) + "\n";
      continue;
    }
    // Relabelled changes words but not the number of columns, so the alignment made for
    // comparisons of two sets still fits.
    out += Columns(Relabelled(ComparisonRows(m.speedUps, true)), kComparisonAlign);
    for (const std::string& note : Notes(m, *machines.first)) out += note + "\n";
  }
  return out;
}

std::string MachinesMarkdown(const MachinesCompared& machines) {
  if (machines.comparisons.empty() && machines.leftOut.empty()) return "";
  std::string out = std::string("\n## ") + kMachinesHeading + "\n\n" +
                    MarkdownText(MachinesIntro(machines)) + "\n";
  for (const MachineGroup* g : machines.leftOut) out += "\n" + MarkdownText(LeftOutLine(*g)) + "\n";
  for (const MachineComparison& m : machines.comparisons) {
    const std::string title = Title(m, *machines.first);
    // Drops the colon that Title ends with: "B against A:" becomes the heading "B against A". The
    // title is never empty because of that colon, so size() - 1 cannot wrap round.
    out += "\n### " + MarkdownText(title.substr(0, title.size() - 1)) + "\n\n" +
           MarkdownText(MachineDifferences(m, *machines.first)) + "\n\n";
    if (m.noRows != WhyNoRows::kHasRows) {
      out += MarkdownText(NoRowsLine(m, *machines.first)) + "\n";
      continue;
    }
    out += MarkdownTable(Relabelled(ComparisonRows(m.speedUps, true)), kComparisonAlign) + "\n";
    // A blank line after each note makes it a paragraph of its own; with a single newline Markdown
    // would run the notes together.
    for (const std::string& note : Notes(m, *machines.first)) out += MarkdownText(note) + "\n\n";
  }
  return out;
}
