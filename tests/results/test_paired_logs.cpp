// The per-round log ratios, matched as they come when both builds' rounds
// rise and by round otherwise, against a plain matching by map: the same
// logs, in the same order, for runs in order, shuffled, repeated, missing
// and recorded without their rounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "paired_ratios.h"
#include "set_statistics.h"

namespace {

// Each round's first value, a run's place standing for its round when the
// rounds were not recorded; the rounds both have, in order.
std::vector<double> PlainLogs(const std::vector<double>& base, const std::vector<int>& baseRounds,
                              const std::vector<double>& build,
                              const std::vector<int>& buildRounds) {
  auto byRound = [](const std::vector<double>& v, const std::vector<int>& r) {
    std::map<int, double> by;
    for (size_t i = 0; i < v.size(); ++i) by.insert({r.size() != v.size() ? int(i) + 1 : r[i], v[i]});
    return by;
  };
  const std::map<int, double> a = byRound(base, baseRounds), b = byRound(build, buildRounds);
  std::vector<double> logs;
  for (const auto& [round, value] : a)
    if (b.count(round))
      logs.push_back(std::log(std::max(value, kSmallestTime)) -
                     std::log(std::max(b.at(round), kSmallestTime)));
  return logs;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

TEST(PairedLogRatios, TheSameAsMatchingByMap) {
  const std::vector<std::vector<int>> orders = {
      {1, 2, 3, 4, 5},  // as the runner writes them
      {},               // not recorded: each run's place
      {2, 3, 4, 5, 6},  // the first round missing
      {1, 3, 5, 7, 9},  // gaps
      {5, 4, 3, 2, 1},  // backwards
      {1, 2, 2, 3, 4},  // a round twice: its first run counts
      {3, 1, 4, 1, 5},  // shuffled, with a repeat
      {1, 2, 3},        // fewer rounds than runs: places instead
      {0, -1, 2, 3, 4},
  };
  const std::vector<double> base = {14.22, 14.01, 0.0, 13.89, 14.5};
  const std::vector<double> build = {3.11, 3.05, 3.2, 0.004, 3.0};
  for (const std::vector<int>& a : orders)
    for (const std::vector<int>& b : orders)
      for (size_t n : {size_t(5), size_t(3), size_t(0)}) {
        const std::vector<double> x(base.begin(), base.begin() + long(n));
        EXPECT_TRUE(SameBits(PairedLogRatios(x, a, build, b), PlainLogs(x, a, build, b)))
            << "base rounds " << a.size() << " build rounds " << b.size() << " runs " << n;
      }
}

}  // namespace
