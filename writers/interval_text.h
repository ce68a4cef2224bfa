// An interval's ends as text, each rounded away from the middle: an end
// rounded inward would claim more than the interval holds (a called ratio
// shown ending at 1.00, a "cannot tell" shown within the margin).
#pragma once

#include <string>

// `value` to `decimals`, rounded down (the low end) or up (the high end).
std::string LowEndText(double value, int decimals);
std::string HighEndText(double value, int decimals);
// Both ends, `between` them: "0.94-1.06".
std::string IntervalText(double low, double high, int decimals, const std::string& between);
// The same, where an end that is not `boundary` would print as it (a called
// ratio's end of 1.004 as 1.00, a share of 0.4% as 0%) given a decimal or
// two more: "1.004-1.32". Rounded outward still, so never past it.
std::string IntervalText(double low, double high, int decimals, const std::string& between,
                         double boundary);
