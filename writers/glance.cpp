#include "glance.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "build_names.h"
#include "column_notes.h"
#include "interval_text.h"
#include "set_builds.h"
#include "set_statistics.h"
#include "terminal_width.h"
#include "text.h"
#include "text_table.h"

namespace {

// The build's name on a row: short, with its SDL where the set ran more than one.
std::string RowName(const GlanceBuild& b, bool manySdl) {
  return manySdl ? ShortBuildName(b.name) + " " + b.sdl : ShortBuildName(b.name);
}

// A median in milliseconds a run, marked when the runs vary past the noise mark.
std::string FigureText(const GlanceFigure& f, bool unrounded) {
  return MillisecondsText(f.median, unrounded) + (f.noisy ? "*" : "");
}

// Whether any build that ran has its unrounded totals.
bool AnyUnrounded(const Glance& g) {
  for (const GlanceBuild& b : g.builds)
    if (b.runs > 0 && b.unrounded) return true;
  return false;
}

// A set whose builds that ran all lack their totals (a file of an earlier
// version) says so once, under the table.
std::string PrintedNote(const Glance& g) {
  bool any = false;
  for (const GlanceBuild& b : g.builds) any |= b.runs > 0;
  if (!any || AnyUnrounded(g)) return "";
  return "These runs have no unrounded totals (made by an earlier version): the figures are the "
         "reports' seconds, to 10 ms, and the speed-ups allow for the millisecond clock.";
}

// The builds that present, with runs, on one SDL 1.2 (or on any: sdl null).
std::vector<const GlanceBuild*> Presenting(const Glance& g, const std::string* sdl) {
  std::vector<const GlanceBuild*> out;
  for (const GlanceBuild& b : g.builds)
    if (b.presents && b.runs > 0 && (!sdl || b.sdl == *sdl)) out.push_back(&b);
  return out;
}


}  // namespace

bool NamesSdl(const Glance& g) {
  for (const GlanceBuild& b : g.builds)
    if (!b.sdl.empty()) return true;
  return false;
}

std::vector<Caveat> CaveatsOf(const GlanceBuild& b, const Glance& g) {
  std::vector<Caveat> out;
  if (!b.refused.empty()) return {Caveat::kRefused};
  // No run and none failed: the runner was stopped before it ran.
  if (b.runs == 0) return {b.failedRuns == 0 ? Caveat::kNotRun : Caveat::kFailed};
  if (b.sources != UsualSources(g)) out.push_back(Caveat::kOtherWork);
  if (b.kernel != "scalar" && !b.scalarTwin) out.push_back(Caveat::kNoScalar);
  if (b.presents && g.blitIsSdlCopy) out.push_back(Caveat::kSdlCopy);
  // Said on the row only beside builds that have their totals; a set with
  // none says it once under the table (PrintedNote).
  if (!b.unrounded && AnyUnrounded(g)) out.push_back(Caveat::kPrinted);
  return out;
}

std::string CaveatWord(Caveat c, const GlanceBuild& b) {
  switch (c) {
    case Caveat::kRefused: return "refused";
    case Caveat::kFailed: return "failed";
    case Caveat::kNotRun: return "not run";
    case Caveat::kNoScalar: return "no scalar";
    case Caveat::kOtherWork: return std::to_string(b.sources) + " sources";
    case Caveat::kSdlCopy: return "SDL copy";  // the table's head says "copy ms" instead
    case Caveat::kPrinted: return "printed";
  }
  return "";
}

