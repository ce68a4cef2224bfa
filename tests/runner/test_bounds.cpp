// The runner's own bounds: no wait without a limit, nothing it started left
// running however it ends, and every input that no run can use refused
// before the first run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "run_process.h"
#include "standin_builds.h"

namespace {

using Clock = std::chrono::steady_clock;
const std::string kRunner = std::string(EMBERLUX_BIN_DIR) + "/emberlux-compare";

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

bool Gone(pid_t pid, int ms = 5000) {
  for (int waited = 0; waited < ms; waited += 50) {
    if (kill(pid, 0) != 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The text of `file` once it is there (up to `ms`), or "".
std::string Await(const std::string& file, int ms = 20000) {
  std::string text;
  for (int waited = 0; waited < ms && text.empty(); waited += 50) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    text = Trimmed(Slurp(file));
  }
  return text;
}

// The runner in the background, its output on /dev/null.
pid_t StartRunner(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  const pid_t pid = fork();
  if (pid == 0) {
    for (const std::string& setting : env) {
      const size_t eq = setting.find('=');
      if (eq + 1 == setting.size())
        unsetenv(setting.substr(0, eq).c_str());
      else
        setenv(setting.substr(0, eq).c_str(), setting.substr(eq + 1).c_str(), 1);
    }
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    std::vector<char*> argv{const_cast<char*>(kRunner.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(kRunner.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

// A build that records its process id and that of a process of its own,
// then waits for it.
const std::string kLingering =
    "(sleep 60; echo > \"$LOG/finished\") & echo $! > \"$LOG/own.pid\"\n"
    "echo $$ > \"$LOG/build.pid\"; wait";

// A stand-in Xvfb on PATH that ignores SIGTERM: it says display 42 is ready
// and then never ends by itself.
std::string StubbornXvfb(const std::string& dir) {
  const std::string path = dir + "/path";
  mkdir(path.c_str(), 0755);
  std::ofstream(path + "/Xvfb") << "#!/bin/bash\ntrap '' TERM\n"
                                   "while [ $# -gt 0 ]; do [ \"$1\" = -displayfd ] && fd=$2; shift; done\n"
                                   "echo $$ > \"$LOG/xvfb.pid\"\necho 42 >&$fd\n"
                                   "while :; do sleep 0.2; done\n";
  chmod((path + "/Xvfb").c_str(), 0755);
  const char* system = getenv("PATH");
  return "PATH=" + path + ":" + (system ? system : "/usr/bin:/bin");
}

// A server that ignores SIGTERM holds nothing up: the runner ends it with
// SIGKILL after a few seconds, whether the runs finish or a signal stops them.
TEST(Bounds, AnXvfbThatIgnoresSigtermIsKilled) {
  const std::string dir = UniqueFolder("bounds-xvfb");
  GoodStandIn(dir, "emberlux-mmx");
  const std::vector<std::string> env = {"LOG=" + dir, "DISPLAY=", "SDL_VIDEODRIVER=",
                                        StubbornXvfb(dir)};
  {
    SCOPED_TRACE("the runs finish");
    unlink((dir + "/build.pid").c_str());
    LaunchRequest request;
    request.path = kRunner;
    request.arguments = {"--bin", dir, "--only", "mmx"};
    request.environment = env;
    request.timeoutSeconds = 30;
    const ProcessResult run = ::Run(request);
    EXPECT_FALSE(run.timedOut) << "the runner waits for ever for its Xvfb";
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.out.find("on Xvfb :42"), std::string::npos) << run.out;
    const std::string xvfb = Trimmed(Slurp(dir + "/xvfb.pid"));
    ASSERT_FALSE(xvfb.empty());
    EXPECT_TRUE(Gone(std::stoi(xvfb)));
  }
  {
    SCOPED_TRACE("SIGTERM to the runner");
    unlink((dir + "/build.pid").c_str());
    unlink((dir + "/xvfb.pid").c_str());
    GoodStandIn(dir, "emberlux-mmx", kLingering);
    const pid_t runner = StartRunner({"--bin", dir, "--only", "mmx"}, env);
    ASSERT_FALSE(Await(dir + "/build.pid").empty()) << "the build never started";
    const auto start = Clock::now();
    kill(runner, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200 && waitpid(runner, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    if (kill(runner, 0) == 0) {
      kill(runner, SIGKILL);
      waitpid(runner, &status, 0);
      FAIL() << "the runner is unstoppable";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 143) << status;
    EXPECT_LT(took, 8.0);
    EXPECT_TRUE(Gone(std::stoi(Trimmed(Slurp(dir + "/xvfb.pid")))));
  }
}

// Killed outright, the runner leaves nothing running: not the build, not
// what the build started, not its Xvfb (even one that ignores SIGTERM).
TEST(Bounds, KilledOutrightItLeavesNothingRunning) {
  for (bool stubborn : {false, true}) {
    SCOPED_TRACE(stubborn ? "an Xvfb that ignores SIGTERM" : "Xvfb");
    const std::string dir = UniqueFolder("bounds-kill");
    // The build records its Xvfb (its parent's child), then lingers.
    std::ofstream(dir + "/emberlux-mmx") << "#!/bin/sh\n"
        "for p in /proc/[0-9]*; do\n"
        "  [ \"$(awk '/^PPid:/ {print $2}' $p/status 2>/dev/null)\" = \"$PPID\" ] || continue\n"
        "  [ \"$(cat $p/comm 2>/dev/null)\" = Xvfb ] && echo ${p#/proc/} > \"$LOG/xvfb.pid\"\n"
        "done\n" << kLingering << "\n";
    chmod((dir + "/emberlux-mmx").c_str(), 0755);
    std::vector<std::string> env = {"LOG=" + dir, "DISPLAY=", "SDL_VIDEODRIVER="};
    if (stubborn) env.push_back(StubbornXvfb(dir));
    const pid_t runner = StartRunner({"--bin", dir, "--only", "mmx"}, env);
    const std::string build = Await(dir + "/build.pid");
    ASSERT_FALSE(build.empty()) << "the build never started";
    const std::string own = Await(dir + "/own.pid");
    const std::string xvfb = Await(dir + "/xvfb.pid");
    ASSERT_FALSE(xvfb.empty()) << "no Xvfb was started";
    kill(runner, SIGKILL);
    waitpid(runner, nullptr, 0);
    EXPECT_TRUE(Gone(std::stoi(build))) << "the build is still running";
    EXPECT_TRUE(Gone(std::stoi(own))) << "the build's own process is still running";
    EXPECT_TRUE(Gone(std::stoi(xvfb))) << "Xvfb is still running";
  }
}

// The process runner's own promise, without the keeper: what Run starts
// dies with the process that called it, however that ends.
TEST(Bounds, ABuildDiesWithItsCaller) {
  const std::string dir = UniqueFolder("bounds-caller");
  GoodStandIn(dir, "emberlux-mmx", "echo $$ > \"$LOG/build.pid\"; sleep 60");
  const pid_t caller = fork();
  if (caller == 0) {
    RunProcess(dir + "/emberlux-mmx", {}, {"LOG=" + dir});
    _exit(0);
  }
  const std::string build = Await(dir + "/build.pid");
  ASSERT_FALSE(build.empty()) << "the build never started";
  kill(caller, SIGKILL);
  waitpid(caller, nullptr, 0);
  EXPECT_TRUE(Gone(std::stoi(build))) << "the build outlived its caller";
}

// What no run can use is refused before the first, naming it, with status
// 2: a display that nobody serves (with the way out), a --bin that is not
// a folder of builds.
TEST(Bounds, RefusesWhatNoRunCanUse) {
  const std::string dir = UniqueFolder("bounds-refuse");
  GoodStandIn(dir, "emberlux-mmx", "echo ran > \"$LOG/ran\"");
  const std::string empty = UniqueFolder("bounds-empty");
  std::ofstream(dir + "/file") << "not a folder";
  // A display number that nothing here serves.
  const std::string dead = ":" + std::to_string(4000 + getpid() % 1000);
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string says;
  } cases[] = {
      {{"--bin", dir}, {"DISPLAY=" + dead, "SDL_VIDEODRIVER="},
       "emberlux-compare: no X server answers at DISPLAY=" + dead +
           ": unset DISPLAY to have emberlux-compare start an Xvfb of its own, or use --dummy\n"},
      {{"--bin", dir}, {"DISPLAY=" + dead, "SDL_VIDEODRIVER=x11"},
       "no X server answers at DISPLAY=" + dead},
      {{"--dummy", "--bin", dir + "/missing"}, {},
       "emberlux-compare: --bin " + dir + "/missing: No such file or directory\n"},
      {{"--dummy", "--bin", dir + "/file"}, {}, "--bin " + dir + "/file: not a folder"},
      {{"--dummy", "--bin", empty}, {}, "--bin " + empty + " holds none of the builds asked for"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--only", "mmx"});
    std::vector<std::string> env = c.env;
    env.push_back("LOG=" + dir);
    const ProcessResult run = RunProcess(kRunner, args, env);
    EXPECT_EQ(run.exitStatus, 2) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_NE(access((dir + "/ran").c_str(), F_OK), 0) << "a build ran";
  }
}

// Runs that failed are named as such: a warm-up run is not shown as 0.00 s,
// a crash is the signal that ended it, and a report that the process could
// not have printed (a run longer than the process lived, a frame rate that
// does not follow from its time) is refused.
TEST(Bounds, NamesFailedAndForgedRuns) {
  const std::string dir = UniqueFolder("bounds-forged");
  StandIn(dir, "emberlux-mmx", "echo 'no video for you' >&2; exit 1", "");
  StandIn(dir, "emberlux-sse2", "kill -SEGV $$", "");
  // Printed at once: a report of 2.00 s from a process that lived moments.
  const std::string forged = MadeUpReport(Known("emberlux-scalar"), 2.0, 0.8, 1.0, 0.1);
  std::ofstream(dir + "/emberlux-scalar") << "#!/bin/sh\nprintf '%s' '" << forged << "'\n";
  chmod((dir + "/emberlux-scalar").c_str(), 0755);
  std::string badRate = MadeUpReport(Known("emberlux-scalar-flip"), 0.5, 0.2, 0.1, 0.1);
  badRate.replace(badRate.find("20000 frames"), 5, "777");
  StandIn(dir, "emberlux-scalar-flip", "", badRate);
  const ProcessResult run =
      RunProcess(kRunner, {"--runs", "1", "--dummy", "--bin", dir, "--only", "scalar,mmx,sse2,scalar-flip",
                           "--warmup", "1"}, {});
  EXPECT_EQ(run.exitStatus, 1);
  const std::string& err = run.err;
  EXPECT_NE(err.find("warm-up 1 of 1: emberlux-mmx ... FAILED: exit status 1; its standard "
                     "error: no video for you\n"), std::string::npos) << err;
  EXPECT_EQ(err.find("emberlux-mmx ... 0.00 s"), std::string::npos) << err;
  EXPECT_NE(err.find("emberlux-sse2: killed by signal 11 (Segmentation fault)"), std::string::npos)
      << err;
  EXPECT_NE(err.find("emberlux-scalar: bad report: report line 5 (execution time): 2.00 s, in a "
                     "process that lived 0."), std::string::npos) << err;
  EXPECT_NE(err.find("emberlux-scalar-flip: bad report: report line 6 (frame rate): 777 frames "
                     "per second do not follow from 10000 frames in 0.50 s"),
            std::string::npos) << err;
}

// With its standard error gone (2>&1 | head -1), the runner loses its
// progress and nothing else: the runs are made and the results file written.
TEST(Bounds, AClosedStandardErrorCostsOnlyTheProgress) {
  const std::string dir = UniqueFolder("bounds-stderr");
  GoodStandIn(dir, "emberlux-mmx");
  const ProcessResult run = RunProcess(
      "/bin/bash",
      {"-c", "\"$0\" --dummy --bin \"$1\" --only mmx --runs 2 --json \"$1/r.json\" 2>&1 | head -1",
       kRunner, dir},
      {});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  const std::string text = Slurp(dir + "/r.json");
  ASSERT_FALSE(text.empty()) << "no results file: the runner died with its progress";
  const nlohmann::json j = nlohmann::json::parse(text);
  EXPECT_EQ(j["builds"][0]["runs"].size(), 2u);
}

}  // namespace
