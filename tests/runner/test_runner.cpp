// emberlux-compare end to end: against the real executables under the dummy
// driver, and against stand-ins that misbehave in the ways a real build can.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "known_builds.h"
#include "display.h"
#include "placement.h"
#include "run_process.h"
#include "cpuinfo_flags.h"
#include "standin_builds.h"

namespace {

using nlohmann::json;

const std::string kBin = EMBERLUX_BIN_DIR;
const std::string kRunner = kBin + "/emberlux-compare";

// The runner with its full table (--wide), whose rows these tests read;
// the answer-first table has tests of its own. One round unless a test asks
// for more or for a plan: the default plan's rounds are tested on their own.
ProcessResult Runner(std::vector<std::string> args, const std::vector<std::string>& env = {}) {
  bool counted = false;
  for (const std::string& a : args)
    counted |= a.rfind("--runs", 0) == 0 || a.rfind("--precision", 0) == 0 ||
               a.rfind("--max-time", 0) == 0 || a == "--help" || a == "--version";
  if (!counted) args.insert(args.begin(), {"--runs", "1"});
  args.insert(args.begin(), "--wide");
  return RunProcess(kRunner, args, env);
}

// Shell that records, into $LOG, what the stand-in sees: its CPUs, its
// display and video driver, and an Xvfb that the runner started.
const std::string kRecord =
    "n=$(basename \"$0\")\n"
    "awk '/^Cpus_allowed_list/ {print $2}' /proc/self/status > \"$LOG/$n.cpus\"\n"
    "echo \"DISPLAY=$DISPLAY SDL_VIDEODRIVER=$SDL_VIDEODRIVER\" > \"$LOG/$n.env\"\n"
    "for p in /proc/[0-9]*; do\n"
    "  [ \"$(awk '/^PPid:/ {print $2}' $p/status 2>/dev/null)\" = \"$PPID\" ] || continue\n"
    "  [ \"$(cat $p/comm 2>/dev/null)\" = Xvfb ] || continue\n"
    "  echo ${p#/proc/} > \"$LOG/xvfb.pid\"\n"
    "  awk '/^Cpus_allowed_list/ {print $2}' $p/status > \"$LOG/xvfb.cpus\"\n"
    "done";

// An Xvfb that the test starts, as a user's display, stopped when it ends.
struct XvfbOfOurOwn {
  int pid = -1, log = -1, number = -1;
  std::string error;
  XvfbOfOurOwn() { number = StartXvfb(640, 480, 24, -1, pid, log, error); }
  ~XvfbOfOurOwn() {
    StopBackground(pid);
    if (log >= 0) close(log);
  }
};

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

bool Gone(pid_t pid) {
  for (int i = 0; i < 100; ++i) {  // a killed process may take a moment to be reaped
    if (kill(pid, 0) != 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::string RowOf(const std::string& table, const std::string& build) {
  for (const std::string& line : Lines(table))
    if (line.rfind(build + " ", 0) == 0) return line;
  return "";
}

// The builds in one order in every output, whatever order the builds are
// built and known in: those that do not present before those that do, each
// by form, the compiler's form after the hand-written one of its set.
TEST(Runner, EveryOutputListsTheBuildsInOneOrder) {
  const std::string dir = UniqueFolder("compare-order");
  for (const char* name : {"emberlux-scalar", "emberlux-mmx", "emberlux-auto-sse2",
                           "emberlux-scalar-flip", "emberlux-sse2-flip"})
    GoodStandIn(dir, name);
  const std::string jsonFile = dir + "/r.json", csvFile = dir + "/r.csv", mdFile = dir + "/r.md";
  const ProcessResult run =
      Runner({"--bin", dir, "--dummy", "--only", "sse2-flip,auto-sse2,mmx", "--json", jsonFile,
              "--csv", csvFile, "--markdown", mdFile});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const std::vector<std::string> order = {"emberlux-scalar", "emberlux-mmx",
                                          "emberlux-auto-sse2", "emberlux-scalar-flip",
                                          "emberlux-sse2-flip"};
  std::vector<std::string> inJson;
  const json j = json::parse(Slurp(jsonFile));
  for (const json& b : j["builds"]) inJson.push_back(b["name"]);
  EXPECT_EQ(inJson, order);
  // Each text output first names the builds in that order.
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"--wide", run.out}, {"--csv", Slurp(csvFile)}, {"--markdown", Slurp(mdFile)}};
  for (const auto& [what, text] : texts) {
    std::vector<std::pair<size_t, std::string>> first;
    for (const std::string& name : order)
      first.push_back({text.find(name + (what == "--csv" ? "," : " ")), name});
    std::sort(first.begin(), first.end());
    std::vector<std::string> named;
    for (const auto& [at, name] : first)
      if (at != std::string::npos) named.push_back(name);
    EXPECT_EQ(named, order) << what << "\n" << text;
  }
  const ProcessResult glance = RunProcess(kRunner, {"--bin", dir, "--dummy", "--runs", "1",
                                                    "--only", "sse2-flip,auto-sse2,mmx"},
                                           {});
  ASSERT_EQ(glance.exitStatus, 0) << glance.err;
  size_t at = glance.out.find("build ");
  ASSERT_NE(at, std::string::npos) << glance.out;
  for (const std::string& name : order) {
    const size_t found = glance.out.find("\n" + name.substr(9) + " ", at);
    EXPECT_NE(found, std::string::npos) << name << " out of order\n" << glance.out;
    if (found != std::string::npos) at = found;
  }
}

// Two real builds, twice: the table, the JSON and the CSV agree, and the
// JSON says where and with what the builds ran.
TEST(Runner, TwoRealBuildsTwice) {
  const std::string dir = UniqueFolder("compare-real");
  const std::string jsonFile = dir + "/r.json", csvFile = dir + "/r.csv", svgFile = dir + "/r.svg";
  const ProcessResult run =
      Runner({"--dummy", "--only", "mmx,emberlux-sse2-flip", "--runs", "2", "--json", jsonFile,
              "--csv", csvFile, "--svg", svgFile});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // The scalar builds that present as the two named do run too, and it is
  // said: they are the reference of the two forms' speed-ups.
  EXPECT_NE(run.err.find("[8/8] emberlux-"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(", run 2 of 2 ... "), std::string::npos) << run.err;
  for (const char* scalar : {"emberlux-scalar", "emberlux-scalar-flip"}) {
    EXPECT_NE(run.err.find(std::string(scalar) + " runs too: the reference of the speed-ups"),
              std::string::npos)
        << run.err;
    EXPECT_NE(RowOf(run.out, scalar), "") << run.out;
  }
  EXPECT_EQ(run.out.find("no scalar"), std::string::npos) << run.out;

  const json j = json::parse(Slurp(jsonFile));
  EXPECT_EQ(j["format"], "emberlux-compare results");
  EXPECT_EQ(j["formatVersion"], 4);
  // Two rounds, each of both builds in the order it was shuffled to, and
  // every run with its round.
  EXPECT_EQ(j["complete"], true);
  EXPECT_EQ(j["roundsDone"], 2);
  EXPECT_TRUE(j["roundSeed"].is_number_integer());
  ASSERT_EQ(j["roundOrders"].size(), 2u);
  for (const json& order : j["roundOrders"]) {
    std::vector<std::string> names = order.get<std::vector<std::string>>();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"emberlux-mmx", "emberlux-scalar",
                                               "emberlux-scalar-flip", "emberlux-sse2-flip"}));
  }
  for (const json& b : j["builds"])
    for (size_t k = 0; k < b["runs"].size(); ++k) EXPECT_EQ(b["runs"][k]["round"], k + 1);
  const json& c = j["context"];
  for (const char* field : {"processor", "kernel", "placement", "version", "compiler", "flags",
                            "display", "sdlHeaders", "allowedCpus"})
    EXPECT_FALSE(c[field].get<std::string>().empty()) << field;
  EXPECT_GT(c["logicalCpus"].get<int>(), 0);
  EXPECT_NE(c["placement"].get<std::string>().find("CPU "), std::string::npos);
  ASSERT_EQ(c["sdlLoaded"].size(), 1u);
  ASSERT_EQ(j["builds"].size(), 4u);
  for (const json& b : j["builds"]) {
    EXPECT_TRUE(b["sdl"] == "classic" || b["sdl"] == "compat") << b["sdl"];
    EXPECT_NE(b["sdlFile"].get<std::string>().find("libSDL-1.2.so"), std::string::npos);
    EXPECT_TRUE(b["placed"].get<bool>());
    ASSERT_EQ(b["runs"].size(), 2u);
    // What the machine did, per run: a build's own CPU time lies within its
    // life (one thread; the dummy driver runs no server), its stages and the
    // rest add up to its run.
    for (const json& r : b["runs"]) {
      const double wall = r["wallSeconds"].get<double>(), cpu = r["cpuSeconds"].get<double>();
      EXPECT_GT(cpu, 0.05) << r;
      EXPECT_LE(cpu, wall + 0.02) << r;
      EXPECT_GE(r["stealSeconds"].get<double>(), 0.0) << r;
      EXPECT_LE(r["stealSeconds"].get<double>(), wall) << r;
      EXPECT_GE(r["involuntarySwitches"].get<long>(), 0) << r;
      EXPECT_TRUE(r["serverCpuSeconds"].is_null()) << r;
      EXPECT_NEAR(r["offCpuShare"].get<double>(), std::max(0.0, (wall - cpu) / wall), 1e-9) << r;
      EXPECT_NEAR(r["uncoveredSeconds"].get<double>(),
                  r["executionSeconds"].get<double>() - r["stageSeconds"].get<double>(), 0.006)
          << r;
      EXPECT_GT(r["uncoveredSeconds"].get<double>(), 0.0) << r;
    }
  }

