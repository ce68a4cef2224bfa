#include "run_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "run_measures.h"
#include "stop_signals.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A report is under a kilobyte; a build that floods its output (a text-mode
// video driver drawing into it, say) is kept to its first megabyte.
constexpr size_t kKeepBytes = 1 << 20;

std::vector<std::string> MergedEnvironment(const std::vector<std::string>& changes) {
  std::vector<std::string> merged;
  for (char** e = environ; *e; ++e) merged.emplace_back(*e);
  for (const std::string& change : changes) {
    const std::string name = change.substr(0, change.find('=') + 1);
    for (auto it = merged.begin(); it != merged.end();)
      it = it->compare(0, name.size(), name) == 0 ? merged.erase(it) : it + 1;
    if (change.size() > name.size()) merged.push_back(change);
  }
  return merged;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void ChildFails(int reportFd) {
  const int error = errno;
  ssize_t ignored = write(reportFd, &error, sizeof error);
  (void)ignored;
  _exit(127);
}

// Did the child's exec happen? The pipe closes on exec, or carries the errno
// of what failed before it; then the child has exited, and is waited for.
// Returns that errno, or 0. Closes `readFd`.
int ExecFailure(int readFd, pid_t pid) {
  int childErrno = 0;
  ssize_t got;
  while ((got = read(readFd, &childErrno, sizeof childErrno)) < 0 && errno == EINTR) {
  }
  close(readFd);
  if (got != sizeof childErrno) return 0;
  int status;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return childErrno ? childErrno : EINVAL;
}

void PlaceOn(int cpu, int reportFd) {
  if (cpu < 0) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  if (sched_setaffinity(0, sizeof set, &set) != 0) ChildFails(reportFd);
}

// The SDL libraries in a running process's address space.
std::vector<std::string> MappedSdl(pid_t pid) {
  std::vector<std::string> found;
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);) {
    const size_t slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string file = line.substr(slash);
    const std::string base = file.substr(file.rfind('/') + 1);
    if (base.rfind("libSDL", 0) != 0) continue;
    bool seen = false;
    for (const std::string& f : found) seen |= f == file;
    if (!seen) found.push_back(file);
  }
  return found;
}

void Append(std::string& sink, const char* data, ssize_t n) {
  if (sink.size() < kKeepBytes) sink.append(data, std::min(size_t(n), kKeepBytes - sink.size()));
}

// Reads what is there now; returns false at the end of the stream.
bool ReadSome(int fd, std::string& sink) {
  char chunk[65536];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n > 0) {
      Append(sink, chunk, n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && errno == EAGAIN;
  }
}

}  // namespace

namespace {

// How often the wait looks again: without a pidfd for the child's exit, and
// for the SDL libraries in its address space until they are mapped (within
// moments of the start; a build that maps none is given up on after a while).
constexpr int kExitPollMs = 20;
constexpr int kMapsPollMs = 10;
constexpr auto kMapsGiveUp = std::chrono::seconds(2);

// A started child: its process id, the read ends of its output, its start.
struct Child {
  pid_t pid = -1;
  int outFd = -1, errFd = -1, totalsFd = -1;
  Clock::time_point start;
};

// Forks and execs the program with its output into two pipes, in a process
// group of its own that dies with this process. False, with the reason in
// result.err, when it could not be started.
bool Spawn(const LaunchRequest& request, Child& child, ProcessResult& result) {
  int outPipe[2], errPipe[2], execPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0) {
    result.err = strerror(errno);
    return false;
  }
  if (pipe2(errPipe, O_CLOEXEC) != 0 || pipe2(execPipe, O_CLOEXEC) != 0) {
    result.err = strerror(errno);
    close(outPipe[0]), close(outPipe[1]);
    return false;
  }
  int totalsPipe[2] = {-1, -1};
  if (request.totalsFd >= 0 && pipe2(totalsPipe, O_CLOEXEC) != 0) {
    result.err = strerror(errno);
    close(outPipe[0]), close(outPipe[1]), close(errPipe[0]), close(errPipe[1]);
    close(execPipe[0]), close(execPipe[1]);
    return false;
  }

  std::vector<std::string> argStrings{request.path};
  argStrings.insert(argStrings.end(), request.arguments.begin(), request.arguments.end());
  std::vector<char*> argv = Pointers(argStrings);
  std::vector<std::string> envStrings = MergedEnvironment(request.environment);
  std::vector<char*> envp = Pointers(envStrings);
  const pid_t parent = getpid();

