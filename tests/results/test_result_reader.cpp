// Reading results files: the version-1 file that the runner of its time
// made, and every kind of file that must be refused, each with its reason.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "file_text.h"
#include "result_reader.h"
#include "run_fields.h"
#include "temp_folder.h"

namespace {

using nlohmann::json;

const std::string kVersion1 = std::string(EMBERLUX_FIXTURES) + "/compare-v1.json";

std::string Context(const ResultSet& s, const std::string& shown) {
  for (const auto& e : s.context)
    if (e.first == shown) return e.second;
  return "(not shown)";
}

// An old file reads whole: its builds and every run's figures as the file
// holds them, what it recorded in the context, and unknown for the rest.
TEST(ResultReader, ReadsVersionOneAsTheRunnerOfItsTimeWroteIt) {
  ResultSet set;
  std::string error;
  ASSERT_TRUE(ReadResultsFile(kVersion1, set, error)) << error;
  EXPECT_EQ(set.formatVersion, 1);
  const json file = json::parse(Slurp(kVersion1));
  ASSERT_EQ(set.builds.size(), file["builds"].size());
  for (size_t i = 0; i < set.builds.size(); ++i) {
    const json& b = file["builds"][i];
    EXPECT_EQ(set.builds[i].name, b["name"]);
    EXPECT_EQ(set.builds[i].kernel, b["kernel"]);
    EXPECT_EQ(set.builds[i].sdl, b["sdl"]);
    ASSERT_EQ(set.builds[i].runs.size(), 3u);
    for (size_t k = 0; k < 3; ++k)
      for (const RunField& f : RunFields())
        if (f.kind == FieldKind::Total)  // none in a file of that version
          EXPECT_EQ(set.builds[i].runs[k].*f.member, -1) << f.json;
        else
          EXPECT_DOUBLE_EQ(set.builds[i].runs[k].*f.member,
                           f.kind == FieldKind::Flag ? double(b["runs"][k][f.json].get<bool>())
                                                     : b["runs"][k][f.json].get<double>())
              << f.json;
  }
  EXPECT_EQ(set.cpuModel, file["context"]["processor"]);
  EXPECT_EQ(set.version, file["context"]["version"]);
  EXPECT_EQ(Context(set, "Runs per build"), "3");
  EXPECT_EQ(Context(set, "Logical CPUs"), file["context"]["logicalCpus"].dump());
  for (const char* missing : {"Started (UTC)", "Label", "Machine id", "OS", "Memory",
                              "Virtualisation", "X server", "Load average before"})
    EXPECT_EQ(Context(set, missing), kUnknown) << missing;
  EXPECT_EQ(set.label, kUnknown);
  EXPECT_EQ(set.startTime, kUnknown);
}

// Version 2 (no rounds: the runs were interleaved in a fixed order, so a
// run's place is its round) and version 3 (rounds, seed and orders, and
// whether the set is complete) both read whole; a set stopped by a signal
// says so.
TEST(ResultReader, ReadsVersionsTwoAndThreeWithTheirRounds) {
  struct Case {
    const char* file;
    int version;
    bool recorded;
  } const cases[] = {{"/compare-v2.json", 2, false}, {"/compare-v3-eight-builds.json", 3, true}};
  for (const Case& c : cases) {
    ResultSet set;
    std::string error;
    ASSERT_TRUE(ReadResultsFile(std::string(EMBERLUX_FIXTURES) + c.file, set, error)) << error;
    EXPECT_EQ(set.formatVersion, c.version) << c.file;
    EXPECT_EQ(set.roundsRecorded, c.recorded) << c.file;
    EXPECT_TRUE(set.complete) << c.file;
    const json file = json::parse(Slurp(std::string(EMBERLUX_FIXTURES) + c.file));
    for (size_t i = 0; i < set.builds.size(); ++i) {
      const SetBuild& b = set.builds[i];
      ASSERT_EQ(b.rounds.size(), b.runs.size()) << b.name;
      for (size_t k = 0; k < b.runs.size(); ++k) {
        const json& run = file["builds"][i]["runs"][k];
        EXPECT_EQ(b.rounds[k], run.contains("round") ? run["round"].get<int>() : int(k) + 1);
      }
    }
  }
  // The eight builds' file, stopped after two of its five rounds.
  json j = json::parse(Slurp(std::string(EMBERLUX_FIXTURES) + "/compare-v3-eight-builds.json"));
  j["complete"] = false;
  j["roundsDone"] = 2;
  ResultSet set;
  std::string error;
  ASSERT_TRUE(ParseResults(j.dump(), "stopped.json", set, error)) << error;
  EXPECT_FALSE(set.complete);
  EXPECT_EQ(set.roundsDone, 2);
  EXPECT_EQ(set.roundsPlanned, 5);
}

// Each bad file refused with its reason; none makes the reader abort.
TEST(ResultReader, RefusesWhatIsNotARunOfOurs) {
  const std::string good = Slurp(kVersion1);
  ASSERT_FALSE(good.empty());
  auto edited = [&](const std::function<void(json&)>& edit) {
    json j = json::parse(good);
    edit(j);
    return j.dump(1);
  };
  auto run0 = [](json& j) -> json& { return j["builds"][0]["runs"][0]; };
  struct Case {
    std::string text;
    std::string reason;
  } cases[] = {
      {"", "empty"},
      {"this is not json", "not a JSON file"},
      {good.substr(0, good.size() / 2), "cut short: its JSON ends before it is complete"},
      {"[1, 2]", "not a results file of emberlux-compare"},
      {"{\"format\": \"something else\", \"formatVersion\": 1}",
       "not a results file of emberlux-compare"},
      {edited([](json& j) { j["formatVersion"] = 5; }),
       "written in format version 5, and this program reads versions 1 to 4"},
      {edited([](json& j) { j.erase("formatVersion"); }),
       "a results file without a whole-number format version"},
      {edited([](json& j) { j["formatVersion"] = "1"; }),
       "a results file without a whole-number format version"},
      {edited([](json& j) { j["formatVersion"] = 0; }), "written in format version 0"},
      {edited([](json& j) { j.erase("builds"); }), "a results file with a part missing"},
      {edited([&](json& j) { run0(j).erase("zoomSeconds"); }), "a results file with a part missing"},
      {edited([&](json& j) { run0(j)["fireSeconds"] = "fast"; }), "mistyped"},
      {edited([](json& j) { j["builds"][0]["sources"] = 1e300; }),
       "sources is not a number of fire sources"},
      {edited([&](json& j) { run0(j)["fireSeconds"] = -0.5; }),
       "emberlux-scalar, run 1: Fire seconds is -0.5, which no run can have"},
      {edited([&](json& j) { run0(j)["fireSeconds"] = nullptr; }), "mistyped"},  // NaN is written so
      {edited([&](json& j) {
         run0(j)["executionSeconds"] = 90000.0;
         run0(j)["framesPerSecond"] = 0;
       }),
       "a run of 90000 s, over a day"},
      {edited([&](json& j) { run0(j)["framesPerSecond"] = 9999; }),
       "frames per second do not follow from 10000 frames in"},
      {edited([&](json& j) { run0(j)["zoomSeconds"] = 50.0; }), "a stage of 50.00 s in a run of"},
      // each stage, and the stages together, no longer than the run
      {edited([&](json& j) { run0(j)["fireSeconds"] = 40.0; }), "a stage of 40.00 s in a run of"},
      {edited([&](json& j) { run0(j)["blitSeconds"] = 30.0; }), "a stage of 30.00 s in a run of"},
      {edited([&](json& j) { run0(j)["stageSeconds"] = 20.0; }),
       "the stages took longer than the whole run (20.00 s of"},
      {edited([&](json& j) { run0(j)["zoomPercent"] = 250; }), "a stage's share of 250%"},
      // the checks a parsed report goes through too: one check for both
      {edited([&](json& j) { run0(j)["width"] = 0; }), "not a video mode (0x"},
      {edited([&](json& j) { run0(j)["firePercent"] = 90; }),
       "the three shares add up to more than 100%"},
      {edited([&](json& j) { run0(j)["stageSeconds"] = 0.5; }), "do not add up to their sum"},
      {"{\"format\": \"emberlux-compare results\", \"formatVersion\": 1, \"context\": {}, "
       "\"builds\": [{\"runs\": [1e999]}]}",
       "not a JSON file"},
      {std::string(40, '[') + std::string(40, ']'), "nested deeper than 32 levels"},
  };
  for (const Case& c : cases) {
    ResultSet set;
    std::string error;
    EXPECT_FALSE(ParseResults(c.text, "f.json", set, error)) << c.reason;
    EXPECT_NE(error.find(c.reason), std::string::npos) << "wanted: " << c.reason << "\ngot: " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;  // one line
  }
}

// The nesting limit is what the manual says: a file nested 32 deep is read,
// one nested 33 deep refused before it is parsed; brackets inside a string
// are text, not nesting.
TEST(ResultReader, NestedAsDeepAsTheLimitAndNoDeeper) {
  const json good = json::parse(Slurp(kVersion1));
  // The file is one level, its context two: an unknown entry of the context
  // holding `arrays` arrays one in another nests the file 2 + arrays deep.
  auto nested = [&](int arrays) {
    json j = good, inner = json::array();
    for (int i = 1; i < arrays; ++i) inner = json::array({inner});
    j["context"]["somethingNew"] = inner;
    return j.dump();
  };
  ResultSet set;
  std::string error;
  EXPECT_TRUE(ParseResults(nested(30), "f.json", set, error)) << error;
  EXPECT_FALSE(ParseResults(nested(31), "f.json", set, error));
  EXPECT_EQ(error, "nested deeper than 32 levels, which no results file is");
  json text = good;
  text["context"]["somethingNew"] = std::string(100, '[') + std::string(100, '{');
  EXPECT_TRUE(ParseResults(text.dump(), "f.json", set, error)) << error;
}

// Extra fields that a later minor change adds to a run are kept out of the way.
TEST(ResultReader, AcceptsFieldsItDoesNotKnow) {
  json j = json::parse(Slurp(kVersion1));
  j["builds"][0]["runs"][0]["stealSeconds"] = 0.01;
  j["context"]["somethingNew"] = "yes";
  ResultSet set;
  std::string error;
  EXPECT_TRUE(ParseResults(j.dump(), "f.json", set, error)) << error;
}

TEST(ResultReader, RefusesAFileOverTheLimitBeforeReadingIt) {
  TempFolder dir;
  const std::string big = dir.File("big.json");
  { std::ofstream(big) << ""; }
  ASSERT_EQ(truncate(big.c_str(), off_t(kResultsMaxBytes) + 1), 0);  // sparse: no disk used
  ResultSet set;
  std::string error;
  EXPECT_FALSE(ReadResultsFile(big, set, error));
  EXPECT_NE(error.find("over the limit of 64 MiB"), std::string::npos) << error;
  EXPECT_FALSE(ReadResultsFile(dir.File("missing.json"), set, error));
  EXPECT_NE(error.find("cannot be read: No such file or directory"), std::string::npos) << error;
  EXPECT_FALSE(ReadResultsFile(dir.path, set, error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

}  // namespace
