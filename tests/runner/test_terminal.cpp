// The runner in a terminal, as a user runs it (in tmux, started and ended
// by the test): the progress is one line rewritten in place, and Ctrl-Z then
// fg stops and continues the build and its Xvfb together with the runner,
// and the run that was stopped is run again rather than reported as slow.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "precision_plan.h"
#include "progress.h"
#include "run_process.h"
#include "standin_builds.h"

namespace {

const std::string kRunner = std::string(EMBERLUX_BIN_DIR) + "/emberlux-compare";

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// A tmux server of the test's own (its own socket), with one shell.
struct Terminal {
  std::string socket = "emberlux-test-" + std::to_string(getpid());
  bool started = false;
  ProcessResult Tmux(std::vector<std::string> args) const {
    args.insert(args.begin(), {"-L", socket, "-f", "/dev/null"});
    return RunProcess("/usr/bin/tmux", args, {});
  }
  explicit Terminal(const std::vector<std::string>& env, int columns = 200) {
    std::vector<std::string> args = {"new-session", "-d", "-x", std::to_string(columns), "-y", "50"};
    for (const std::string& e : env) args.insert(args.end(), {"-e", e});
    args.insert(args.end(), {"bash --norc --noprofile -i"});
    started = Tmux(args).exitStatus == 0;
  }
  ~Terminal() { Tmux({"kill-server"}); }
  void Keys(const std::vector<std::string>& keys) const {
    std::vector<std::string> args = {"send-keys", "-t", "0"};
    args.insert(args.end(), keys.begin(), keys.end());
    Tmux(args);
  }
  std::string Screen() const { return Tmux({"capture-pane", "-p", "-t", "0"}).out; }
  // Every line since the start, those the terminal wrapped joined again.
  std::string History() const {
    return Tmux({"capture-pane", "-p", "-J", "-S", "-500", "-t", "0"}).out;
  }
};

// The state letter of a process (R, S, T ...) from /proc, or "" when gone.
std::string State(const std::string& pid) {
  const std::string stat = Slurp("/proc/" + pid + "/stat");
  const size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? "" : stat.substr(close + 2, 1);
}

// Waits up to `ms` for `done` to hold.
template <typename F>
bool Within(int ms, F done) {
  for (int waited = 0; waited < ms; waited += 50) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

TEST(Terminal, CtrlZStopsTheBuildAndItsXvfbTogether) {
  if (access("/usr/bin/tmux", X_OK) != 0) {
    if (getenv("CI")) FAIL() << "tmux is missing (scripts/install-deps test installs it)";
    GTEST_SKIP() << "needs tmux (scripts/install-deps test)";
  }
  const std::string dir = UniqueFolder("terminal");
  // The build: the first of its runs waits to be stopped, recording its
  // process, a process of its own and the runner's Xvfb.
  GoodStandIn(dir, "emberlux-mmx",
              "n=$(cat \"$LOG/count\" 2>/dev/null || echo 0); echo $((n + 1)) > \"$LOG/count\"\n"
              "if [ $n = 0 ]; then\n"
              "  for p in /proc/[0-9]*; do\n"
              "    [ \"$(awk '/^PPid:/ {print $2}' $p/status 2>/dev/null)\" = \"$PPID\" ] || continue\n"
              "    [ \"$(cat $p/comm 2>/dev/null)\" = Xvfb ] && echo ${p#/proc/} > \"$LOG/xvfb.pid\"\n"
              "  done\n"
              "  sleep 4 & echo $! > \"$LOG/own.pid\"; echo $$ > \"$LOG/build.pid\"; wait\n"
              "fi");
  Terminal terminal({"LOG=" + dir});
  ASSERT_TRUE(terminal.started) << "tmux did not start";
  // One job for the shell: the runner, then its status into a file.
  std::ofstream(dir + "/go") << "unset DISPLAY SDL_VIDEODRIVER\n'" << kRunner << "' --bin '" << dir
                             << "' --only mmx --runs 2 --json '" << dir << "/r.json'\n"
                             << "echo \"ended $?\" > '" << dir << "/status'\n";
  terminal.Keys({"bash '" + dir + "/go'", "Enter"});
  std::string build, own, xvfb;
  ASSERT_TRUE(Within(20000, [&] {
    build = Trimmed(Slurp(dir + "/build.pid"));
    own = Trimmed(Slurp(dir + "/own.pid"));
    xvfb = Trimmed(Slurp(dir + "/xvfb.pid"));
    return !build.empty() && !own.empty() && !xvfb.empty();
  })) << terminal.Screen();

  // On a terminal the progress is one line, rewritten in place.
  EXPECT_TRUE(Within(2000, [&] {
    return terminal.Screen().find("[1/2] emberlux-mmx, run 1 of 2; 0:0") != std::string::npos;
  })) << terminal.Screen();

  terminal.Keys({"C-z"});
  auto all = [&](const std::string& state) {
    return State(build) == state && State(own) == state && State(xvfb) == state;
  };
  EXPECT_TRUE(Within(3000, [&] { return all("T"); }))
      << "after Ctrl-Z: build " << State(build) << ", its own process " << State(own)
      << ", Xvfb " << State(xvfb);
  // Stopped for longer than the build's own wait would have lasted.
  std::this_thread::sleep_for(std::chrono::milliseconds(5000));
  EXPECT_TRUE(all("T")) << "build " << State(build) << ", Xvfb " << State(xvfb);
  terminal.Keys({"fg", "Enter"});
  EXPECT_TRUE(Within(3000, [&] { return State(xvfb) != "T" && State(build) != "T"; }))
      << "after fg: build " << State(build) << ", Xvfb " << State(xvfb);

  ASSERT_TRUE(Within(30000, [&] { return !Slurp(dir + "/status").empty(); }))
      << terminal.Screen();
  EXPECT_EQ(Trimmed(Slurp(dir + "/status")), "ended 0") << terminal.Screen();
  // The stopped run was run again: three runs for two measured.
  EXPECT_EQ(Trimmed(Slurp(dir + "/count")), "3");
  const nlohmann::json j = nlohmann::json::parse(Slurp(dir + "/r.json"));
  ASSERT_EQ(j["builds"][0]["runs"].size(), 2u);
  EXPECT_EQ(j["builds"][0]["runs"][0]["interruptions"], 1);
  EXPECT_LT(j["builds"][0]["runs"][0]["wallSeconds"].get<double>(), 3.0);
  const std::string screen = terminal.Screen();
  EXPECT_NE(screen.find("interrupted: stopped for "), std::string::npos) << screen;
  // No plain progress lines: those are for a pipe or a file.
  EXPECT_EQ(screen.find("run 1 of 2 ... "), std::string::npos) << screen;
}

// Elsewhere than on a terminal, a plain line per run; with --quiet, none.
// The progress line on a terminal (a pseudo-terminal of the test's own as
// standard error): its time left goes at each build's own pace, from that
// build's finished runs, and a run to be run again does not count.
TEST(Terminal, TimeLeftGoesAtEachBuildsOwnPace) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0) << strerror(errno);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0) << strerror(errno);
  fflush(stderr);
  const int savedError = dup(2);
  dup2(slave, 2);
  // Two builds of three runs: a's take 1 s, b's 10 s.
  Progress p;
  p.Begin(false, 2, 3);
  p.Starts(0, "a", 1, 3);  // nothing finished
  p.Ends(0, 1.0, "1.00 s");
  p.Starts(1, "b", 1, 3);  // a: 2 x 1 s; b, none yet: 3 at the pace of all, 1 s
  p.Ends(1, 10.0, "10.00 s");
  p.Starts(0, "a", 2, 3);  // a: 2 x 1 s, b: 2 x 10 s
  p.Ends(0, 1.0, "1.00 s");
  p.Starts(1, "b", 2, 3);  // 1 x 1 s + 2 x 10 s
  p.Ends(1, 10.0, "10.00 s");
  p.Starts(0, "a", 3, 3);  // 1 x 1 s + 1 x 10 s
  p.Ends(0, 1.0, "1.00 s");
  p.Starts(1, "b", 3, 3);  // 1 x 10 s
  p.Ends(1, 50.0, "disturbed: run again", false);
  p.Starts(1, "b", 3, 3);  // still 1 x 10 s
  p.Finish();
  fflush(stderr);
  dup2(savedError, 2);
  close(savedError);
  close(slave);
  fcntl(master, F_SETFL, O_NONBLOCK);
  std::string shown;
  char buffer[4096];
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, size_t(n));
  close(master);
  std::vector<std::string> lines;  // each rewriting of the progress line
  const std::string clear = "\r\033[K";
  for (size_t at = 0; (at = shown.find(clear, at)) != std::string::npos;) {
    at += clear.size();
    const size_t end = shown.find_first_of("\r\n", at);
    const std::string line = shown.substr(at, end == std::string::npos ? end : end - at);
    if (line.rfind("[", 0) == 0) lines.push_back(line);  // not a line said above it
  }
  const char* const left[] = {"time left not known yet", "about 0:05 left", "about 0:22 left",
                              "about 0:21 left", "about 0:11 left", "about 0:10 left",
                              "about 0:10 left"};
  ASSERT_EQ(lines.size(), std::size(left)) << shown;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    EXPECT_EQ(line.substr(line.size() - std::min(line.size(), strlen(left[i]))), left[i]) << line;
  }
  EXPECT_EQ(lines[6].rfind("[6/6] b, run 3 of 3; ", 0), 0u) << lines[6];
  EXPECT_NE(shown.find("disturbed: run again"), std::string::npos) << shown;
}

