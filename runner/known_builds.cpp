#include "known_builds.h"

#include "cpu_features.h"
#include "text.h"

std::string FullName(const std::string& name) {
  const std::string prefix = kBuildPrefix;
  return name.compare(0, prefix.size(), prefix) == 0 ? name : prefix + name;
}

const std::vector<BuildInfo>& KnownBuilds() {
  // The deliverables as the build configuration lists them, in its order.
  static const std::vector<BuildInfo> builds = {
#include "builds.inc"
  };
  return builds;
}

std::string RefusedFor(const BuildInfo& b, bool ran) {
  if (ran || !b.Optional() || CpuOffers(b.needs)) return "";
  return UpperCase(b.needs);
}
