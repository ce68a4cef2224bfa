// Which rows of a comparison are called, for the tests that count verdicts
// over seeded sets.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "result_set.h"

// Whether any row of `c` (times or speed-ups) is called, leaving out the
// rows of `except` ("emberlux-sse2 fire", ...).
inline bool AnyCalled(const SetComparison& c, const std::vector<std::string>& except = {}) {
  for (const ComparedRow& r : c.rows)
    if (r.called &&
        std::find(except.begin(), except.end(), r.build + " " + r.figure) == except.end())
      return true;
  return false;
}
