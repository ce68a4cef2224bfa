// The two SDL 1.2 implementations a build can run against: the classic
// library and the compatibility layer over SDL 2, whose runtime can sit beside
// the classic one in its own folder.
#pragma once

#include <string>
#include <vector>

struct SdlChoice {
  std::string name;                      // "classic", "compat"; "" for whatever loads
  std::vector<std::string> environment;  // what makes a build load it
};

// The implementations in `wanted` ("classic", "compat") that this machine
// has, with what selects each; one line per missing one goes to `missing`.
// An empty `wanted` gives one choice: the library the loader finds.
std::vector<SdlChoice> ChooseSdl(const std::vector<std::string>& wanted,
                                 std::vector<std::string>& missing);

// "classic" or "compat" from the SDL files mapped into a running build, ""
// when there were none.
std::string SdlKindOf(const std::vector<std::string>& mappedFiles);

// The SDL 1.2 file among them ("" when none).
std::string SdlFileOf(const std::vector<std::string>& mappedFiles);
