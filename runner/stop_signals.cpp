#include "stop_signals.h"

#include "cpu_lock.h"
#include "output_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

volatile sig_atomic_t childGroup = 0;
pid_t lastChildGroup = 0;
volatile sig_atomic_t serverPid = 0;
// The write end of the keeper's pipe, or -1, and the keeper.
int keeperFd = -1;
volatile sig_atomic_t keeperPid = 0;
// Stops of the runner (Ctrl-Z) so far, and the time they lasted.
volatile sig_atomic_t stops = 0;
volatile sig_atomic_t stoppedMs = 0;

// How long a build and a server get to end once told (they are killed
// outright after that).
constexpr int kBuildGraceMs = 2000;
constexpr int kServerGraceMs = 3000;

void Say(const char* text) {
  ssize_t ignored = write(2, text, strlen(text));
  (void)ignored;
}

void Nap(int ms) {
  timespec t{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

// The first stopping signal, or 0: the runner then ends the run that is
// going and writes what finished.
volatile sig_atomic_t stopRequested = 0;
// When it came (monotonic ms), and whether the writing of what finished has
// begun: only a signal after that stops the runner at once.
std::atomic<long> firstStopMs{0};
volatile sig_atomic_t writingBegan = 0;
// Signals closer together than this are one: a hang-up comes twice, from the
// shell and from the kernel, within a moment.
constexpr long kOneSignalMs = 50;

// The folders the runner made for its files, removed (when empty) by a stop
// at once. Fixed room: a signal handler cannot allocate.
constexpr int kMostMadeFolders = 16;
char madeFolders[kMostMadeFolders][4096];
volatile sig_atomic_t madeFolderCount = 0;

// Only async-signal-safe calls from here on.
// At once: the build and the server stopped, the temporary file removed,
// and out.
// The server is killed outright: a second signal does not wait out its
// grace.
void StopNow(int signal) {
  const pid_t group = childGroup, server = serverPid;
  if (group > 0) {
    kill(-group, SIGKILL);
    ReapWithin(group, kBuildGraceMs);
  }
  if (server > 0) {
    kill(-server, SIGKILL);
    ReapWithin(server, kBuildGraceMs);
  }
  RemoveTheTemporaryFile();
  for (int i = madeFolderCount - 1; i >= 0; --i) rmdir(madeFolders[i]);
  StopKeeper();
  Say(signal == SIGINT    ? "\nemberlux-compare: interrupted; stopped the build and the server\n"
      : signal == SIGHUP  ? "\nemberlux-compare: hung up; stopped the build and the server\n"
                          : "\nemberlux-compare: terminated; stopped the build and the server\n");
  _exit(128 + signal);
}

long NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return long(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void StopOnTerminalStop(int);

// Ctrl-Z (SIGTSTP): the build's process group and the server stop with the
// runner, and go on with it when it is continued (SIGCONT, as `fg` sends).
// The run that was going is then marked as interrupted. Only
// async-signal-safe calls here.
// The first Ctrl-C (or SIGTERM, SIGHUP) ends the run that is going, and the
// runner writes what finished; a second one stops it at once.
// A later signal counts only once the writing has begun, and not when it
// is a hang-up (the terminal going away says nothing more the second time)
// or comes within kOneSignalMs of the first.
void Stop(int signal) {
  if (stopRequested) {
    if (writingBegan && signal != SIGHUP && NowMs() - firstStopMs >= kOneSignalMs)
      StopNow(signal);
    return;
  }
  stopRequested = signal;
  firstStopMs = NowMs();
  const pid_t group = childGroup;
  if (group > 0) kill(-group, SIGKILL);
  Say(signal == SIGINT ? "\nemberlux-compare: interrupted; writing what finished (Ctrl-C again "
                         "to stop at once)\n"
                       : "\nemberlux-compare: stopping; writing what finished\n");
}

void Pause(int) {
  const int saved = errno;
  const pid_t group = childGroup, server = serverPid;
  if (group > 0) kill(-group, SIGSTOP);
  if (server > 0) kill(-server, SIGSTOP);
  const long from = NowMs();
  // Stop this process as the default action would: with the handler off and
  // the signal unblocked, until SIGCONT.
  signal(SIGTSTP, SIG_DFL);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);
  // Continued.
  StopOnTerminalStop(0);
  if (server > 0) kill(-server, SIGCONT);
  if (group > 0) kill(-group, SIGCONT);
  stoppedMs = sig_atomic_t(stoppedMs + (NowMs() - from));
  stops = sig_atomic_t(stops + 1);
  errno = saved;
}

void StopOnTerminalStop(int) {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = Pause;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, s);
  sigaction(SIGTSTP, &action, nullptr);
}

// Tells the keeper what to kill should the runner die: 'g' and a process
// group, or 's' and the server.
void TellKeeper(char what, pid_t pid) {
  if (keeperFd < 0) return;
  char message[1 + sizeof(pid_t)];
  message[0] = what;
  memcpy(message + 1, &pid, sizeof pid);
  ssize_t ignored = write(keeperFd, message, sizeof message);
  (void)ignored;
}

// The keeper's whole life: read what to kill until the pipe closes, then
// kill it. Its descriptors are /dev/null, so that it keeps no pipe or
// terminal of the runner's open.
[[noreturn]] void Keep(int readFd) {
  const int null = open("/dev/null", O_RDWR);
  for (int fd = 0; fd < 3; ++fd) dup2(null, fd);
  pid_t group = 0, server = 0;
  char message[1 + sizeof(pid_t)];
  for (;;) {
    const ssize_t n = read(readFd, message, sizeof message);
    if (n < 0 && errno == EINTR) continue;
    if (n != ssize_t(sizeof message)) break;  // the runner has ended
    pid_t pid;
    memcpy(&pid, message + 1, sizeof pid);
    (message[0] == 'g' ? group : server) = pid;
  }
  if (group > 0) kill(-group, SIGKILL);
  if (server > 0 && kill(-server, SIGTERM) == 0) {
    // No longer our child's child to reap: look until its group has gone.
    for (int waited = 0; waited < kServerGraceMs && kill(-server, 0) == 0; waited += 50) Nap(50);
    kill(-server, SIGKILL);
  }
  _exit(0);
}

}  // namespace