  // The CSV holds the same runs as the JSON, figure for figure, each with
  // its round.
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : Lines(Slurp(csvFile))) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
    if (!line.empty() && line.back() == ',') cells.push_back("");  // an empty last cell
    rows.push_back(cells);
  }
  ASSERT_EQ(rows.size(), 1u + 8u);
  const std::vector<std::string> head = rows.front();
  auto cell = [&](const std::vector<std::string>& row, const std::string& column) {
    const size_t at = size_t(std::find(head.begin(), head.end(), column) - head.begin());
    EXPECT_LT(at, row.size()) << column;
    return at < row.size() ? row[at] : std::string();
  };
  size_t k = 1;
  for (const json& b : j["builds"])
    for (const json& r : b["runs"]) {
      const std::vector<std::string>& cells = rows[k++];
      ASSERT_EQ(cells.size(), head.size());
      EXPECT_EQ(cell(cells, "build"), b["name"]);
      EXPECT_EQ(cell(cells, "label"), c["label"]);
      EXPECT_EQ(std::stoi(cell(cells, "round")), r["round"].get<int>());
      EXPECT_DOUBLE_EQ(std::stod(cell(cells, "execution_s")), r["executionSeconds"].get<double>());
      EXPECT_EQ(std::stoi(cell(cells, "frames_per_s")), r["framesPerSecond"].get<int>());
      EXPECT_DOUBLE_EQ(std::stod(cell(cells, "fire_s")), r["fireSeconds"].get<double>());
      EXPECT_DOUBLE_EQ(std::stod(cell(cells, "zoom_s")), r["zoomSeconds"].get<double>());
      EXPECT_DOUBLE_EQ(std::stod(cell(cells, "blit_s")), r["blitSeconds"].get<double>());
      // The real builds give their unrounded totals beside the report, and
      // both files keep them to the nanosecond.
      for (const char* key : {"runNs", "fireNs", "zoomNs", "blitNs"}) {
        ASSERT_TRUE(r.contains(key)) << key << " in " << r.dump();
        EXPECT_GT(r[key].get<long long>(), 0) << key;
      }
      EXPECT_EQ(r["frames"], 10000);
      EXPECT_EQ(cell(cells, "fire_ns"), std::to_string(r["fireNs"].get<long long>()));
      EXPECT_EQ(cell(cells, "run_ns"), std::to_string(r["runNs"].get<long long>()));
      EXPECT_EQ(cell(cells, "sdl"), b["sdl"]);
    }
  // The chart is there, and is one closed SVG element.
  const std::string svg = Slurp(svgFile);
  EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

