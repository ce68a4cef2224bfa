#include "display.h"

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
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

std::string Setting(const char* name) {
  const char* value = getenv(name);
  return value ? value : "";
}

}  // namespace

int StartXvfb(int width, int height, int depth, int cpu, int& pid, int& log,
              std::string& error) {
  // Xvfb picks a free display number itself and writes it to -displayfd once
  // it accepts connections. -noreset: the classic SDL library opens the
  // display twice, and a server that resets when its first client leaves
  // makes the second open fail.
  int ready[2];
  if (pipe(ready) != 0) {
    error = strerror(errno);
    return -1;
  }
  const std::string screen =
      std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
  pid = StartBackground({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", screen,
                         "-noreset", "-nolisten", "tcp"},
                        cpu, log, error);
  close(ready[1]);
  if (pid < 0) {
    close(ready[0]);
    return -1;
  }
  std::string number;
  pollfd wait{ready[0], POLLIN, 0};
  for (;;) {
    const int n = poll(&wait, 1, 10000);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    char c;
    if (read(ready[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(ready[0]);
  if (number.empty()) {
    StopBackground(pid);
    pid = -1;
    const std::string said = LastLines(log, 5);
    close(log);
    log = -1;
    error = said.empty() ? "Xvfb did not start, and said nothing"
                         : "Xvfb did not start; its last words:\n" + said;
    return -1;
  }
  return atoi(number.c_str());
}

Display OpenDisplay(bool forceDummy, int serverCpu) {
  Display display;
  if (forceDummy) {
    display.description = "SDL's dummy video driver";
    display.environment = {"SDL_VIDEODRIVER=dummy"};
    display.dummy = true;
    return display;
  }
  // A driver the user chose is honoured as it is, with no server of ours.
  const std::string driver = Setting("SDL_VIDEODRIVER");
  const std::string current = Setting("DISPLAY");
  if (!driver.empty()) {
    display.description = "SDL_VIDEODRIVER=" + driver + " from the environment";
    if (driver == "x11" && !current.empty()) display.description += ", display " + current;
    display.dummy = driver == "dummy";
    return display;
  }
  // On a display, X11 only: without it SDL would fall back to a text-mode
  // driver that draws into the terminal.
  if (!current.empty()) {
    display.description = "display " + current;
    display.environment = {"SDL_VIDEODRIVER=x11"};
    return display;
  }
  if (OnPath("Xvfb")) {
    std::string error;
    const int number =
        StartXvfb(1024, 768, 24, serverCpu, display.serverPid, display.serverLog, error);
    if (number >= 0) {
      display.description = "Xvfb :" + std::to_string(number);
      display.environment = {"DISPLAY=:" + std::to_string(number), "SDL_VIDEODRIVER=x11"};
      return display;
    }
    display.description = "SDL's dummy video driver (Xvfb failed to start)";
    display.notice = "Xvfb failed to start, so the builds use SDL's dummy video driver and "
                     "nothing is presented. " + error;
  } else {
    display.description = "SDL's dummy video driver (no display, and Xvfb is not installed)";
    display.notice = "no display and no Xvfb (Debian package xvfb): the builds use SDL's dummy "
                     "video driver, and nothing is presented";
  }
  display.environment = {"SDL_VIDEODRIVER=dummy"};
  display.dummy = true;
  return display;
}

void CloseDisplay(Display& display) {
  StopBackground(display.serverPid);
  display.serverPid = -1;
  if (display.serverLog >= 0) close(display.serverLog);
  display.serverLog = -1;
}
