// Which SDL 1.2 a build loaded, read from the files mapped into it, over
// every order the loader may list them in; and which file --sdl chooses for
// each library, against the files this machine has (looked at here, by the
// real name each link leads to).
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "sdl_library.h"

namespace {

const std::string kLib = EMBERLUX_LIBDIR;
const std::string kClassic = kLib + "/libSDL-1.2.so.0.11.4";
const std::string kCompat = kLib + "/sdl12-compat/libSDL-1.2.so.1.2.60";
const std::string kSdl2 = kLib + "/libSDL2-2.0.so.0.2600.5";
const std::string kLibc = kLib + "/libc.so.6", kX11 = kLib + "/libX11.so.6.4.0";

TEST(SdlLibrary, KindOfTheLoadedLibraryOverFileOrders) {
  // The classic library's file is libSDL-1.2.so.0.*, the layer's
  // libSDL-1.2.so.1.*, which loads SDL 2 (libSDL2-*) when video starts.
  struct Case {
    std::vector<std::string> mapped;
    std::string kind, file;
  } const cases[] = {
      {{kLibc, kClassic, kX11}, "classic", kClassic},
      {{kClassic}, "classic", kClassic},
      {{kLib + "/libSDL-1.2.so.0.11.5"}, "classic", kLib + "/libSDL-1.2.so.0.11.5"},
      {{kLibc, kCompat}, "compat", kCompat},
      {{kCompat, kSdl2, kX11}, "compat", kCompat},
      {{kSdl2, kCompat, kLibc}, "compat", kCompat},
      {{kX11, kSdl2}, "compat", ""},  // the layer's own file not seen
      {{kLib + "/sdl12-compat/libSDL-1.2.so.1.2.68"}, "compat",
       kLib + "/sdl12-compat/libSDL-1.2.so.1.2.68"},
      {{kLibc, kX11}, "", ""},
      {{}, "", ""},
  };
  for (const Case& c : cases) {
    std::string listed;
    for (const std::string& f : c.mapped) listed += f + " ";
    EXPECT_EQ(SdlKindOf(c.mapped), c.kind) << listed;
    EXPECT_EQ(SdlFileOf(c.mapped), c.file) << listed;
  }
}

// The name of the file a link leads to, "" when there is none.
std::string RealName(const std::string& path) {
  char resolved[PATH_MAX];
  if (!realpath(path.c_str(), resolved)) return "";
  const std::string real = resolved;
  return real.substr(real.rfind('/') + 1);
}

bool Starts(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

TEST(SdlLibrary, SdlChoosesEachLibraryByItsFile) {
  // What this machine has: the loader's libSDL-1.2.so.0 leads to the
  // classic library (or, where the layer's development package replaced it,
  // to the layer); the layer's runtime puts its own beside it.
  const std::string system = RealName(kLib + "/libSDL-1.2.so.0");
  const std::string beside = RealName(kLib + "/sdl12-compat/libSDL-1.2.so.0");
  const bool classic = Starts(system, "libSDL-1.2.so.0.");
  const bool compatSystem = Starts(system, "libSDL-1.2.so.1.");
  const bool compatBeside = Starts(beside, "libSDL-1.2.so.1.");
  std::vector<std::string> missing;
  const std::vector<SdlChoice> chosen = ChooseSdl({"classic", "compat"}, missing);
  std::vector<std::string> names;
  for (const SdlChoice& c : chosen) names.push_back(c.name);
  std::vector<std::string> expected;
  if (classic) expected.push_back("classic");
  if (compatSystem || compatBeside) expected.push_back("compat");
  EXPECT_EQ(names, expected) << "the loader's file: " << system << ", beside it: " << beside;
  EXPECT_EQ(missing.size(), 2 - expected.size());
  for (const SdlChoice& c : chosen) {
    if (c.name == "compat" && !compatSystem)
      EXPECT_EQ(c.environment, std::vector<std::string>{"LD_LIBRARY_PATH=" + kLib + "/sdl12-compat"});
    else
      EXPECT_TRUE(c.environment.empty()) << c.name;
  }
  // Asked for neither: the one the loader finds, with nothing to set.
  missing.clear();
  EXPECT_TRUE(ChooseSdl({}, missing).size() == 1 && missing.empty());
}

}  // namespace