std::string CaveatNote(Caveat c, const std::vector<const GlanceBuild*>& builds, const Glance& g) {
  std::string names;
  for (size_t i = 0; i < builds.size(); ++i)
    names += (i == 0 ? "" : i + 1 == builds.size() ? " and " : ", ") + ShortBuildName(builds[i]->name);
  const bool one = builds.size() == 1;
  switch (c) {
    case Caveat::kRefused: {
      std::string needs;
      for (const GlanceBuild* b : builds)
        if (needs.find(b->refused) == std::string::npos)
          needs += (needs.empty() ? "" : ", ") + b->refused;
      return "refused: " + names + (one ? " needs " : " need ") + needs +
             ", which this processor lacks: stopped at the start, no figures";
    }
    case Caveat::kFailed:
      return "failed: every run of " + names + " failed; the reasons are said on standard error";
    case Caveat::kNotRun:
      return "not run: the runner was stopped before " + names + " ran, so there is nothing "
             "to show of " + (one ? "it" : "them");
    case Caveat::kNoScalar:
      return "no scalar: the scalar build that presents alike did not run (--only), so " + names +
             (one ? " has" : " have") + " no speed-up";
    case Caveat::kOtherWork:
      return Format("%d sources: %s %s %d fire sources where the others lay %d, so %s Fire and "
                    "run do other work: not like for like",
                    builds.front()->sources, names.c_str(), one ? "lays" : "lay",
                    builds.front()->sources, UsualSources(g),
                    one ? "its" : "their");
    case Caveat::kSdlCopy:
      return "SDL copy (copy ms for the Blit column): under SDL's dummy video driver the Blit is "
             "SDL's own copy into memory; nothing is presented, so it does not tell what "
             "presenting costs";
    case Caveat::kPrinted:
      return "printed: " + names + " wrote no unrounded totals, so " + (one ? "its" : "their") +
             " figures are the report's seconds, to 10 ms, and " + (one ? "its" : "their") +
             " speed-ups allow for the millisecond clock";
  }
  return "";
}

std::string CaveatWords(const GlanceBuild& b, const Glance& g) {
  std::string words;
  for (const Caveat c : CaveatsOf(b, g)) words += (words.empty() ? "" : ", ") + CaveatWord(c, b);
  return words;
}

int UsualSources(const Glance& g) {
  std::map<int, int> counts;
  for (const GlanceBuild& b : g.builds) ++counts[b.sources];
  int usual = 0, most = 0;
  for (const auto& [sources, count] : counts)
    if (count > most) {
      usual = sources;
      most = count;
    }
  return usual;
}

std::string SpeedText(const GlanceSpeed& s) {
  if (!(s.median > 0)) return "-";
  if (!(s.low > 0 && s.high > 0)) return FixedText(s.median, 1) + "x";
  // A tenth, or a hundredth where the interval is narrower than a tenth:
  // 1.81x (1.80-1.82), not 1.8x (1.8-1.9).
  const int decimals = s.high > s.low && (s.high - s.low) * 10 < 1 ? 2 : 1;
  std::string text = FixedText(s.median, decimals) + "x";
  const std::string low = LowEndText(s.low, decimals), high = HighEndText(s.high, decimals);
  if (low != high) text += " (" + low + "-" + high + ")";
  return text;
}

std::vector<HeadlineForm> HeadlineForms(const Glance& g) {
  // The forms (and SDL 1.2) in the table's order.
  std::vector<HeadlineForm> forms;
  for (const GlanceBuild& b : g.builds) {
    if (b.kernel == "scalar") continue;
    bool seen = false;
    for (const HeadlineForm& f : forms) seen |= f.kernel == b.kernel && f.sdl == b.sdl;
    if (!seen) forms.push_back({b.kernel, b.sdl, nullptr});
  }
  std::stable_sort(forms.begin(), forms.end(), [](const HeadlineForm& a, const HeadlineForm& b) {
    return FormRank(a.kernel) < FormRank(b.kernel);
  });
  // The build of the form that does not present tells the form's own cost;
  // the one that presents stands in where it did not run.
  for (HeadlineForm& f : forms)
    for (const GlanceBuild& c : g.builds)
      if (c.kernel == f.kernel && c.sdl == f.sdl && c.fireSpeed.median > 0 &&
          (!f.build || (f.build->presents && !c.presents)))
        f.build = &c;
  return forms;
}

std::vector<std::vector<std::string>> SpeedUpLines(const Glance& g) {
  const bool manySdl = NamesSdl(g);
  std::vector<std::vector<std::string>> lines;
  for (const HeadlineForm& f : HeadlineForms(g)) {
    const std::string name = "  " + f.kernel + (manySdl ? " " + f.sdl : "");
    if (!f.build) {
      lines.push_back({name, "no speed-up: no scalar build alike ran, or none of this form did"});
      continue;
    }
    std::string tag = f.build->presents ? ShortBuildName(f.build->name) : "";
    if (f.build->sources != UsualSources(g))
      tag += (tag.empty() ? "" : ", ") + std::to_string(f.build->sources) + " sources";
    std::vector<std::string> cells = {name, "Fire " + SpeedText(f.build->fireSpeed),
                                      "Zoom " + SpeedText(f.build->zoomSpeed)};
    if (!tag.empty()) cells.push_back("(" + tag + ")");
    lines.push_back(cells);
  }
  return lines;
}