// Where the builds run: on the CPU asked for, on one the runner picks, or
// where the system likes; an Xvfb of the runner's own goes on the same CPU.
TEST(Runner, PlacesTheBuildsAndItsXvfb) {
  const std::string dir = UniqueFolder("compare-place");
  GoodStandIn(dir, "emberlux-mmx", kRecord);
  const std::string allowed = AllowedCpus();
  std::string error;
  const int cpu = ChooseCpu(-1, error);
  ASSERT_GE(cpu, 0) << error;
  const std::vector<std::string> log = {"LOG=" + dir};
  // The user's display: an Xvfb of this test's own, which the runner does
  // not start and so does not place.
  XvfbOfOurOwn users;
  ASSERT_GE(users.number, 0) << users.error;

  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string cpus;      // what the build sees
    std::string placement; // in the table's header
    bool ownServer;        // the runner starts an Xvfb
  } cases[] = {
      {{"--dummy", "--cpu", std::to_string(cpu)}, {}, std::to_string(cpu),
       "Placement: CPU " + std::to_string(cpu) + ", for every build", false},
      {{"--dummy"}, {}, std::to_string(cpu), "Placement: CPU " + std::to_string(cpu), false},
      {{"--dummy", "--no-pin"}, {}, allowed, "Placement: not placed (--no-pin)", false},
      {{}, {"DISPLAY=", "SDL_VIDEODRIVER="}, std::to_string(cpu),
       "Placement: CPU " + std::to_string(cpu) + ", for Xvfb and every build", true},
      // The user's display: the builds alone are placed.
      {{}, {"DISPLAY=:" + std::to_string(users.number), "SDL_VIDEODRIVER="}, std::to_string(cpu),
       "Placement: CPU " + std::to_string(cpu) +
           ", for every build (the display's server is not placed)",
       false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--bin", dir, "--only", "mmx"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<std::string> env = log;
    env.insert(env.end(), c.env.begin(), c.env.end());
    unlink((dir + "/xvfb.cpus").c_str());
    const ProcessResult run = Runner(args, env);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(Trimmed(Slurp(dir + "/emberlux-mmx.cpus")), c.cpus) << c.args.size();
    EXPECT_NE(run.out.find(c.placement), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("placement: " + c.placement.substr(11)), std::string::npos) << run.err;
    if (c.ownServer) {
      EXPECT_EQ(Trimmed(Slurp(dir + "/xvfb.cpus")), c.cpus) << "the runner's Xvfb";
    }
    if (c.args.empty()) {
      // On an X server the builds are told to use it, and nothing else.
      const std::string seen = Slurp(dir + "/emberlux-mmx.env");
      EXPECT_EQ(seen.rfind("DISPLAY=:", 0), 0u) << seen;
      EXPECT_NE(seen.find("SDL_VIDEODRIVER=x11"), std::string::npos) << seen;
    }
  }
  // A CPU this process may not use is refused before anything runs.
  const ProcessResult refused = Runner({"--dummy", "--bin", dir, "--cpu", "4095"}, log);
  EXPECT_EQ(refused.exitStatus, 2);
  EXPECT_NE(refused.err.find("CPU 4095 is not one this process may use"), std::string::npos)
      << refused.err;
}

