#include "report_tables.h"

#include <algorithm>

#include "comparison_text.h"
#include "set_glance.h"
#include "set_marks.h"
#include "set_summary.h"
#include "text.h"

namespace {

// The speed-up of stage `s` (0 Fire, 1 Zoom) of build `index` over the
// scalar build of the set that presents alike on the same SDL 1.2, from the
// ratios within each round: "-" when there is none. `known`: the same
// speed-up in the set's glance, which says 1 of the scalar build over
// itself, where this takes its paired ratio.
std::string SpeedUpText(const SetSummary& summary, size_t index, int s, const GlanceSpeed& known) {
  const int twin = summary.builds[index].scalarTwin;
  if (twin < 0) return "-";
  const BuildStatistics& f = summary.statistics.builds[index];
  const double self = f.speedUp[s] ? f.speedUpRatio[s].estimate : 0;
  const double estimate = twin == int(index) ? self : known.median;
  return estimate > 0 ? FixedText(estimate, 1) + "x" : "-";
}

}  // namespace

std::vector<std::vector<std::string>> SetRows(const ResultSet& set) {
  const SetSummary summary = SummaryOf(set);
  return SetRows(set, summary, GlanceOf(set, summary));
}

std::vector<std::vector<std::string>> SetRows(const ResultSet& set, const SetSummary& summary,
                                              const Glance& glance) {
  std::vector<std::vector<std::string>> rows = {{"build", "sdl", "runs", "run ms", "fire ms",
                                                 "zoom ms", "blit ms", "fire speed", "zoom speed"}};
  // The medians and speed-ups as the glance has them, of the same runs.
  for (size_t i = 0; i < set.builds.size(); ++i) {
    const SetBuild& b = set.builds[i];
    const GlanceBuild& g = glance.builds[i];
    std::vector<std::string> row = {b.name, b.sdl, std::to_string(b.runs.size())};
    for (const GlanceFigure* figure : {&g.run, &g.fire, &g.zoom, &g.blit})
      row.push_back(b.runs.empty() ? "-" : MillisecondsText(figure->median, g.unrounded));
    row.push_back(SpeedUpText(summary, i, 0, g.fireSpeed));
    row.push_back(SpeedUpText(summary, i, 1, g.zoomSpeed));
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

std::string SetLine(const ResultSet& s) {
  auto c = [&](const char* shown) { return ContextValue(s, shown); };
  std::string stopped;
  for (const std::string& mark : SetMarks(s)) stopped += "\n  " + mark;
  const std::string runs = c("Runs per build");
  return Format("%s: started %s, Emberlux %s; SDL 1.2: %s; %s run%s per build; from %s\n"
                "  %s, %s; %s logical CPUs, %s cores; memory %s; virtualisation: %s; "
                "governor %s, boost %s; load before %s; %s, X server %s",
                SetName(s.label, s.startTime).c_str(), s.startTime.c_str(), s.version.c_str(), c("SDL loaded").c_str(),
                runs.c_str(), runs == "1" ? "" : "s", s.file.c_str(), c("OS").c_str(), c("Kernel").c_str(),
                c("Logical CPUs").c_str(), c("Physical cores").c_str(), c("Memory").c_str(),
                c("Virtualisation").c_str(), c("Frequency governor").c_str(), c("Boost").c_str(),
                c("Load average before").c_str(), c("Display").c_str(), c("X server").c_str()) +
         stopped;
}

// What is not used is never touched.
size_t RoomFor(const ReportView& report, size_t perSet) {
  size_t sets = 0;
  for (const MachineGroup& g : report.groups) sets += g.sets.size();
  return (sets + report.comparisons.size()) * perSet + 65536;
}

const char kSetAlign[] = "lllrrrrrrl";


std::string ComparisonTitle(const SetComparison& c) {
  return SetName(c.after->label, c.after->startTime) + " against " +
         SetName(c.before->label, c.before->startTime);
}