// In a terminal of 80 columns, with no COLUMNS to say so, the answer first
// fits it: no line the terminal had to wrap, the speed-ups before the table.
TEST(Terminal, TheAnswerFitsAnEightyColumnTerminal) {
  if (access("/usr/bin/tmux", X_OK) != 0) {
    if (getenv("CI")) FAIL() << "tmux is missing (scripts/install-deps test installs it)";
    GTEST_SKIP() << "needs tmux (scripts/install-deps test)";
  }
  const std::string dir = UniqueFolder("terminal-80");
  for (const char* b : {"emberlux-scalar", "emberlux-sse2", "emberlux-scalar-flip",
                        "emberlux-sse2-flip"})
    GoodStandIn(dir, b);
  Terminal terminal({}, 80);
  ASSERT_TRUE(terminal.started) << "tmux did not start";
  std::ofstream(dir + "/go") << "unset COLUMNS; '" << kRunner << "' --dummy --quiet --bin '" << dir
                             << "' --only scalar,sse2,scalar-flip,sse2-flip --runs 1\n"
                             << "echo \"ended $?\" > '" << dir << "/status'\n";
  terminal.Keys({"clear; bash '" + dir + "/go'", "Enter"});
  ASSERT_TRUE(Within(30000, [&] { return !Slurp(dir + "/status").empty(); }))
      << terminal.Screen();
  EXPECT_EQ(Trimmed(Slurp(dir + "/status")), "ended 0");
  const std::string history = terminal.History();
  const size_t headline = history.find("What each form buys over scalar");
  const size_t table = history.find("\nbuild ");
  EXPECT_NE(headline, std::string::npos) << history;
  EXPECT_LT(headline, table) << history;
  for (const std::string& line : Lines(history))
    EXPECT_LE(line.size(), 80u) << line;
}