// Usage errors are refused before anything runs, with what is valid.
TEST(Runner, RefusesBadCommandLines) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--only", ""}, "--only takes a comma-separated list with no empty names"},
      {{"--only", ","}, "--only takes a comma-separated list with no empty names"},
      {{"--only", "mmx,"}, "--only takes a comma-separated list with no empty names"},
      {{"--only", "sse3"}, "no build is called sse3; the builds: scalar, mmx, sse2,"},
      {{"--json", ""}, "--json needs a file name"},
      {{"--csv", ""}, "--csv needs a file name"},
      {{"--runs", "0"}, "--runs takes a whole number from 1 to 1000"},
      {{"--warmup", "x"}, "--warmup takes a whole number"},
      {{"--timeout", "0"}, "--timeout takes a whole number from 1"},
      {{"--sdl", "sdl2"}, "--sdl takes classic, compat or both, not sdl2"},
      {{"--cpu", "1", "--no-pin"}, "--cpu and --no-pin contradict each other"},
      {{"--frobnicate"}, "unknown option --frobnicate\n"},
      {{"--kernels"}, "unknown option --kernels"},  // of 1.2 and before: gone
      {{"--no-kernels"}, "unknown option --no-kernels"},
      {{"--runs=0"}, "--runs takes a whole number from 1 to 1000"},
      {{"--runs"}, "--runs needs a value"},
      {{"--json="}, "--json needs a file name"},
      {{"--dummy=yes"}, "--dummy takes no value"},
      {{"-x"}, "unknown option -x\n"},
      // A mistyped option is answered with the nearest ones.
      {{"-r", "3"}, "unknown option -r; did you mean --runs or --retry?"},
      {{"--rnus", "3"}, "unknown option --rnus; did you mean --runs?"},
      {{"--maxtime", "1m"}, "unknown option --maxtime; did you mean --max-time?"},
      {{"--Quiet"}, "unknown option --Quiet; did you mean --quiet?"},
      {{"--r", "2"}, "--r is ambiguous: --runs, --retry"},
      {{"stray"}, "unexpected argument stray"},
      {{"--", "--dummy"}, "unexpected argument --dummy"},
  };
  for (const Case& c : cases) {
    const ProcessResult run = Runner(c.args);
    EXPECT_EQ(run.exitStatus, 2) << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << c.says;
  }
}

