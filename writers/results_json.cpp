/*
 * Turns one result set and its summary into a single JSON document: the context and plan first,
 * then each build with its runs and summary. Small helpers each make one object, and give null for
 * a figure that does not exist, so that a reader can tell it from zero. The set and the summary
 * are matched by position, so the summary must be the one made from this very set. The finished
 * tree is turned into text last, which is where bytes that are not UTF-8 come to light.
 */
#include "results_json.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "run_fields.h"

using nlohmann::json;

namespace {

// Besides the figures the Spread holds, the file carries what its methods work out (Relative,
// Machine, Noisy), so that a script need not know their formulas.
json SpreadJson(const Spread& s) {
  return {{"median", s.median}, {"min", s.min}, {"max", s.max}, {"spread", s.Relative()},
          {"cv", s.cv}, {"clockFloor", s.floorShare}, {"machineShare", s.Machine()},
          {"noisy", s.Noisy()}};
}

// A speed-up from the per-round ratios: its geometric mean ("median", the
// name older files used for the figure shown), and its interval.
json SpeedJson(const SpeedUp& s) {
  // A median of zero or below stands for no speed-up at all: the whole object becomes null, not an
  // object of zeros.
  if (s.median <= 0) return nullptr;
  // Without an interval the ratio is still written, with null for both bounds and the reason in
  // "bounds", so low and high must be tested before they are used.
  return {{"median", s.median},
          {"low", s.interval ? json(s.low) : json(nullptr)},
          {"high", s.interval ? json(s.high) : json(nullptr)},
          {"rounds", s.rounds},
          {"bounds", s.interval ? "95% Student t interval of the per-round log ratios"
                                : "none: under two rounds paired"}};
}

// What presenting costs, over the twin that does not present; null: none.
json CostJson(const PairedDifference& d) {
  // One paired round gives a mean but no interval: rounds = 1 writes the mean with low and high
  // null, and rounds = 2 is the first to write all three.
  if (d.rounds == 0) return nullptr;
  return {{"mean", d.mean},
          {"low", d.rounds >= 2 ? json(d.low) : json(nullptr)},
          {"high", d.rounds >= 2 ? json(d.high) : json(nullptr)},
          {"rounds", d.rounds}};
}

// The run's keys come from the RunFields table, which the CSV writer walks too, so a field added
// there appears in both outputs.
json RunJson(const RunFigures& run) {
  json out = json::object();
  for (const RunField& f : RunFields()) {
    // Each figure is read as a double through its member pointer, and its kind alone decides how
    // it is written. Counts and totals are cut to whole numbers, so 60.0 is written as 60.
    const double v = run.*f.member;
    switch (f.kind) {
      case FieldKind::Count: out[f.json] = (long long)(v); break;
      case FieldKind::Flag: out[f.json] = v != 0; break;
      case FieldKind::Seconds:
      case FieldKind::Measured: out[f.json] = v; break;
      case FieldKind::Total:
        // A negative total is one the run does not have: its key is left out altogether, where
        // MeasuresJson writes null for a figure not known.
        if (v >= 0) out[f.json] = (long long)(v);
        break;
    }
  }
  return out;
}

// What the machine did during one run, beside its report's figures: kept
// apart so that the run's own fields read as before. null: not known. How
// it disturbed the run ("" for not) as the set holds it.
json MeasuresJson(const RunMeasures& m, const RunFigures& r, const std::string& disturbed) {
  // Below zero means not known. Zero is a real measurement and stays 0: a run that lost no time to
  // steal differs from one where steal could not be read.
  auto known = [](double v) { return v < 0 ? json(nullptr) : json(v); };
  return {{"cpuSeconds", known(m.cpuSeconds)},
          {"serverCpuSeconds", known(m.serverCpuSeconds)},
          {"stealSeconds", known(m.stealSeconds)},
          {"involuntarySwitches", m.involuntarySwitches < 0 ? json(nullptr)
                                                            : json(m.involuntarySwitches)},
          {"stealShare", known(StealShare(m))},
          {"offCpuShare", known(OffCpuShare(m))},
          {"disturbed", disturbed.empty() ? json(nullptr) : json(disturbed)},
          {"retries", m.retries},
          {"interruptions", m.interruptions},
          {"uncoveredSeconds", RestSeconds(r.execution, r.stageSeconds)}};
}

}  // namespace

// For a caller with no summary at hand. One that has it should pass it, as this works it out anew.
std::string FormatJson(const ResultSet& set, size_t* replacedBytes) {
  return FormatJson(set, SummaryOf(set), replacedBytes);
}

