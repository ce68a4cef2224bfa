// The answer first, for a terminal of any width: one line per form of what it
// buys over scalar with its interval, one line of what presenting costs, then
// the builds in a short table (what every row shares said once above it, what
// sets a build apart said in a word on its row), then the notes, wrapped. The
// runner fills it from its runs, the report from each result set, and both
// print it the same way; --wide gives every figure instead.
#pragma once

#include <string>
#include <vector>


// A stage's speed-up over the scalar build alike, with its bounds: the 95%
// interval when `interval`, otherwise the range the runs allow. 0: none.
struct GlanceSpeed {
  double median = 0, low = 0, high = 0;
  bool interval = false;
};

// A median over the runs, and whether they vary by more than the noise mark.
// The table shows it in milliseconds a run: to a tenth where the build's
// totals are unrounded, so that one stage's column over another's is the
// speed-up beside them; whole where only the printed seconds are known.
struct GlanceFigure {
  double median = 0;
  bool noisy = false;
};

struct GlanceBuild {
  std::string name;     // "emberlux-sse2-flip"
  std::string kernel;   // "sse2"
  std::string sdl;      // the SDL 1.2 it ran on where the set ran more than one; else ""
  bool presents = false;
  bool scalarTwin = false;  // the set's scalar build that presents alike ran (ScalarTwin)
  int sources = 0;
  int runs = 0;         // runs that gave a printout
  int failedRuns = -1;  // runs that failed; -1: not recorded
  std::string refused;  // what this CPU lacks for it ("AVX2"): it would not start
  // Its figures are its runs' unrounded totals; false: the printout's
  // seconds, to 10 ms (a build or a file that has no totals).
  bool unrounded = false;
  GlanceFigure run, fire, zoom, blit, rest;  // seconds
  GlanceSpeed fireSpeed, zoomSpeed;
  // A build that presents: its Blit less its twin's that does not (the same
  // form and SDL 1.2), round by round, with the 95% interval; median 0: none.
  GlanceSpeed presentingCost;
};

struct Glance {
  std::vector<std::string> context;  // paragraphs above it all: the set, where and how it ran
  bool blitIsSdlCopy = false;        // SDL's dummy driver: the Blit copies and shows nothing
  // In the order they are shown: a set's (PutInShownOrder), by SDL 1.2, those
  // that present after those that do not, each by its form.
  std::vector<GlanceBuild> builds;
  std::vector<std::string> notes;    // the caller's own notes, after the table's
  bool explainColumns = true;        // the note on "rest ms" and "x" (a report says it once)
};

// Whether the glance names each build's SDL 1.2 (GlanceOf names them where
// the set ran more than one: RanManySdl).
bool NamesSdl(const Glance& glance);
// Whether no build of the glance ran more than once.
bool OneRunEach(const Glance& glance);

// What sets a build apart from what its row seems to say. Each has a word on
// the build's row and a note under the table; a new kind is a row of the
// table in glance.cpp.
enum class Caveat { kRefused, kFailed, kNotRun, kNoScalar, kOtherWork, kSdlCopy, kPrinted };
std::vector<Caveat> CaveatsOf(const GlanceBuild& build, const Glance& glance);
// The word on the row ("refused", "100 sources") and the note that explains
// it for the builds it applies to (those of one count of sources for kOtherWork).
std::string CaveatWord(Caveat caveat, const GlanceBuild& build);
struct Glance;
std::string CaveatNote(Caveat caveat, const std::vector<const GlanceBuild*>& builds,
                       const Glance& glance);
// The notes of every word the glance's builds carry, in the order of the kinds.
std::vector<std::string> CaveatNotes(const Glance& glance);
// The words of a build's row, joined by ", "; "" when there are none.
std::string CaveatWords(const GlanceBuild& build, const Glance& glance);

// The fire sources most builds have (the one that differs is said).
int UsualSources(const Glance& glance);

// The headline: what each form buys and what presenting costs, as lines.
std::vector<std::string> HeadlineLines(const Glance& glance);
// The builds the headline speaks for: per form (and SDL 1.2), in the order of
// the forms, the one that does not present, or the one that does where only
// it has a speed-up; null where the form has none.
struct HeadlineForm {
  std::string kernel, sdl;
  const GlanceBuild* build = nullptr;
};
std::vector<HeadlineForm> HeadlineForms(const Glance& glance);
// One form's line of the headline, its cells: "sse2", "Fire 5.0x (4.8-5.2)",
// "Zoom 12.6x (12.1-13.0)" and what tells it apart ("presenting", "compat").
std::vector<std::vector<std::string>> SpeedUpLines(const Glance& glance);
// What presenting costs, in one paragraph.
std::string PresentingLine(const Glance& glance);
// "5.0x (4.8-5.2)", to a hundredth where the interval is narrower than a
// tenth ("1.81x (1.80-1.82)"); "5.0x" without bounds, "-" for none.
std::string SpeedText(const GlanceSpeed& speed);

// The whole of it for a terminal `width` characters wide.
std::string GlanceText(const Glance& glance, int width);
// Whether its table keeps the "rest ms" column at `width` (the first that a
// narrow terminal drops).
bool RestShown(const Glance& glance, int width);
// The same as Markdown: the headline as a list, the table with its words.
std::string GlanceMarkdown(const Glance& glance);

// Rows of cells fitted to `width`: the columns named in `dropFirst` (by their
// head, the first row) are left out one by one, in that order, until the
// table fits or none is left to drop.
std::vector<std::vector<std::string>> FitColumns(std::vector<std::vector<std::string>> rows,
                                                 std::string& align, int width,
                                                 const std::vector<std::string>& dropFirst);

// A figure of `seconds` in milliseconds a run: "450.2" unrounded ("1157"
// from a second up), "450" when only the printout's seconds are known.
std::string MillisecondsText(double seconds, bool unrounded);

// A result set's name, the same in the runner, the report's tables and its
// page: its label and start time ("here 2026-12-23 19:45:19 UTC").
std::string SetName(const std::string& label, const std::string& startTime);
