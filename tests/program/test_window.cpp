// What a person sees: a presenting build in a real window under Xvfb,
// screenshot in the middle of its run.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "display.h"
#include "run_process.h"
#include "temp_folder.h"

namespace {

struct Rgb {
  int r, g, b;
  bool operator<(const Rgb& o) const { return r != o.r ? r < o.r : g != o.g ? g < o.g : b < o.b; }
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// The heat palette's colours: the ramp of entries 0 to 205, then black.
std::set<Rgb> HeatColours() {
  std::set<Rgb> colours{{0, 0, 0}};
  for (int i = 0; i <= 205; ++i) colours.insert({i + 50, i, 20});
  return colours;
}

// A binary PPM (P6, maxval 255) as ImageMagick writes it, comments included.
bool ReadPpm(const std::string& path, int& width, int& height, std::vector<unsigned char>& rgb) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int fields[3] = {};
  in >> magic;
  for (int& field : fields) {
    while (in >> std::ws && in.peek() == '#') in.ignore(1 << 20, '\n');
    in >> field;
  }
  in.get();  // the single blank before the pixels
  width = fields[0];
  height = fields[1];
  if (!in || magic != "P6" || fields[2] != 255) return false;
  rgb.resize(size_t(width) * height * 3);
  in.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()));
  return bool(in);
}

// The id of the program's 800x600 window, from xwininfo's tree of the root
// window. The classic library nests its drawing window in a top-level one of
// the same size; the innermost, listed last, is the one drawn into.
std::string FindWindow(const std::vector<std::string>& env) {
  const ProcessResult tree = RunProcess("/usr/bin/xwininfo", {"-root", "-tree"}, env);
  // Lines read: "     0x20000d (has no name): ()  800x600+0+0  +0+0"
  std::string found;
  size_t start = 0;
  while (start < tree.out.size()) {
    size_t end = tree.out.find('\n', start);
    if (end == std::string::npos) end = tree.out.size();
    const std::string line = tree.out.substr(start, end - start);
    const size_t id = line.find("0x");
    if (id != std::string::npos && line.find(")  800x600+") != std::string::npos)
      found = line.substr(id, line.find(' ', id) - id);
    start = end + 1;
  }
  return found;
}

const char* Convert() { return access("/usr/bin/convert", X_OK) == 0 ? "/usr/bin/convert" : "convert"; }

TEST(Window, ShowsTheFireUnderTheGreyBand) {
  int server = -1, serverLog = -1, buildLog = -1;
  std::string error;
  const int number = StartXvfb(1024, 768, 24, -1, server, serverLog, error);
  ASSERT_GE(number, 0) << error;
  const std::string display = ":" + std::to_string(number);
  const std::vector<std::string> env = {"DISPLAY=" + display};
  setenv("DISPLAY", display.c_str(), 1);  // StartBackground passes this process's environment

  const int pid = StartBackground({std::string(EMBERLUX_BIN_DIR) + "/emberlux-scalar-flip"}, -1, buildLog,
                                  error);
  ASSERT_GT(pid, 0) << error;

  // Wait for the window, then let the fire burn a while.
  std::string window;
  for (int tries = 0; tries < 200 && window.empty(); ++tries) {  // up to 10 s
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    window = FindWindow(env);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  // The screenshot's working files in a folder of this test's own; the PNG
  // stays in the build folder to be looked at, one per SDL implementation.
  const char* libraries = getenv("LD_LIBRARY_PATH");
  const std::string kind =
      libraries && strstr(libraries, "sdl12-compat") ? "window-compat" : "window";
  TempFolder folder;
  const std::string xwd = folder.File("window.xwd"), ppm = folder.File("window.ppm");
  ProcessResult shot, toPpm, toPng;
  if (!window.empty() && !folder.path.empty()) {
    shot = RunProcess("/usr/bin/xwd", {"-silent", "-id", window, "-out", xwd}, env);
    toPpm = RunProcess(Convert(), {"xwd:" + xwd, "ppm:" + ppm}, env);
    toPng = RunProcess(Convert(), {"xwd:" + xwd, std::string(SCREENSHOT_DIR) + "/" + kind + ".png"},
                       env);
  }

  int status = 0;
  waitpid(pid, &status, 0);
  StopBackground(server);
  close(serverLog);
  const std::string buildSaid = LastLines(buildLog, 5);
  close(buildLog);
  ASSERT_FALSE(folder.path.empty()) << "cannot make a temporary folder";
  ASSERT_FALSE(window.empty()) << "no 800x600 window appeared; the build said: " << buildSaid;
  ASSERT_EQ(shot.exitStatus, 0) << shot.err;
  ASSERT_EQ(toPpm.exitStatus, 0) << toPpm.err;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  ASSERT_TRUE(ReadPpm(ppm, width, height, rgb));
  ASSERT_EQ(width, 800);
  ASSERT_EQ(height, 600);
  auto at = [&](int x, int y) {
    const unsigned char* p = &rgb[(size_t(y) * 800 + x) * 3];
    return Rgb{p[0], p[1], p[2]};
  };
  const std::set<Rgb> heat = HeatColours();

  // Rows 0 to 215: one flat colour, a colour of the heat palette.
  const Rgb band = at(0, 0);
  EXPECT_TRUE(heat.count(band)) << band.r << "," << band.g << "," << band.b;
  for (int y = 0; y < 216; ++y)
    for (int x = 0; x < 800; ++x) ASSERT_TRUE(at(x, y) == band) << x << "," << y;

  // Below: nothing but heat colours, brighter and denser toward the bottom.
  auto brightness = [&](int y0, int y1, double& lit) {
    double sum = 0;
    int hot = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < 800; ++x) {
        const Rgb c = at(x, y);
        sum += c.r + c.g;
        hot += c.g > 40;
      }
    lit = double(hot) / ((y1 - y0) * 800);
    return sum / ((y1 - y0) * 800);
  };
  for (int y = 216; y < 600; ++y)
    for (int x = 0; x < 800; ++x) ASSERT_TRUE(heat.count(at(x, y))) << x << "," << y;
  double litTop = 0, litBottom = 0;
  const double top = brightness(216, 312, litTop);
  const double bottom = brightness(504, 600, litBottom);
  EXPECT_GT(bottom, top + 40);
  EXPECT_GT(litBottom, litTop);
  EXPECT_GT(litBottom, 0.3);
}

}  // namespace
