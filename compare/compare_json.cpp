/*
 * Writes the comparison's results as a JSON document and reads back the part that a baseline
 * needs. FormatJson puts the document together from the small functions above it, which each make
 * one object. ReadJson first checks the kind and the version, then fetches fields by name and
 * skips the rest, the summaries among them. The names it asks for are those written here, so a
 * renamed or moved field has to change on both sides, and older files then no longer read.
 */
#include "compare_json.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

json SpreadJson(const Spread& s) {
  return {{"median", s.median}, {"min", s.min}, {"max", s.max}, {"spread", s.Relative()},
          {"cv", s.cv}, {"noisy", s.Noisy()}};
}

json SpeedJson(const SpeedUp& s) {
  // A median of zero or less is no speed-up, and is written as null rather than as an object of
  // zeros.
  if (s.median <= 0) return nullptr;
  return {{"median", s.median}, {"low", s.low}, {"high", s.high}};
}

json RunJson(const ParsedReport& r, double wallSeconds) {
  return {{"width", r.width},
          {"height", r.height},
          {"bitsPerPixel", r.bitsPerPixel},
          {"videoMemory", r.videoMemory},
          {"executionSeconds", r.executionSeconds},
          {"framesPerSecond", r.framesPerSecond},
          {"stageSeconds", r.stageSeconds},
          {"fireSeconds", r.fireSeconds},
          {"firePercent", r.firePercent},
          {"zoomSeconds", r.zoomSeconds},
          {"zoomPercent", r.zoomPercent},
          {"blitSeconds", r.blitSeconds},
          {"blitPercent", r.blitPercent},
          {"wallSeconds", wallSeconds}};
}

// What the machine did during one run, beside its report's figures: kept
// apart so that the run's own fields read as before. null: not known.
json MeasuresJson(const RunMeasures& m, const ParsedReport& r) {
  // A negative figure stands for one that could not be had. Zero is a real measurement and stays a
  // number.
  auto known = [](double v) { return v < 0 ? json(nullptr) : json(v); };
  const std::string disturbed = Disturbance(m);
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
          {"uncoveredSeconds", UncoveredSeconds(r)}};
}

}  // namespace

std::string FormatJson(const std::vector<BuildResult>& results, const RunContext& c) {
  json out;
  out["format"] = kJsonFormat;
  out["formatVersion"] = kJsonFormatVersion;
  out["context"] = {{"processor", c.processor},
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
  json builds = json::array();
  for (const BuildResult& b : results) {
    json runs = json::array();
    for (size_t k = 0; k < b.runs.size(); ++k) {
      // Every run needs its entry in wallSeconds, at the same index.
      json run = RunJson(b.runs[k], b.wallSeconds[k]);
      // The measures may be fewer than the runs; a run without them lacks these fields altogether.
      // update() adds them to the run's own object, where a field of the same name would be
      // overwritten.
      if (k < b.measures.size()) run.update(MeasuresJson(b.measures[k], b.runs[k]));
      runs.push_back(run);
    }
    // "sdlAsked" is what was requested and "sdl" what was loaded; ReadJson takes the second, which
    // the baseline then matches on.
    builds.push_back({{"name", b.info.name},
                      {"kernel", b.info.kernel},
                      {"presents", b.info.presents},
                      {"sources", b.info.sources},
                      {"sdlAsked", b.sdl},
                      {"sdl", b.sdlLoaded},
                      {"sdlFile", b.sdlFile},
                      {"placed", b.placed},
                      {"runs", runs},
                      {"failures", b.failures},
                      {"summary",
                       {{"executionSeconds", SpreadJson(b.execution)},
                        {"framesPerSecond", SpreadJson(b.frameRate)},
                        {"fireSeconds", SpreadJson(b.fire)},
                        {"zoomSeconds", SpreadJson(b.zoom)},
                        {"blitSeconds", SpreadJson(b.blit)},
                        {"fireSpeedUp", SpeedJson(b.fireSpeedUp)},
                        {"zoomSpeedUp", SpeedJson(b.zoomSpeedUp)}}}});
  }
  out["builds"] = builds;
  // dump() throws on a string that is not valid UTF-8, so names, paths and failure texts must be
  // valid by now.
  return out.dump(2) + "\n";
}

bool ReadJson(const std::string& text, RecordedRun& run, std::string& error) {
  // The false turns exceptions off: a text that does not parse gives a discarded value instead.
  const json in = json::parse(text, nullptr, false);
  if (in.is_discarded()) {
    error = "not a JSON file";
    return false;
  }
  // The object test has to come first, since value() throws on anything else, and no handler is in
  // place yet. A missing "format" gives null, which differs from the expected name.
  if (!in.is_object() || in.value("format", json()) != kJsonFormat) {
    error = "not a results file of emberlux-compare --json";
    return false;
  }
  const json version = in.value("formatVersion", json());
  // The type is checked before get<int>(), which would throw on a string. A version written as 1.0
  // is refused too, as it is not stored as an integer.
  if (!version.is_number_integer() || version.get<int>() != kJsonFormatVersion) {
    error = "written in format version " + version.dump() + ", and this emberlux-compare reads " +
            "version " + std::to_string(kJsonFormatVersion) + " only";
    return false;
  }
  // at() throws on a missing field and get() on one of the wrong type; both end in the handler
  // below. `run` may then be partly filled, so it is of use only after true is returned. Builds
  // are added to those already in it, so it should come in empty.
  try {
    const json& c = in.at("context");
    run.summary = c.at("version").get<std::string>() + ", " + c.at("compiler").get<std::string>() +
                  ", " + c.at("processor").get<std::string>() + ", on " +
                  c.at("display").get<std::string>() + ", " +
                  c.at("placement").get<std::string>();
    for (const json& b : in.at("builds")) {
      RecordedBuild build;
      build.name = b.at("name").get<std::string>();
      build.sdl = b.at("sdl").get<std::string>();
      // Each run adds one figure to all four lists, so an index means the same run in each of
      // them.
      for (const json& r : b.at("runs")) {
        build.execution.push_back(r.at("executionSeconds").get<double>());
        build.fire.push_back(r.at("fireSeconds").get<double>());
        build.zoom.push_back(r.at("zoomSeconds").get<double>());
        build.blit.push_back(r.at("blitSeconds").get<double>());
      }
      run.builds.push_back(build);
    }
  } catch (const json::exception& e) {
    error = std::string("a results file with a part missing or mistyped: ") + e.what();
    return false;
  }
  return true;
}
