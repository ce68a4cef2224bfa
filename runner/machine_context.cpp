/*
 * Gathers a description of the machine from /proc, /sys, /etc and two optional helper programs.
 * ReadMachineContext calls one small reader per field; most of these go through ReadSmallFile,
 * which turns an unreadable file into "", then Trimmed or ValueOf, and end in kUnknown when
 * nothing was found. XServerOf stands apart, because it needs a display and is not part of that
 * pass. Helpers are looked up on PATH and run with a time limit, so a hanging one cannot hold the
 * runner up for long. The label functions keep names fit for a results file.
 */
#include "machine_context.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <set>
#include <sstream>
#include <utility>

#include "result_set.h"
#include "run_process.h"
#include "text.h"

namespace {

constexpr size_t kCpuinfoLimit = size_t(4) << 20;  // a few KiB per CPU, even on 1024
constexpr double kProbeSeconds = 5;  // for xdpyinfo and systemd-detect-virt
constexpr size_t kLabelLimit = 64;

std::string Trimmed(std::string text) {
  // Newlines go from the end only, where kernel files put one; spaces and tabs go from both ends.
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\t'))
    text.pop_back();
  size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  return text.substr(start);
}

std::string OrUnknown(const std::string& text) { return text.empty() ? kUnknown : text; }

std::string FindOnPath(const char* program) {
  const char* path = getenv("PATH");
  // An unset PATH falls back to the usual system directories, and an empty entry in it means the
  // current directory, as it does for a shell.
  const std::string dirs = path ? path : "/usr/bin:/bin";
  std::stringstream in(dirs);
  for (std::string dir; std::getline(in, dir, ':');) {
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// The text after "key:" on the first line that starts with `key`.
std::string ValueOf(const std::string& text, const std::string& key, char separator = ':') {
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) {
      // A matching line without the separator does not end the search; a later line may still
      // match. "MemTotal:  16374216 kB" gives "16374216 kB".
      const size_t at = line.find(separator, key.size());
      if (at != std::string::npos) return Trimmed(line.substr(at + 1));
    }
  return "";
}

std::string MachineIdHash() {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    // Only the hash leaves this function. The second path is tried when the first is missing or
    // blank.
    const std::string id = Trimmed(ReadSmallFile(path, 256));
    if (!id.empty()) return HashOf(id);
  }
  return kUnknown;
}

std::string HostName() {
  // Zero-filled and passed one byte short, so the name ends in a zero even if gethostname cuts it.
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

// Distinct (package, core) pairs over the CPUs the kernel lists.
std::string PhysicalCores() {
  // Core numbers repeat from one package to the next, so the package is part of the key. Two
  // hardware threads of one core give the same pair and count once: CPUs 0 to 3 with the pairs
  // (0,0), (0,1), (0,0), (0,1) make 2.
  std::set<std::pair<std::string, std::string>> cores;
  for (int cpu = 0; cpu < 4096; ++cpu) {
    const std::string base = "/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/topology/";
    const std::string core = Trimmed(ReadSmallFile(base + "core_id", 64));
    if (core.empty()) {
      // Without a core id, the CPU's own directory tells an offline CPU, which is skipped, from
      // the end of the list.
      if (access(("/sys/devices/system/cpu/cpu" + std::to_string(cpu)).c_str(), F_OK) != 0) break;
      continue;  // an offline CPU shows no topology
    }
    cores.insert({Trimmed(ReadSmallFile(base + "physical_package_id", 64)), core});
  }
  return cores.empty() ? kUnknown : std::to_string(cores.size());
}

std::string Caches() {
  std::string out;
  for (int i = 0; i < 16; ++i) {
    const std::string base = "/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(i) + "/";
    const std::string level = Trimmed(ReadSmallFile(base + "level", 64));
    if (level.empty()) break;
    const std::string type = Trimmed(ReadSmallFile(base + "type", 64));
    const std::string size = Trimmed(ReadSmallFile(base + "size", 64));
    // A cache that is neither Data nor Instruction, such as a unified one, gets no letter: "L2
    // 512K" beside "L1d 32K".
    const std::string suffix = type == "Data" ? "d" : type == "Instruction" ? "i" : "";
    out += (out.empty() ? "" : ", ") + std::string("L") + level + suffix + " " + OrUnknown(size);
  }
  return OrUnknown(out);
}

std::string Memory() {
  const std::string total = ValueOf(ReadSmallFile("/proc/meminfo"), "MemTotal");
  // atoll stops at the blank before "kB", and gives 0 for an empty value, which becomes kUnknown.
  // 16374216 kB comes out as 15990 MiB, rounded down.
  const long long kib = atoll(total.c_str());
  return kib > 0 ? Format("%lld MiB", kib / 1024) : kUnknown;
}

std::string OperatingSystem() {
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::string name = ValueOf(ReadSmallFile(path), "PRETTY_NAME", '=');
    // os-release values may be quoted as in a shell; the outer pair is taken off.
    if (name.size() >= 2 && (name.front() == '"' || name.front() == '\''))
      name = name.substr(1, name.size() - 2);
    if (!name.empty()) return name;
  }
  return kUnknown;
}

// Every sign of a hypervisor or a container the machine shows; "none" when
// there is none.
std::string Virtualisation(const std::string& cpuinfo) {
  std::vector<std::string> signs;
  // systemd's own detection where it is installed: a virtual machine and a
  // container are asked for apart, as a container may run in a machine.
  const std::string detect = FindOnPath("systemd-detect-virt");
  for (const char* kind : {"--vm", "--container"}) {
    if (detect.empty()) break;
    LaunchRequest request;
    request.path = detect;
    request.arguments = {kind};
    request.timeoutSeconds = kProbeSeconds;
    const ProcessResult p = Run(request);
    const std::string said = Trimmed(p.out);  // "none" (and exit status 1) when there is none
    // The exit status is not tested, as it also reports "none". Only a short, single-line answer
    // is taken, so an error text of several lines cannot end up in the results.
    if (p.started && !p.signal && !p.timedOut && !said.empty() && said != "none" &&
        said.find('\n') == std::string::npos && said.size() < 64)
      signs.push_back(said + " (systemd-detect-virt " + kind + ")");
  }
  const std::string type = Trimmed(ReadSmallFile("/sys/hypervisor/type", 64));
  if (!type.empty()) signs.push_back(type);
  const std::string flags = ValueOf(cpuinfo, "flags");
  // Padding both sides with a blank matches the flag as a whole word, even when it is first or
  // last in the list.
  if ((" " + flags + " ").find(" hypervisor ") != std::string::npos) {
    const std::string vendor = Trimmed(ReadSmallFile("/sys/class/dmi/id/sys_vendor", 256));
    signs.push_back("a hypervisor (cpuinfo's flag" + (vendor.empty() ? std::string() : "; " + vendor) + ")");
  }
  const std::string cgroup = ReadSmallFile("/proc/1/cgroup");
  // The first name found is enough: one cgroup path can hold several of them, and they would
  // describe the same container.
  for (const char* container : {"docker", "lxc", "kubepods", "containerd"})
    if (cgroup.find(container) != std::string::npos) {
      signs.push_back(std::string("a container (") + container + " in /proc/1/cgroup)");
      break;
    }
  if (signs.empty()) return "none";
  std::string out;
  for (const std::string& s : signs) out += (out.empty() ? "" : ", ") + s;
  return out;
}

std::string Governor(int cpu) {
  // With no CPU chosen (-1), CPU 0 stands for the machine.
  return OrUnknown(Trimmed(ReadSmallFile("/sys/devices/system/cpu/cpu" +
                                             std::to_string(cpu < 0 ? 0 : cpu) +
                                             "/cpufreq/scaling_governor",
                                         64)));
}

std::string Boost() {
  const std::string boost = Trimmed(ReadSmallFile("/sys/devices/system/cpu/cpufreq/boost", 16));
  if (boost == "1") return "on";
  if (boost == "0") return "off";
  const std::string noTurbo =
      Trimmed(ReadSmallFile("/sys/devices/system/cpu/intel_pstate/no_turbo", 16));
  // This file has the opposite sense to the one above: 0 means that boost is on.
  if (noTurbo == "0") return "on (intel_pstate)";
  if (noTurbo == "1") return "off (intel_pstate no_turbo)";
  return kUnknown;
}

std::string LoadAverage() {
  std::stringstream in(ReadSmallFile("/proc/loadavg", 256));
  std::string a, b, c;
  in >> a >> b >> c;
  // The third field is filled only if the first two were read, so testing it alone covers all
  // three.
  return c.empty() ? kUnknown : a + " " + b + " " + c;
}

std::string UtcTime(std::time_t t, const char* format) {
  std::tm tm{};
  char text[64];
  // strftime returns 0 when the text does not fit, and the buffer's contents are then undefined.
  if (!gmtime_r(&t, &tm) || strftime(text, sizeof text, format, &tm) == 0) return kUnknown;
  return text;
}

}  // namespace

