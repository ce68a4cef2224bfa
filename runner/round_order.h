// The order of the builds in each round. Every round runs each build once,
// in an order shuffled afresh for the round, so that no build always runs
// right after the same one (a warm cache, a cooling CPU) and a drift of the
// machine's speed falls on every build alike. The orders follow from one
// seed, kept in the results file with the orders themselves.
#pragma once

#include <vector>

// The order of `builds` builds (their indices) in round `round` (from 1)
// of the plan seeded with `seed`: the same every time for the same three.
std::vector<int> RoundOrder(unsigned long seed, int round, int builds);

// A seed for a run that was given none: from the clock and the process.
unsigned long FreshSeed();
