// A build stops when told: SIGINT or SIGTERM ends a presenting run under X
// at once with the signal's status (SDL 1.2 would turn them into quit events
// that the program never reads), a signal ignored at start stays ignored, and
// a build with nowhere to put its report fails with one line instead of
// hanging or dying silently.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "display.h"
#include "run_process.h"

namespace {

using Clock = std::chrono::steady_clock;

#if defined(__aarch64__)
const char* const kPresenting = "emberlux-neon-flip";
const char* const kPlain = "emberlux-neon";
#else
const char* const kPresenting = "emberlux-sse2-flip";
const char* const kPlain = "emberlux-sse2";
#endif

std::string PathOf(const char* name) { return std::string(EMBERLUX_BIN_DIR) + "/" + name; }

// The library's folder when the compatibility layer is under test.
std::vector<std::string> Library() {
  if (const char* dir = getenv("EMBERLUX_SDL_COMPAT_DIR"))
    return {std::string("LD_LIBRARY_PATH=") + dir};
  return {};
}

// A private Xvfb for one test, stopped when it ends.
struct Xvfb {
  int pid = -1, log = -1, number = -1;
  std::string error;
  Xvfb() { number = StartXvfb(1024, 768, 24, -1, pid, log, error); }
  ~Xvfb() {
    StopBackground(pid);
    if (log >= 0) close(log);
  }
  std::vector<std::string> Environment() const {
    std::vector<std::string> env = Library();
    env.push_back("DISPLAY=:" + std::to_string(number));
    env.push_back("SDL_VIDEODRIVER=x11");
    return env;
  }
};

// Starts `build` through the shell, after the shell's `prefix` (a trap, a
// redirection), with its output on /dev/null; returns its process id.
pid_t StartBuild(const char* build, const std::string& prefix,
                 const std::vector<std::string>& env) {
  const pid_t pid = fork();
  if (pid == 0) {
    for (const std::string& setting : env) putenv(strdup(setting.c_str()));
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    const std::string path = PathOf(build);
    execl("/bin/sh", "sh", "-c", (prefix + "\nexec \"$0\"").c_str(), path.c_str(), nullptr);
    _exit(127);
  }
  return pid;
}

// The CPU time `pid` has had so far, in seconds (-1: unknown).
double CpuSecondsOf(pid_t pid) {
  FILE* f = fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (!f) return -1;
  char text[1024] = {0};
  const size_t got = fread(text, 1, sizeof text - 1, f);
  fclose(f);
  text[got] = 0;
  // Fields 14 and 15, utime and stime, come after the name's closing ")".
  const char* p = strrchr(text, ')');
  unsigned long utime = 0, stime = 0;
  if (!p || sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime,
                   &stime) != 2)
    return -1;
  return double(utime + stime) / sysconf(_SC_CLK_TCK);
}

// Waits until the build is well into its frames: SDL has started, the window
// is up and the program has restored the signals' actions. A wall-clock wait
// alone is not enough on a loaded machine, where the start-up can take longer
// than the wait and a signal then lands in SDL's own handler; the build's own
// CPU time says how far it has come.
void WaitUntilInItsFrames(pid_t pid) {
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < deadline && CpuSecondsOf(pid) < 0.5)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Waits up to `limit` for `pid` to end; false (and it is killed) if it did not.
bool EndsWithin(pid_t pid, std::chrono::milliseconds limit, int& status) {
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return false;
}

TEST(Stopping, ASignalEndsAPresentingRunAtOnce) {
#if defined(EMBERLUX_EMULATOR)
  GTEST_SKIP() << "the build runs under an emulator here";
#endif
  Xvfb server;
  ASSERT_GE(server.number, 0) << server.error;
  struct Case {
    const char* prefix;   // what the shell does before it runs the build
    int first;            // the signal sent first
    bool firstStops;      // false: it was ignored at start, and stays so
  } const cases[] = {
      {"", SIGINT, true},
      {"", SIGTERM, true},
      {"trap '' INT", SIGINT, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.first)) + (c.firstStops ? "" : ", ignored at start"));
    const pid_t pid = StartBuild(kPresenting, c.prefix, server.Environment());
    ASSERT_GT(pid, 0);
    WaitUntilInItsFrames(pid);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the build ended before the signal";
    kill(pid, c.first);
    const bool ended = EndsWithin(pid, std::chrono::milliseconds(c.firstStops ? 1000 : 500), status);
    if (c.firstStops) {
      EXPECT_TRUE(ended) << "still running a second after the signal";
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.first) << "wait status " << status;
      continue;
    }
    // Still running after an ignored signal; SIGTERM ends it.
    EXPECT_FALSE(ended) << "the ignored signal ended it, wait status " << status;
  }
  // The case of the ignored SIGINT, once more, stopped by SIGTERM.
  const pid_t pid = StartBuild(kPresenting, "trap '' INT", server.Environment());
  WaitUntilInItsFrames(pid);
  kill(pid, SIGINT);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(pid, SIGTERM);
  int status = 0;
  EXPECT_TRUE(EndsWithin(pid, std::chrono::milliseconds(1000), status));
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "wait status " << status;
}

// Nowhere to put the report: standard output or error closed (under X, where
// the display's connection would take the free descriptor), or a reader
// that has gone. One line and status 1, never a hang or a silent death.
TEST(Stopping, NowhereToReport) {
#if defined(EMBERLUX_EMULATOR)
  GTEST_SKIP() << "the build runs under an emulator here";
#endif
  Xvfb server;
  ASSERT_GE(server.number, 0) << server.error;
  std::vector<std::string> dummy = Library();
  dummy.push_back("SDL_VIDEODRIVER=dummy");
  struct Case {
    const char* build;
    const char* shell;  // runs the build as "$0"
    std::vector<std::string> env;
    const char* said;   // its standard error, all of it
  } const cases[] = {
      {kPresenting, "exec \"$0\" >&-", server.Environment(),
       "emberlux: standard output is closed: the report has nowhere to go\n"},
      {kPresenting, "exec \"$0\" 2>&-", server.Environment(), ""},
      {kPlain, "\"$0\" | true; exit ${PIPESTATUS[0]}", dummy,
       "emberlux: cannot write the report: Broken pipe\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shell);
    LaunchRequest request;
    request.path = "/bin/bash";
    request.arguments = {"-c", c.shell, PathOf(c.build)};
    request.environment = c.env;
    request.timeoutSeconds = 20;
    const ProcessResult run = ::Run(request);
    EXPECT_FALSE(run.timedOut) << "it hung";
    EXPECT_EQ(run.signal, 0) << DescribeEnd(run);
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_EQ(run.err, c.said);
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
