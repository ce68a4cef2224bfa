#include "totals_request.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char kVariable[] = "EMBERLUX_TOTALS_FD";

// The value as a refusal shows it: at most 40 bytes, and anything that is
// not printable ASCII as '?', so that the line stays one line on a terminal.
void Shown(const char* value, char* shown, size_t size) {
  constexpr size_t kMostShown = 40;
  size_t n = 0;
  for (; value[n] != '\0' && n < kMostShown && n + 4 < size; ++n) {
    const unsigned char c = static_cast<unsigned char>(value[n]);
    shown[n] = c >= 0x20 && c < 0x7f ? char(c) : '?';
  }
  if (value[n] != '\0') {
    for (int dot = 0; dot < 3; ++dot) shown[n++] = '.';
  }
  shown[n] = '\0';
}

// The value's descriptor number, or -1 when it is not a plain decimal
// number, -2 when it is one past any descriptor.
long DescriptorNumber(const char* value) {
  long number = 0;
  for (const char* c = value; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return -1;
    if (number > (INT_MAX - (*c - '0')) / 10) {
      for (; *c != '\0'; ++c)
        if (*c < '0' || *c > '9') return -1;
      return -2;
    }
    number = number * 10 + (*c - '0');
  }
  return number;
}

}  // namespace

bool ReadTotalsRequest(int& fd, char* refusal, size_t size) {
  fd = -1;
  const char* value = getenv(kVariable);
  if (value == nullptr || *value == '\0') return true;
  const long number = DescriptorNumber(value);
  const char* why = nullptr;
  if (number == -1)
    why = "is not a descriptor number (decimal digits only)";
  else if (number == -2)
    why = "is past the largest descriptor number";
  else if (number == 0)
    why = "names standard input, which cannot take the totals";
  else if (number == 1)
    why = "names standard output, which holds the report";
  else if (fcntl(int(number), F_GETFD) == -1)
    why = "names a descriptor that is not open";
  if (why) {
    char shown[48];
    Shown(value, shown, sizeof shown);
    snprintf(refusal, size, "%s=%s %s", kVariable, shown, why);
    return false;
  }
  fd = int(number);
  return true;
}

bool WriteTotals(int fd, const RunTotals& t, int& error) {
  char line[192];
  const int length = snprintf(line, sizeof line,
                              "emberlux-totals run_ns=%" PRId64 " fire_ns=%" PRId64
                              " zoom_ns=%" PRId64 " blit_ns=%" PRId64 " frames=%" PRIu32 "\n",
                              t.runNs, t.fireNs, t.zoomNs, t.blitNs, t.frames);
  // A pipe or a socket may take a line in parts, and a signal may cut a
  // write short: what is left is written again until all of it is out.
  for (int done = 0; done < length;) {
    const ssize_t wrote = write(fd, line + done, size_t(length - done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      error = wrote < 0 ? errno : EIO;
      return false;
    }
    done += int(wrote);
  }
  return true;
}
