// The runner against what a hostile or careless user, or a busy machine,
// hands it: a FIFO as the baseline or an output, a host name that is not
// UTF-8, a --save name another runner took, escape codes in a baseline, an
// Xvfb that ignores SIGTERM and has a child, a second runner on the same
// CPU, a build that busy-loops outside its report, a narrow or dumb
// terminal. Nothing hangs, nothing is lost or replaced, nothing is left.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "cpu_lock.h"
#include "output_files.h"
#include "placement.h"
#include "run_process.h"
#include "standin_builds.h"

namespace {

using nlohmann::json;

const std::string kRunner = std::string(EMBERLUX_BIN_DIR) + "/emberlux-compare";

// The runners of this test program hold CPU locks of their own, so that
// tests run at once (ctest -j) do not move each other's runs.
const bool kOwnLocks = [] {
  setenv("EMBERLUX_CPU_LOCKS", ("emberlux-test-" + std::to_string(getpid())).c_str(), 1);
  return true;
}();

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

bool GoneWithin(pid_t pid, int ms) {
  for (int waited = 0; waited < ms; waited += 50) {
    if (kill(pid, 0) != 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return kill(pid, 0) != 0;
}

// Run with a limit of its own: the hang a test is for would otherwise hold
// the test up too.
ProcessResult Bounded(const std::string& path, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment) {
  LaunchRequest request;
  request.path = path;
  request.arguments = arguments;
  request.environment = environment;
  request.timeoutSeconds = 20;
  return Run(request);
}

// A FIFO as the baseline, or as an output nobody reads, is refused before
// the first run and at once; a FIFO that is read gets the JSON.
TEST(HostileRuns, FifosNeverHang) {
  const std::string dir = UniqueFolder("hostile-fifo");
  GoodStandIn(dir, "emberlux-mmx", "echo ran > \"$LOG/ran\"");
  const std::string fifo = dir + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--baseline", fifo}, "the baseline " + fifo + ": not a regular file but a FIFO"},
      {{"--json", fifo}, "--json " + fifo + " is a FIFO that nobody reads"},
      {{"--baseline", "/dev/zero"}, "not a regular file but a character device"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--dummy", "--bin", dir, "--only", "mmx"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult run = Bounded(kRunner, args, {"LOG=" + dir});
    EXPECT_LT(SecondsSince(start), 2.0) << c.says;
    EXPECT_EQ(run.exitStatus, 2) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_NE(access((dir + "/ran").c_str(), F_OK), 0) << "a build ran: " << c.says;
  }
  const ProcessResult read = Bounded(
      "/bin/sh",
      {"-c", "cat \"$1\" > \"$1.got\" & sleep 0.2; \"$2\" --dummy --bin \"$3\" --only mmx "
             "--runs 1 --json \"$1\"; e=$?; wait; exit $e",
       "sh", fifo, kRunner, dir},
      {"LOG=" + dir});
  EXPECT_EQ(read.exitStatus, 0) << read.err;
  EXPECT_EQ(json::parse(Slurp(fifo + ".got"))["format"], "emberlux-compare results");
}

// Where root may give the runner a host name of its own (a UTS namespace):
// one that is not UTF-8 costs no result; its bytes are written as U+FFFD
// and said so.
TEST(HostileRuns, AHostNameThatIsNotUtf8LosesNothing) {
  if (geteuid() != 0 || RunProcess("/usr/bin/unshare", {"-u", "true"}, {}).exitStatus != 0)
    GTEST_SKIP() << "needs root and unshare -u to give the runner a host name of its own";
  const std::string dir = UniqueFolder("hostile-host");
  GoodStandIn(dir, "emberlux-mmx");
  const ProcessResult run = RunProcess(
      "/usr/bin/unshare",
      {"-u", "sh", "-c", "printf 'h\\377st' > /proc/sys/kernel/hostname && exec \"$@\"", "sh",
       kRunner,
       "--dummy", "--runs", "1", "--bin", dir, "--only", "mmx", "--json", dir + "/r.json", "--csv",
       dir + "/r.csv", "--save", dir + "/saved"},
      {});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.err.find("not UTF-8"), std::string::npos) << run.err;
  const json file = json::parse(Slurp(dir + "/r.json"));
  EXPECT_EQ(file["context"]["hostName"], "h\xEF\xBF\xBDst");
  EXPECT_EQ(file["builds"][0]["runs"].size(), 1u);
  EXPECT_FALSE(Slurp(dir + "/r.csv").empty());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir + "/saved"),
                          std::filesystem::directory_iterator()), 1);
}