// summary.builds must have an entry for each of set.builds, in the same order: it is indexed by
// the build's place without a check.
std::string FormatJson(const ResultSet& set, const SetSummary& summary, size_t* replacedBytes) {
  const RunContext& c = set.runContext;
  json out;
  out["format"] = kJsonFormat;
  out["formatVersion"] = kJsonFormatVersion;
  const MachineContext& m = c.machine;
  out["context"] = {{"startTime", m.startTime},
                    {"setId", c.setId},
                    {"label", m.label},
                    {"machineId", m.machineId},
                    {"hostName", m.hostName},
                    {"processor", c.processor},
                    {"physicalCores", m.physicalCores},
                    {"caches", m.caches},
                    {"memory", m.memory},
                    {"os", m.os},
                    {"virtualisation", m.virtualisation},
                    {"governor", m.governor},
                    {"boost", m.boost},
                    {"loadAverage", m.loadAverage},
                    {"xServer", c.xServer},
                    {"logicalCpus", c.logicalCpus},
                    {"allowedCpus", c.allowedCpus},
                    {"kernel", c.kernel},
                    {"display", c.display},
                    {"placement", c.placement},
                    {"version", c.version},
                    {"compiler", c.compiler},
                    {"flags", c.flags},
                    {"sdlHeaders", c.sdlHeaders},
                    {"sdlLoaded", c.sdlLoaded}};
  out["runsPerBuild"] = c.runs;
  out["warmupRuns"] = c.warmupRuns;
  // Stopped by a signal, the file holds the runs that finished.
  out["complete"] = c.complete;
  // Under a precision plan the number of rounds is not fixed beforehand, so it is null here and
  // "plan" tells the aim instead. Otherwise it repeats the runs asked for.
  out["roundsPlanned"] = c.precision > 0 ? json(nullptr) : json(c.runs);
  if (c.precision > 0) {
    json shortOf = json::array();
    // A figure without a finite half-width gets null, since JSON has no way to write infinity.
    for (const ShortFigure& f : c.shortFigures)
      shortOf.push_back({{"figure", f.what},
                         {"halfWidth", std::isfinite(f.halfWidth) ? json(f.halfWidth) : json(nullptr)},
                         {"roundsNeeded", f.roundsNeeded},
                         {"slowBuild", f.slow}});
    // Both conditions are needed for "reached": a set stopped by a signal may have an empty list
    // of short figures without having met its precision.
    out["plan"] = {{"precision", c.precision},
                   {"maxTimeSeconds", c.maxTimeSeconds},
                   {"reached", c.complete && c.shortFigures.empty()},
                   {"short", shortOf},
                   {"slowBuilds", c.slowBuilds},
                   {"slowBuildRounds", kSlowBuildRounds}};
  } else {
    out["plan"] = nullptr;
  }
  out["roundsDone"] = c.roundsDone;
  out["roundSeed"] = c.roundSeed;
  out["roundOrders"] = c.roundOrders;
  json builds = json::array();
  for (size_t i = 0; i < set.builds.size(); ++i) {
    const SetBuild& b = set.builds[i];
    const BuildSummary& s = summary.builds[i];
    json runs = json::array();
    for (size_t k = 0; k < b.runs.size(); ++k) {
      json run = RunJson(b.runs[k]);
      // The measures may be fewer than the runs. A run beyond them keeps just its own figures,
      // without the machine's keys, and update() adds those keys to the same object, not to a
      // nested one.
      if (k < b.measures.size())
        run.update(MeasuresJson(b.measures[k], b.runs[k],
                                k < b.disturbed.size() ? b.disturbed[k] : std::string()));
      // The round is written only where it was recorded. Nothing is made up from the run's place,
      // as the CSV writer does.
      if (k < b.rounds.size()) run["round"] = b.rounds[k];
      runs.push_back(run);
    }
    // The summary's arrays are read by fixed places: spread holds run, frames a second, Fire, Zoom
    // and Blit in that order, speedUp holds Fire then Zoom, and presentingCost holds run then
    // Blit. A change of order there would put figures under the wrong keys without any error.
    builds.push_back({{"name", b.name},
                      {"kernel", b.kernel},
                      {"presents", b.presents},
                      {"sources", b.sources},
                      {"sdlAsked", b.sdlAsked},
                      {"sdl", b.sdl == kUnknown ? std::string() : b.sdl},
                      {"sdlFile", b.sdlFile},
                      {"placed", b.placed},
                      {"runs", runs},
                      {"failures", b.failures},
                      {"refused", b.refused.empty() ? json(nullptr) : json(b.refused)},
                      {"summary",
                       {{"executionSeconds", SpreadJson(s.spread[0])},
                        {"framesPerSecond", SpreadJson(s.spread[1])},
                        {"fireSeconds", SpreadJson(s.spread[2])},
                        {"zoomSeconds", SpreadJson(s.spread[3])},
                        {"blitSeconds", SpreadJson(s.spread[4])},
                        {"fireSpeedUp", SpeedJson(s.speedUp[0])},
                        {"zoomSpeedUp", SpeedJson(s.speedUp[1])},
                        {"presentingCost",
                         {{"runSeconds", CostJson(s.presentingCost[0])},
                          {"blitSeconds", CostJson(s.presentingCost[1])}}}}}});
  }
  out["builds"] = builds;
  // Checked strictly first, to tell whether any byte is replaced.
  if (replacedBytes) *replacedBytes = 0;
  try {
    // dump() is strict by default and throws type_error on a byte sequence that is not UTF-8. Text
    // that is all valid returns here, with the count left at 0.
    return out.dump(2) + "\n";
  } catch (const json::type_error&) {
    // The same layout as above, an indent of 2 and no escaping of non-ASCII, so that only the bad
    // bytes differ.
    const std::string text = out.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    if (replacedBytes)
      for (size_t at = 0; (at = text.find("\xEF\xBF\xBD", at)) != std::string::npos; at += 3)
        ++*replacedBytes;
    return text;
  }
}
