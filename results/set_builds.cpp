#include "set_builds.h"

const SetBuild* ScalarTwin(const ResultSet& set, const SetBuild& b) {
  for (const SetBuild& base : set.builds)
    if (base.kernel == "scalar" && base.presents == b.presents && base.sdl == b.sdl &&
        !base.runs.empty())
      return &base;
  return nullptr;
}

const SetBuild* QuietTwin(const ResultSet& set, const SetBuild& b) {
  for (const SetBuild& twin : set.builds)
    if (!twin.presents && twin.kernel == b.kernel && twin.sdl == b.sdl && !twin.runs.empty())
      return &twin;
  return nullptr;
}

bool RanManySdl(const ResultSet& set) {
  const SetBuild* first = nullptr;
  for (const SetBuild& b : set.builds) {
    if (b.runs.empty()) continue;
    if (first && b.sdl != first->sdl) return true;
    if (!first) first = &b;
  }
  return false;
}