// A --save name taken while the runner ran (another runner of the same
// label that started in the same second) is kept; this one's set goes
// under the next free name, said so.
TEST(HostileRuns, SaveNeverReplacesAFile) {
  const std::string dir = UniqueFolder("hostile-save");
  const std::string saved = dir + "/res";
  // The build takes every name of the seconds around its start.
  GoodStandIn(dir, "emberlux-mmx",
              "now=$(date -u +%s); for d in -3 -2 -1 0 1 2 3; do\n"
              "  t=$(date -u -d @$((now + d)) +%Y%m%dT%H%M%SZ)\n"
              "  echo planted > \"$SAVED/same-$t.json\"\ndone");
  ASSERT_EQ(mkdir(saved.c_str(), 0755), 0);
  const ProcessResult run =
      RunProcess(kRunner, {"--runs", "1", "--dummy", "--bin", dir, "--only", "mmx", "--save", saved, "--label",
                           "same"},
                 {"SAVED=" + saved});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.err.find("was taken meanwhile; saved as " + saved + "/same-"), std::string::npos)
      << run.err;
  int planted = 0, sets = 0;
  for (const auto& entry : std::filesystem::directory_iterator(saved)) {
    const std::string text = Slurp(entry.path());
    if (text == "planted\n") {
      ++planted;
    } else {
      ++sets;
      EXPECT_NE(entry.path().filename().string().find("Z-2.json"), std::string::npos)
          << entry.path();
      EXPECT_EQ(json::parse(text)["context"]["label"], "same");
    }
  }
  EXPECT_EQ(planted, 7);
  EXPECT_EQ(sets, 1);
}

// Temporary names nobody can guess: names of the old pattern
// (.NAME.PID.N) taken beforehand cost no write, and none is left.
TEST(HostileRuns, PlantedTemporaryNamesCostNoWrite) {
  const std::string dir = UniqueFolder("hostile-temp");
  for (int n = 0; n <= 101; ++n)
    std::ofstream(dir + "/.r.json." + std::to_string(getpid()) + "." + std::to_string(n)) << "x";
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(dir + "/r.json", "new\n", error)) << error;
  EXPECT_EQ(Slurp(dir + "/r.json"), "new\n");
  std::string written;
  ASSERT_TRUE(WriteNewFile(dir + "/r.json", "newer\n", written, error)) << error;
  EXPECT_EQ(written, dir + "/r-2.json");
  EXPECT_EQ(Slurp(dir + "/r.json"), "new\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                          std::filesystem::directory_iterator()),
            102 + 2);
}

// Escape codes in a baseline's fields reach the terminal as text.
TEST(HostileRuns, ABaselineHeaderIsInert) {
  const std::string dir = UniqueFolder("hostile-baseline");
  GoodStandIn(dir, "emberlux-mmx");
  ASSERT_EQ(RunProcess(kRunner, {"--runs", "1", "--dummy", "--bin", dir, "--only", "mmx", "--json",
                                 dir + "/old.json"},
                       {}).exitStatus, 0);
  json old = json::parse(Slurp(dir + "/old.json"));
  old["context"]["processor"] = "\x1b]0;owned\x07\x1b[2J\rEPYC";
  std::ofstream(dir + "/old.json") << old.dump(2);
  const ProcessResult run = RunProcess(
      kRunner, {"--runs", "1", "--dummy", "--bin", dir, "--only", "mmx", "--baseline", dir + "/old.json"}, {});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.out.find("\\x1b]0;owned\\x07\\x1b[2J\\rEPYC"), std::string::npos) << run.out;
  for (char c : {'\x1b', '\x07', '\r'}) EXPECT_EQ(run.out.find(c), std::string::npos);
}

// Processes whose parent is this test (made their reaper): what the runner
// left behind. A killed one not yet reaped (a zombie) is gone, except the
// keeper (a fork of the runner): its zombie here says that the runner
// returned before it had waited for it.
std::vector<std::string> OurOrphans() {
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    bool ours = false, zombie = false;
    for (const std::string& line : Lines(Slurp(entry.path().string() + "/status"))) {
      if (line.rfind("PPid:", 0) == 0) ours = std::stoi(line.substr(5)) == getpid();
      if (line.rfind("State:", 0) == 0) zombie = line.find('Z') != std::string::npos;
    }
    const std::string command = Trimmed(Slurp(entry.path().string() + "/comm"));
    if (ours && (!zombie || command == "emberlux-compar")) left.push_back(name + " " + command);
  }
  return left;
}

