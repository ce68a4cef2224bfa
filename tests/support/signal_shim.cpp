// Preloaded into emberlux-compare (LD_PRELOAD) to stop it with SIGTERM at one
// moment of writing a results file, as a user's Ctrl-C or a job controller
// might:
//   EMBERLUX_SIGNAL_AT=write   half-way through the first write to a regular file
//   EMBERLUX_SIGNAL_AT=fsync   when that file is flushed to the disk
//   EMBERLUX_SIGNAL_AT=rename  just before it is renamed over the old one
// Anything else passes every call through to the real function. With
// EMBERLUX_SIGNALS=2 it sends two signals at that moment, as a user who
// presses Ctrl-C twice: the first asks the runner to finish its writing, the
// second stops it at once.
#include <dlfcn.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "real_function.h"

namespace {

// At that moment, the first time only: the runner may go on writing.
bool At(const char* moment) {
  static bool fired = false;
  const char* at = getenv("EMBERLUX_SIGNAL_AT");
  if (fired || !at || strcmp(at, moment) != 0) return false;
  fired = true;
  return true;
}

// One signal, or two a moment apart, as a hand presses a key twice (two
// within a few milliseconds are one stop, as a hang-up's two are).
void Stop() {
  const char* count = getenv("EMBERLUX_SIGNALS");
  raise(SIGTERM);
  if (count && strcmp(count, "2") == 0) {
    const timespec moment{0, 150 * 1000000L};
    nanosleep(&moment, nullptr);
    raise(SIGTERM);
  }
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* data, size_t size) {
  static auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
  struct stat st;
  if (size > 1 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && At("write")) {
    // Half of it written, the signal, and the half reported: a short write,
    // whose caller writes the rest if it goes on.
    const ssize_t half = real(fd, data, size / 2);
    Stop();
    return half;
  }
  return real(fd, data, size);
}

int fsync(int fd) {
  if (At("fsync")) Stop();
  return Real<int (*)(int)>("fsync")(fd);
}

int rename(const char* from, const char* to) {
  // The rename over the old file, not a try of the folder with two
  // temporary names before the runs.
  const char* base = strrchr(to, '/');
  base = base ? base + 1 : to;
  if (base[0] != '.' && At("rename")) Stop();
  return Real<int (*)(const char*, const char*)>("rename")(from, to);
}

}  // extern "C"
