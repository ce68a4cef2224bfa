#include "cpu_lock.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The locks' names: "emberlux-cpu-N", or under another stem that
// EMBERLUX_CPU_LOCKS gives (the tests' runners keep to their own).
std::string LockName(int cpu) {
  const char* stem = getenv("EMBERLUX_CPU_LOCKS");
  return std::string(stem && *stem ? stem : "emberlux-cpu") + "-" + std::to_string(cpu);
}

}  // namespace

bool HoldCpu(int cpu) {
  const std::string name = LockName(cpu);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (name.size() + 1 > sizeof address.sun_path) return true;  // no lock, nothing refused
  memcpy(address.sun_path + 1, name.data(), name.size());     // abstract: a leading 0 byte
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return true;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address),
           socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size())) == 0)
    return true;  // held until the process ends: the descriptor is never closed
  close(fd);
  return false;
}

int TakeCpu(const cpu_set_t& allowed, int chosen, bool named, std::string& notice) {
  notice.clear();
  if (HoldCpu(chosen)) return chosen;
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
