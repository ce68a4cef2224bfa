// Preloaded into a real executable (LD_PRELOAD) to stand in for its clock:
// every clock_gettime that the program itself makes (not SDL, not the C
// runtime) returns a time that has moved on by a known step since the one
// before, so that the report's every figure is known in advance.
//
// The program reads the clock once when it starts the clock, once before the
// renderer, six times a frame (each stage's opening and closing readings) and
// once after it. The steps, in milliseconds, from each reading to the next:
//   start of the clock -> run's start     5
//   run's start -> first Fire opening     7   (the setup)
//   Fire opening -> Fire closing          1
//   Fire closing -> Zoom opening          7
//   Zoom opening -> Zoom closing          2
//   Zoom closing -> Blit opening          7
//   Blit opening -> Blit closing          3
//   Blit closing -> next Fire opening     7   (the seeding), or -> run's end
// So over 10000 frames: Fire 10 s, Zoom 20 s, Blit 30 s, and a run of
// 7 + 10000 x 27 ms = 270.007 s. Other clocks and other callers get the real
// time.
#include <dlfcn.h>
#include <link.h>
#include <time.h>

#include <cstdint>

namespace {

constexpr int64_t kStepsMs[] = {1, 7, 2, 7, 3, 7};  // from a Fire opening on
constexpr int64_t kStartStepMs = 5, kSetupStepMs = 7;
constexpr int64_t kOriginSeconds = 1000;

// The address ranges of the main program's loaded segments.
struct Range {
  uintptr_t from, to;
};
Range programRanges[16];
int programRangeCount = -1;

int NoteMainProgram(dl_phdr_info* info, size_t, void*) {
  programRangeCount = 0;
  for (int i = 0; i < info->dlpi_phnum && programRangeCount < 16; ++i) {
    const auto& header = info->dlpi_phdr[i];
    if (header.p_type != PT_LOAD) continue;
    const uintptr_t from = info->dlpi_addr + header.p_vaddr;
    programRanges[programRangeCount++] = {from, from + header.p_memsz};
  }
  return 1;  // the first object listed is the main program
}

bool FromMainProgram(const void* address) {
  if (programRangeCount < 0) dl_iterate_phdr(NoteMainProgram, nullptr);
  const uintptr_t a = reinterpret_cast<uintptr_t>(address);
  for (int i = 0; i < programRangeCount; ++i)
    if (a >= programRanges[i].from && a < programRanges[i].to) return true;
  return false;
}

int64_t readings = 0;  // the program's own readings so far
int64_t nowMs = 0;

}  // namespace

extern "C" int clock_gettime(clockid_t clock, timespec* time) {
  if (clock != CLOCK_MONOTONIC || !FromMainProgram(__builtin_return_address(0))) {
    using Real = int (*)(clockid_t, timespec*);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "clock_gettime"));
    return real(clock, time);
  }
  if (readings == 1)
    nowMs += kStartStepMs;
  else if (readings == 2)
    nowMs += kSetupStepMs;
  else if (readings > 2)
    nowMs += kStepsMs[(readings - 3) % 6];
  ++readings;
  time->tv_sec = kOriginSeconds + nowMs / 1000;
  time->tv_nsec = long(nowMs % 1000) * 1000000;
  return 0;
}
