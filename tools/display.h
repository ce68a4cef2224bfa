// Where the builds show their window: the user's display, a private Xvfb
// server, or, only when Xvfb is missing, SDL's dummy video driver.
#pragma once

#include <string>
#include <vector>

struct Display {
  std::string description;            // for the user: "display :0", "Xvfb :5", ...
  std::vector<std::string> environment;  // what each build's environment gets
  int serverPid = -1;                 // the Xvfb server we started, if any
};

// Picks the display, starting Xvfb when there is no display. `forceDummy`
// skips both and uses the dummy driver.
Display OpenDisplay(bool forceDummy);

// Stops the Xvfb server if OpenDisplay started one.
void CloseDisplay(Display& display);

// Starts Xvfb with a screen of width x height x depth on a free display
// number; returns the number, or -1 with `error` set.
int StartXvfb(int width, int height, int depth, int& pid, std::string& error);
