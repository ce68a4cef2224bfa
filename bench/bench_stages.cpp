// emberlux-bench: every form of both stages, the compiler's own vectors, the
// memory floor and ceiling, and the seeding's draws, measured in one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cpu_features.h"
#include "fire_stages.h"
#include "fire_state.h"
#include "plain_kernels.h"
#include "stage_setup.h"
#include "version_text.h"

namespace {

constexpr int64_t kFireBytes = 78800;   // written by one Fire pass
constexpr int64_t kZoomBytes = 307200;  // written by one Zoom pass

StageSetup setup;

void Spread(benchmark::State& state, void (*pass)(uint8_t*)) {
  for (auto _ : state) {
    pass(setup.fireBuffer);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kFireBytes);
}

void Zoom(benchmark::State& state, void (*pass)(const uint8_t*, SDL_Surface*)) {
  for (auto _ : state) {
    pass(setup.fireBuffer, setup.offscreen);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kZoomBytes);
}

void Seed(benchmark::State& state) {
  frameCount = 1000;  // past the first two frames: every source moves
  for (auto _ : state) {
    SeedFire(setup.fireBuffer, setup.sourceX);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 70);  // sources
}

void Memset(benchmark::State& state) {
  uint8_t* picture = static_cast<uint8_t*>(setup.pixels) + 172800;
  int value = 0;
  for (auto _ : state) {
    memset(picture, ++value, kZoomBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kZoomBytes);
}

void Memcpy(benchmark::State& state) {
  static std::vector<uint8_t> source(kZoomBytes, 7);
  uint8_t* picture = static_cast<uint8_t*>(setup.pixels) + 172800;
  for (auto _ : state) {
    memcpy(picture, source.data(), kZoomBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kZoomBytes);
}

void Rand(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rand());
  state.SetItemsProcessed(int64_t(state.iterations()));
}

// Five short repetitions of every row, reported as mean, median and spread:
// the ratios are taken between medians.
void Settle(benchmark::internal::Benchmark* b) {
  b->MinTime(0.1)->Repetitions(5)->ReportAggregatesOnly(true);
}

void Register(const char* name, void (*run)(benchmark::State&)) {
  Settle(benchmark::RegisterBenchmark(name, run));
}

template <typename F>
void RegisterWith(const char* name, void (*run)(benchmark::State&, F), F form) {
  Settle(benchmark::RegisterBenchmark(name, run, form));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "--version") == 0) {
    fputs(VersionText("emberlux-bench").c_str(), stdout);
    return 0;
  }
  setup = MakeStageSetup();
  if (!setup.fireBuffer || !setup.pixels || !setup.offscreen) {
    fprintf(stderr, "emberlux-bench: cannot allocate the fire buffer and picture\n");
    return 1;
  }
  const bool avx2 = CpuHasAvx2();

  Register("SeedFire", Seed);
  Register("rand", Rand);
  RegisterWith("SpreadFire/scalar", Spread, SpreadFireScalar);
  RegisterWith("SpreadFire/mmx", Spread, SpreadFireMmx);
  RegisterWith("SpreadFire/sse2", Spread, SpreadFireSse2);
  if (avx2) RegisterWith("SpreadFire/avx2", Spread, SpreadFireAvx2);
  RegisterWith("SpreadFire/plain-O3", Spread, SpreadFirePlainBaseline);
  if (avx2) RegisterWith("SpreadFire/plain-O3-avx2", Spread, SpreadFirePlainAvx2);
  RegisterWith("ZoomFire/scalar", Zoom, ZoomFireScalar);
  RegisterWith("ZoomFire/mmx", Zoom, ZoomFireMmx);
  RegisterWith("ZoomFire/sse2", Zoom, ZoomFireSse2);
  if (avx2) RegisterWith("ZoomFire/avx2", Zoom, ZoomFireAvx2);
  RegisterWith("ZoomFire/plain-O3", Zoom, ZoomFirePlainBaseline);
  if (avx2) RegisterWith("ZoomFire/plain-O3-avx2", Zoom, ZoomFirePlainAvx2);
  Register("memset-307200", Memset);
  Register("memcpy-307200", Memcpy);
  if (!avx2) fprintf(stderr, "emberlux-bench: no AVX2 here, leaving out the AVX2 rows\n");

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  FreeStageSetup(setup);
  return 0;
}
