// The quick scan of a results file against the reader of the whole JSON
// document: every file, good or bad, reads to the same set or is refused
// with the same reason. Each fixture is edited at every field of its first
// build and run, and of its context, with every kind of JSON value, cut
// short at every byte, and given duplicate keys, escapes and stray bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "file_text.h"
#include "result_reader.h"
#include "results_scan.h"
#include "run_fields.h"

namespace {

using nlohmann::json;

// The last holds the forms timed alone, as files of 1.2 and before may.
const char* const kFixtures[] = {"/compare-v1.json", "/compare-v2.json",
                                 "/compare-v3-eight-builds.json", "/compare-v3-kernels.json"};

// Two figures alike to the bit: -0 is not 0, since a table would show it.
bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// What tells two readings apart, or "" when they are alike.
std::string Difference(const ResultSet& a, const ResultSet& b) {
  if (a.formatVersion != b.formatVersion) return "formatVersion";
  if (a.file != b.file || a.label != b.label || a.machineId != b.machineId ||
      a.startTime != b.startTime || a.cpuModel != b.cpuModel || a.version != b.version)
    return "who and when";
  if (a.context != b.context) return "context";
  if (a.setId != b.setId) return "setId";
  if (a.complete != b.complete || a.roundsDone != b.roundsDone ||
      a.roundsPlanned != b.roundsPlanned || a.roundsRecorded != b.roundsRecorded)
    return "rounds";
  if (a.replacedBytes != b.replacedBytes) return "replacedBytes";
  if (a.builds.size() != b.builds.size()) return "number of builds";
  for (size_t i = 0; i < a.builds.size(); ++i) {
    const SetBuild &x = a.builds[i], &y = b.builds[i];
    if (x.name != y.name || x.kernel != y.kernel || x.presents != y.presents ||
        x.sources != y.sources || x.sdl != y.sdl || x.refused != y.refused)
      return "build " + std::to_string(i);
    if (x.rounds != y.rounds || x.runs.size() != y.runs.size())
      return "rounds of build " + std::to_string(i);
    if (x.disturbed != y.disturbed || x.failedRuns != y.failedRuns)
      return "disturbed or failed runs of build " + std::to_string(i);
    for (size_t k = 0; k < x.runs.size(); ++k)
      for (const RunField& f : RunFields())
        if (!Same(x.runs[k].*f.member, y.runs[k].*f.member))
          return "build " + std::to_string(i) + " run " + std::to_string(k) + " " + f.json;
  }
  return "";
}

// Reads `text` both ways; a failure names the case and what differs.
::testing::AssertionResult ReadAlike(const std::string& text) {
  ResultSet quick, whole;
  std::string quickError = "(none)", wholeError = "(none)";
  const bool quickRead = ParseResults(text, "f.json", quick, quickError);
  const bool wholeRead = ParseResultsWhole(text, "f.json", whole, wholeError);
  if (quickRead != wholeRead || quickError != wholeError)
    return ::testing::AssertionFailure()
           << "read " << quickRead << " (" << quickError << ") against " << wholeRead << " ("
           << wholeError << ")";
  if (!quickRead) return ::testing::AssertionSuccess();
  const std::string difference = Difference(quick, whole);
  if (!difference.empty()) return ::testing::AssertionFailure() << "differ in " << difference;
  return ::testing::AssertionSuccess();
}

// The files the runner writes, of every version, take the quick way, as
// they are and as the runner indents them.
TEST(ResultsScan, ScansTheFilesOfEveryVersion) {
  for (const char* fixture : kFixtures) {
    const std::string text = Slurp(std::string(EMBERLUX_FIXTURES) + fixture);
    for (const std::string& form : {text, json::parse(text).dump(), json::parse(text).dump(4)}) {
      ResultSet set;
      EXPECT_TRUE(ScanResults(form, set)) << fixture;
      EXPECT_TRUE(ReadAlike(form)) << fixture;
    }
  }
}

// Values as JSON text, good and bad, that a field may be given: whole
// numbers at the edges of 64 bits and of the reader's ranges, doubles that
// round hard or overflow, strings with escapes, control characters and
// bytes that are not UTF-8, and what is not JSON at all.
const char* const kValues[] = {
    "0", "-0", "-0.0", "1", "2", "3", "4", "5", "1000000", "1000001", "-1", "1.0", "1.5", "1e2",
    "1E-2", "0.005", "14.22", "1e400", "-1e400", "1e-400", "4.9e-324", "18446744073709551615",
    "18446744073709551616", "9223372036854775807", "9223372036854775808",
    "-9223372036854775808", "-9223372036854775809", "9007199254740993", "0.1",
    "2.2250738585072011e-308", "1.7976931348623157e308", "01", "1.", ".5", "+1", "-", "1e",
    "true", "false", "null", "nul", "\"\"", "\"text\"", "\"a\\nb\\u001b[31m\\t\\\"\\/\\b\\f\\r\"",
    "\"\\u00e9\\u20ac\\ud83d\\ude00\\u0000\"", "\"\\ud83d\"", "\"\\udc00\"", "\"\\ud83d\\u0041\"",
    "\"\\x41\"", "\"\\u12\"", "\"caf\xc3\xa9\"", "\"\xff\xfe\"", "\"\x01\"", "\"\xc2\x85\"",
    "\"emberlux-compare results\"", "[]", "[1, \"a\", null, true, -0]", "[1.5]", "[[1]]", "[{}]",
    "[\"\"]", "[\"\", \"b\"]", "[\"\", \"\"]", "{}", "{\"a\": 1}", "{\"a\": [1.5e3, {\"b\": \"\\n\"}]}",
    "[", "{", "\"open",
    // numbers about the length below which a number passed over is not read
    "-1234567890123456789012345.789", "-1234567890123456789012345.7891",
    "0.0000000000000000000000000001", "0.00000000000000000000000000001",
};

// Numbers without an exponent, out of a double's range or under it.
std::vector<std::string> Values() {
  std::vector<std::string> values(std::begin(kValues), std::end(kValues));
  values.push_back(std::string(400, '9'));
  values.push_back("-" + std::string(400, '9') + ".5");
  values.push_back("0." + std::string(400, '0') + "1");
  values.push_back("-0." + std::string(400, '0'));
  return values;
}

// Every field of the context and the top, and of the first build and its
// first run, and the parts that hold them, given each value.
TEST(ResultsScan, ReadsEveryFieldGivenAnyValueAsTheWholeReaderDoes) {
  for (const char* fixture : kFixtures) {
    // Each fixture cut down to its first build of two runs, and the first
    // of any other list, which keeps its shape and makes it quick to read.
    json file = json::parse(Slurp(std::string(EMBERLUX_FIXTURES) + fixture));
    file["builds"].erase(file["builds"].begin() + 1, file["builds"].end());
    // The forms timed alone, which files of 1.2 and before may hold: passed
    // over alike by both readers, whatever it holds.
    if (file["formatVersion"] == 3)
      file["kernels"] = json::parse(R"({"cpu": 6, "repetitions": 31, "passes": 100, "forms":
          {"scalar": {"fire": {"min": 9.5e-5, "median": 9.6e-5}, "zoom": {"min": 3e-4,
          "median": 3.1e-4}}, "sse2": {"fire": {"min": 2e-5, "median": 2.1e-5}, "zoom":
          {"min": 1.9e-5, "median": 2e-5}}}})");
    json& runs = file["builds"][0]["runs"];
    runs.erase(runs.begin() + 2, runs.end());
    std::vector<json::json_pointer> places;
    const json leaves = file.flatten();
    for (const auto& leaf : leaves.items()) {
      const json::json_pointer path(leaf.key());
      bool first = true;  // of every list it is in
      for (json::json_pointer p = path; !p.empty(); p = p.parent_pointer())
        if (p.back().find_first_not_of("0123456789") == std::string::npos && p.back() != "0")
          first = false;
      if (first) places.push_back(path);
    }
    for (const char* part : {"/context", "/builds", "/builds/0", "/builds/0/runs",
                             "/builds/0/runs/0", "/builds/0/runs/0/round"})
      places.emplace_back(part);
    for (const json::json_pointer& place : places) {
      for (const std::string& value : Values()) {
        json edited = file;
        edited[place] = "@@value@@";
        std::string text = edited.dump();
        text.replace(text.find("\"@@value@@\""), 11, value);
        ASSERT_TRUE(ReadAlike(text)) << fixture << " " << place << " = " << value;
      }
      json without = file;
      if (without.contains(place.parent_pointer()) && without[place.parent_pointer()].is_object())
        without[place.parent_pointer()].erase(place.back());
      ASSERT_TRUE(ReadAlike(without.dump())) << fixture << " without " << place;
    }
  }
}

