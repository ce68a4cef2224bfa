// What the instrument alone makes a figure vary by. Each stage is timed with
// a millisecond clock, read before and after it in every one of the 10000
// frames, and the report prints seconds to two decimals. A stage that takes
// t ms a frame (fractional part f) reads floor(t) or floor(t) + 1 ticks
// depending on where the frame falls between ticks, so its reading varies
// by f (1 - f) ticks squared a frame: over the run, a stage of T ms under
// 1 ms a frame spreads by about sqrt(T) ms from the clock alone. The
// rounding to 0.01 s adds a uniform error of 10 ms, whose variance is
// 100 / 12 ms squared. The run's own time is read once at each end: the
// rounding is all of its floor.
#pragma once

#include <string>

// Frames in every run.
constexpr int kFramesPerRun = 10000;

// The standard deviation, in seconds, that the clock and the rounding alone
// give a figure ("run", "fire", "zoom", "blit", "rest") of `seconds` a run.
double ClockFloorSeconds(const std::string& figure, double seconds);

// The same as a share of the figure (0 for a figure of 0 s).
double ClockFloorShare(const std::string& figure, double seconds);

// The machine's share of a figure's variation: what its coefficient of
// variation `cv` leaves once the clock's floor `floorShare` is taken out
// (the two add as variances); 0 when the floor explains it all.
double MachineShare(double cv, double floorShare);
