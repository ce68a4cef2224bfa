// Where the builds show their window: a video driver the user named in
// SDL_VIDEODRIVER, the user's display, a private Xvfb server, or, only when
// Xvfb is missing or fails, SDL's dummy video driver.
#pragma once

#include <string>
#include <vector>

struct Display {
  std::string description;               // for the user: "display :0", "Xvfb :5", ...
  std::vector<std::string> environment;  // what each build's environment gets
  std::string notice;                    // why it fell back, with Xvfb's own words
  std::string refusal;                   // a display named that nobody serves: no run can go
  bool dummy = false;                    // SDL's dummy driver: nothing is presented
  int serverPid = -1;                    // the Xvfb server we started, if any
  int serverLog = -1;                    // its standard error
};

// Picks the display. `forceDummy` uses the dummy driver whatever there is.
// An Xvfb that it starts runs on `serverCpu` alone (-1: anywhere).
Display OpenDisplay(bool forceDummy, int serverCpu);

// Stops the Xvfb server if OpenDisplay started one.
void CloseDisplay(Display& display);

// Starts Xvfb with a screen of width x height x depth on a free display
// number, on `cpu` alone unless it is -1; returns the number, or -1 with
// `error` set (and Xvfb's last words in it, when it said any).
int StartXvfb(int width, int height, int depth, int cpu, int& pid, int& log,
              std::string& error);
