// What the instrument alone makes a figure vary by. Each stage is timed with
// a millisecond clock, read before and after it in every one of the 10000
// frames, and the printout gives seconds to two decimals. A stage that takes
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

// The floor of the rest (the run less its three stages as printed): four
// roundings, and the ticks that the stages of these medians gained or
// missed, which land in it the other way.
double RestFloorSeconds(double fire, double zoom, double blit);

// Whether runs varying by `cv` (sample standard deviation over the mean, of
// `count` runs) show a machine's share over `mark` on top of the clock's
// `floorShare`: the one-sided chi-square test of the runs' variance against
// floor squared plus mark squared, at kMarkErrorRate. The runs' own spread
// varies from set to set, so a point estimate over the mark would fall on a
// quiet machine's short stages often (their floor of 5-15% dwarfs a 3%
// share); at 0.1% a figure, a table of some 50 figures of a quiet machine
// shows a mark in under 5% of sets.
constexpr double kMarkErrorRate = 0.001;
bool MachineShareOver(double cv, int count, double floorShare, double mark);

// The machine's share of a figure's variation: what its coefficient of
// variation `cv` leaves once the clock's floor `floorShare` is taken out
// (the two add as variances); 0 when the floor explains it all.
double MachineShare(double cv, double floorShare);