std::string ReadSmallFile(const std::string& path, size_t limit) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  std::string text;
  char chunk[4096];
  // Read until end of file or the limit and not by the file's size, since files in /proc commonly
  // report a size of 0. An error midway keeps what was read so far.
  while (text.size() < limit) {
    const ssize_t n = read(fd, chunk, std::min(sizeof chunk, limit - text.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(chunk, size_t(n));
  }
  close(fd);
  return text;
}

std::string HashOf(const std::string& text) {
  // FNV-1a over 64 bits: enough to tell machines apart, and the machine id
  // behind it is 128 random bits, which no one can search for.
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : "emberlux machine:" + text) h = (h ^ c) * 1099511628211ull;
  // Padded with zeros to 16 digits, so that ReadMachineContext can cut its first 8 for an
  // anonymous label.
  return Format("%016llx", (unsigned long long)h);
}

bool LabelFitsAFileName(const std::string& label) {
  // Not '-' first: a file "-rf-DATE.json" reads as options to rm or ls.
  if (label.empty() || label.size() > kLabelLimit || label[0] == '.' || label[0] == '-')
    return false;
  // The cast matters: isalnum is undefined for a negative char, which a byte above 127 can be.
  for (char c : label)
    if (!isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return false;
  return true;
}

std::string LabelFromName(const std::string& text) {
  std::string label;
  // Works byte by byte, so a character of several bytes in UTF-8 can become several '-'. ".my
  // host" turns into "_my-host", a label that LabelFitsAFileName accepts.
  for (char c : text.substr(0, kLabelLimit))
    label += isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-' ? c : '-';
  if (!label.empty() && (label[0] == '.' || label[0] == '-')) label[0] = '_';
  return label.empty() ? "unnamed" : label;
}

std::string XServerOf(const std::string& display) {
  const std::string xdpyinfo = FindOnPath("xdpyinfo");
  if (display.empty() || xdpyinfo.empty()) return kUnknown;
  LaunchRequest request;
  request.path = xdpyinfo;
  request.arguments = {"-display", display};
  request.timeoutSeconds = kProbeSeconds;
  const ProcessResult p = Run(request);
  if (!p.started || p.exitStatus != 0) return kUnknown;
  const std::string vendor = ValueOf(p.out, "vendor string");
  const std::string release = ValueOf(p.out, "vendor release number");
  // A release without a vendor is not reported, as it would not say whose it is.
  if (vendor.empty()) return kUnknown;
  return vendor + (release.empty() ? "" : ", release " + release);
}

MachineContext ReadMachineContext(std::time_t start, const std::string& label, bool anonymous,
                                  int cpu) {
  MachineContext m;
  m.startTime = UtcTime(start, "%Y-%m-%dT%H:%M:%SZ");
  m.fileTime = UtcTime(start, "%Y%m%dT%H%M%SZ");
  m.machineId = MachineIdHash();
  // With `anonymous` the host name reaches neither field: hostName is a fixed text, and the label
  // is the one asked for or is built from the hash. If it cannot be read, the label becomes
  // "unnamed".
  const std::string host = HostName();
  m.hostName = anonymous ? "withheld (--anonymous)" : OrUnknown(host);
  if (!label.empty())
    m.label = label;
  else if (anonymous)
    m.label = "anonymous-" + (m.machineId == kUnknown ? std::string("machine")
                                                      : m.machineId.substr(0, 8));
  else
    m.label = LabelFromName(host);
  const std::string cpuinfo = ReadSmallFile("/proc/cpuinfo", kCpuinfoLimit);
  m.physicalCores = PhysicalCores();
  m.caches = Caches();
  m.memory = Memory();
  m.os = OperatingSystem();
  m.virtualisation = Virtualisation(cpuinfo);
  m.governor = Governor(cpu);
  m.boost = Boost();
  m.loadAverage = LoadAverage();
  return m;
}