  child.start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    // Its own process group, so that a time-out or a signal to the runner
    // ends it with everything it started; and it dies with the runner.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    signal(SIGPIPE, SIG_DFL);  // the runner ignores it; the build gets its own
    PlaceOn(request.cpu, execPipe[1]);
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull < 0 || dup2(devNull, 0) < 0 || dup2(outPipe[1], 1) < 0 ||
        dup2(errPipe[1], 2) < 0)
      ChildFails(execPipe[1]);
    // After the three standard ones, which may have held the number asked
    // for; a descriptor that already is the one asked for keeps its
    // close-on-exec flag through dup2, so it is cleared by hand.
    if (request.totalsFd >= 0) {
      if (totalsPipe[1] == request.totalsFd) {
        if (fcntl(totalsPipe[1], F_SETFD, 0) != 0) ChildFails(execPipe[1]);
      } else if (dup2(totalsPipe[1], request.totalsFd) < 0) {
        ChildFails(execPipe[1]);
      }
    }
    if (!request.workingDir.empty() && chdir(request.workingDir.c_str()) != 0) ChildFails(execPipe[1]);
    execve(request.path.c_str(), argv.data(), envp.data());
    ChildFails(execPipe[1]);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  close(execPipe[1]);
  if (totalsPipe[1] >= 0) close(totalsPipe[1]);
  if (pid < 0) {
    result.err = strerror(errno);
    close(outPipe[0]), close(errPipe[0]), close(execPipe[0]);
    if (totalsPipe[0] >= 0) close(totalsPipe[0]);
    return false;
  }
  setpgid(pid, pid);
  WatchChild(pid);

  const int childErrno = ExecFailure(execPipe[0], pid);
  if (childErrno) {
    WatchChild(0);
    result.err = strerror(childErrno);
    close(outPipe[0]), close(errPipe[0]);
    if (totalsPipe[0] >= 0) close(totalsPipe[0]);
    return false;
  }
  child.pid = pid;
  child.outFd = outPipe[0];
  child.errFd = errPipe[0];
  child.totalsFd = totalsPipe[0];
  return true;
}

// Reads the child's output and looks for its SDL libraries until it exits or
// its time is up (then it is killed). Waits for the program's own exit, not
// for the end of its output: a process it left behind may keep the pipes
// open. A pidfd says when it exits; without one, look every kExitPollMs.
// Returns its wait status.
int WaitForExit(const LaunchRequest& request, Child& child, ProcessResult& result,
                rusage& usage) {
  const int pidFd = int(syscall(SYS_pidfd_open, child.pid, 0));
  fcntl(child.outFd, F_SETFL, O_NONBLOCK);
  fcntl(child.errFd, F_SETFL, O_NONBLOCK);
  if (child.totalsFd >= 0) fcntl(child.totalsFd, F_SETFL, O_NONBLOCK);
  // poll passes over a negative descriptor: no totals asked, or no pidfd.
  pollfd fds[4] = {{child.outFd, POLLIN, 0}, {child.errFd, POLLIN, 0},
                   {child.totalsFd, POLLIN, 0}, {pidFd, POLLIN, 0}};
  std::string* sinks[3] = {&result.out, &result.err, &result.totals};
  const auto deadline = child.start + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(request.timeoutSeconds));
  bool mapsRead = false;
  int status = 0;
  // A pause of the runner (Ctrl-Z) does not count against the time limit.
  const double pausedBefore = StoppedSecondsSoFar();
  auto pause = [&] {
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(StoppedSecondsSoFar() - pausedBefore));
  };
  for (;;) {
    int waitMs = pidFd < 0 ? kExitPollMs : -1;
    if (!mapsRead) waitMs = kMapsPollMs;
    if (request.timeoutSeconds > 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline + pause() - Clock::now());
      const int leftMs = int(std::max<int64_t>(left.count(), 0)) + 1;
      waitMs = waitMs < 0 ? leftMs : std::min(waitMs, leftMs);
    }
    const int ready = poll(fds, 4, waitMs);
    if (ready < 0 && errno != EINTR) break;
    for (int i = 0; i < 3; ++i)
      if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) &&
          !ReadSome(fds[i].fd, *sinks[i])) {
        close(fds[i].fd);
        fds[i].fd = -1;
      }
    if (!mapsRead) {
      result.sdlLibraries = MappedSdl(child.pid);
      mapsRead = !result.sdlLibraries.empty() || Clock::now() - child.start > kMapsGiveUp;
    }
    const pid_t ended = wait4(child.pid, &status, WNOHANG, &usage);
    if (ended == child.pid) break;
    if (request.timeoutSeconds > 0 && Clock::now() >= deadline + pause()) {
      kill(-child.pid, SIGKILL);
      ReapWithin(child.pid, 2000, &status);
      result.timedOut = true;
      break;
    }
  }
  child.outFd = fds[0].fd;
  child.errFd = fds[1].fd;
  child.totalsFd = fds[2].fd;
  if (pidFd >= 0) close(pidFd);
  return status;
}

// After the exit: whatever the child left behind in its process group goes
// too, and the output written so far is read.
void Reap(Child& child, ProcessResult& result) {
  kill(-child.pid, SIGKILL);
  WatchChild(0);
  std::string* sinks[3] = {&result.out, &result.err, &result.totals};
  int* fds[3] = {&child.outFd, &child.errFd, &child.totalsFd};
  for (int i = 0; i < 3; ++i)
    if (*fds[i] >= 0) {
      ReadSome(*fds[i], *sinks[i]);
      close(*fds[i]);
      *fds[i] = -1;
    }
}

