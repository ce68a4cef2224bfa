/*
 * Launches programs with posix_spawn in two ways. RunProcess blocks: it spawns with both output
 * streams on pipes, drains them, then reaps the child and fills a ProcessResult, which DescribeEnd
 * puts into words. StartBackground returns at once with a process id, which the caller later hands
 * to StopBackground to end and reap the program.
 */
#include "run_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace {

std::vector<std::string> MergedEnvironment(const std::vector<std::string>& changes) {
  std::vector<std::string> merged;
  for (char** e = environ; *e; ++e) merged.emplace_back(*e);
  for (const std::string& change : changes) {
    // The '=' stays in the name, so "PATH=" cannot match "PATHEXT=x". For "A=" the two sizes are
    // equal, so old entries go and nothing is added.
    const std::string name = change.substr(0, change.find('=') + 1);
    for (auto it = merged.begin(); it != merged.end();)
      it = it->compare(0, name.size(), name) == 0 ? merged.erase(it) : it + 1;
    if (change.size() > name.size()) merged.push_back(change);
  }
  return merged;
}

}  // namespace

ProcessResult RunProcess(const std::string& path, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment) {
  ProcessResult result;
  int outPipe[2], errPipe[2];
  // Close-on-exec keeps these descriptors out of the child; the copies dup2 makes at 1 and 2 lack
  // the flag and survive.
  if (pipe2(outPipe, O_CLOEXEC) != 0) {
    result.err = strerror(errno);
    return result;
  }
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    result.err = strerror(errno);
    close(outPipe[0]), close(outPipe[1]);
    return result;
  }

  // argv and envp point into these strings, so neither vector may change before the spawn.
  std::vector<std::string> argStrings{path};
  argStrings.insert(argStrings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings = MergedEnvironment(environment);
  std::vector<char*> envp;
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write ends: while it holds one, read never reports end of file and
  // the loop below cannot finish.
  close(outPipe[1]);
  close(errPipe[1]);
  if (spawned != 0) {
    result.err = strerror(spawned);
    close(outPipe[0]), close(errPipe[0]);
    return result;
  }
  result.started = true;

  // Read both pipes to their ends, whichever fills first.
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // A negative fd marks a finished pipe, which poll ignores. POLLHUP can arrive without
      // POLLIN, and read then returns 0 to end that pipe.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char chunk[4096];
      const ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
      if (n > 0) {
        sinks[i]->append(chunk, size_t(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (pollfd& f : fds)
    if (f.fd >= 0) close(f.fd);

  int status = 0;
  // Reaping follows the draining because a child blocked on a full pipe would never exit. An
  // interrupted wait is repeated.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

std::string DescribeEnd(const ProcessResult& r) {
  if (!r.started) return "could not be started: " + r.err;
  if (r.signal)
    return "killed by signal " + std::to_string(r.signal) + " (" + strsignal(r.signal) + ")";
  return "exit status " + std::to_string(r.exitStatus);
}

int StartBackground(const std::vector<std::string>& command, std::string& error) {
  std::vector<std::string> args(command);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  // Unlike RunProcess, this searches PATH when the name has no slash.
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    error = command[0] + ": " + strerror(spawned);
    return -1;
  }
  return pid;
}

void StopBackground(int pid) {
  // kill treats 0 and negative ids as groups of processes, so a failed start's -1 must stop here.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}
