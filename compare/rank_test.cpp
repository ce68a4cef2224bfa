/*
 * Pools both samples and sorts them once, so that a single walk over the groups of equal values
 * gives both the rank sum of a and the tie correction.
 */
#include "rank_test.h"

#include <algorithm>
#include <cmath>
#include <utility>

double MannWhitneyP(const std::vector<double>& a, const std::vector<double>& b) {
  const double n1 = double(a.size()), n2 = double(b.size()), n = n1 + n2;
  if (a.empty() || b.empty()) return 1;
  std::vector<std::pair<double, int>> all;  // value, side
  for (double v : a) all.push_back({v, 0});
  for (double v : b) all.push_back({v, 1});
  std::sort(all.begin(), all.end());
  // Ranks from 1, tied values sharing the mean of their ranks.
  double rankSumA = 0, ties = 0;
  for (size_t i = 0; i < all.size();) {
    size_t j = i;
    while (j < all.size() && all[j].first == all[i].first) ++j;
    // A tie at indices 1 and 2 has i = 1 and j = 3: its mean rank is (2 + 3) / 2 = 2.5, and t = 2
    // adds 8 - 2 = 6 to ties.
    const double meanRank = (double(i + 1) + double(j)) / 2, t = double(j - i);
    ties += t * t * t - t;
    for (size_t k = i; k < j; ++k)
      if (all[k].second == 0) rankSumA += meanRank;
    i = j;
  }
  const double u = rankSumA - n1 * (n1 + 1) / 2;
  const double mean = n1 * n2 / 2;
  const double variance = n1 * n2 / 12 * ((n + 1) - ties / (n * (n - 1)));
  if (variance <= 0) return 1;
  const double z = std::max(std::fabs(u - mean) - 0.5, 0.0) / std::sqrt(variance);
  return std::erfc(z / std::sqrt(2.0));
}