// The text itself edited: keys given twice or spelt with an escape, a byte
// order mark, stray bytes before, inside and after, other spacing.
TEST(ResultsScan, ReadsEditedTextAsTheWholeReaderDoes) {
  struct Edit {
    const char* from;
    const char* to;
  } const edits[] = {
      {"{", "{\"formatVersion\": 3, "},
      {"{", "{\"format\": \"emberlux-compare results\", "},
      {"{", "{\"builds\": [], "},
      {"{", "{\"context\": {}, "},
      {"{", "{\"complete\": false, "},
      {"{", "{\"roundsDone\": 1, "},
      {"{", "{\"runsPerBuild\": 7, "},
      {"\"context\":{", "\"context\":{\"label\":\"twice\","},
      {"\"context\":{", "\"context\":{\"unknownEntry\":1.5,\"unknownEntry\":2,"},
      {"\"context\":{", "\"context\":{\"lab\\u0065l\":\"escaped key\","},
      {"\"fireSeconds\":", "\"fireSeconds\":1.0,\"fireSeconds\":"},
      {"\"fireSeconds\":", "\"fire\\u0053econds\":1.0,\"fireSeconds\":"},
      {"\"fireSeconds\":", "\"round\":2,\"round\":null,\"fireSeconds\":"},
      {"\"fireSeconds\":", "\"videoMemory\":true,\"fireSeconds\":"},
      {"\"name\":", "\"name\":\"twice\",\"name\":"},
      {"\"name\":", "\"sdl\":\"classic\",\"sdl\":\"compat\",\"name\":"},
      {"\"name\":", "\"refused\":\"AVX2\",\"name\":"},
      {"\"name\":", "\"refused\":\"AVX2\\u001b[2J and a long reason past forty characters\",\"name\":"},
      {"\"name\":", "\"runs\":[],\"name\":"},
      {"{", "\xEF\xBB\xBF{"},
      {"{", " \t\r\n{"},
      {"{", "\x0c{"},
      {",", " , "},
      {":", " : "},
      {",", ",,"},
      {"}", "},"},
      {"\"builds\":[", "\"builds\":[1,"},
      {"\"runs\":[", "\"runs\":[[],"},
      {"\"runs\":[", "\"runs\":{\"a\":"},
  };
  for (const char* fixture : kFixtures) {
    const std::string compact =
        json::parse(Slurp(std::string(EMBERLUX_FIXTURES) + fixture)).dump();
    for (const Edit& e : edits) {
      std::string text = compact;
      const size_t at = text.find(e.from);
      ASSERT_NE(at, std::string::npos) << e.from;
      text.replace(at, std::strlen(e.from), e.to);
      EXPECT_TRUE(ReadAlike(text)) << fixture << ": " << e.from << " -> " << e.to;
    }
    for (const std::string& tail : {std::string(" \n"), std::string("x"), std::string("{}"),
                                    std::string("\x80"), std::string("\0", 1)})
      EXPECT_TRUE(ReadAlike(compact + tail)) << fixture << " followed by " << tail;
    // Brackets past the limit inside an entry the reader does not know.
    for (int deep : {29, 30, 31, 40}) {
      std::string text = compact;
      text.replace(text.find("\"context\":{"), 11,
                   "\"context\":{\"deep\":" + std::string(size_t(deep), '[') +
                       std::string(size_t(deep), ']') + ",");
      EXPECT_TRUE(ReadAlike(text)) << fixture << " nested " << deep;
    }
  }
}

