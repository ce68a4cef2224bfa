#include "leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "stop_signals.h"

namespace {

struct Child {
  pid_t pid = 0;
  pid_t group = 0;
  char state = '?';
  std::string name;
};

// This process's children, from /proc: each process's parent, group and
// state follow its name, which may hold spaces and parentheses.
std::vector<Child> Children() {
  std::vector<Child> children;
  const pid_t self = getpid();
  DIR* proc = opendir("/proc");
  if (!proc) return children;
  while (const dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end) continue;
    // Read with read(2): a process that ends between the open and the read
    // fails the read (ESRCH), which a stream would throw for.
    const int fd = open((std::string("/proc/") + entry->d_name + "/stat").c_str(),
                        O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    char buffer[1024];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    close(fd);
    if (got <= 0) continue;
    const std::string stat(buffer, size_t(got));
    const size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    std::istringstream rest(stat.substr(close + 1));
    Child c;
    long parent = 0, group = 0;
    if (!(rest >> c.state >> parent >> group) || parent != self) continue;
    c.pid = pid_t(pid);
    c.group = pid_t(group);
    c.name = stat.substr(open + 1, close - open - 1);
    children.push_back(c);
  }
  closedir(proc);
  return children;
}

void Nap(int ms) {
  timespec t{0, ms * 1000000L};
  nanosleep(&t, nullptr);
}

}  // namespace

void AdoptLeftovers() { prctl(PR_SET_CHILD_SUBREAPER, 1); }

std::vector<std::string> StopLeftovers(pid_t group, const std::vector<pid_t>& known) {
  std::vector<std::string> stopped;
  int subreaper = 0;
  if (prctl(PR_GET_CHILD_SUBREAPER, &subreaper) != 0 || !subreaper) return stopped;
  // The group's members die of the SIGKILL it was sent; what they started
  // comes to this process as they do.
  constexpr int kMostWaits = 100, kWaitMs = 10;
  for (int wait = 0; wait < kMostWaits; ++wait) {
    bool dying = group > 0 && kill(-group, 0) == 0;
    for (const Child& c : Children()) {
      if (std::find(known.begin(), known.end(), c.pid) != known.end()) continue;
      if (c.state == 'Z') {
        waitpid(c.pid, nullptr, WNOHANG);
        continue;
      }
      if (c.group == group) {
        dying = true;
        continue;
      }
      // Out of the group: its own group goes with it.
      if (c.group == c.pid) kill(-c.pid, SIGKILL);
      kill(c.pid, SIGKILL);
      ReapWithin(c.pid, 1000);
      stopped.push_back("pid " + std::to_string(c.pid) + " (" + c.name + ")");
    }
    if (!dying) break;
    Nap(kWaitMs);
  }
  return stopped;
}
