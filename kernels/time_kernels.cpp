// emberlux-kernels: times the Fire and Zoom forms on their own, per pass, on
// one CPU, for the runner's "kernels alone" speed-ups. Each repetition is a
// batch of passes timed with the steady clock (nanoseconds: a batch of a few
// hundred microseconds reads to well under 1%), the forms interleaved within
// each repetition so that a slow spell of the machine falls on all of them.
// Prints one line per form and stage: the per-pass seconds' minimum (the
// steadiest estimate of a kernel's own cost) and median over the repetitions.
#include <getopt.h>
#include <sched.h>

#include <cerrno>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cpu_features.h"
#include "fire_layout.h"
#include "kernel_forms.h"
#include "placement.h"
#include "stage_setup.h"
#include "text.h"
#include "version_text.h"

namespace {

struct Settings {
  int cpu = -1;  // -1: the first allowed CPU that is not CPU 0
  std::vector<std::string> forms;  // empty: every form the processor offers
  int repetitions = 31;
  int passes = 100;
  int warmups = 2;  // repetitions run first and not kept
};

const char kUsage[] =
    "usage: emberlux-kernels [--cpu N] [--forms LIST] [--repetitions R] [--passes P]\n"
    "Times each stage form's Fire and Zoom alone, pinned to one CPU, and prints per form and\n"
    "stage the per-pass seconds (minimum and median over R timed batches of P passes).\n"
    "  --cpu N          the CPU to run on (default: the first allowed one that is not CPU 0)\n"
    "  --forms LIST     forms to time, by name (scalar,sse2,...; default: every one offered)\n"
    "  --repetitions R  timed batches per form and stage (default 31)\n"
    "  --passes P       passes in each batch (default 100)\n"
    "  --version        say how this program was built\n";

[[noreturn]] void Refuse(const std::string& problem) {
  fprintf(stderr, "emberlux-kernels: %s\n%s", problem.c_str(), kUsage);
  exit(2);
}

int Count(const char* text, const char* option, int least, int most) {
  char* end = nullptr;
  const long v = strtol(text, &end, 10);
  if (!*text || *end || v < least || v > most)
    Refuse(Format("%s takes a whole number from %d to %d, not \"%s\"", option, least, most,
                  text));
  return int(v);
}

Settings ParseSettings(int argc, char** argv) {
  Settings s;
  enum { kCpu = 1, kForms, kRepetitions, kPasses, kVersion, kHelp };
  static const option options[] = {{"cpu", required_argument, nullptr, kCpu},
                                   {"forms", required_argument, nullptr, kForms},
                                   {"repetitions", required_argument, nullptr, kRepetitions},
                                   {"passes", required_argument, nullptr, kPasses},
                                   {"version", no_argument, nullptr, kVersion},
                                   {"help", no_argument, nullptr, kHelp},
                                   {nullptr, 0, nullptr, 0}};
  opterr = 0;
  for (int c; (c = getopt_long(argc, argv, "h", options, nullptr)) != -1;) {
    switch (c) {
      case kCpu: s.cpu = Count(optarg, "--cpu", 0, CPU_SETSIZE - 1); break;
      case kForms:
        for (const char* p = optarg; *p;) {
          const char* comma = strchr(p, ',');
          const std::string name = comma ? std::string(p, size_t(comma - p)) : std::string(p);
          if (!name.empty()) s.forms.push_back(name);
          if (!comma) break;
          p = comma + 1;
        }
        break;
      case kRepetitions: s.repetitions = Count(optarg, "--repetitions", 1, 10000); break;
      case kPasses: s.passes = Count(optarg, "--passes", 1, 100000); break;
      case kVersion: fputs(VersionText("emberlux-kernels").c_str(), stdout); exit(0);
      case 'h':
      case kHelp: fputs(kUsage, stdout); exit(0);
      default: Refuse(Format("unknown option %s", argv[optind - 1]));
    }
  }
  if (optind < argc) Refuse(Format("unexpected argument %s", argv[optind]));
  return s;
}

// The forms asked for that this processor offers, in the table's order. A
// name no form has is refused; a form the processor lacks is left out, said.
std::vector<const KernelForm*> ChooseForms(const std::vector<std::string>& asked) {
  for (const std::string& name : asked) {
    bool known = false;
    for (const KernelForm& f : KernelForms()) known |= name == f.name;
    if (!known) Refuse("no form " + name + " in this build");
  }
  std::vector<const KernelForm*> chosen;
  for (const KernelForm& f : KernelForms()) {
    if (!asked.empty() && std::find(asked.begin(), asked.end(), f.name) == asked.end()) continue;
    if (!CpuOffers(f.needs)) {
      fprintf(stderr, "emberlux-kernels: leaving out %s: this processor has no %s\n", f.name,
              UpperCase(f.needs).c_str());
      continue;
    }
    chosen.push_back(&f);
  }
  return chosen;
}

// Pins this process to `cpu` and returns the CPUs it may run on now, as the
// kernel reads them back; "" when it could not be pinned (said).
std::string Pin(int cpu) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  if (sched_setaffinity(0, sizeof one, &one) != 0) {
    fprintf(stderr, "emberlux-kernels: cannot pin itself to CPU %d: %s\n", cpu, strerror(errno));
    return "";
  }
  return DescribeCpus(AllowedCpuSet());
}

