/*
 * Finds a place for the builds to draw: the display already set, otherwise an Xvfb started here,
 * otherwise SDL's dummy driver. OpenDisplay makes the choice and returns the environment variables
 * the runs need, along with the server's process number. Whoever opened the display must pass it
 * to CloseDisplay after the last run, or a started Xvfb is not stopped here.
 */
#include "display.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <cstring>

#include "run_process.h"

namespace {

bool OnPath(const char* program) {
  const char* path = getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // A last entry without a colon after it ends at the string's size, and start then moves one past
  // it, which ends the loop.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

int StartXvfb(int width, int height, int depth, int& pid, std::string& error) {
  // Xvfb picks a free display number itself and writes it to -displayfd once
  // it accepts connections. -noreset: the classic SDL library opens the
  // display twice, and a server that resets when its first client leaves
  // makes the second open fail.
  int ready[2];
  if (pipe(ready) != 0) {
    error = strerror(errno);
    return -1;
  }
  fcntl(ready[0], F_SETFD, FD_CLOEXEC);  // only the write end goes to Xvfb
  const std::string screen =
      std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
  pid = StartBackground({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", screen,
                         "-noreset", "-nolisten", "tcp"},
                        error);
  // Our copy of the write end must go, or the pipe would never report its end if Xvfb exits early,
  // and the loop would sit out its full wait.
  close(ready[1]);
  if (pid < 0) {
    close(ready[0]);
    return -1;
  }
  std::string number;
  pollfd wait{ready[0], POLLIN, 0};
  // Each wait lasts at most 10 seconds. The number arrives as digits closed by a newline and is
  // read byte by byte.
  while (poll(&wait, 1, 10000) > 0) {
    char c;
    if (read(ready[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(ready[0]);
  if (number.empty()) {
    StopBackground(pid);
    pid = -1;
    error = "Xvfb did not start";
    return -1;
  }
  return atoi(number.c_str());
}

Display OpenDisplay(bool forceDummy) {
  Display display;
  const char* current = getenv("DISPLAY");
  // An empty DISPLAY counts as not set.
  if (!forceDummy && current && *current) {
    display.description = std::string("display ") + current;
    return display;
  }
  if (!forceDummy && OnPath("Xvfb")) {
    std::string error;
    const int number = StartXvfb(1024, 768, 24, display.serverPid, error);
    if (number >= 0) {
      display.description = "Xvfb :" + std::to_string(number);
      display.environment = {"DISPLAY=:" + std::to_string(number)};
      return display;
    }
    display.description = "SDL's dummy video driver (Xvfb failed: " + error + ")";
  } else if (!forceDummy) {
    display.description = "SDL's dummy video driver (no display, and Xvfb is not installed)";
  } else {
    display.description = "SDL's dummy video driver";
  }
  display.environment = {"SDL_VIDEODRIVER=dummy"};
  return display;
}

void CloseDisplay(Display& display) {
  StopBackground(display.serverPid);
  display.serverPid = -1;
}
