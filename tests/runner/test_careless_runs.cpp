// The runner as a careless or hostile user meets it: the terminal closed
// under it, a second Ctrl-C, a results file named as another output, an
// append-only folder, a build that leaves a process in a session of its
// own, an SDL 1.2 loaded from a folder with control bytes in its name, a
// stop before the first run ended, a failed run, a runner killed outright.
// Nothing that finished is lost, nothing is replaced, nothing is left.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "cpu_lock.h"
#include "folder_names.h"
#include "placement.h"
#include "run_process.h"
#include "standin_builds.h"
#include "stop_signals.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

const std::string kCareless = std::string(EMBERLUX_BIN_DIR) + "/emberlux-compare";
const std::string kCarelessReport = std::string(EMBERLUX_BIN_DIR) + "/emberlux-report";

// The runners here hold CPU locks of their own (tests run at once).
const bool kCarelessLocks = [] {
  setenv("EMBERLUX_CPU_LOCKS", ("emberlux-careless-" + std::to_string(getpid())).c_str(), 1);
  return true;
}();

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Stand-ins of mmx and sse2, 0.2 s a run; the run numbered as $LOG/hang-at
// says (counting all runs) writes $LOG/hanging and hangs until killed.
void CountedStandIns(const std::string& dir) {
  for (const char* name : {"emberlux-mmx", "emberlux-sse2"})
    StandIn(dir, name,
            "n=$(cat \"$LOG/count\" 2>/dev/null || echo 0); n=$((n + 1));\n"
            "echo $n > \"$LOG/count\"\n"
            "if [ \"$n\" = \"$(cat \"$LOG/hang-at\" 2>/dev/null)\" ]; then\n"
            "  echo $$ > \"$LOG/hanging\"; sleep 60\nfi",
            MadeUpReport(Known(name), 0.2, 0.1, 0.05, 0.0));
}