using Clock = std::chrono::steady_clock;

// One batch of `passes` passes of one form's stage, in seconds a pass. The
// Fire starts each batch from the same burning buffer, so that every form
// spreads the same heat.
double TimeBatch(const KernelForm& f, bool fire, StageSetup& setup,
                 const std::vector<uint8_t>& burning, int passes) {
  memcpy(setup.fireBuffer, burning.data(), burning.size());
  const Clock::time_point start = Clock::now();
  if (fire)
    for (int i = 0; i < passes; ++i) f.spread(setup.fireBuffer);
  else
    for (int i = 0; i < passes; ++i) f.zoom(setup.fireBuffer, setup.offscreen);
  const Clock::time_point end = Clock::now();
  return std::chrono::duration<double>(end - start).count() / passes;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const Settings s = ParseSettings(argc, argv);
  std::string error;
  const int cpu = ChooseCpu(s.cpu, error);
  if (cpu < 0) Refuse(error);
  const std::vector<const KernelForm*> forms = ChooseForms(s.forms);
  if (forms.empty()) {
    fprintf(stderr, "emberlux-kernels: none of the forms asked for runs on this processor\n");
    return 1;
  }
  const std::string pinned = Pin(cpu);
  if (pinned.empty()) return 1;
  StageSetup setup = MakeStageSetup();
  if (!setup.fireBuffer || !setup.offscreen) {
    fprintf(stderr, "emberlux-kernels: cannot allocate the fire buffer and picture\n");
    FreeStageSetup(setup);
    return 1;
  }
  const std::vector<uint8_t> burning(setup.fireBuffer, setup.fireBuffer + kFireBufferBytes);

  // times[stage][form]: seconds a pass, one per kept repetition.
  std::vector<std::vector<double>> times[2];
  for (auto& stage : times) stage.resize(forms.size());
  for (int rep = 0; rep < s.warmups + s.repetitions; ++rep)
    for (int stage = 0; stage < 2; ++stage)
      for (size_t k = 0; k < forms.size(); ++k) {
        const double perPass = TimeBatch(*forms[k], stage == 0, setup, burning, s.passes);
        if (rep >= s.warmups) times[stage][k].push_back(perPass);
      }
  FreeStageSetup(setup);

  printf("cpu=%s repetitions=%d passes=%d\n", pinned.c_str(), s.repetitions, s.passes);
  for (size_t k = 0; k < forms.size(); ++k)
    for (int stage = 0; stage < 2; ++stage) {
      const std::vector<double>& v = times[stage][k];
      printf("form=%s stage=%s min=%.6e median=%.6e\n", forms[k]->name,
             stage == 0 ? "fire" : "zoom", *std::min_element(v.begin(), v.end()), Median(v));
    }
  return fflush(stdout) == 0 ? 0 : 1;
}