// Options as every tool takes them: the value after a blank or after '=',
// a unique abbreviation, "--" ending the options, -h.
TEST(Runner, TakesOptionsEitherWay) {
  const std::string dir = UniqueFolder("compare-getopt");
  GoodStandIn(dir, "emberlux-mmx");
  const ProcessResult run =
      Runner({"--dummy", "--bin=" + dir, "--only=mmx", "--runs=2", "--warm", "1", "--"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.out.find("Emberlux: 2 runs of each build, after 1 warm-up run"), std::string::npos)
      << run.out;
  for (const char* help : {"-h", "--help"}) {
    const ProcessResult h = Runner({help});
    EXPECT_EQ(h.exitStatus, 0) << help;
    EXPECT_EQ(h.out.rfind("usage: emberlux-compare", 0), 0u) << h.out;
  }
}

// Output files that cannot be made are named, with the reason, before the
// first run; a baseline that is not one is refused likewise.
TEST(Runner, RefusesOutputsAndBaselinesBeforeTheFirstRun) {
  const std::string dir = UniqueFolder("compare-refuse");
  GoodStandIn(dir, "emberlux-mmx", "echo ran > \"$LOG/ran\"");
  std::ofstream(dir + "/not.json") << "this is not json";
  std::ofstream(dir + "/other.json") << "{\"format\": \"something else\"}";
  std::ofstream(dir + "/future.json")
      << "{\"format\": \"emberlux-compare results\", \"formatVersion\": 5}";
  struct Case {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--json", dir + "/no-such-folder/r.json"},
       "cannot write " + dir + "/no-such-folder/r.json: No such file or directory"},
      {{"--svg", dir}, "cannot write " + dir + ": Is a directory"},
      {{"--baseline", dir + "/missing.json"},
       "the baseline " + dir + "/missing.json: cannot be read: No such file or directory"},
      {{"--baseline", dir + "/not.json"}, "the baseline " + dir + "/not.json: not a JSON file"},
      {{"--baseline", dir + "/other.json"},
       "the baseline " + dir + "/other.json: not a results file of emberlux-compare"},
      {{"--baseline", dir + "/future.json"},
       "the baseline " + dir + "/future.json: written in format version 5, and this program "
       "reads versions 1 to 4"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--dummy", "--bin", dir, "--only", "mmx"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProcessResult run = Runner(args, {"LOG=" + dir});
    EXPECT_EQ(run.exitStatus, 2) << c.says;  // refused before the first run
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_NE(access((dir + "/ran").c_str(), F_OK), 0) << "a build ran: " << c.says;
  }
}

// Builds that fail, hang, leave a process behind, flood their output or
// print a report that is not theirs: each is named with its reason, and the
// others still run.
TEST(Runner, NamesEveryKindOfFailedRun) {
  const std::string dir = UniqueFolder("compare-fail");
  StandIn(dir, "emberlux-mmx", "echo 'no video for you' >&2; exit 1", "");
  StandIn(dir, "emberlux-sse2", "echo $$ > \"$LOG/hang.pid\"; sleep 60", "");
  // A process left behind that keeps standard output open: the runner waits
  // for the build's exit, not for the end of its output.
  GoodStandIn(dir, "emberlux-scalar-flip", "sleep 60 & echo $! > \"$LOG/left.pid\"");
  StandIn(dir, "emberlux-mmx-flip",
          "awk 'BEGIN { while (i++ < 20000) printf \"\\033[2J#\"; print \"\" }' >&2; exit 3", "");
  StandIn(dir, "emberlux-sse2-flip", "",
          MadeUpReport(Known("emberlux-scalar-flip"), 2.0, 0.8, 1.0, 0.1));
  StandIn(dir, "emberlux-avx2", "", " Emberlux v1.2\nnothing more\n");
  const ProcessResult run =
      Runner({"--dummy", "--bin", dir, "--timeout", "3", "--only",
              "scalar,mmx,sse2,scalar-flip,mmx-flip,sse2-flip,avx2"},
             {"LOG=" + dir});
  EXPECT_EQ(run.exitStatus, 1);
  const std::string& err = run.err;
  EXPECT_NE(err.find("emberlux-scalar: could not be started: No such file or directory"),
            std::string::npos) << err;
  EXPECT_NE(err.find("emberlux-mmx: exit status 1; its standard error: no video for you\n"),
            std::string::npos) << err;
  EXPECT_NE(err.find("emberlux-sse2: timed out after 3 s, and was killed"), std::string::npos)
      << err;
  EXPECT_NE(err.find("emberlux-mmx-flip: exit status 3; its standard error: ####"),
            std::string::npos) << err;
  EXPECT_NE(err.find("emberlux-sse2-flip: bad report: report line 7 (header): the count form"),
            std::string::npos) << err;
  EXPECT_NE(err.find("emberlux-avx2: bad report: report line 2 (rule): expected \" ---------------"
                     "\\n\\n\", got \"nothing more\"\n"),
            std::string::npos) << err;
  for (const std::string& line : Lines(err)) EXPECT_LE(line.size(), 300u) << line.substr(0, 80);
  EXPECT_EQ(err.find("emberlux-scalar-flip:"), std::string::npos) << err;
  EXPECT_NE(RowOf(run.out, "emberlux-scalar-flip").find(" 1000 "), std::string::npos) << run.out;
  EXPECT_NE(RowOf(run.out, "emberlux-mmx").find("failed"), std::string::npos) << run.out;
  // Nothing that the builds started is left running.
  EXPECT_TRUE(Gone(std::stoi(Slurp(dir + "/hang.pid"))));
  EXPECT_TRUE(Gone(std::stoi(Slurp(dir + "/left.pid"))));
}

// A report with a fire number that is not the build's is refused, naming
// the line.
TEST(Runner, RefusesAnotherBuildsReport) {
  const std::string dir = UniqueFolder("compare-number");
  BuildInfo other = Known("emberlux-mmx");
  other.sources = 71;
  StandIn(dir, "emberlux-mmx", "", MadeUpReport(other, 2.0, 0.8, 1.0, 0.1));
  const ProcessResult run = Runner({"--dummy", "--bin", dir, "--only", "mmx"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.err.find("emberlux-mmx: bad report: report line 7 (header): fire number 71, "
                         "where this build has 70 sources"),
            std::string::npos) << run.err;
}

// A table or report that cannot be written is a failure.
TEST(Runner, AFullDiskIsAFailure) {
  const std::string dir = UniqueFolder("compare-full");
  GoodStandIn(dir, "emberlux-mmx");
  const ProcessResult run = RunProcess(
      "/bin/sh", {"-c", "exec \"$0\" --dummy --bin \"$1\" --only mmx --runs 1 >/dev/full", kRunner, dir},
      {});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.err.find("emberlux-compare: cannot write the table: No space left on device"),
            std::string::npos) << run.err;
}

// A video driver set in the environment is honoured: no Xvfb of ours.
TEST(Runner, HonoursTheVideoDriverInTheEnvironment) {
  const std::string dir = UniqueFolder("compare-driver");
  GoodStandIn(dir, "emberlux-mmx", kRecord);
  const ProcessResult run = Runner({"--bin", dir, "--only", "mmx"},
                                   {"LOG=" + dir, "SDL_VIDEODRIVER=dummy", "DISPLAY="});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.out.find("on SDL_VIDEODRIVER=dummy from the environment"), std::string::npos)
      << run.out;
  EXPECT_EQ(Slurp(dir + "/emberlux-mmx.env"), "DISPLAY= SDL_VIDEODRIVER=dummy\n");
  EXPECT_NE(access((dir + "/xvfb.pid").c_str(), F_OK), 0) << "an Xvfb was started";
}