std::string PresentingLine(const Glance& g) {
  std::vector<std::string> sdl;
  for (const GlanceBuild* b : Presenting(g, nullptr))
    if (std::find(sdl.begin(), sdl.end(), b->sdl) == sdl.end()) sdl.push_back(b->sdl);
  if (sdl.empty()) return "Presenting: no build that presents ran, so what it costs is not measured.";
  std::string line = g.blitIsSdlCopy ? "Blit (SDL's own copy under the dummy driver, not presenting):"
                                     : "Presenting costs";
  const bool manySdl = sdl.size() > 1;
  for (size_t i = 0; i < sdl.size(); ++i) {
    // Led by the first form's (scalar's) cost over its twin, round by round,
    // with its interval; the other forms' said as a span of figures.
    const std::vector<const GlanceBuild*> builds = Presenting(g, &sdl[i]);
    const GlanceBuild* lead = nullptr;
    std::vector<double> others;
    for (const GlanceBuild* b : builds)
      if (!lead && b->presentingCost.median > 0) lead = b;
      else others.push_back(b->presentingCost.median > 0 ? b->presentingCost.median : b->blit.median);
    line += i ? ";" : "";
    if (!lead) {  // no twin ran: the Blits themselves
      std::vector<double> blit;
      for (const GlanceBuild* b : builds) blit.push_back(b->blit.median);
      line += " " + MillisecondsText(Median(blit), builds.front()->unrounded) + " ms a run" +
              (manySdl ? " on " + sdl[i] : "") + " (the median Blit of the builds that present)";
      continue;
    }
    const GlanceSpeed& c = lead->presentingCost;
    const bool u = lead->unrounded;
    line += " " + MillisecondsText(c.median, u) + " ms a run" + (manySdl ? " on " + sdl[i] : "");
    if (c.interval)  // to the precision of the figure it bounds
      line += " (95%: " +
              IntervalText(c.low * 1000, c.high * 1000, u && c.median < 0.99995 ? 1 : 0, "-") +
              ")";
    line += ", " + ShortBuildName(lead->name) + "'s Blit less its twin's round by round";
    if (lead->run.median > 0) line += Format(", %.0f%% of its run", 100 * c.median / lead->run.median);
    if (!others.empty()) {
      const auto [low, high] = std::minmax_element(others.begin(), others.end());
      line += others.size() == 1 ? "; the other form's " + MillisecondsText(*low, u) + " ms"
                                 : Format("; the other %zu forms' ", others.size()) +
                                       MillisecondsText(*low, u) + " to " +
                                       MillisecondsText(*high, u) + " ms";
    }
  }
  return line + ".";
}

std::vector<std::string> HeadlineLines(const Glance& g) {
  std::vector<std::string> lines;
  const auto speeds = SpeedUpLines(g);
  bool interval = true, bounds = false;
  for (const GlanceBuild& b : g.builds)
    if (b.fireSpeed.median > 0 && b.kernel != "scalar") {
      interval &= b.fireSpeed.interval;
      bounds |= SpeedText(b.fireSpeed).find('(') != std::string::npos;
    }
  if (speeds.empty()) {
    lines.push_back("What each form buys over scalar: nothing to tell (no scalar build and no "
                    "other form ran alike).");
  } else {
    lines.push_back(std::string("What each form buys over scalar (speed-up, ") +
                    (interval ? "its 95% interval"
                     : bounds ? "the range the runs allow" : "one run each: no bounds") +
                    "):");
    // The forms without a speed-up keep their own line out of the columns.
    std::vector<std::vector<std::string>> measured;
    for (const auto& cells : speeds)
      if (cells.size() > 2) measured.push_back(cells);
    const std::string rows = Columns(measured, "llll");
    size_t start = 0;
    for (const auto& cells : speeds) {
      if (cells.size() > 2) {
        const size_t end = rows.find('\n', start);
        lines.push_back(rows.substr(start, end - start));
        start = end + 1;
      } else {
        lines.push_back(cells[0] + "  " + cells[1]);
      }
    }
    // The compiler's forms sit under the hand-written form of their set.
    bool compilers = false;
    for (const HeadlineForm& f : HeadlineForms(g)) compilers |= f.kernel.rfind("auto-", 0) == 0;
    if (compilers)
      lines.push_back("  (auto-: the scalar code as the compiler vectorised it for that set)");
  }
  lines.push_back(PresentingLine(g));
  return lines;
}

