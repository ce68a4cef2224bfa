// Preloaded into emberlux-compare (LD_PRELOAD) to stop it with SIGTERM at one
// moment of writing a results file, as a user's Ctrl-C or a job controller
// might:
//   EMBERLUX_SIGNAL_AT=write   half-way through the first write to a regular file
//   EMBERLUX_SIGNAL_AT=fsync   when that file is flushed to the disk
//   EMBERLUX_SIGNAL_AT=rename  just before it is renamed over the old one
// Anything else passes every call through to the real function.
#include <dlfcn.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "real_function.h"

namespace {

bool At(const char* moment) {
  const char* at = getenv("EMBERLUX_SIGNAL_AT");
  return at && strcmp(at, moment) == 0;
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* data, size_t size) {
  static auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
  struct stat st;
  if (At("write") && size > 1 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    real(fd, data, size / 2);
    raise(SIGTERM);
  }
  return real(fd, data, size);
}

int fsync(int fd) {
  if (At("fsync")) raise(SIGTERM);
  return Real<int (*)(int)>("fsync")(fd);
}

int rename(const char* from, const char* to) {
  if (At("rename")) raise(SIGTERM);
  return Real<int (*)(const char*, const char*)>("rename")(from, to);
}

}  // extern "C"