// When Xvfb will not start, its own words come with the fall-back notice.
TEST(Runner, ShowsWhyXvfbFailed) {
  const std::string dir = UniqueFolder("compare-xvfb");
  GoodStandIn(dir, "emberlux-mmx");
  const std::string fake = dir + "/path";
  mkdir(fake.c_str(), 0755);
  std::ofstream(fake + "/Xvfb") << "#!/bin/sh\necho 'Fatal server error:' >&2\n"
                                   "echo 'no screens found, says the stand-in' >&2\nexit 1\n";
  chmod((fake + "/Xvfb").c_str(), 0755);
  const char* path = getenv("PATH");
  const ProcessResult run =
      Runner({"--bin", dir, "--only", "mmx"},
             {"DISPLAY=", "SDL_VIDEODRIVER=", "PATH=" + fake + ":" + (path ? path : "/usr/bin")});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.err.find("Xvfb failed to start, so the builds use SDL's dummy video driver"),
            std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Fatal server error:\nno screens found, says the stand-in"),
            std::string::npos) << run.err;
  EXPECT_NE(run.out.find("on SDL's dummy video driver (Xvfb failed to start)"), std::string::npos)
      << run.out;
}

// Stopped by its process id, as a job controller's time-out does, the runner
// stops the build it is running and its Xvfb, and exits 128 + the signal.
TEST(Runner, ASignalStopsTheBuildAndTheServer) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    const std::string dir = UniqueFolder("compare-signal");
    // The build, and a process of its own that the runner never knew of.
    GoodStandIn(dir, "emberlux-mmx",
                kRecord + "\n(sleep 60; echo > \"$LOG/finished\") & echo $! > \"$LOG/own.pid\"\n"
                          "echo $$ > \"$LOG/build.pid\"; wait");
    const pid_t runner = fork();
    if (runner == 0) {
      setenv("LOG", dir.c_str(), 1);
      unsetenv("DISPLAY");
      unsetenv("SDL_VIDEODRIVER");
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, 1);
      dup2(quiet, 2);
      execl(kRunner.c_str(), kRunner.c_str(), "--bin", dir.c_str(), "--only", "mmx", nullptr);
      _exit(127);
    }
    ASSERT_GT(runner, 0);
    std::string buildPid;
    for (int i = 0; i < 400 && buildPid.empty(); ++i) {  // up to 20 s for Xvfb and the build
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      buildPid = Trimmed(Slurp(dir + "/build.pid"));
    }
    ASSERT_FALSE(buildPid.empty()) << "the build never started";
    const std::string serverPid = Trimmed(Slurp(dir + "/xvfb.pid"));
    ASSERT_FALSE(serverPid.empty()) << "no Xvfb was started";
    kill(runner, signal);
    int status = 0;
    waitpid(runner, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    EXPECT_TRUE(Gone(std::stoi(buildPid))) << "the build is still running";
    EXPECT_TRUE(Gone(std::stoi(Slurp(dir + "/own.pid")))) << "the build's own process is left";
    EXPECT_NE(access((dir + "/finished").c_str(), F_OK), 0) << "it was left to finish";
    EXPECT_TRUE(Gone(std::stoi(serverPid))) << "Xvfb is still running";
  }
}