std::vector<std::vector<std::string>> FitColumns(std::vector<std::vector<std::string>> rows,
                                                 std::string& align, int width,
                                                 const std::vector<std::string>& dropFirst) {
  auto widest = [&] {
    size_t most = 0;
    const std::string text = Columns(rows, align);
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1)
      most = std::max(most, DisplayWidth(text.substr(start, end - start)));
    return most;
  };
  for (const std::string& name : dropFirst) {
    if (rows.empty() || widest() <= size_t(width)) break;
    const auto at = std::find(rows.front().begin(), rows.front().end(), name);
    if (at == rows.front().end()) continue;
    const size_t column = size_t(at - rows.front().begin());
    for (auto& row : rows)
      if (column < row.size()) row.erase(row.begin() + long(column));
    if (column < align.size()) align.erase(column, 1);
  }
  return rows;
}

std::vector<std::string> CaveatNotes(const Glance& g) {
  std::vector<std::string> notes;
  std::vector<std::vector<Caveat>> each;  // each build's, found once for every kind
  for (const GlanceBuild& b : g.builds) each.push_back(CaveatsOf(b, g));
  for (const Caveat kind : {Caveat::kRefused, Caveat::kFailed, Caveat::kNotRun,
                            Caveat::kOtherWork, Caveat::kNoScalar, Caveat::kSdlCopy,
                            Caveat::kPrinted}) {
    std::map<int, std::vector<const GlanceBuild*>> bySources;  // one note per count of sources
    for (size_t i = 0; i < g.builds.size(); ++i)
      if (std::find(each[i].begin(), each[i].end(), kind) != each[i].end())
        bySources[kind == Caveat::kOtherWork ? g.builds[i].sources : 0].push_back(&g.builds[i]);
    for (const auto& [sources, builds] : bySources) notes.push_back(CaveatNote(kind, builds, g));
  }
  return notes;
}