// What the machine did during the run, from the readings before it and
// after it.
void Measure(const LaunchRequest& request, const rusage& usage, double stealBefore,
             double serverBefore, ProcessResult& result) {
  if (result.timedOut) return;
  result.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  result.involuntarySwitches = usage.ru_nivcsw;
  const double steal = StealSeconds(request.cpu);
  if (stealBefore >= 0 && steal >= stealBefore) result.stealSeconds = steal - stealBefore;
  const double server = ProcessCpuSeconds(request.serverPid);
  if (serverBefore >= 0 && server >= serverBefore) result.serverCpuSeconds = server - serverBefore;
}

}  // namespace

ProcessResult Run(const LaunchRequest& request) {
  ProcessResult result;
  Child child;
  if (!Spawn(request, child, result)) return result;
  result.started = true;
  const double steal = StealSeconds(request.cpu);
  const double server = ProcessCpuSeconds(request.serverPid);
  rusage usage{};
  const int stops = StopsSoFar();
  const double stopped = StoppedSecondsSoFar();
  const int status = WaitForExit(request, child, result, usage);
  result.interrupted = StopsSoFar() != stops;
  result.stoppedSeconds = StoppedSecondsSoFar() - stopped;
  result.seconds = std::chrono::duration<double>(Clock::now() - child.start).count();
  Reap(child, result);
  Measure(request, usage, steal, server, result);
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status) && !result.timedOut) result.signal = WTERMSIG(status);
  return result;
}

ProcessResult RunProcess(const std::string& path, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment) {
  LaunchRequest request;
  request.path = path;
  request.arguments = arguments;
  request.environment = environment;
  return Run(request);
}

std::string DescribeEnd(const ProcessResult& r, double timeoutSeconds) {
  if (!r.started) return "could not be started: " + r.err;
  if (r.timedOut) {
    char text[64];
    snprintf(text, sizeof text, "timed out after %g s, and was killed", timeoutSeconds);
    return text;
  }
  if (r.signal)
    return "killed by signal " + std::to_string(r.signal) + " (" + strsignal(r.signal) + ")";
  return "exit status " + std::to_string(r.exitStatus);
}

int StartBackground(const std::vector<std::string>& command, int cpu, int& errFd,
                    std::string& error) {
  std::vector<std::string> args(command);
  std::vector<char*> argv = Pointers(args);
  errFd = -1;
  char name[] = "/tmp/emberlux-server-XXXXXX";
  const int logFd = mkostemp(name, O_CLOEXEC);
  if (logFd < 0) {
    error = std::string("cannot make a file for its messages: ") + strerror(errno);
    return -1;
  }
  unlink(name);
  int execPipe[2];
  if (pipe2(execPipe, O_CLOEXEC) != 0) {
    error = strerror(errno);
    close(logFd);
    return -1;
  }
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlives the runner
    if (getppid() != parent) _exit(127);
    // A group of its own, so that what the server starts is stopped with it.
    setpgid(0, 0);
    signal(SIGPIPE, SIG_DFL);
    PlaceOn(cpu, execPipe[1]);
    const int in = open("/dev/null", O_RDONLY), out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(logFd, 2) < 0)
      ChildFails(execPipe[1]);
    execvp(argv[0], argv.data());
    ChildFails(execPipe[1]);
  }
  close(execPipe[1]);
  if (pid < 0) {
    error = strerror(errno);
    close(execPipe[0]), close(logFd);
    return -1;
  }
  setpgid(pid, pid);  // also here: whichever of the two runs first
  const int childErrno = ExecFailure(execPipe[0], pid);
  if (childErrno) {
    error = command[0] + ": " + strerror(childErrno);
    close(logFd);
    return -1;
  }
  WatchServer(pid);
  errFd = logFd;
  return pid;
}

void StopBackground(int pid) {
  if (pid <= 0) return;
  // A server that ignores SIGTERM must not hold the runner up; what it
  // started goes with its group.
  EndGroup(pid, SIGTERM, 3000);
  WatchServer(0);
}

std::string LastLines(int fd, int count) {
  if (fd < 0) return "";
  std::string text;
  char chunk[4096];
  off_t at = 0;
  ssize_t n;
  while ((n = pread(fd, chunk, sizeof chunk, at)) > 0) {
    at += n;
    text.append(chunk, size_t(n));
    if (text.size() > 65536) text.erase(0, text.size() - 65536);
  }
  while (!text.empty() && text.back() == '\n') text.pop_back();
  size_t from = text.size();
  for (int i = 0; i < count; ++i) {
    const size_t previous = from == 0 ? std::string::npos : text.rfind('\n', from - 1);
    if (previous == std::string::npos) return text;
    from = previous;
  }
  return text.substr(from + 1);
}
