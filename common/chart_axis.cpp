/*
 * Picks the smallest round step that reaches the highest value in at most five steps: 7.3 gives
 * step 2, top 8.
 */
#include "chart_axis.h"

#include <algorithm>
#include <cmath>

void RoundAxis(double highest, double& top, double& step) {
  highest = std::max(highest, 1e-3);
  step = std::pow(10.0, std::floor(std::log10(highest / 5)));
  for (double f : {1.0, 2.0, 5.0, 10.0})
    if (highest / (step * f) <= 5) {
      step *= f;
      break;
    }
  // The 1e-9 keeps rounding error in an exact multiple from adding an empty step.
  top = step * std::ceil(highest / step - 1e-9);
}
