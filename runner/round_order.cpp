#include "round_order.h"

#include <time.h>
#include <unistd.h>

#include <random>

std::vector<int> RoundOrder(unsigned long seed, int round, int builds) {
  std::vector<int> order;
  for (int i = 0; i < builds; ++i) order.push_back(i);
  // One generator per round, from the seed and the round: a round's order
  // does not depend on how many were drawn before it.
  std::mt19937_64 draw(seed * 0x9E3779B97F4A7C15ull + unsigned(round));
  // Fisher-Yates, written out so that the orders do not hang on a library's
  // own shuffle.
  for (int i = builds - 1; i > 0; --i) {
    const int j = int(draw() % (unsigned long long)(i + 1));
    std::swap(order[size_t(i)], order[size_t(j)]);
  }
  return order;
}

unsigned long FreshSeed() {
  timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  const unsigned long long mixed =
      (unsigned long long)t.tv_sec * 1000003ull ^ (unsigned long long)t.tv_nsec ^
      ((unsigned long long)getpid() << 20);
  return (unsigned long)(std::mt19937_64(mixed)() % 2147483647ull);
}
