// A seeded model of a machine running the eight x86-64 builds in rounds, for
// the tests of the statistics' operating characteristics. What it models is
// what was measured on a shared 15-CPU virtual machine:
// - each stage of T ms a run is read with a millisecond clock in each of
//   10000 frames: a frame of t ms reads floor(t) or floor(t) + 1 ticks, the
//   latter with chance frac(t), so the run's reading is binomial about T;
// - the report prints seconds to two decimals;
// - the machine's speed drifts between rounds (a factor per round, `drift`
//   its standard deviation on the log scale: 5-15% measured), and each run
//   varies a little on its own (`jitter`);
// - now and then a run is disturbed (`disturbedShare` of them, `disturbedBy`
//   slower).
// Stage times are those of this machine's classic-library runs.
#pragma once

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "result_set.h"

struct SimulatedBuild {
  const char* name;
  const char* kernel;
  bool presents;
  double fireMs, zoomMs, blitMs, restMs;  // a run's stage times on a steady machine
};

inline std::vector<SimulatedBuild> EightBuilds() {
  return {{"emberlux-scalar", "scalar", false, 900, 1140, 0, 170},
          {"emberlux-mmx", "mmx", false, 420, 130, 0, 150},
          {"emberlux-sse2", "sse2", false, 190, 70, 0, 170},
          {"emberlux-avx2", "avx2", false, 85, 50, 0, 160},
          {"emberlux-scalar-flip", "scalar", true, 960, 1110, 3330, 180},
          {"emberlux-mmx-flip", "mmx", true, 410, 130, 3200, 170},
          {"emberlux-sse2-flip", "sse2", true, 190, 90, 3170, 250},
          {"emberlux-avx2-flip", "avx2", true, 90, 70, 3040, 170}};
}

struct MachineModel {
  double drift = 0.10;           // between rounds, log scale
  double jitter = 0.01;          // each run on its own
  double disturbedShare = 0.02;  // of the runs
  double disturbedBy = 0.30;     // how much slower such a run is
  bool clockTicks = true;        // false: stages read exactly (no ticks), still rounded
};

// One stage's reading over a run whose true time is `ms`, in seconds as the
// report prints them.
inline double ReadStage(double ms, bool ticks, std::mt19937_64& random) {
  const int frames = 10000;
  double read = ms;
  if (ticks && ms > 0) {
    const double perFrame = ms / frames;
    const double whole = std::floor(perFrame), f = perFrame - whole;
    std::binomial_distribution<int> extra(frames, f);
    read = whole * frames + extra(random);
  }
  return std::round(read / 10) / 100;
}

// A set of `rounds` rounds of `builds` (whose true times a test may change
// first: one build's Fire 10% slower, say).
inline ResultSet SimulatedSet(std::mt19937_64& random, int rounds, const MachineModel& model,
                              std::vector<SimulatedBuild> builds = EightBuilds()) {
  std::normal_distribution<double> normal(0, 1);
  std::uniform_real_distribution<double> uniform(0, 1);
  ResultSet set;
  set.label = "simulated";
  for (const SimulatedBuild& b : builds) {
    SetBuild out;
    out.name = b.name;
    out.kernel = b.kernel;
    out.presents = b.presents;
    out.sources = 70;
    out.sdl = "classic";
    set.builds.push_back(out);
  }
  for (int round = 1; round <= rounds; ++round) {
    const double speed = std::exp(model.drift * normal(random));
    for (size_t i = 0; i < builds.size(); ++i) {
      const SimulatedBuild& b = builds[i];
      double factor = speed * std::exp(model.jitter * normal(random));
      if (uniform(random) < model.disturbedShare) factor *= 1 + model.disturbedBy;
      RunFigures r;
      r.fire = ReadStage(b.fireMs * factor, model.clockTicks, random);
      r.zoom = ReadStage(b.zoomMs * factor, model.clockTicks, random);
      r.blit = ReadStage(b.blitMs * factor, model.clockTicks, random);
      const double runMs = (b.fireMs + b.zoomMs + b.blitMs + b.restMs) * factor;
      r.execution = std::round(runMs / 10) / 100;
      r.stageSeconds = r.fire + r.zoom + r.blit;
      r.framesPerSecond = std::round(10000 / (runMs / 1000));
      r.wall = r.execution + 0.05;
      set.builds[i].runs.push_back(r);
      set.builds[i].rounds.push_back(round);
    }
  }
  set.roundsDone = set.roundsPlanned = rounds;
  set.roundsRecorded = true;
  return set;
}

// The same set with every time multiplied by `factor`, as a copy of a
// results file edited so.
inline ResultSet Scaled(ResultSet set, double factor) {
  for (SetBuild& b : set.builds)
    for (RunFigures& r : b.runs) {
      for (double* v : {&r.execution, &r.fire, &r.zoom, &r.blit, &r.stageSeconds, &r.wall})
        *v = std::round(*v * factor * 100) / 100;
      r.framesPerSecond = r.execution > 0 ? std::round(10000 / r.execution) : 0;
    }
  return set;
}
