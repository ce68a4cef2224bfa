// The builds the runner knows: their names, what each needs of the
// processor, and what a chosen build keeps beside its runs in the set.
#pragma once

#include <string>
#include <vector>

struct BuildInfo {
  const char* name;
  const char* kernel;
  bool presents;
  int sources;
  bool percentHeader;  // its printout's header ends in "100%" instead of the source count
  const char* needs;   // what it checks the processor for ("-": nothing); such a
                       // build is listed only when built and the processor offers it
  bool Optional() const { return needs[0] != '-'; }
};

// Every build's name starts so; --only takes names without it too.
constexpr const char kBuildPrefix[] = "emberlux-";
// A name given either way, with the prefix ("mmx" -> "emberlux-mmx").
std::string FullName(const std::string& name);

// The deliverables, in the table's order.
const std::vector<BuildInfo>& KnownBuilds();

// A build chosen to run, beside its place in the set: what it is, and the
// environment that makes it load the SDL 1.2 asked for.
struct ChosenBuild {
  BuildInfo info;
  std::vector<std::string> environment;
};

// What the processor lacks for a build that did not run ("AVX2"), or "":
// told by the processor's flags, not by the build's words.
std::string RefusedFor(const BuildInfo& build, bool ran);