bool ReapWithin(pid_t pid, int ms, int* status) {
  int ignored;
  if (!status) status = &ignored;
  for (int waited = 0;; waited += 10) {
    const pid_t r = waitpid(pid, status, WNOHANG);
    if (r == pid || (r < 0 && errno == ECHILD)) return true;
    if (waited >= ms) return false;
    Nap(10);
  }
}

void EndGroup(pid_t leader, int first, int graceMs) {
  if (leader <= 0) return;
  kill(-leader, first);
  ReapWithin(leader, graceMs);
  // The group outlives its leader while a member is left: its number is not
  // given to another process before then.
  kill(-leader, SIGKILL);
  ReapWithin(leader, 2000);
}

void StopKeeper() {
  const pid_t pid = keeperPid;
  if (keeperFd >= 0) close(keeperFd);
  keeperFd = -1;
  if (pid <= 0) return;
  keeperPid = 0;
  // It ends as soon as its pipe closes; a keeper that does not is killed.
  if (!ReapWithin(pid, 5000)) {
    kill(pid, SIGKILL);
    ReapWithin(pid, 1000);
  }
}

void EndChild(pid_t pid, int first, int graceMs, int* status) {
  if (pid <= 0) return;
  kill(pid, first);
  if (ReapWithin(pid, graceMs, status)) return;
  kill(pid, SIGKILL);
  ReapWithin(pid, 2000, status);
}

void StopOnSignals() {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = Stop;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, s);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
  StopOnTerminalStop(0);
}

void WritingWhatFinished() { writingBegan = 1; }

void RemoveOnStopAtOnce(const std::string& folder) {
  const int n = madeFolderCount;
  if (n >= kMostMadeFolders || folder.size() >= sizeof madeFolders[0]) return;
  memcpy(madeFolders[n], folder.c_str(), folder.size() + 1);
  madeFolderCount = n + 1;
}

int StopsSoFar() { return stops; }
int StopRequested() { return stopRequested; }
double StoppedSecondsSoFar() { return stoppedMs / 1000.0; }

void StartKeeper() {
  int fds[2], handed[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  if (pipe2(handed, O_CLOEXEC) != 0) {
    close(fds[0]), close(fds[1]);
    return;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[1]);
    close(handed[0]);
    setpgid(0, 0);  // out of the terminal's reach: Ctrl-C and Ctrl-Z are the runner's
    HandLocksToKeeper();
    close(handed[1]);  // the runner's locks are its own again
    for (int s : {SIGINT, SIGHUP, SIGTERM, SIGTSTP, SIGPIPE}) signal(s, SIG_IGN);
    Keep(fds[0]);
  }
  close(fds[0]);
  close(handed[1]);
  if (pid < 0) {
    close(fds[1]);
    close(handed[0]);
    return;
  }
  // Until the keeper has let go of the locks it was forked with, they would
  // outlive the runner: a runner that ended would leave its CPU held.
  char byte;
  while (read(handed[0], &byte, 1) < 0 && errno == EINTR) {
  }
  close(handed[0]);
  keeperFd = fds[1];
  keeperPid = pid;
  atexit([] { StopKeeper(); });
}

pid_t LastChildGroup() { return lastChildGroup; }
pid_t KeeperPid() { return keeperPid; }

void WatchChild(pid_t processGroup) {
  childGroup = processGroup;
  if (processGroup > 0) lastChildGroup = processGroup;
  TellKeeper('g', processGroup);
}

void WatchServer(pid_t pid) {
  serverPid = pid;
  TellKeeper('s', pid);
}

