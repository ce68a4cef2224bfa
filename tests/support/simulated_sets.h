// A seeded model of a machine running the eight x86-64 builds in rounds, for
// the tests of the statistics' operating characteristics. What it models is
// what was measured on this machine (a shared 15-CPU virtual machine), on the
// builds' unrounded totals (scripts/measure-noise: 20 rounds of the builds
// that do not present, each round shuffled, SDL's dummy driver, one CPU by
// taskset; docs/comparison.md has the figures):
// - each run varies on its own, a stage apart from the others (`jitter`:
//   0.7-1.3% measured for a run and its Fire, up to 2.3% for a Zoom of
//   20-30 ms); the builds that present vary more, as their X server shares
//   the CPU's caches (`presentingJitter`: their speed-ups spread by 2.7-4.0%
//   a round, what presenting costs by 1.3-2.0%);
// - the machine's speed drifts between rounds (a factor per round, `drift`
//   its standard deviation on the log scale);
// - now and then a run is disturbed (`disturbedShare` of them, `disturbedBy`
//   slower; none in the 100 runs measured, so the model's one in 200 is a
//   guess on the side of caution);
// - or, instead of the drift, the machine wanders slowly: each run's speed
//   `wander` correlated with the run before it, `wanderSpread` its spread;
// - every run carries its unrounded totals (ns), and the figures its report
//   prints: each stage of T ms read with a millisecond clock in each of 10000
//   frames (a frame of t ms reads floor(t) or floor(t) + 1 ticks, the latter
//   with chance frac(t), so the run's reading is binomial about T), printed
//   to two decimals. Printed() drops the totals, as an older file has none.
// Stage times are those measured here (the presenting builds' Blit under the
// runner's own Xvfb).
#pragma once

#include <algorithm>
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

// The builds of that busier machine, slower then.
inline std::vector<SimulatedBuild> EarlierBuilds() {
  return {{"emberlux-scalar", "scalar", false, 900, 1140, 0, 170},
          {"emberlux-mmx", "mmx", false, 420, 130, 0, 150},
          {"emberlux-sse2", "sse2", false, 190, 70, 0, 170},
          {"emberlux-avx2", "avx2", false, 85, 50, 0, 160},
          {"emberlux-scalar-flip", "scalar", true, 960, 1110, 3330, 180},
          {"emberlux-mmx-flip", "mmx", true, 410, 130, 3200, 170},
          {"emberlux-sse2-flip", "sse2", true, 190, 90, 3170, 250},
          {"emberlux-avx2-flip", "avx2", true, 90, 70, 3040, 170}};
}

inline std::vector<SimulatedBuild> EightBuilds() {
  return {{"emberlux-scalar", "scalar", false, 505, 368, 0, 252},
          {"emberlux-mmx", "mmx", false, 279, 79, 0, 251},
          {"emberlux-sse2", "sse2", false, 108, 29, 0, 252},
          {"emberlux-avx2", "avx2", false, 32, 18.5, 0, 254},
          {"emberlux-scalar-flip", "scalar", true, 520, 370, 3330, 260},
          {"emberlux-mmx-flip", "mmx", true, 285, 80, 3200, 255},
          {"emberlux-sse2-flip", "sse2", true, 110, 32, 3170, 270},
          {"emberlux-avx2-flip", "avx2", true, 34, 20, 3040, 260}};
}

struct MachineModel {
  double drift = 0.01;              // between rounds, log scale
  double jitter = 0.008;            // each run's stage on its own
  double stageNoiseMs = 0.5;        // and a stage's time besides, whatever its length
  double presentingJitter = 0.022;  // a presenting build's Fire and Zoom, on top
  double blitJitter = 0.012;        // a presenting build's Blit, on top
  double disturbedShare = 0.005;    // of the runs
  double disturbedBy = 0.10;        // how much slower such a run is
  double wander = 0;                // each run's speed correlated with the last (0: none)
  double wanderSpread = 0.10;       // the wander's spread, log scale
  bool clockTicks = true;           // false: printed stages read exactly (no ticks)
};

// The machine model of earlier figures: a busier machine whose speed drifted
// by 10% between rounds, 1% of noise a run, one run in fifty 30% slower.
inline MachineModel BusyMachine() {
  MachineModel m;
  m.drift = 0.10;
  m.jitter = 0.01;
  m.stageNoiseMs = 0;
  m.presentingJitter = m.blitJitter = 0;
  m.disturbedShare = 0.02;
  m.disturbedBy = 0.30;
  return m;
}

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
  double wandered = model.wanderSpread * normal(random);  // the wander's start, stationary
  for (int round = 1; round <= rounds; ++round) {
    const double speed = std::exp(model.drift * normal(random));
    // Each round in an order of its own, as the runner shuffles it: the
    // wander falls on the builds in turn.
    std::vector<size_t> order(builds.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    for (size_t i : order) {
      const SimulatedBuild& b = builds[i];
      if (model.wander > 0)
        wandered = model.wander * wandered + model.wanderSpread *
                                                 std::sqrt(1 - model.wander * model.wander) *
                                                 normal(random);
      double factor = speed * std::exp(wandered * (model.wander > 0));
      if (uniform(random) < model.disturbedShare) factor *= 1 + model.disturbedBy;
      // A stage of `ms` with `extra` noise of its own on top of the run's.
      auto noisy = [&](double ms, double extra) {
        if (ms <= 0) return 0.0;
        const double small = model.stageNoiseMs / ms;
        return ms * factor *
               std::exp(std::sqrt(model.jitter * model.jitter + extra * extra + small * small) *
                        normal(random));
      };
      const double extra = b.presents ? model.presentingJitter : 0;
      const double fireMs = noisy(b.fireMs, extra), zoomMs = noisy(b.zoomMs, extra);
      const double blitMs = noisy(b.blitMs, b.presents ? model.blitJitter : 0);
      const double runMs = fireMs + zoomMs + blitMs + noisy(b.restMs, 0);
      RunFigures r;
      r.fire = ReadStage(fireMs, model.clockTicks, random);
      r.zoom = ReadStage(zoomMs, model.clockTicks, random);
      r.blit = ReadStage(blitMs, model.clockTicks, random);
      r.execution = std::round(runMs / 10) / 100;
      r.stageSeconds = r.fire + r.zoom + r.blit;
      r.framesPerSecond = std::round(10000 / (runMs / 1000));
      r.wall = r.execution + 0.05;
      r.runNs = std::round(runMs * 1e6);
      r.fireNs = std::round(fireMs * 1e6);
      r.zoomNs = std::round(zoomMs * 1e6);
      r.blitNs = std::round(blitMs * 1e6);
      r.frames = 10000;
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
      for (double* v : {&r.runNs, &r.fireNs, &r.zoomNs, &r.blitNs})
        if (*v >= 0) *v = std::round(*v * factor);
    }
  return set;
}

// The same set as a file of an earlier version holds it: the printed
// figures alone.
inline ResultSet Printed(ResultSet set) {
  for (SetBuild& b : set.builds)
    for (RunFigures& r : b.runs) r.runNs = r.fireNs = r.zoomNs = r.blitNs = r.frames = -1;
  return set;
}