// A stand-in Xvfb that ignores SIGTERM and starts the real server as its
// child: when the runner ends, however it ends, both are gone, and so is
// the keeper, before its exit status is returned.
TEST(HostileRuns, AServerAndItsChildrenEndWithTheRunner) {
  if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "needs Xvfb";
  const std::string dir = UniqueFolder("hostile-xvfb");
  const std::string path = UniqueFolder("hostile-path");
  std::ofstream(path + "/Xvfb") << "#!/bin/sh\ntrap '' TERM\n/usr/bin/Xvfb \"$@\" &\n"
                                   "echo $! > \"$LOG/real.pid\"\nwhile :; do wait; done\n";
  chmod((path + "/Xvfb").c_str(), 0755);
  GoodStandIn(dir, "emberlux-mmx", "echo $$ > \"$LOG/build.pid\"; [ -e \"$LOG/hang\" ] && sleep 60");
  const std::string searchPath = path + ":" + getenv("PATH");
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  for (const bool signalled : {false, true}) {
    SCOPED_TRACE(signalled ? "SIGTERM" : "a run to its end");
    unlink((dir + "/real.pid").c_str());
    unlink((dir + "/build.pid").c_str());
    if (signalled) std::ofstream(dir + "/hang");
    const pid_t runner = fork();
    if (runner == 0) {
      setenv("LOG", dir.c_str(), 1);
      setenv("PATH", searchPath.c_str(), 1);
      unsetenv("DISPLAY");
      unsetenv("SDL_VIDEODRIVER");
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, 1);
      dup2(quiet, 2);
      execl(kRunner.c_str(), kRunner.c_str(), "--bin", dir.c_str(), "--only", "mmx", nullptr);
      _exit(127);
    }
    ASSERT_GT(runner, 0);
    if (signalled) {
      for (int i = 0; i < 400 && Slurp(dir + "/build.pid").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ASSERT_FALSE(Slurp(dir + "/build.pid").empty()) << "the build never started";
      kill(runner, SIGTERM);
    }
    int status = 0;
    waitpid(runner, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), signalled ? 143 : 0);
    // Nothing of the runner's is left the moment it has returned.
    EXPECT_EQ(OurOrphans(), std::vector<std::string>{});
    const std::string real = Trimmed(Slurp(dir + "/real.pid"));
    ASSERT_FALSE(real.empty()) << "the stand-in did not start the server";
    EXPECT_TRUE(GoneWithin(std::stoi(real), 1000)) << "the server's child is left";
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// Two runners: the second never takes the CPU the first holds unless it is
// named, and then says so.
TEST(HostileRuns, ASecondRunnerTakesAnotherCpu) {
  const cpu_set_t allowed = AllowedCpuSet();
  if (CPU_COUNT(&allowed) < 2) GTEST_SKIP() << "needs two CPUs this process may use";
  std::string error, notice;
  const int chosen = ChooseCpu(allowed, -1, error);
  ASSERT_EQ(TakeCpu(allowed, chosen, false, notice), chosen);  // this process holds it now
  EXPECT_EQ(notice, "");
  const std::string dir = UniqueFolder("hostile-cpu");
  GoodStandIn(dir, "emberlux-mmx",
              "awk '/^Cpus_allowed_list/ {print $2}' /proc/self/status > \"$LOG/cpus\"");
  const ProcessResult moved =
      RunProcess(kRunner, {"--runs", "1", "--dummy", "--bin", dir, "--only", "mmx"}, {"LOG=" + dir});
  EXPECT_EQ(moved.exitStatus, 0) << moved.err;
  EXPECT_NE(moved.err.find("CPU " + std::to_string(chosen) + " is held by another "
                           "emberlux-compare: placing the runs on CPU "),
            std::string::npos) << moved.err;
  EXPECT_NE(Trimmed(Slurp(dir + "/cpus")), std::to_string(chosen));
  const ProcessResult named = RunProcess(
      kRunner, {"--runs", "1", "--dummy", "--bin", dir, "--only", "mmx", "--cpu", std::to_string(chosen)},
      {"LOG=" + dir});
  EXPECT_EQ(named.exitStatus, 0) << named.err;
  EXPECT_NE(named.err.find("(--cpu) is held by another emberlux-compare"), std::string::npos)
      << named.err;
  EXPECT_EQ(Trimmed(Slurp(dir + "/cpus")), std::to_string(chosen));
}

// A build that busy-loops outside the run its report gives is marked as a
// sleeping one is; an ordinary one is not.
TEST(HostileRuns, ABusyLoopOutsideTheReportIsMarked) {
  const std::string dir = UniqueFolder("hostile-busy");
  StandIn(dir, "emberlux-mmx", "i=0; while [ $i -lt 2000000 ]; do i=$((i+1)); done",
          MadeUpReport(Known("emberlux-mmx"), 0.2, 0.1, 0.05, 0.0));
  GoodStandIn(dir, "emberlux-sse2");
  const ProcessResult run = RunProcess(
      kRunner, {"--runs", "1", "--dummy", "--bin", dir, "--only", "mmx,sse2", "--json", dir + "/r.json"}, {});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  const json file = json::parse(Slurp(dir + "/r.json"));
  const json& busy = file["builds"][0]["runs"][0]["disturbed"];
  ASSERT_TRUE(busy.is_string()) << file["builds"][0]["runs"][0].dump();
  EXPECT_NE(busy.get<std::string>().find("of which its report covers 0.20 s"), std::string::npos)
      << busy;
  // The ordinary stand-in sleeps through its run: off the CPU, not uncovered.
  const json& ordinary = file["builds"][1]["runs"][0]["disturbed"];
  EXPECT_TRUE(ordinary.is_null() || ordinary.get<std::string>().find("report covers") ==
                                        std::string::npos) << ordinary;
}

// The progress on a terminal: cut to its width, and plain lines when the
// terminal cannot rewrite one (TERM=dumb). Through script(1)'s terminal.
TEST(HostileRuns, ProgressFitsTheTerminal) {
  if (access("/usr/bin/script", X_OK) != 0) GTEST_SKIP() << "needs script (util-linux)";
  const std::string dir = UniqueFolder("hostile-progress");
  GoodStandIn(dir, "emberlux-mmx");
  GoodStandIn(dir, "emberlux-sse2");
  const std::string command = "stty cols 40; '" + kRunner + "' --dummy --bin '" + dir +
                              "' --only mmx,sse2 --runs 2 >/dev/null";
  const ProcessResult narrow =
      RunProcess("/usr/bin/script", {"-q", "-e", "-c", command, "/dev/null"}, {"TERM=xterm"});
  EXPECT_EQ(narrow.exitStatus, 0) << narrow.out;
  int rewritten = 0;
  for (size_t at = 0; (at = narrow.out.find("\r\x1b[K", at)) != std::string::npos; ++rewritten) {
    at += 4;
    const size_t end = narrow.out.find_first_of("\r\n", at);
    EXPECT_LE((end == std::string::npos ? narrow.out.size() : end) - at, 39u)
        << narrow.out.substr(at, 80);
  }
  EXPECT_GT(rewritten, 0) << narrow.out;
  const ProcessResult dumb =
      RunProcess("/usr/bin/script", {"-q", "-e", "-c", command, "/dev/null"}, {"TERM=dumb"});
  EXPECT_EQ(dumb.exitStatus, 0) << dumb.out;
  EXPECT_EQ(dumb.out.find('\x1b'), std::string::npos) << dumb.out;
  // A plain line per run; the builds' order within a round is shuffled, so
  // the last line is either build's second run.
  const size_t last = dumb.out.find("[4/4] emberlux-");
  ASSERT_NE(last, std::string::npos) << dumb.out;
  const std::string line = dumb.out.substr(last, dumb.out.find_first_of("\r\n", last) - last);
  EXPECT_NE(line.find(", run 2 of 2 ... 1.0"), std::string::npos) << dumb.out;
}

// A usage error: its one line, the usage line, and where the rest is.
TEST(HostileRuns, AUsageErrorIsShort) {
  const ProcessResult run = RunProcess(kRunner, {"--runs", "zero"}, {});
  EXPECT_EQ(run.exitStatus, 2);
  const std::vector<std::string> lines = Lines(run.err);
  ASSERT_EQ(lines.size(), 3u) << run.err;
  EXPECT_EQ(lines[0].rfind("emberlux-compare: --runs takes a whole number", 0), 0u) << run.err;
  EXPECT_EQ(lines[2], "(see emberlux-compare --help)");
}

}  // namespace