// Warm-up runs are run and not recorded; with three runs or more a noisy
// figure is marked; --baseline compares with an earlier run's file.
TEST(Runner, WarmUpNoiseAndBaseline) {
  const std::string dir = UniqueFolder("compare-baseline");
  // Each run of the stand-in reads its Fire seconds from a list, one per run.
  auto standIn = [&](const std::vector<double>& fire) {
    for (double f : fire) {
      const std::string file = dir + "/fire-" + std::to_string(int(f * 100));
      std::ofstream(file) << MadeUpReport(Known("emberlux-mmx"), 1.2, f, 0.1, 0.1);
    }
    std::ofstream(dir + "/emberlux-mmx")
        << "#!/bin/sh\nn=$(cat '" << dir << "/count' 2>/dev/null || echo 0)\n"
        << "echo $((n + 1)) > '" << dir << "/count'\n"
        << "set -- " << [&] {
             std::string list;
             for (double f : fire) list += " " + std::to_string(int(f * 100));
             return list;
           }()
        << "\nshift $n\nsleep 1.2\ncat '" << dir << "/fire-'$1\n";
    chmod((dir + "/emberlux-mmx").c_str(), 0755);
    unlink((dir + "/count").c_str());
  };
  // One warm-up run (0.10, never recorded), then five steady runs.
  standIn({0.10, 0.80, 0.80, 0.81, 0.80, 0.80});
  const ProcessResult first =
      Runner({"--dummy", "--bin", dir, "--only", "mmx", "--warmup", "1", "--runs", "5", "--json",
              dir + "/old.json"});
  ASSERT_EQ(first.exitStatus, 0) << first.err;
  EXPECT_NE(first.out.find("5 runs of each build, after 1 warm-up run"), std::string::npos);
  EXPECT_EQ(first.out.find("*: the runs vary by over 3%"), std::string::npos) << first.out;
  const json old = json::parse(Slurp(dir + "/old.json"));
  EXPECT_EQ(old["builds"][0]["runs"].size(), 5u);
  EXPECT_EQ(old["warmupRuns"], 1);
  EXPECT_DOUBLE_EQ(old["builds"][0]["summary"]["fireSeconds"]["min"].get<double>(), 0.80);

  // Slower and noisier now: its 5% over five runs could still be the clock
  // (3% at 0.95 s) and a machine share under 3%, so unmarked; and beyond the
  // noise of the baseline.
  standIn({0.90, 1.00, 0.95, 0.99, 0.91});
  const ProcessResult second = Runner({"--dummy", "--bin", dir, "--only", "mmx", "--runs", "5",
                                       "--baseline", dir + "/old.json"});
  ASSERT_EQ(second.exitStatus, 0) << second.err;
  EXPECT_EQ(second.out.find("*: the runs vary by over 3%"), std::string::npos) << second.out;
  EXPECT_NE(second.out.find(" 950   5%  "), std::string::npos) << second.out;
  EXPECT_NE(second.out.find("Against the baseline " + dir + "/old.json"), std::string::npos);
  bool fireLine = false, zoomLine = false;
  const std::string against = second.out.substr(second.out.find("Against the baseline"));
  for (const std::string& line : Lines(against)) {
    if (line.find("  fire ") != std::string::npos) {
      fireLine = true;
      EXPECT_NE(line.find(" 0.80 "), std::string::npos) << line;
      EXPECT_NE(line.find(" 0.95 "), std::string::npos) << line;
      // The geometric mean ratio of the runs (0.90 1.00 0.95 0.99 0.91
      // over 0.80 0.80 0.81 0.80 0.80), with its interval beside it.
      EXPECT_NE(line.find(" 1.18 "), std::string::npos) << line;
      EXPECT_NE(line.find(" slower by 18% ("), std::string::npos) << line;
    }
    if (line.find("  zoom ") != std::string::npos) {
      zoomLine = true;
      // The same 0.10 s both times, but a Zoom that short spreads by 10%
      // from the clock's ticks: five runs cannot say it is within 5%.
      EXPECT_NE(line.find(" cannot tell: about "), std::string::npos) << line;
    }
  }
  EXPECT_TRUE(fireLine && zoomLine) << second.out;
  EXPECT_NE(against.find("Holm's method over the 4 rows of times tested"), std::string::npos)
      << against;
  EXPECT_NE(against.find("Welch's t test on the logs"), std::string::npos) << against;

  // Too few runs for the test: it says so rather than guess.
  standIn({0.90, 1.00});
  const ProcessResult few = Runner({"--dummy", "--bin", dir, "--only", "mmx", "--runs", "2",
                                    "--baseline", dir + "/old.json"});
  ASSERT_EQ(few.exitStatus, 0) << few.err;
  EXPECT_NE(few.out.find("too few runs to tell (5 and 2; 3 needed on each side)"),
            std::string::npos) << few.out;
}

// A stand-in that sleeps through its run is off the CPU nearly all of it:
// each run is marked as disturbed, and --retry runs it again that often.
TEST(Runner, MarksDisturbedRunsAndRetriesThem) {
  for (int retry : {0, 2}) {
    SCOPED_TRACE(retry);
    const std::string dir = UniqueFolder("compare-retry");
    GoodStandIn(dir, "emberlux-mmx", "echo x >> \"$LOG/runs\"");
    const ProcessResult run =
        Runner({"--dummy", "--bin", dir, "--only", "mmx", "--runs", "2", "--retry",
                std::to_string(retry), "--json", dir + "/r.json"},
               {"LOG=" + dir});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(Lines(Slurp(dir + "/runs")).size(), size_t(2 * (retry + 1))) << run.err;
    const json j = json::parse(Slurp(dir + "/r.json"));
    ASSERT_EQ(j["builds"][0]["runs"].size(), 2u);
    for (const json& r : j["builds"][0]["runs"]) {
      EXPECT_EQ(r["retries"], retry);
      EXPECT_EQ(r["disturbed"].get<std::string>().rfind("off the CPU ", 0), 0u) << r;
    }
    const std::string row = RowOf(run.out.substr(run.out.find("The machine during the runs")),
                                  "emberlux-mmx");
    EXPECT_NE(row.find(" 2 of 2 "), std::string::npos) << run.out;
    EXPECT_EQ(row.substr(row.size() - 2), " " + std::to_string(2 * retry)) << row;
    if (retry) {
      EXPECT_NE(run.err.find("disturbed: off the CPU "), std::string::npos) << run.err;
    }
  }
}

