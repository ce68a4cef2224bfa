/*
 * Decides where the builds draw and describes it in a Display: the environment settings to give
 * them, a description, and any notice or refusal. OpenDisplay takes the first that applies of the
 * forced dummy driver, a driver set by the user, an existing display, an Xvfb started here, and
 * the dummy driver as a last resort. A display named by the user is probed with a short connection
 * first. When a server was started, its process and log belong to the Display until CloseDisplay
 * ends them.
 */
#include "display.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstddef>
#include <cstring>

#include "run_process.h"

namespace {

// Tries each directory of PATH in turn for an executable of that name. The last directory has no
// colon after it, so its end is the string's end, and the next start then lies past the size and
// stops the loop.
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

// Unset and empty come out the same, so an empty DISPLAY counts as no display at all.
std::string Setting(const char* name) {
  const char* value = getenv(name);
  return value ? value : "";
}

// Connects `fd` within two seconds; false when nobody answers.
bool ConnectWithin(int fd, const sockaddr* address, socklen_t length) {
  // Non-blocking, so that connect returns at once with EINPROGRESS and the poll below sets the
  // time limit; a blocking connect to a silent host could hang far longer. The descriptor stays
  // non-blocking, which is harmless here because the callers close it straight after.
  fcntl(fd, F_SETFL, O_NONBLOCK);
  if (connect(fd, address, length) == 0) return true;
  if (errno != EINPROGRESS) return false;
  pollfd wait{fd, POLLOUT, 0};
  if (poll(&wait, 1, 2000) != 1) return false;
  // A refused connection wakes the poll too, so being writable doesn't prove success; SO_ERROR
  // holds how the attempt ended.
  int error = 0;
  socklen_t size = sizeof error;
  return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

// Does an X server listen at `name` ("[host]:N[.S]")? Locally through its
// socket (the abstract one first, then the file), elsewhere through TCP port
// 6000 + N. Whether it would let us in is left to the builds.
bool XServerAnswers(const std::string& name) {
  // The last colon is the one before the display number, so a host that contains colons itself
  // stays whole.
  const size_t colon = name.rfind(':');
  if (colon == std::string::npos) return false;
  const std::string host = name.substr(0, colon);
  // For "localhost:10.0" the colon is at 9 and the dot at 12, which leaves two characters, "10".
  // Without a dot the count is huge and substr stops at the end of the name.
  const std::string number = name.substr(colon + 1, name.find('.', colon) - colon - 1);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
  if (host.empty() || host == "unix") {
    const std::string path = "/tmp/.X11-unix/X" + number;
    for (bool abstract : {true, false}) {
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      // An abstract name starts with a zero byte, so the path is copied one place further on and
      // the zeroed address supplies that byte.
      const size_t at = abstract ? 1 : 0;
      memcpy(address.sun_path + at, path.c_str(), path.size());
      const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (fd < 0) return false;
      // The length covers exactly the bytes used: in an abstract name trailing zeros count, and
      // passing the whole structure would ask for a different socket.
      const bool answered = ConnectWithin(
          fd, reinterpret_cast<sockaddr*>(&address),
          socklen_t(offsetof(sockaddr_un, sun_path) + at + path.size()));
      close(fd);
      if (answered) return true;
    }
    return false;
  }
  addrinfo hints{}, *found = nullptr;
  hints.ai_socktype = SOCK_STREAM;
  const std::string port = std::to_string(6000 + atoi(number.c_str()));
  if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return false;
  bool answered = false;
  // A host may resolve to several addresses, such as IPv6 and IPv4; the first that answers settles
  // it, and each silent one can cost the full two seconds.
  for (addrinfo* a = found; a && !answered; a = a->ai_next) {
    const int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    answered = ConnectWithin(fd, a->ai_addr, a->ai_addrlen);
    close(fd);
  }
  freeaddrinfo(found);
  return answered;
}

}  // namespace

// Returns the display number, or -1 with `error` set. On success `pid` and `log` are the caller's
// to stop and close.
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
  // The server is told the pipe's write end by its number, which works because pipe() leaves the
  // descriptor open across exec.
  pid = StartBackground({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", screen,
                         "-noreset", "-nolisten", "tcp"},
                        cpu, log, error);
  // Our copy of the write end must go: while it is open, a server that dies early would give no
  // end of file, and the loop below would wait out its whole timeout.
  close(ready[1]);
  if (pid < 0) {
    close(ready[0]);
    return -1;
  }
  std::string number;
  pollfd wait{ready[0], POLLIN, 0};
  for (;;) {
    // The ten seconds apply to each wait, not to the whole start, and begin again after a signal
    // interrupts one.
    const int n = poll(&wait, 1, 10000);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    char c;
    // Read a byte at a time up to the newline, so "99\n" gives "99"; an end of file stops it as
    // well.
    if (read(ready[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(ready[0]);
  // No digits means a timeout, an error or a server that ended. The log is read before it is
  // closed, and both outputs go back to -1 so that CloseDisplay finds no log to close again.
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
  const std::string wayOut = ": unset DISPLAY to have emberlux-compare start an Xvfb of its own, "
                             "or use --dummy";
  if (!driver.empty()) {
    // Only x11 with a DISPLAY is probed; other drivers are taken at their word. The environment
    // list stays empty, since the settings already stand in the runner's own environment.
    if (driver == "x11" && !current.empty() && !XServerAnswers(current))
      display.refusal = "no X server answers at DISPLAY=" + current + wayOut;
    display.description = "SDL_VIDEODRIVER=" + driver + " from the environment";
    if (driver == "x11" && !current.empty()) display.description += ", display " + current;
    display.dummy = driver == "dummy";
    return display;
  }
  // On a display, X11 only: without it SDL would fall back to a text-mode
  // driver that draws into the terminal.
  if (!current.empty()) {
    // A refusal is recorded but the rest is still filled in, so the caller has to look at it
    // before using the display.
    if (!XServerAnswers(current))
      display.refusal = "no X server answers at DISPLAY=" + current + wayOut;
    display.description = "display " + current;
    display.environment = {"SDL_VIDEODRIVER=x11"};
    return display;
  }
  if (OnPath("Xvfb")) {
    std::string error;
    const int number =
        StartXvfb(1024, 768, 24, serverCpu, display.serverPid, display.serverLog, error);
    // Display 0 is a valid number, so only a negative one means failure.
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
  // Reached both when Xvfb is missing and when it failed to start; each has left its own notice
  // above.
  display.environment = {"SDL_VIDEODRIVER=dummy"};
  display.dummy = true;
  return display;
}

// Stops the server before closing its log, then resets both fields so that a second call doesn't
// close a descriptor number that may have been reused.
void CloseDisplay(Display& display) {
  StopBackground(display.serverPid);
  display.serverPid = -1;
  if (display.serverLog >= 0) close(display.serverLog);
  display.serverLog = -1;
}