// The progress line in the terminal's width: it leaves out what matters
// least first and keeps what the plan is waiting for whole; a line is never
// cut inside a word, and the figure waited for is never cut.
TEST(Terminal, TheProgressLineKeepsWhatItWaitsForInItsWidth) {
  ProgressLine line;
  line.count = "[53]";
  line.build = "emberlux-auto-sse2-flip";
  line.run = "round 4";
  line.elapsed = "1:02";
  line.left = "at most 0:58 left";
  line.waiting =
      "waiting for emberlux-auto-sse2 zoom speed-up (interval +-75%, wanted +-1%) and 18 more";
  struct Case {
    size_t width;
    const char* expected;
  };
  const Case cases[] = {
      {200, "[53] emberlux-auto-sse2-flip, round 4; 1:02 so far, at most 0:58 left; waiting for "
            "emberlux-auto-sse2 zoom speed-up (interval +-75%, wanted +-1%) and 18 more"},
      {150, "[53] emberlux-auto-sse2-flip, round 4; at most 0:58 left; waiting for "
            "emberlux-auto-sse2 zoom speed-up (interval +-75%, wanted +-1%) and 18 more"},
      {130, "[53] auto-sse2-flip, round 4; at most 0:58 left; waiting for auto-sse2 zoom "
            "speed-up (interval +-75%, wanted +-1%) and 18 more"},
      {110, "[53] auto-sse2-flip, round 4; waiting for auto-sse2 zoom speed-up (interval +-75%, "
            "wanted +-1%) and 18 more"},
      {91, "[53] round 4; waiting for auto-sse2 zoom speed-up (interval +-75%, wanted +-1%) and "
           "18 more"},
      {80, "[53] round 4; waiting for auto-sse2 zoom speed-up (interval +-75%, wanted +-1%)"},
      {75, "[53] waiting for auto-sse2 zoom speed-up (interval +-75%, wanted +-1%)"},
      {66, "waiting for auto-sse2 zoom speed-up (interval +-75%, wanted +-1%)"},
      {50, "waiting for auto-sse2 zoom speed-up"},
      {30, "waiting for auto-sse2 zoom..."},
  };
  for (const Case& c : cases) {
    const std::string fitted = FitProgressLine(line, c.width);
    EXPECT_EQ(fitted, c.expected) << "in " << c.width << " columns";
    EXPECT_LE(fitted.size(), c.width) << fitted;
  }
  // An SDL's name in parentheses is the figure's, not its interval's.
  ProgressLine compat = line;
  compat.waiting = "waiting for emberlux-sse2 (compat) fire speed-up (no interval yet, wanted "
                   "+-1%)";
  EXPECT_EQ(FitProgressLine(compat, 40), "waiting for sse2 (compat) fire speed-up");
  // Nothing waited for (a fixed count): the time left is kept before the name.
  ProgressLine fixed = line;
  fixed.count = "[3/20]";
  fixed.run = "run 1 of 2";
  fixed.left = "about 1:10 left";
  fixed.waiting = "";
  EXPECT_EQ(FitProgressLine(fixed, 79),
            "[3/20] emberlux-auto-sse2-flip, run 1 of 2; 1:02 so far, about 1:10 left");
  EXPECT_EQ(FitProgressLine(fixed, 50), "[3/20] auto-sse2-flip, run 1 of 2; about 1:10 left");
  EXPECT_EQ(FitProgressLine(fixed, 30), "[3/20] run 1 of 2");
}

