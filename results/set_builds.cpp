/*
 * Finds a build's counterparts by a linear search of the set, and ranks forms for the shown order.
 * The pointers returned point into set.builds, so they last only while that vector is unchanged.
 */
#include "set_builds.h"

const SetBuild* ScalarTwin(const ResultSet& set, const SetBuild& b) {
  for (const SetBuild& base : set.builds)
    if (base.kernel == "scalar" && base.presents == b.presents && base.sdl == b.sdl &&
        base.sdlAsked == b.sdlAsked && !base.runs.empty())
      return &base;
  return nullptr;
}

// A build that ran without presenting can be its own quiet twin.
const SetBuild* QuietTwin(const ResultSet& set, const SetBuild& b) {
  for (const SetBuild& twin : set.builds)
    if (!twin.presents && twin.kernel == b.kernel && twin.sdl == b.sdl &&
        twin.sdlAsked == b.sdlAsked && !twin.runs.empty())
      return &twin;
  return nullptr;
}

bool RanManySdl(const ResultSet& set) {
  const SetBuild* first = nullptr;
  for (const SetBuild& b : set.builds) {
    // Skipped before the comparison, so the first build that ran is the reference.
    if (b.runs.empty()) continue;
    if (first && b.sdl != first->sdl) return true;
    if (!first) first = &b;
  }
  return false;
}

// The place in the array is the rank: "scalar" gives 0, "avx2" 4, and an unlisted kernel 14, the
// array's length.
int FormRank(const std::string& kernel) {
  static const char* const forms[] = {
      "scalar", "mmx",  "sse2",      "auto-sse2", "avx2", "auto-avx2", "avx512", "auto-avx512",
      "neon",   "auto-neon", "sve", "auto-sve",  "rvv",  "auto-rvv"};
  for (size_t i = 0; i < sizeof forms / sizeof *forms; ++i)
    if (kernel == forms[i]) return int(i);
  return int(sizeof forms / sizeof *forms);
}
