/*
 * Shortens build names for display, adding the SDL only where RanManySdl holds.
 */
#include "build_names.h"

#include "set_builds.h"

std::string ShortBuildName(const std::string& name) {
  const std::string prefix = "emberlux-";
  // A name shorter than the prefix compares unequal and is returned whole.
  return name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : name;
}

std::string BuildLabel(const ResultSet& set, const SetBuild& build) {
  const std::string label = ShortBuildName(build.name);
  return RanManySdl(set) ? label + ", " + build.sdl : label;
}
