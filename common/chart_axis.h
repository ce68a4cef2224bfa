// The rounding of a chart's axis, one for every chart either tool draws: a
// round end and step, 1, 2 or 5 times a power of ten.
#pragma once

// The axis from 0 to `top` in steps of `step`, two to six ticks after 0, for
// values up to `highest` (a floor of 0.001 for an empty chart).
void RoundAxis(double highest, double& top, double& step);
