// What the kernel says this processor offers, read from /proc/cpuinfo rather
// than asked of the code under test: a test of an x86 form skips only where
// the kernel lists no such instructions (it lists the AVX and AVX-512 ones
// only where it also saves their registers).
#pragma once

#include <fstream>
#include <sstream>
#include <string>

// True when the first processor's "flags" line lists `flag` as a whole word.
inline bool CpuinfoHasFlag(const std::string& flag) {
  std::ifstream in("/proc/cpuinfo");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("flags", 0) != 0) continue;
    std::istringstream words(line.substr(line.find(':') + 1));
    for (std::string word; words >> word;)
      if (word == flag) return true;
    return false;
  }
  return false;
}

// The x86 instruction sets that the list of builds names as "needs": the
// flags /proc/cpuinfo must list for each. True for any other name (those are
// checked elsewhere).
inline bool CpuinfoOffers(const std::string& needs) {
  if (needs == "avx2") return CpuinfoHasFlag("avx2");
  if (needs == "avx512")
    return CpuinfoHasFlag("avx2") && CpuinfoHasFlag("avx512f") && CpuinfoHasFlag("avx512bw");
  return true;
}