namespace {

// The short table's rows, the head first, and how they align.
std::vector<std::vector<std::string>> BuildRows(const Glance& g, std::string& align) {
  const bool manySdl = NamesSdl(g);
  // Under the dummy driver every Blit is SDL's copy: the column's head says
  // so once instead of a word on every row that presents.
  std::vector<std::vector<std::string>> rows = {{"build", "run ms", "fire ms", "zoom ms",
                                                 g.blitIsSdlCopy ? "copy ms" : "blit ms",
                                                 "rest ms", "fire x", "zoom x", "note"}};
  bool anyWord = false;
  for (const GlanceBuild& b : g.builds) {
    std::string words;
    for (const Caveat c : CaveatsOf(b, g))
      if (c != Caveat::kSdlCopy) words += (words.empty() ? "" : ", ") + CaveatWord(c, b);
    anyWord |= !words.empty();
    if (b.runs == 0) {
      rows.push_back({RowName(b, manySdl), "-", "-", "-", "-", "-", "-", "-", words});
      continue;
    }
    auto speed = [](const GlanceSpeed& s) { return s.median > 0 ? FixedText(s.median, 1) + "x" : "-"; };
    const bool u = b.unrounded;
    rows.push_back({RowName(b, manySdl), FigureText(b.run, u), FigureText(b.fire, u),
                    FigureText(b.zoom, u), FigureText(b.blit, u), FigureText(b.rest, u),
                    speed(b.fireSpeed), speed(b.zoomSpeed), words});
  }
  align = "lrrrrrrrl";
  if (!anyWord) {
    for (auto& row : rows) row.pop_back();
    align.pop_back();
  }
  return rows;
}

// What every row shares, said once above the table.
std::string SharedLine(const Glance& g) {
  const int usual = UsualSources(g);
  // The word on presenting only where the table has builds of both kinds.
  bool presenting = false, quiet = false;
  for (const GlanceBuild& b : g.builds) (b.presents ? presenting : quiet) = true;
  std::string line =
      presenting && quiet
          ? Format("Builds ending in -flip present every frame, the others do not; %d fire sources",
                   usual)
          : Format("%s; %d fire sources",
                   presenting ? "Every build presents every frame" : "None of these builds presents its frames", usual);
  std::vector<std::string> other;
  for (const GlanceBuild& b : g.builds)
    if (b.sources != usual) other.push_back(ShortBuildName(b.name) + " " + std::to_string(b.sources));
  if (other.empty()) return line + " in every build.";
  line += " (";
  for (size_t i = 0; i < other.size(); ++i) line += (i ? ", " : "") + other[i];
  return line + ").";
}

// The table's rows within `width`: the columns a narrow terminal can spare
// dropped, the rest first.
std::vector<std::vector<std::string>> FittedRows(const Glance& g, int width, std::string& align) {
  return FitColumns(BuildRows(g, align), align, width, {"rest ms", "zoom x", "fire x", "run ms"});
}

bool KeepsRest(const std::vector<std::vector<std::string>>& rows) {
  return !rows.empty() && std::find(rows[0].begin(), rows[0].end(), "rest ms") != rows[0].end();
}

// The notes under the table: the words used, then the columns (the "rest ms"
// only where the table kept it), then the caller's.
std::vector<std::string> Notes(const Glance& g, bool restShown) {
  std::vector<std::string> notes = CaveatNotes(g);
  if (g.explainColumns) notes.push_back(ColumnsNote(NamesSdl(g), OneRunEach(g), restShown));
  if (const std::string printed = PrintedNote(g); !printed.empty()) notes.push_back(printed);
  notes.insert(notes.end(), g.notes.begin(), g.notes.end());
  return notes;
}

}  // namespace

std::string GlanceText(const Glance& g, int width) {
  std::string out;
  for (const std::string& p : g.context) out += Wrap(p, width);
  out += "\n";
  // A line wrapped goes on two spaces in from where it starts, as every
  // paragraph of the glance does.
  for (const std::string& line : HeadlineLines(g))
    out += DisplayWidth(line) <= size_t(width)
               ? line + "\n"
               : Wrap(line, width, int(line.find_first_not_of(' ')) + 2);
  out += "\n" + Wrap(SharedLine(g), width);
  std::string align;
  const auto rows = FittedRows(g, width, align);
  out += Columns(rows, align) + "\n";
  for (const std::string& note : Notes(g, KeepsRest(rows))) out += Wrap(note, width);
  return out;
}

bool RestShown(const Glance& g, int width) {
  std::string align;
  return KeepsRest(FittedRows(g, width, align));
}

std::string GlanceMarkdown(const Glance& g) {
  std::string out;
  for (const std::string& line : HeadlineLines(g)) {
    const size_t text = line.find_first_not_of(' ');
    out += (text == 0 ? "" : "- ") + (text == std::string::npos ? "" : line.substr(text)) + "\n";
  }
  out += "\n" + SharedLine(g) + "\n\n";
  std::string align;
  out += MarkdownTable(BuildRows(g, align), align) + "\n";
  for (const std::string& note : Notes(g, true)) out += note + "\n\n";
  return out;
}

std::string SetName(const std::string& label, const std::string& startTime) {
  // "2026-12-23T19:45:19Z" -> "2026-12-23 19:45:19 UTC"
  if (startTime.size() == 20 && startTime[10] == 'T' && startTime[19] == 'Z')
    return label + " " + startTime.substr(0, 10) + " " + startTime.substr(11, 8) + " UTC";
  return label + (startTime == "unknown" ? " (start unknown)" : " (started " + startTime + ")");
}

bool OneRunEach(const Glance& g) {
  for (const GlanceBuild& b : g.builds)
    if (b.runs > 1) return false;
  return true;
}

std::string MillisecondsText(double seconds, bool unrounded) {
  // Four figures carry a run's noise (0.3% and up); a tenth of a
  // millisecond those under a second.
  const double ms = seconds * 1000;
  return FixedText(ms, unrounded && ms < 999.95 ? 1 : 0);
}