// The runner started with `args` and $LOG, its outputs into files of `dir`.
pid_t StartRunner(const std::string& dir, const std::vector<std::string>& args,
                  const std::vector<std::string>& environment = {}) {
  const pid_t runner = fork();
  if (runner == 0) {
    setenv("LOG", dir.c_str(), 1);
    for (const std::string& setting : environment) putenv(strdup(setting.c_str()));
    const int out = open((dir + "/out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open((dir + "/err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int none = open("/dev/null", O_RDONLY);
    dup2(none, 0);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv = {const_cast<char*>(kCareless.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(kCareless.c_str(), argv.data());
    _exit(127);
  }
  return runner;
}

// Its exit status (128 + a signal that killed it), waiting up to `seconds`;
// -1 when it was still running then (it is killed).
int EndOf(pid_t runner, double seconds) {
  const auto start = Clock::now();
  int status = 0;
  while (waitpid(runner, &status, WNOHANG) == 0) {
    if (Since(start) > seconds) {
      kill(runner, SIGKILL);
      waitpid(runner, &status, 0);
      return -1;
    }
    Pause(10);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool WaitFor(const std::function<bool()>& done, int ms) {
  for (int waited = 0; waited < ms; waited += 20) {
    if (done()) return true;
    Pause(20);
  }
  return done();
}

// Everything the reader of a FIFO gets until its writer closes it.
std::string Drain(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string text;
  char chunk[4096];
  for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, size_t(n));
  return text;
}

// A hang-up or a Ctrl-C ends the run that is going and has what finished
// written; only a second signal that the user sends once that writing has
// begun stops the runner at once (it removes the folder --save made). A
// hang-up comes twice (from the shell and the kernel) and again while the
// runner writes; two signals within a few milliseconds are one. The JSON
// goes to a FIFO whose reader waits, so that the writing can be caught in
// the middle.
TEST(CarelessRuns, OnlyASecondSignalDuringTheWritingStopsAtOnce) {
  struct Case {
    const char* what;
    int first;
    bool firstWhileWriting;  // else during a run, the second run of all hanging
    int second;
    bool secondWhileWriting;  // else at once after the first
    bool atOnce;
  } cases[] = {
      {"a hang-up: SIGHUP twice at once, during a run", SIGHUP, false, SIGHUP, false, false},
      {"a hang-up, and a hang-up again while writing", SIGHUP, false, SIGHUP, true, false},
      // Two kinds, which the kernel does not merge into one pending signal.
      {"Ctrl-C and SIGTERM within a moment while writing", SIGINT, true, SIGTERM, false, false},
      {"Ctrl-C during a run, then Ctrl-C while writing", SIGINT, false, SIGINT, true, true},
      {"SIGTERM during a run, then Ctrl-C while writing", SIGTERM, false, SIGINT, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bin = UniqueFolder("careless-signal-bin");
    const std::string dir = UniqueFolder("careless-signal");
    CountedStandIns(bin);
    if (!c.firstWhileWriting) std::ofstream(dir + "/hang-at") << "2\n";
    const std::string fifo = dir + "/r.json";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    fcntl(reader, F_SETPIPE_SZ, 4096);  // smaller than the JSON: its writing waits on us
    const pid_t runner =
        StartRunner(dir, {"--dummy", "--runs", "2", "--bin", bin, "--only", "mmx,sse2", "--json",
                          fifo, "--save", dir + "/kept/sets", "--markdown", dir + "/r.md"});
    ASSERT_GT(runner, 0);
    auto writing = [&] {
      int queued = 0;
      return ioctl(reader, FIONREAD, &queued) == 0 && queued > 0;
    };
    if (c.firstWhileWriting) {
      ASSERT_TRUE(WaitFor(writing, 20000)) << "the runner never wrote: " << Slurp(dir + "/err.txt");
    } else {
      ASSERT_TRUE(WaitFor([&] { return Exists(dir + "/hanging"); }, 20000))
          << "the hanging run never started";
    }
    kill(runner, c.first);
    if (c.secondWhileWriting) {
      ASSERT_TRUE(WaitFor(writing, 5000)) << "the writing never began";
      Pause(200);
    }
    kill(runner, c.second);
    const auto second = Clock::now();
    if (c.atOnce) {
      EXPECT_EQ(EndOf(runner, 5), 128 + c.second) << Slurp(dir + "/err.txt");
      EXPECT_LT(Since(second), 2.0);
      // The folders --save made went with it; nothing was written after.
      EXPECT_FALSE(Exists(dir + "/kept")) << Names(dir + "/kept/sets").size();
      EXPECT_FALSE(Exists(dir + "/r.md"));
      close(reader);
    } else {
      // The writing goes on as soon as the JSON is read.
      Pause(200);
      const std::string text = Drain(reader);
      close(reader);
      EXPECT_EQ(EndOf(runner, 10), 128 + c.first) << Slurp(dir + "/err.txt");
      const json file = json::parse(text, nullptr, false);
      ASSERT_FALSE(file.is_discarded()) << "the JSON was cut short (stopped at once): " << text;
      EXPECT_EQ(file["complete"], c.firstWhileWriting);
      EXPECT_EQ(file["builds"][0]["runs"].size() + file["builds"][1]["runs"].size(),
                c.firstWhileWriting ? 4u : 1u);
      EXPECT_EQ(Names(dir + "/kept/sets").size(), 1u);
      EXPECT_TRUE(Exists(dir + "/r.md"));
    }
    // No temporary name left beside the outputs.
    for (const std::string& folder : {dir, dir + "/kept/sets"})
      for (const std::string& name : Names(folder)) EXPECT_NE(name[0], '.') << name;
  }
}

// A second signal kills an Xvfb that ignores SIGTERM at once rather than
// waiting out its grace, and nothing of the runner's is left.
TEST(CarelessRuns, AStopAtOnceDoesNotWaitForTheServer) {
  if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "needs Xvfb";
  const std::string bin = UniqueFolder("careless-server-bin");
  const std::string dir = UniqueFolder("careless-server");
  const std::string path = UniqueFolder("careless-server-path");
  // The server the runner starts: a real Xvfb (loopback only, as the
  // runner starts it) under a shell that ignores SIGTERM.
  std::ofstream(path + "/Xvfb") << "#!/bin/sh\ntrap '' TERM\n/usr/bin/Xvfb \"$@\" &\n"
                                   "echo $! > \"$LOG/real.pid\"\nwhile :; do wait; done\n";
  chmod((path + "/Xvfb").c_str(), 0755);
  CountedStandIns(bin);
  std::ofstream(dir + "/hang-at") << "2\n";
  const pid_t runner = StartRunner(
      dir, {"--runs", "2", "--bin", bin, "--only", "mmx,sse2", "--save", dir + "/kept"},
      {"PATH=" + path + ":" + getenv("PATH"), "DISPLAY=", "SDL_VIDEODRIVER="});
  ASSERT_GT(runner, 0);
  ASSERT_TRUE(WaitFor([&] { return Exists(dir + "/hanging"); }, 20000))
      << Slurp(dir + "/err.txt");
  kill(runner, SIGINT);
  Pause(400);  // the runs are over: the runner waits for its server to end
  kill(runner, SIGINT);
  const auto second = Clock::now();
  EXPECT_EQ(EndOf(runner, 10), 130) << Slurp(dir + "/err.txt");
  EXPECT_LT(Since(second), 1.5) << "waited for the server's grace";
  EXPECT_FALSE(Exists(dir + "/kept"));
  const std::string real = Slurp(dir + "/real.pid");
  ASSERT_FALSE(real.empty());
  EXPECT_TRUE(WaitFor([&] { return kill(std::stoi(real), 0) != 0; }, 1000))
      << "the server is left";
}

// Neither the baseline nor any results file is the target of another
// output; --json may replace an earlier results file, and a CSV a CSV.
// Refused before the first run, with every file as it was.
TEST(CarelessRuns, AnOutputNeverReplacesWhatIsReadOrAResultsFile) {
  const std::string bin = UniqueFolder("careless-targets-bin");
  const std::string dir = UniqueFolder("careless-targets");
  GoodStandIn(bin, "emberlux-mmx", "echo ran >> \"$LOG/ran\"");
  const ProcessResult made = RunProcess(
      kCareless,
      {"--dummy", "--runs", "1", "--bin", bin, "--only", "mmx", "--json", dir + "/base.json"},
      {"LOG=" + dir});
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  std::filesystem::copy_file(dir + "/base.json", dir + "/old.json");
  std::ofstream(dir + "/old.csv") << "label,machine\n";
  const std::string results = Slurp(dir + "/base.json");
  struct Case {
    std::vector<std::string> args;
    std::string says;  // "" when it may go on
  } cases[] = {
      {{"--baseline", dir + "/base.json", "--csv", dir + "/base.json"},
       "--csv " + dir + "/base.json is also read as results"},
      {{"--baseline", dir + "/base.json", "--json", dir + "/base.json"},
       "--json " + dir + "/base.json is also read as results"},
      {{"--baseline", dir + "/base.json", "--markdown", dir + "/./base.json"},
       "is also read as results"},
      {{"--markdown", dir + "/old.json"}, "--markdown " + dir + "/old.json is a results file"},
      {{"--svg", dir + "/old.json"}, "--svg " + dir + "/old.json is a results file"},
      {{"--csv", dir + "/old.json"}, "--csv " + dir + "/old.json is a results file"},
      {{"--csv", dir + "/old.csv"}, ""},
      {{"--json", dir + "/old.json"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + (c.args.size() > 2 ? c.args[2] : ""));
    unlink((dir + "/ran").c_str());
    std::vector<std::string> args = {"--dummy", "--runs", "1", "--bin", bin, "--only", "mmx"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProcessResult run = RunProcess(kCareless, args, {"LOG=" + dir, "COLUMNS=1000"});
    if (c.says.empty()) {
      EXPECT_EQ(run.exitStatus, 0) << run.err;
      continue;
    }
    EXPECT_EQ(run.exitStatus, 2) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_FALSE(Exists(dir + "/ran")) << "a build ran";
    EXPECT_EQ(Slurp(dir + "/base.json"), results);
    if (c.args[1] == dir + "/old.json") {
      EXPECT_EQ(Slurp(dir + "/old.json"), results);
    }
  }
}

// A folder that takes new files but no rename (chattr +a) is refused before
// the first run for an output renamed over its old file, by either tool;
// --save, which only links a new name, writes there. No temporary name is
// left in it, which such a folder would never let go.
TEST(CarelessRuns, AnAppendOnlyFolderIsTriedBeforeTheRuns) {
  const std::string bin = UniqueFolder("careless-append-bin");
  const std::string dir = UniqueFolder("careless-append");
  const std::string folder = dir + "/kept";
  mkdir(folder.c_str(), 0755);
  if (RunProcess("/usr/bin/chattr", {"+a", folder}, {}).exitStatus != 0)
    GTEST_SKIP() << "cannot mark a folder append-only here (chattr +a needs CAP_LINUX_IMMUTABLE "
                    "and a file system that has the attribute)";
  struct Unmark {
    std::string folder;
    ~Unmark() { RunProcess("/usr/bin/chattr", {"-a", folder}, {}); }
  } unmark{folder};
  GoodStandIn(bin, "emberlux-mmx", "echo ran >> \"$LOG/ran\"");
  const std::vector<std::string> runs = {"--dummy", "--runs", "1", "--bin", bin, "--only", "mmx"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = runs;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  const ProcessResult refused = RunProcess(
      kCareless, with({"--markdown", folder + "/r.md", "--json", folder + "/new.json"}),
      {"LOG=" + dir, "COLUMNS=1000"});
  EXPECT_EQ(refused.exitStatus, 2) << refused.err;
  EXPECT_NE(refused.err.find("append-only"), std::string::npos) << refused.err;
  EXPECT_FALSE(Exists(dir + "/ran")) << "refused only after the runs";
  EXPECT_EQ(Names(folder), std::vector<std::string>{});
  const ProcessResult saved =
      RunProcess(kCareless, with({"--save", folder}), {"LOG=" + dir});
  EXPECT_EQ(saved.exitStatus, 0) << saved.err;
  const std::vector<std::string> kept = Names(folder);
  ASSERT_EQ(kept.size(), 1u) << "a second name of the file is left";
  EXPECT_NE(kept[0][0], '.') << kept[0];
  const ProcessResult report = RunProcess(
      kCarelessReport, {folder, "--csv", folder + "/r.csv"}, {"COLUMNS=1000"});
  EXPECT_EQ(report.exitStatus, 2) << report.err;
  EXPECT_NE(report.err.find("append-only"), std::string::npos) << report.err;
  EXPECT_EQ(Names(folder), kept);
}

// A process a build starts in a session of its own is out of reach of the
// kill of the build's group: the runner, its subreaper, stops it once the
// build has ended, and names it.
TEST(CarelessRuns, WhatABuildLeavesInASessionOfItsOwnIsStopped) {
  const std::string bin = UniqueFolder("careless-setsid-bin");
  const std::string dir = UniqueFolder("careless-setsid");
  GoodStandIn(bin, "emberlux-mmx",
              "setsid sh -c 'echo $$ > \"$LOG/left.pid\"; exec sleep 30' < /dev/null "
              "> /dev/null 2>&1 &\nsleep 0.2");
  const ProcessResult run = RunProcess(
      kCareless, {"--dummy", "--runs", "1", "--bin", bin, "--only", "mmx"}, {"LOG=" + dir,
                                                                           "COLUMNS=1000"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  const std::string left = Slurp(dir + "/left.pid");
  ASSERT_FALSE(left.empty()) << "the stand-in started nothing";
  const pid_t pid = std::stoi(left);
  EXPECT_NE(kill(pid, 0), 0) << "the process the build left is still running";
  if (kill(pid, 0) == 0) kill(pid, SIGKILL);
  EXPECT_NE(run.err.find("left pid " + std::to_string(pid) + " (sleep) running in a session or "
                         "group of its own: stopped"),
            std::string::npos)
      << run.err;
}

// The library a build loaded, from a folder whose name holds control bytes
// or bytes that are not UTF-8, and under a name without its version: named
// in the header and the Markdown as the report names it, escaped, never raw.
// (Preloaded into the runner, the stand-in shell maps it as a build would.)
TEST(CarelessRuns, TheSdlLoadedIsNamedEscapedFromAnyFolder) {
  const std::string library = std::string(EMBERLUX_LIBDIR) + "/libSDL-1.2.so.0";
  if (!Exists(library)) GTEST_SKIP() << "needs the classic SDL 1.2 at " << library;
  const std::string bin = UniqueFolder("careless-sdl-bin");
  StandIn(bin, "emberlux-mmx", "", MadeUpReport(Known("emberlux-mmx"), 0.3, 0.2, 0.05, 0.0));
  struct Case {
    std::string folder, file, shown;
  } cases[] = {
      {"sdl\x1b[31mRED\x07" "dir\r", "libSDL-1.2.so.0.11.4", "sdl\\x1b[31mRED\\x07dir\\r"},
      {"sdl\x1b[31mRED\x07" "dir", "libSDL-1.2.so.0", "sdl\\x1b[31mRED\\x07dir"},
      {"odd\xff" "dir", "libSDL-1.2.so.0", "odd\xEF\xBF\xBD" "dir"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // As the kernel names the file: the folder's path without "//".
    const std::string dir = std::filesystem::canonical(UniqueFolder("careless-sdl")).string();
    const std::string folder = dir + "/" + c.folder;
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    std::filesystem::copy_file(library, folder + "/" + c.file);
    for (const bool wide : {false, true}) {
      std::vector<std::string> args = {"--dummy", "--runs", "1", "--bin", bin, "--only", "mmx",
                                       "--markdown", dir + "/r.md"};
      if (wide) args.push_back("--wide");
      // Under AddressSanitizer a library preloaded ahead of its runtime is
      // refused unless its link-order check is off (no effect elsewhere).
      const ProcessResult run = RunProcess(
          kCareless, args,
          {"LD_PRELOAD=" + folder + "/" + c.file, "COLUMNS=1000",
           "ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0"});
      EXPECT_EQ(run.exitStatus, 0) << run.err;
      const std::string markdown = Slurp(dir + "/r.md");
      EXPECT_NE(run.out.find("SDL 1.2: the classic library (" + dir + "/" + c.shown + "/" +
                             c.file + ")"),
                std::string::npos)
          << run.out;
      for (const std::string& text : {run.out, run.err, markdown})
        for (char raw : {'\x1b', '\x07', '\r', '\xff'})
          EXPECT_EQ(text.find(raw), std::string::npos) << int(raw) << " in " << text;
      EXPECT_NE(markdown.find("SDL 1.2: the classic library ("), std::string::npos) << markdown;
    }
  }
}

// Stopped before a build had a run, the table says it was not run (not
// that it failed, with reasons nowhere); a stopped fixed count says how many
// runs each build kept, not how many were planned.
TEST(CarelessRuns, WordsAfterAStopCountWhatRan) {
  struct Case {
    int hangAt;  // the run of all that is going when Ctrl-C comes
    std::string runs;
    std::vector<std::string> words, never;
  } cases[] = {
      {1, "0 runs of each build when stopped, of 5 planned", {"not run: the runner was stopped"},
       {"failed", "reasons are said on standard error", "5 runs of each build"}},
      {4, "1 to 2 runs of each build when stopped, of 5 planned", {},
       {"not run:", "failed", "5 runs of each build"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.runs);
    for (const bool wide : {false, true}) {
      const std::string bin = UniqueFolder("careless-words-bin");
      const std::string dir = UniqueFolder("careless-words");
      CountedStandIns(bin);
      std::ofstream(dir + "/hang-at") << c.hangAt << "\n";
      std::vector<std::string> args = {"--dummy", "--runs", "5", "--bin", bin, "--only",
                                       "mmx,sse2", "--seed", "1"};
      if (wide) args.push_back("--wide");
      const pid_t runner = StartRunner(dir, args, {"COLUMNS=1000"});
      ASSERT_TRUE(WaitFor([&] { return Exists(dir + "/hanging"); }, 20000));
      kill(runner, SIGINT);
      EXPECT_EQ(EndOf(runner, 10), 130);
      const std::string out = Slurp(dir + "/out.txt");
      EXPECT_NE(out.find(c.runs), std::string::npos) << out;
      for (const std::string& w : c.words) EXPECT_NE(out.find(w), std::string::npos) << w << out;
      for (const std::string& w : c.never) EXPECT_EQ(out.find(w), std::string::npos) << w << out;
    }
  }
}

// A build's failed run is said in the table, at a glance and in full, with
// the runs it keeps beside the others'.
TEST(CarelessRuns, AFailedRunIsSaidInTheTable) {
  const std::string bin = UniqueFolder("careless-failed-bin");
  const std::string dir = UniqueFolder("careless-failed");
  StandIn(bin, "emberlux-mmx",
          "n=$(cat \"$LOG/count\" 2>/dev/null || echo 0); n=$((n + 1)); echo $n > \"$LOG/count\"\n"
          "if [ $n = 2 ]; then echo broken >&2; exit 1; fi",
          MadeUpReport(Known("emberlux-mmx"), 0.2, 0.1, 0.05, 0.0));
  StandIn(bin, "emberlux-sse2", "", MadeUpReport(Known("emberlux-sse2"), 0.2, 0.1, 0.05, 0.0));
  for (const bool wide : {false, true}) {
    unlink((dir + "/count").c_str());
    std::vector<std::string> args = {"--dummy", "--runs", "3", "--bin", bin, "--only", "mmx,sse2"};
    if (wide) args.push_back("--wide");
    const ProcessResult run = RunProcess(kCareless, args, {"LOG=" + dir, "COLUMNS=1000"});
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_NE(run.out.find("Failed: 1 run of emberlux-mmx, which keeps 2 runs where others have "
                           "3; the failed runs have no figures"),
              std::string::npos)
        << run.out;
  }
}

// A runner killed outright (SIGKILL) frees its CPU's lock at once; while its
// keeper still stops its server, another runner that finds the CPU free waits
// for the keeper instead of calling the CPU held by another runner.
TEST(CarelessRuns, AKilledRunnersCpuIsWaitedForNotCalledTaken) {
  const cpu_set_t allowed = AllowedCpuSet();
  if (CPU_COUNT(&allowed) < 2) GTEST_SKIP() << "needs two CPUs this process may use";
  std::string error;
  const int cpu = ChooseCpu(allowed, -1, error);
  ASSERT_GE(cpu, 0) << error;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t killed = fork();
  if (killed == 0) {
    // A runner's part: a server that ignores SIGTERM in a group of its own,
    // the lock, and the keeper told of the server. The server is started
    // first, so that it never holds the lock between its fork and its exec.
    const pid_t server = fork();
    if (server == 0) {
      setpgid(0, 0);
      signal(SIGTERM, SIG_IGN);
      execl("/bin/sleep", "sleep", "3", nullptr);
      _exit(127);
    }
    setpgid(server, server);
    std::string notice;
    if (TakeCpu(allowed, cpu, true, notice) != cpu || !notice.empty()) _exit(1);
    StartKeeper();
    WatchServer(server);
    if (write(ready[1], &server, sizeof server) != ssize_t(sizeof server)) _exit(1);
    pause();
    _exit(0);
  }
  close(ready[1]);
  pid_t server = 0;
  ASSERT_EQ(read(ready[0], &server, sizeof server), ssize_t(sizeof server));
  close(ready[0]);
  kill(killed, SIGKILL);
  waitpid(killed, nullptr, 0);
  std::string notice;
  const auto start = Clock::now();
  EXPECT_EQ(TakeCpu(allowed, cpu, false, notice), cpu) << notice;
  EXPECT_NE(notice.find("while a runner that had ended stopped its server there"),
            std::string::npos)
      << notice;
  EXPECT_EQ(notice.find("held by another"), std::string::npos) << notice;
  EXPECT_GT(Since(start), 0.5) << "did not wait for the keeper";
  kill(-server, SIGKILL);
}

}  // namespace
