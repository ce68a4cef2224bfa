/*
 * Decides whether the stage forms get timed alone, runs the timing program as a child process and
 * turns its text into checked figures. KernelsWanted and FormsToTime supply the decision and the
 * list of forms. TimeKernels launches the program and hands its standard output to
 * ParseKernelOutput, which splits lines with Fields and checks numbers with Whole and Seconds. A
 * failure at either step gives false and a reason, so `times` counts only after a true return.
 */
#include "kernel_timing.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "glance.h"
#include "run_process.h"
#include "text.h"

bool KernelsWanted(KernelsChoice choice, const RunContext& c) {
  if (choice != KernelsChoice::kWhenShort) return choice == KernelsChoice::kAlways;
  return c.precision > 0 && c.complete && !c.shortFigures.empty();
}

std::vector<std::string> FormsToTime(const std::vector<BuildResult>& results) {
  // Scalar goes in whether or not a scalar build ran, as ParseKernelOutput refuses output without
  // it. Builds with the kernels scalar, sse2 and sse2 give {scalar, sse2}.
  std::vector<std::string> forms = {"scalar"};
  for (const BuildResult& b : results)
    if (!b.runs.empty() && std::find(forms.begin(), forms.end(), b.info.kernel) == forms.end())
      forms.push_back(b.info.kernel);
  return forms;
}

namespace {

// "key=value" fields of one line, in order.
std::map<std::string, std::string> Fields(const std::string& line) {
  std::map<std::string, std::string> fields;
  std::istringstream in(line);
  for (std::string word; in >> word;) {
    const size_t eq = word.find('=');
    // Split at the first '=', so a value may hold more of them. A word without one is dropped, and
    // a repeated key keeps its last value.
    if (eq != std::string::npos) fields[word.substr(0, eq)] = word.substr(eq + 1);
  }
  return fields;
}

bool Whole(const std::string& text, int& value) {
  char* end = nullptr;
  const long v = strtol(text.c_str(), &end, 10);
  // strtol saturates on overflow, so a number too long for it still fails the upper bound; `*end`
  // refuses trailing text, as in "3x".
  if (text.empty() || *end || v < 0 || v > 1000000) return false;
  value = int(v);
  return true;
}

// Seconds a pass: positive, finite, and under a second.
bool Seconds(const std::string& text, double& value) {
  char* end = nullptr;
  value = strtod(text.c_str(), &end);
  return !text.empty() && !*end && value > 0 && std::isfinite(value) && value < 1;
}

}  // namespace

bool ParseKernelOutput(const std::string& text, KernelTimes& times, std::string& error) {
  times = KernelTimes();
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line)) {
    error = "it printed nothing";
    return false;
  }
  auto head = Fields(line);
  // Tested before the general check so that a list such as "0,2" gets its own message. A missing
  // cpu field reads as "" and falls through to the next check.
  if (!head["cpu"].empty() && !Whole(head["cpu"], times.cpu)) {
    error = "it did not run on one CPU, but on CPUs " + OneLine(head["cpu"], 40);
    return false;
  }
  if (!Whole(head["cpu"], times.cpu) || !Whole(head["repetitions"], times.repetitions) ||
      !Whole(head["passes"], times.passes) || times.repetitions < 1 || times.passes < 1) {
    error = "its first line is not \"cpu=N repetitions=R passes=P\": " + OneLine(line, 80);
    return false;
  }
  std::map<std::string, int> stagesOf;  // 1: fire, 2: zoom
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    auto f = Fields(line);
    // Looking up a missing key adds it as "", which the checks below refuse. Insertion into a
    // std::map leaves references valid, so `form` and `stage` survive the later lookups.
    const std::string& form = f["form"];
    const std::string& stage = f["stage"];
    KernelStageTime t;
    if (form.empty() || form.size() > 20 || (stage != "fire" && stage != "zoom") ||
        !Seconds(f["min"], t.min) || !Seconds(f["median"], t.median) || t.median < t.min) {
      error = "a line that is no form's time a pass: " + OneLine(line, 80);
      return false;
    }
    auto it = std::find_if(times.forms.begin(), times.forms.end(),
                           [&](const KernelFormTime& k) { return k.form == form; });
    // insert returns an iterator to the new entry, which is good even if the vector moved its
    // storage.
    if (it == times.forms.end()) it = times.forms.insert(times.forms.end(), {form, {}, {}});
    const int bit = stage == "fire" ? 1 : 2;
    // A form's fire and then zoom take its bits from 0 to 1 to 3; a second fire would find bit 1
    // already set.
    if (stagesOf[form] & bit) {
      error = form + " " + stage + " is given twice";
      return false;
    }
    stagesOf[form] |= bit;
    (stage == "fire" ? it->fire : it->zoom) = t;
  }
  // Checked after the last line, since a form's two stages may come in any order and need not be
  // adjacent.
  for (const auto& [form, stages] : stagesOf)
    if (stages != 3) {
      error = form + " has a time for one stage only";
      return false;
    }
  if (stagesOf.find("scalar") == stagesOf.end()) {
    error = "no time of the scalar form, the base of every speed-up";
    return false;
  }
  std::stable_sort(times.forms.begin(), times.forms.end(),
                   [](const KernelFormTime& a, const KernelFormTime& b) {
                     return FormRank(a.form) < FormRank(b.form);
                   });
  times.measured = true;
  return true;
}

bool TimeKernels(const std::string& program, const std::vector<std::string>& forms, int cpu,
                 double timeoutSeconds, KernelTimes& times, std::string& error) {
  times = KernelTimes();
  if (access(program.c_str(), X_OK) != 0) {
    error = program + " is missing (it is built with the builds: emberlux-kernels)";
    return false;
  }
  LaunchRequest request;
  request.path = program;
  std::string list;
  for (const std::string& f : forms) list += (list.empty() ? "" : ",") + f;
  request.arguments = {"--forms", list};
  // It pins itself, and says where it ran: that is checked below.
  if (cpu >= 0) request.arguments.insert(request.arguments.end(), {"--cpu", std::to_string(cpu)});
  request.timeoutSeconds = timeoutSeconds;
  const ProcessResult p = Run(request);
  if (!p.started || p.signal || p.timedOut || p.exitStatus != 0) {
    error = program + ": " + DescribeEnd(p, timeoutSeconds);
    if (p.started && !p.err.empty()) error += "; its standard error: " + OneLine(p.err);
    return false;
  }
  if (!ParseKernelOutput(p.out, times, error)) {
    error = program + ": " + error;
    return false;
  }
  if (cpu >= 0 && times.cpu != cpu) {
    error = Format("%s ran on CPU %d, not on CPU %d where the builds ran", program.c_str(),
                   times.cpu, cpu);
    // Cleared so that figures from another CPU cannot be taken for the builds' own.
    times = KernelTimes();
    return false;
  }
  return true;
}
