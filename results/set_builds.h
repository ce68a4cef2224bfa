// Which build of a set stands against which: the scalar twin a form's
// speed-up is over, and the twin that does not present, whose Blit a
// presenting build's is taken less; and whether the set ran more than one
// SDL 1.2. Worked out here once for the statistics, the glance and the page.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "result_set.h"

// The scalar build of `set` that presents as `b` does, on the same SDL 1.2
// (the one loaded, and the one asked for where the file says), and ran; null
// when there is none (b itself, when it is that build).
const SetBuild* ScalarTwin(const ResultSet& set, const SetBuild& b);

// The build of the same form on the same SDL 1.2 (loaded and asked for) that
// does not present, and ran; null when there is none.
const SetBuild* QuietTwin(const ResultSet& set, const SetBuild& b);

// Whether the builds that ran loaded more than one SDL 1.2: one that did not
// run loaded none, which tells nothing.
bool RanManySdl(const ResultSet& set);

// A form's place among the forms: each instruction set's hand-written form,
// then the compiler's form of the same set ("scalar", "mmx", "sse2",
// "auto-sse2", ...); a kernel not known goes last.
int FormRank(const std::string& kernel);

// The one order every view lists a set's builds in: by SDL 1.2 (in the order
// first met), those that do not present before those that do, and within
// each by form. Stable: builds alike keep their order. The runner runs its
// builds in it and the reader puts a file's builds in it, so that the
// terminal, the tables, the Markdown, the CSV and the page agree; the
// glance's own builds (any with `sdl`, `presents` and `kernel`) sort by it too.
// Within one SDL 1.2: a build's place, by whether it presents, then its form.
inline std::pair<bool, int> ShownOrderKey(bool presents, const std::string& kernel) {
  return {presents, FormRank(kernel)};
}

template <typename Build>
void PutInShownOrder(std::vector<Build>& builds) {
  std::vector<std::string> sdl;
  for (const Build& b : builds)
    if (std::find(sdl.begin(), sdl.end(), b.sdl) == sdl.end()) sdl.push_back(b.sdl);
  auto key = [&](const Build& b) {
    return std::make_pair(std::find(sdl.begin(), sdl.end(), b.sdl) - sdl.begin(),
                          ShownOrderKey(b.presents, b.kernel));
  };
  std::stable_sort(builds.begin(), builds.end(),
                   [&](const Build& a, const Build& b) { return key(a) < key(b); });
}
