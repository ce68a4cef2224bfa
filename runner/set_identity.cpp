/*
 * Makes an id of 32 hex digits from the kernel's random bytes, or from the clock and the process
 * id when fewer than 16 bytes come.
 */
#include "set_identity.h"

#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

std::string NewSetId() {
  unsigned char random[16];
  std::string id;
  if (getrandom(random, sizeof random, 0) == ssize_t(sizeof random)) {
    static const char digits[] = "0123456789abcdef";
    for (unsigned char byte : random) {
      id += digits[byte >> 4];
      id += digits[byte & 15];
    }
    return id;
  }
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  char text[64];
  // 16 + 8 + 8 digits, as long as the random id; nanoseconds stay below 2^32 and fit 8.
  snprintf(text, sizeof text, "%016llx%08x%08x", (unsigned long long)now.tv_sec,
           unsigned(now.tv_nsec), unsigned(getpid()));
  return text;
}