// Both SDL 1.2 implementations side by side, when both are on this machine.
TEST(Runner, BothSdlImplementations) {
  // Both installed, seen here by the files the links lead to (the classic
  // libSDL-1.2.so.0.*, the layer's libSDL-1.2.so.1.* in its own folder),
  // not by the runner's word.
  const std::string lib = EMBERLUX_LIBDIR;
  for (const auto& [link, prefix] : {std::pair<std::string, std::string>{
                                         lib + "/libSDL-1.2.so.0", "libSDL-1.2.so.0."},
                                     {lib + "/sdl12-compat/libSDL-1.2.so.0", "libSDL-1.2.so.1."}}) {
    char real[PATH_MAX];
    const std::string name = realpath(link.c_str(), real) ? std::filesystem::path(real).filename().string() : "";
    if (name.rfind(prefix, 0) != 0)
      GTEST_SKIP() << link << " does not lead to a file " << prefix << "* (" << (name.empty() ? "none" : name)
                   << "): this machine lacks that SDL 1.2";
  }
  const ProcessResult run = Runner({"--dummy", "--only", "sse2", "--sdl", "classic,compat"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(RowOf(run.out, "emberlux-sse2").find(" classic "), std::string::npos) << run.out;
  bool compat = false;
  for (const std::string& line : Lines(run.out))
    compat |= line.rfind("emberlux-sse2", 0) == 0 && line.find(" compat ") != std::string::npos;
  EXPECT_TRUE(compat) << run.out;
  EXPECT_NE(run.out.find("SDL 1.2: the classic library ("), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("; the compatibility layer over SDL 2 ("), std::string::npos) << run.out;
}

// File names are taken from the caller's directory, even through
// scripts/compare, which builds in the repository.
TEST(Runner, MainCommandWritesWhereItIsCalledFrom) {
  const std::string dir = UniqueFolder("compare-cwd");
  LaunchRequest request;
  request.path = std::string(EMBERLUX_SOURCE_DIR) + "/scripts/compare";
  request.arguments = {"--dummy", "--only", "mmx", "--json", "r.json", "--csv", "r.csv"};
  request.environment = {"EMBERLUX_BUILD_DIR=" + std::string(EMBERLUX_BUILD_DIR)};
  request.workingDir = dir;
  const ProcessResult run = ::Run(request);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(access((dir + "/r.json").c_str(), F_OK), 0) << run.err;
  EXPECT_EQ(access((dir + "/r.csv").c_str(), F_OK), 0) << run.err;
}

#if defined(__x86_64__)
// The builds that need more than the baseline run where /proc/cpuinfo lists
// what they need, and are left out, said so, where it does not.
TEST(Runner, RunsTheOptionalBuildsThisProcessorOffers) {
  const std::string dir = UniqueFolder("compare-optional");
  for (const BuildInfo& build : KnownBuilds())
    StandIn(dir, build.name, "", MadeUpReport(build, 0.1, 0.05, 0.02, 0.01));
  const ProcessResult run = Runner({"--dummy", "--bin", dir});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  for (const BuildInfo& build : KnownBuilds()) {
    if (!build.Optional()) continue;
    const bool offered = CpuinfoOffers(build.needs);
    EXPECT_EQ(!RowOf(run.out, build.name).empty(), offered) << build.name << "\n" << run.out;
    const std::string said = std::string("leaving out ") + build.name + ": this processor has no ";
    EXPECT_EQ(run.err.find(said) != std::string::npos, !offered) << build.name << "\n" << run.err;
  }
}
#endif

}  // namespace

namespace {

// The answer first, end to end: at the width COLUMNS asks for, no line is
// longer; the speed-ups come before the table, whose rows go by form, those
// that present after those that do not, and sse2-flip's sources are said.
TEST(Runner, AnswerFirstFitsTheTerminal) {
  const std::string dir = UniqueFolder("compare-glance");
  const std::vector<std::string> builds = {"emberlux-scalar", "emberlux-sse2", "emberlux-scalar-flip",
                                           "emberlux-sse2-flip", "emberlux-avx2"};
  for (const std::string& b : builds) GoodStandIn(dir, b);
  for (const char* width : {"80", "60"}) {
    const ProcessResult run = RunProcess(
        kRunner, {"--runs", "1", "--dummy", "--bin", dir, "--only", "scalar,sse2,scalar-flip,sse2-flip,avx2",
                  "--quiet"},
        {std::string("COLUMNS=") + width});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    size_t headline = lines.size(), table = lines.size();
    std::vector<std::string> rows;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_LE(lines[i].size(), size_t(std::stoi(width))) << width << ": " << lines[i];
      if (headline == lines.size() && lines[i].rfind("What each form buys", 0) == 0) headline = i;
      if (table == lines.size() && lines[i].rfind("build ", 0) == 0) table = i;
      else if (table < i && rows.size() < builds.size()) rows.push_back(lines[i]);
    }
    EXPECT_LT(headline, table) << run.out;
    const char* const order[] = {"scalar ", "sse2 ", "avx2 ", "scalar-flip ", "sse2-flip "};
    ASSERT_EQ(rows.size(), 5u) << run.out;
    for (size_t i = 0; i < rows.size(); ++i)
      EXPECT_EQ(rows[i].rfind(order[i], 0), 0u) << width << ": " << rows[i];
    EXPECT_NE(rows[4].find("100 sources"), std::string::npos) << rows[4];
    EXPECT_NE(lines[table].find("copy ms"), std::string::npos) << lines[table];  // --dummy
  }
}

}  // namespace