// Decimals as the runner writes them and beyond (1 to 18 digits, any number
// of them after the point, leading zeros, either sign) at every run field
// of every run, read to the same double both ways: the scan works the short
// ones out itself.
TEST(ResultsScan, ReadsSeededDecimalsToTheSameBits) {
  json file = json::parse(Slurp(std::string(EMBERLUX_FIXTURES) + kFixtures[2]));
  std::mt19937_64 random(7);
  auto decimal = [&] {
    const int digits = 1 + int(random() % 18), point = int(random() % size_t(digits));
    std::string text = random() % 8 == 0 ? "-" : "";
    for (int i = 0; i < digits; ++i) {
      if (i == point + 1) text += '.';
      text += char('0' + (i == 0 && point > 0 ? 1 + random() % 9 : random() % 10));
    }
    if (text.find('.') == std::string::npos) text += ".5";
    return text;
  };
  for (int pass = 0; pass < 100; ++pass) {
    json edited = file;
    std::vector<std::string> numbers;
    for (json& build : edited["builds"])
      for (json& run : build["runs"])
        for (const RunField& f : RunFields())
          if (f.kind == FieldKind::Seconds || f.kind == FieldKind::Measured) {
            numbers.push_back(decimal());
            run[f.json] = "@@" + std::to_string(numbers.size() - 1) + "@@";
          }
    std::string text = edited.dump();
    for (size_t i = 0; i < numbers.size(); ++i) {
      const std::string mark = "\"@@" + std::to_string(i) + "@@\"";
      text.replace(text.find(mark), mark.size(), numbers[i]);
    }
    // The figures are not plausible runs, so the scan is held to the JSON
    // parser itself rather than to the whole reader, which would refuse them.
    ResultSet set;
    ASSERT_TRUE(ScanResults(text, set)) << "pass " << pass;
    const json parsed = json::parse(text);
    size_t k = 0;
    for (size_t b = 0; b < set.builds.size(); ++b)
      for (size_t r = 0; r < set.builds[b].runs.size(); ++r)
        for (const RunField& f : RunFields())
          if (f.kind == FieldKind::Seconds || f.kind == FieldKind::Measured) {
            const double want = parsed["builds"][b]["runs"][r][f.json].get<double>();
            ASSERT_TRUE(Same(set.builds[b].runs[r].*f.member, want))
                << numbers[k] << " read as " << set.builds[b].runs[r].*f.member;
            ++k;
          }
    ASSERT_EQ(k, numbers.size());
  }
}

// The first fixture cut short at every byte.
TEST(ResultsScan, ReadsAFileCutAnywhereAsTheWholeReaderDoes) {
  const std::string text = Slurp(std::string(EMBERLUX_FIXTURES) + kFixtures[0]);
  ASSERT_FALSE(text.empty());
  for (size_t size = 0; size <= text.size(); ++size)
    ASSERT_TRUE(ReadAlike(text.substr(0, size))) << "cut at " << size;
}

}  // namespace
