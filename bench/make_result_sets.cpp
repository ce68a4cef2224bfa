// emberlux-make-sets DIR [SETS [BUILDS [RUNS [SEED [MACHINES]]]]]: writes SETS
// made-up results files, as the runner writes them, into DIR: spread over
// MACHINES machines in turn (default: each set its own), with BUILDS builds of
// RUNS runs each, every figure drawn from a fixed seed, so that the report can
// be measured over many machines or many sets of one (and the same seed
// always gives the same files).
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "known_builds.h"
#include "results_json.h"
#include "text.h"

namespace {

long Argument(int argc, char** argv, int i, long fallback, long low, long high) {
  if (argc <= i) return fallback;
  char* end = nullptr;
  const long n = strtol(argv[i], &end, 10);
  if (!*argv[i] || *end || n < low || n > high) {
    fprintf(stderr, "emberlux-make-sets: %s is not a whole number from %ld to %ld\n", argv[i],
            low, high);
    exit(2);
  }
  return n;
}

// One run's figures with the stages' seconds to the hundredth, as the program prints them.
RunFigures MadeRun(double fire, double zoom, double blit) {
  auto hundredths = [](double s) { return double(long(s * 100 + 0.5)) / 100; };
  RunFigures f;
  f.width = 800;
  f.height = 600;
  f.bitsPerPixel = 8;
  f.fire = hundredths(fire);
  f.zoom = hundredths(zoom);
  f.blit = hundredths(blit);
  f.stageSeconds = hundredths(f.fire + f.zoom + f.blit);
  f.execution = hundredths(f.stageSeconds + 0.03);
  f.framesPerSecond = int(10000 / f.execution + 0.5);
  const double sum = f.stageSeconds > 0 ? f.stageSeconds : 1;
  f.firePercent = int(f.fire * 100 / sum);
  f.zoomPercent = int(f.zoom * 100 / sum);
  f.blitPercent = int(f.blit * 100 / sum);
  f.wall = f.execution + 0.1;
  return f;
}

RunContext MadeContext(int set, int machine, int runs, std::mt19937& random) {
  RunContext c;
  c.processor = Format("Made-up CPU model %d", machine % 17);
  c.logicalCpus = 2 << (machine % 5);
  c.allowedCpus = Format("0-%d", c.logicalCpus - 1);
  c.kernel = "Linux 6.1.0-made-up";
  c.display = "SDL's dummy video driver";
  c.placement = "CPU 1, for every build";
  c.version = "1.2.0";
  c.compiler = "GNU 12.2.0";
  c.flags = "-O2 -DNDEBUG";
  c.sdlHeaders = "1.2.15";
  c.sdlLoaded = {"classic /usr/lib/libSDL-1.2.so.0"};
  c.runs = runs;
  c.xServer = kUnknown;
  MachineContext& m = c.machine;
  // Every set of a machine at its own time: a day per 1440 sets, a minute each.
  m.startTime = Format("2026-%02d-%02dT%02d:%02d:%02dZ", 1 + (set / 1440 / 28) % 12,
                       1 + (set / 1440) % 28, (set / 60) % 24, set % 60, int(random() % 60));
  m.label = Format("machine-%03d", machine);
  m.machineId = Format("%016x", 0x9e3779b9u * unsigned(machine + 1));
  m.hostName = m.label;
  m.physicalCores = std::to_string(c.logicalCpus / 2);
  m.caches = "L1d 32K, L1i 32K, L2 512K, L3 16384K";
  m.memory = "15990 MiB";
  m.os = "Debian GNU/Linux 12 (bookworm)";
  m.virtualisation = "none";
  m.governor = "performance";
  m.boost = "on";
  m.loadAverage = "0.10 0.20 0.30";
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 7) {
    fprintf(stderr, "usage: emberlux-make-sets DIR [SETS [BUILDS [RUNS [SEED [MACHINES]]]]]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const int sets = int(Argument(argc, argv, 2, 100, 1, 10000));
  const int builds = int(Argument(argc, argv, 3, 8, 1, int(KnownBuilds().size())));
  const int runs = int(Argument(argc, argv, 4, 9, 1, 1000));
  std::mt19937 random(unsigned(Argument(argc, argv, 5, 1, 0, 0x7fffffff)));
  const int machines = int(Argument(argc, argv, 6, sets, 1, 10000));
  std::uniform_real_distribution<double> noise(0.97, 1.06);
  std::vector<double> slowness;  // of each machine, drawn when first seen
  for (int s = 0; s < sets; ++s) {
    if (int(slowness.size()) <= s % machines) slowness.push_back(0.5 + (random() % 1000) / 400.0);
    const double machine = slowness[size_t(s % machines)];  // how slow this machine is
    ResultSet set;
    for (int b = 0; b < builds; ++b) {
      const BuildInfo& info = KnownBuilds()[size_t(b)];
      SetBuild r;
      r.name = info.name;
      r.kernel = info.kernel;
      r.presents = info.presents;
      r.sources = info.sources;
      r.sdl = "classic";
      r.sdlFile = "/usr/lib/libSDL-1.2.so.0";
      r.placed = true;
      r.failedRuns = 0;
      const std::string kernel = info.kernel;
      const double fire = machine * (kernel == "scalar" ? 2.4 : kernel == "mmx" ? 0.8 : 0.5);
      const double zoom = machine * (kernel == "scalar" ? 3.0 : 0.2);
      for (int k = 0; k < runs; ++k) {
        r.runs.push_back(MadeRun(fire * noise(random), zoom * noise(random),
                                 info.presents ? machine * 1.5 * noise(random) : 0));
        r.rounds.push_back(k + 1);
      }
      set.builds.push_back(r);
    }
    set.runContext = MadeContext(s, s % machines, runs, random);
    const std::string path = Format("%s/set-%05d.json", dir.c_str(), s);
    FILE* out = fopen(path.c_str(), "w");
    const std::string text = FormatJson(set);
    if (!out || fwrite(text.data(), 1, text.size(), out) != text.size() || fclose(out) != 0) {
      fprintf(stderr, "emberlux-make-sets: %s: cannot be written\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