// What the progress line says it waits for: the widest interval not yet
// within its precision, the interval and the precision wanted said as
// shares of the figure in few characters, and how many more are short.
TEST(Terminal, WaitingForNamesTheWidestIntervalAndWhatIsWanted) {
  const double none = INFINITY;
  struct Case {
    std::vector<ShortFigure> short_;
    const char* expected;
  };
  const Case cases[] = {
      {{{"emberlux-sse2 fire speed-up", 3.088, 900, false, 0.01}},
       "waiting for emberlux-sse2 fire speed-up (interval +-309%, wanted +-1%)"},
      {{{"emberlux-mmx zoom speed-up", 0.072, 40, false, 0.01},
        {"emberlux-sse2-flip what presenting costs", 0.0999, 30, false, 0.02},
        {"emberlux-avx2 fire speed-up", 0.05, 20, false, 0.01}},
       "waiting for emberlux-sse2-flip what presenting costs (interval +-10%, wanted +-2%) and 2 "
       "more"},
      {{{"emberlux-mmx fire against the baseline", 0.072, 40, false, 0.005}},
       "waiting for emberlux-mmx fire against the baseline (interval +-7.2%, wanted +-0.5%)"},
      {{{"emberlux-mmx fire speed-up", none, 3, false, 0.01}},
       "waiting for emberlux-mmx fire speed-up (no interval yet, wanted +-1%)"},
      // A slow build's figures are not waited for.
      {{{"emberlux-sse2-flip what presenting costs", 0.5, 30, true, 0.02},
        {"emberlux-mmx fire speed-up", 0.05, 9, false, 0.01}},
       "waiting for emberlux-mmx fire speed-up (interval +-5%, wanted +-1%)"},
      {{{"emberlux-sse2-flip what presenting costs", 0.5, 30, true, 0.02}},
       "every figure within the precision"},
      {{{"emberlux-mmx fire speed-up", 0.008, 7, false, 0.01}},
       "every figure within the precision; a plan stops from round 7 on"},
  };
  for (const Case& c : cases) EXPECT_EQ(WaitingFor(c.short_), c.expected);
}

