// Preloaded into a real executable (LD_PRELOAD) to stand in for its clock:
// every clock_gettime that the program itself makes (not SDL, not the C
// runtime) returns a time that has moved on by a known step since the one
// before, so that the report's every figure, and every unrounded total, is
// known in advance.
//
// The program reads the clock once when it starts the clock, once before the
// renderer, six times a frame (each stage's opening and closing readings) and
// once after it. The steps, in milliseconds, from each reading to the next,
// and where in its millisecond each reading falls (the clock's origin is the
// first reading):
//   start of the clock -> run's start     5            at .0
//   run's start -> first Fire opening     7.6 (setup)  at .6
//   Fire opening -> Fire closing          1.5          at .1
//   Fire closing -> Zoom opening          6.8          at .9
//   Zoom opening -> Zoom closing          2.3          at .2
//   Zoom closing -> Blit opening          7.3          at .5
//   Blit opening -> Blit closing          3.7          at .2
//   Blit closing -> next Fire opening     5.4 (seeding), or -> run's end
// A frame is 27 ms, so every frame falls the same way in its milliseconds:
// in whole milliseconds each Fire spans 2, each Zoom 3, each Blit 4, and
// over 10000 frames Fire 20 s, Zoom 30 s, Blit 40 s, while unrounded they
// take 15 s, 23 s and 37 s. The run: 270012 - 5 = 270007 whole
// milliseconds, 270007.6 unrounded. Other clocks and other callers get the
// real time.
//
// With EMBERLUX_CLOCK_READINGS naming a file, the number of readings the
// program took is written there as it exits.
#include <dlfcn.h>
#include <link.h>
#include <time.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// In nanoseconds, from a Fire opening on.
constexpr int64_t kStepsNs[] = {1500000, 6800000, 2300000, 7300000, 3700000, 5400000};
constexpr int64_t kStartStepNs = 5000000, kSetupStepNs = 7600000;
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
int64_t nowNs = 0;

// Run as the program exits, after its last reading.
__attribute__((destructor)) void SaveReadingCount() {
  const char* path = getenv("EMBERLUX_CLOCK_READINGS");
  if (path == nullptr || *path == '\0') return;
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;  // the test then finds no count, and says so
  char text[32];
  const int length = snprintf(text, sizeof text, "%lld\n", static_cast<long long>(readings));
  if (write(fd, text, size_t(length)) != length) {
    // Nothing else to do: a short count fails the test that reads it.
  }
  close(fd);
}

}  // namespace

extern "C" int clock_gettime(clockid_t clock, timespec* time) {
  if (clock != CLOCK_MONOTONIC || !FromMainProgram(__builtin_return_address(0))) {
    using Real = int (*)(clockid_t, timespec*);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "clock_gettime"));
    return real(clock, time);
  }
  if (readings == 1)
    nowNs += kStartStepNs;
  else if (readings == 2)
    nowNs += kSetupStepNs;
  else if (readings > 2)
    nowNs += kStepsNs[(readings - 3) % 6];
  ++readings;
  time->tv_sec = kOriginSeconds + nowNs / 1000000000;
  time->tv_nsec = long(nowNs % 1000000000);
  return 0;
}
