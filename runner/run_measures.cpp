#include "run_measures.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

double Tick() {
  static const double perSecond = double(sysconf(_SC_CLK_TCK));
  return perSecond > 0 ? 1.0 / perSecond : 0.01;
}

}  // namespace

double StealSeconds(int cpu) {
  // "cpuN user nice system idle iowait irq softirq steal guest guest_nice",
  // in clock ticks; the first line, "cpu", sums all CPUs.
  std::ifstream in("/proc/stat");
  const std::string wanted = cpu < 0 ? "cpu" : "cpu" + std::to_string(cpu);
  int cpus = 0;
  double total = -1;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("cpu", 0) != 0) break;
    std::istringstream fields(line);
    std::string name;
    unsigned long long v[8] = {};
    fields >> name;
    for (unsigned long long& x : v) fields >> x;
    if (!fields) continue;
    if (name != "cpu") ++cpus;
    if (name == wanted) total = double(v[7]) * Tick();
  }
  if (total < 0) return -1;
  return cpu < 0 ? (cpus > 0 ? total / cpus : -1) : total;
}

double ProcessCpuSeconds(pid_t pid) {
  if (pid <= 0) return -1;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(in, text);
  // The command name, in parentheses, may hold blanks: count from after it.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  // state is field 3 of the line; utime and stime are 14 and 15.
  for (int i = 3; i <= 13 && fields >> field; ++i) {
  }
  if (!(fields >> utime >> stime)) return -1;
  return double(utime + stime) * Tick();
}
