// Which build stands against which in a set (set_builds.h), and what the
// outputs make of it: the glance's "no scalar" and the page's build labels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build_names.h"
#include "glance.h"
#include "set_builds.h"
#include "set_glance.h"

namespace {

// A build of `kernel`, presenting or not, on `sdl`, with one run or none.
SetBuild Build(const std::string& kernel, bool presents, const std::string& sdl, bool ran) {
  SetBuild b;
  b.name = "emberlux-" + kernel + (presents ? "-flip" : "");
  b.kernel = kernel, b.presents = presents, b.sdl = sdl, b.sources = 70;
  if (ran) {
    RunFigures r;
    r.fire = 0.5, r.zoom = 0.5, r.blit = presents ? 1 : 0, r.execution = 2.1;
    r.stageSeconds = 2.0;
    b.runs = {r};
    b.rounds = {1};
  }
  return b;
}

}  // namespace

// Each build's scalar twin and quiet twin, by index in the set (-1: none),
// and whether the set ran many SDL 1.2.
TEST(SetBuilds, TwinsAreOfTheSameSdlAndPresentingAndRan) {
  struct Case {
    const char* what;
    std::vector<SetBuild> builds;
    int of;          // the build asked about
    int scalarTwin;  // ScalarTwin's index, or -1
    int quietTwin;   // QuietTwin's index, or -1
    bool manySdl;
  } const cases[] = {
      {"the scalar build alike",
       {Build("scalar", false, "classic", true), Build("scalar", true, "classic", true),
        Build("sse2", true, "classic", true)},
       2, 1, -1, false},
      {"the scalar build is its own twin",
       {Build("scalar", false, "classic", true)}, 0, 0, 0, false},
      {"not on another SDL",
       {Build("scalar", false, "compat", true), Build("sse2", false, "classic", true)},
       1, -1, 1, true},
      {"not one that did not run",
       {Build("scalar", false, "classic", false), Build("sse2", false, "classic", true),
        Build("sse2", true, "classic", true)},
       2, -1, 1, false},
      {"the quiet twin is of the same form",
       {Build("scalar", false, "classic", true), Build("mmx", false, "classic", true),
        Build("sse2", true, "classic", true)},
       2, -1, -1, false},
      {"a build that did not run names no SDL of its own",
       {Build("scalar", false, "classic", true), Build("avx2", false, "unknown", false)},
       0, 0, 0, false},
  };
  for (const Case& c : cases) {
    ResultSet set;
    set.builds = c.builds;
    const SetBuild& b = set.builds[size_t(c.of)];
    auto index = [&](const SetBuild* t) { return t ? int(t - set.builds.data()) : -1; };
    EXPECT_EQ(index(ScalarTwin(set, b)), c.scalarTwin) << c.what;
    EXPECT_EQ(index(QuietTwin(set, b)), c.quietTwin) << c.what;
    EXPECT_EQ(RanManySdl(set), c.manySdl) << c.what;
    // The page's labels name the SDL where, and only where, the set ran many.
    EXPECT_EQ(BuildLabel(set, b), ShortBuildName(b.name) + (c.manySdl ? ", " + b.sdl : ""))
        << c.what;
  }
  EXPECT_EQ(ShortBuildName("emberlux-sse2-flip"), "sse2-flip");
  EXPECT_EQ(ShortBuildName("other-sse2"), "other-sse2");
}

// A set's glance says "no scalar" of the forms whose scalar build alike did
// not run, and of no other.
TEST(SetBuilds, TheGlanceSaysNoScalarWhereTheTwinDidNotRun) {
  ResultSet set;
  set.builds = {Build("scalar", false, "classic", false), Build("sse2", false, "classic", true),
                Build("scalar", true, "classic", true), Build("sse2", true, "classic", true)};
  const Glance g = GlanceOf(set);
  EXPECT_NE(CaveatWords(g.builds[1], g).find("no scalar"), std::string::npos);
  EXPECT_EQ(CaveatWords(g.builds[3], g).find("no scalar"), std::string::npos);
  EXPECT_EQ(CaveatWords(g.builds[2], g), "");
}