// What the runner writes on standard error in an 80-column terminal, a long
// --save folder's name included, fits it, and --save names the file it wrote.
TEST(Terminal, StandardErrorFitsEightyColumnsAndSaveNamesItsFile) {
  if (access("/usr/bin/tmux", X_OK) != 0) {
    if (getenv("CI")) FAIL() << "tmux is missing (scripts/install-deps test installs it)";
    GTEST_SKIP() << "needs tmux (scripts/install-deps test)";
  }
  const std::string dir = UniqueFolder("terminal-stderr-80");
  for (const char* b : {"emberlux-scalar", "emberlux-sse2"}) GoodStandIn(dir, b);
  Terminal terminal({}, 80);
  ASSERT_TRUE(terminal.started) << "tmux did not start";
  const std::string saved = dir + "/results of the machine under the desk by the window";
  std::ofstream(dir + "/go") << "unset COLUMNS; '" << kRunner << "' --dummy --bin '" << dir
                             << "' --only scalar,sse2 --runs 2 --label desk --save '" << saved
                             << "' > '" << dir << "/table'\n"
                             << "echo \"ended $?\" > '" << dir << "/status'\n"
                             << "'" << kRunner << "' -r 3; '" << kRunner << "' --help\n";
  terminal.Keys({"clear; bash '" + dir + "/go'", "Enter"});
  ASSERT_TRUE(Within(30000, [&] { return !Slurp(dir + "/status").empty(); }))
      << terminal.Screen();
  EXPECT_EQ(Trimmed(Slurp(dir + "/status")), "ended 0");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::string history = terminal.History();
  for (const std::string& line : Lines(history)) EXPECT_LE(line.size(), 80u) << line;
  // The file's name, whole on its own line as the wrapping leaves it.
  std::string joined;
  for (const std::string& line : Lines(history)) {
    const size_t text = line.find_first_not_of(' ');
    if (text != std::string::npos) joined += " " + line.substr(text);
  }
  EXPECT_NE(joined.find("emberlux-compare: saved as " + saved + "/desk-"), std::string::npos)
      << history;
  EXPECT_NE(joined.find("unknown option -r; did you mean --runs or --retry?"), std::string::npos)
      << history;
}

TEST(Terminal, PlainLinesElsewhereAndQuiet) {
  const std::string dir = UniqueFolder("terminal-plain");
  GoodStandIn(dir, "emberlux-mmx");
  const ProcessResult plain =
      RunProcess(kRunner, {"--dummy", "--bin", dir, "--only", "mmx", "--runs", "2"}, {});
  ASSERT_EQ(plain.exitStatus, 0) << plain.err;
  EXPECT_NE(plain.err.find("[2/2] emberlux-mmx, run 2 of 2 ... 1.0"), std::string::npos)
      << plain.err;
  EXPECT_EQ(plain.err.find('\r'), std::string::npos) << plain.err;
  const ProcessResult quiet =
      RunProcess(kRunner, {"--runs", "1", "--dummy", "--bin", dir, "--only", "mmx", "--quiet"}, {});
  ASSERT_EQ(quiet.exitStatus, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
  EXPECT_NE(quiet.out.find("\nmmx "), std::string::npos) << quiet.out;  // its row
}

}  // namespace
