// Stopped in the middle (Ctrl-C, `kill`, a hang-up), the runner keeps what
// finished: the table of the finished runs, every file asked for, marked
// incomplete, and the status 128 + the signal. The report reads such a set
// and says so. (A second signal, which stops it at once, is tested where it
// can be timed: while a file is written, test_output_files.cpp.)
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "run_process.h"
#include "standin_builds.h"

namespace {

using nlohmann::json;

const std::string kStoppedRunner = std::string(EMBERLUX_BIN_DIR) + "/emberlux-compare";
const std::string kReport = std::string(EMBERLUX_BIN_DIR) + "/emberlux-report";

// Two stand-ins of 0.2 s; the third run of all (the first of round two)
// says so in $LOG/hanging and hangs until it is killed.
void HangingStandIns(const std::string& dir) {
  for (const char* name : {"emberlux-mmx", "emberlux-sse2"})
    StandIn(dir, name,
            "n=$(cat \"$LOG/count\" 2>/dev/null || echo 0); n=$((n + 1)); echo $n > \"$LOG/count\"\n"
            "if [ $n = 3 ]; then echo $$ > \"$LOG/hanging\"; sleep 60; fi",
            MadeUpReport(Known(name), 0.2, 0.1, 0.05, 0.0));
}

struct Stopped {
  int status = -1;
  std::string out, err;
};

// The runner with `args`, sent `signal` once the hanging run has started.
Stopped RunAndStop(const std::string& dir, const std::vector<std::string>& args, int signal) {
  Stopped s;
  const pid_t runner = fork();
  if (runner == 0) {
    setenv("LOG", dir.c_str(), 1);
    const int out = open((dir + "/out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open((dir + "/err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv = {const_cast<char*>(kStoppedRunner.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(kStoppedRunner.c_str(), argv.data());
    _exit(127);
  }
  if (runner < 0) return s;
  for (int i = 0; i < 400 && Slurp(dir + "/hanging").empty(); ++i)  // up to 20 s
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(Slurp(dir + "/hanging").empty()) << "the hanging run never started";
  kill(runner, signal);
  int status = 0;
  waitpid(runner, &status, 0);
  s.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  s.out = Slurp(dir + "/out.txt");
  s.err = Slurp(dir + "/err.txt");
  return s;
}

TEST(StoppedRuns, WhatFinishedIsShownAndWrittenMarkedIncomplete) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const std::string dir = UniqueFolder("stopped-runs");
    HangingStandIns(dir);
    const Stopped s = RunAndStop(dir,
                                 {"--dummy", "--bin", dir, "--only", "mmx,sse2", "--runs", "5",
                                  "--json", dir + "/r.json", "--csv", dir + "/r.csv",
                                  "--markdown", dir + "/r.md", "--svg", dir + "/r.svg"},
                                 signal);
    EXPECT_EQ(s.status, 128 + signal) << s.err;
    // The table of round one, said to be what finished.
    EXPECT_NE(s.out.find("Stopped: 1 of 5 rounds finished"), std::string::npos) << s.out;
    EXPECT_NE(s.out.find("\nmmx "), std::string::npos) << s.out;
    EXPECT_NE(s.out.find("\nsse2 "), std::string::npos) << s.out;
    EXPECT_EQ(s.out.find("failed"), std::string::npos) << "the run it ended is no failure\n"
                                                        << s.out;
    const json j = json::parse(Slurp(dir + "/r.json"));
    EXPECT_EQ(j["complete"], false);
    EXPECT_EQ(j["roundsDone"], 1);
    EXPECT_EQ(j["roundsPlanned"], 5);
    size_t runs = 0;
    for (const json& b : j["builds"]) {
      runs += b["runs"].size();
      EXPECT_TRUE(b["failures"].empty()) << b;
    }
    EXPECT_EQ(runs, 2u);  // round one; the run that hung was ended, not kept
    EXPECT_NE(Slurp(dir + "/r.md").find("Stopped: 1 of 5 rounds finished"), std::string::npos);
    EXPECT_EQ(Lines(Slurp(dir + "/r.csv")).size(), 3u);  // the head and two runs
    EXPECT_NE(Slurp(dir + "/r.svg").find("</svg>"), std::string::npos);
    EXPECT_TRUE(Slurp(dir + "/hanging").empty() ||
                kill(std::stoi(Slurp(dir + "/hanging")), 0) != 0)
        << "the hanging build is still there";

    // The report reads it, and says it is incomplete.
    const ProcessResult report = RunProcess(kReport, {dir + "/r.json"}, {});
    EXPECT_EQ(report.exitStatus, 0) << report.err;
    EXPECT_NE(report.out.find("Incomplete: stopped after 1 of 5 rounds"), std::string::npos)
        << report.out;
  }
}

}  // namespace
