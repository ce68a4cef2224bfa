#include "cpu_lock.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "text.h"

namespace {

// The locks' names: "emberlux-cpu-N", or under another stem that
// EMBERLUX_CPU_LOCKS gives (the tests' runners keep to their own).
std::string LockName(int cpu) {
  const char* stem = getenv("EMBERLUX_CPU_LOCKS");
  return std::string(stem && *stem ? stem : "emberlux-cpu") + "-" + std::to_string(cpu);
}

// The locks this process holds: each CPU's, and its descriptor.
std::vector<std::pair<int, int>> held;

// Binds the abstract name `name`: the descriptor, -2 when another holds
// it, -1 when no lock can be had (nothing is refused then).
int Bind(const std::string& name) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (name.size() + 1 > sizeof address.sun_path) return -1;
  memcpy(address.sun_path + 1, name.data(), name.size());  // abstract: a leading 0 byte
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address),
           socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size())) == 0)
    return fd;
  close(fd);
  return -2;
}

// What a runner's keeper holds while the runner lives and while it cleans
// up after it: a lock free but for this one is a runner that has ended and
// whose server is still being stopped.
std::string EndingName(int cpu) { return LockName(cpu) + "-ending"; }

// Waits (bounded) while the keeper of a runner that has ended still stops
// its server on `cpu`; the seconds waited, 0 when none was there.
double WaitForAnEndedRunner(int cpu) {
  constexpr int kMostWaitMs = 6000, kStepMs = 50;
  for (int waited = 0;; waited += kStepMs) {
    const int fd = Bind(EndingName(cpu));
    if (fd != -2) {
      if (fd >= 0) close(fd);
      return waited / 1000.0;
    }
    if (waited >= kMostWaitMs) return waited / 1000.0;
    usleep(kStepMs * 1000);
  }
}

}  // namespace

bool HoldCpu(int cpu) {
  const int fd = Bind(LockName(cpu));
  if (fd == -2) return false;
  if (fd >= 0) held.push_back({cpu, fd});  // held until the process ends
  return true;
}

void HandLocksToKeeper() {
  for (const auto& [cpu, fd] : held) {
    close(fd);
    Bind(EndingName(cpu));  // kept until the keeper ends
  }
}

int TakeCpu(const cpu_set_t& allowed, int chosen, bool named, std::string& notice) {
  notice.clear();
  if (HoldCpu(chosen)) {
    const double waited = WaitForAnEndedRunner(chosen);
    if (waited > 0)
      notice = Format("CPU %d: waited %.1f s while a runner that had ended stopped its server "
                      "there", chosen, waited);
    return chosen;
  }
  if (named) {
    notice = "CPU " + std::to_string(chosen) + " (--cpu) is held by another emberlux-compare: "
             "the runs of both share it, and every one of them is disturbed";
    return chosen;
  }
  // After the chosen one, the others in order, CPU 0 (the interrupts') last.
  std::vector<int> others;
  for (int cpu = 1; cpu < CPU_SETSIZE; ++cpu)
    if (cpu != chosen && CPU_ISSET(cpu, &allowed)) others.push_back(cpu);
  if (chosen != 0 && CPU_ISSET(0, &allowed)) others.push_back(0);
  for (int cpu : others)
    if (HoldCpu(cpu)) {
      notice = "CPU " + std::to_string(chosen) + " is held by another emberlux-compare: "
               "placing the runs on CPU " + std::to_string(cpu) + " instead";
      return cpu;
    }
  notice = "every CPU this runner may use is held by another emberlux-compare: sharing CPU " +
           std::to_string(chosen) + ", and every run is disturbed";
  return chosen;
}
