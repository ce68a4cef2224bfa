// Made-up result sets for the page's tests, from a fixed seed: every build
// of a machine with its runs, so that the medians are known.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "result_set.h"

struct MadeBuild {
  const char* name;
  const char* kernel;
  bool presents;
};

// The x86-64 builds a runner lists on a processor with AVX2.
inline const std::vector<MadeBuild>& MadeBuilds() {
  static const std::vector<MadeBuild> builds = {
      {"emberlux-scalar", "scalar", false},   {"emberlux-mmx", "mmx", false},
      {"emberlux-sse2", "sse2", false},       {"emberlux-avx2", "avx2", false},
      {"emberlux-scalar-flip", "scalar", true}, {"emberlux-mmx-flip", "mmx", true},
      {"emberlux-sse2-flip", "sse2", true},   {"emberlux-avx2-flip", "avx2", true}};
  return builds;
}

// A set of `builds` builds with `runs` runs each; figures to the millisecond,
// as the program prints them, with a scalar build slower than the others.
inline ResultSet MadeSet(unsigned seed, const std::string& label, size_t builds, int runs) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> jitter(0, 40);
  ResultSet set;
  set.file = "/results/" + label + ".json";
  set.formatVersion = 2;
  set.label = label;
  set.machineId = "m" + std::to_string(seed);
  set.startTime = "2026-12-23T19:45:" + std::to_string(10 + seed % 50) + "Z";  // seeds 50 apart: one time
  set.cpuModel = "Made-up CPU " + std::to_string(seed);
  set.version = "1.2.0";
  set.context = {{"OS", "Debian GNU/Linux 12 (bookworm)"}, {"Steal", kUnknown}};
  for (size_t k = 0; k < builds && k < MadeBuilds().size(); ++k) {
    const MadeBuild& m = MadeBuilds()[k];
    SetBuild b;
    b.name = m.name;
    b.kernel = m.kernel;
    b.presents = m.presents;
    b.sources = 70;
    b.sdl = "classic";
    const double scale = m.kernel == std::string("scalar") ? 3.0 : 1.0 + 0.1 * double(k % 4);
    for (int r = 0; r < runs; ++r) {
      RunFigures f;
      f.fire = (900 * scale + jitter(random)) / 1000;
      f.zoom = (400 * scale + jitter(random)) / 1000;
      f.blit = m.presents ? (1200 + jitter(random)) / 1000.0 : 0;
      f.execution = f.fire + f.zoom + f.blit + 0.05;
      f.framesPerSecond = 10000 / f.execution;
      b.runs.push_back(f);
    }
    set.builds.push_back(b);
  }
  return set;
}
