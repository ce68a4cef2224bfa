// Whether this processor, with its OS, runs an instruction set, asked
// independently of the program's own start-up check (which is under test):
//  - AVX2, AVX-512: the kernel's flags in /proc/cpuinfo (cpuinfo_flags.h),
//    which list them only when the OS also saves their registers;
//  - SVE: the kernel's (or the emulator's) answer to PR_SVE_GET_VL;
//  - RVV: under the emulator the processor its QEMU_CPU names, else the ISA
//    string of /proc/cpuinfo ("rv64imafdcv_..."): a 'v' among its letters.
// "" and "-" need nothing beyond the baseline.
#pragma once

#include <sys/prctl.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "cpuinfo_flags.h"

#ifndef PR_SVE_GET_VL
#define PR_SVE_GET_VL 51
#endif

// The value of the first line of /proc/cpuinfo whose key is `key`, "" if none.
inline std::string CpuinfoField(const std::string& key) {
  std::ifstream in("/proc/cpuinfo");
  for (std::string line; std::getline(in, line);) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    if (name == key) return line.substr(colon + 1);
  }
  return "";
}

inline bool ProcessorHas(const std::string& feature) {
  if (feature.empty() || feature == "-") return true;
  if (feature == "avx2" || feature == "avx512") {
#if defined(__x86_64__)
    return CpuinfoOffers(feature);
#else
    return false;
#endif
  }
  if (feature == "sve") {
#if defined(__aarch64__)
    return prctl(PR_SVE_GET_VL, 0, 0, 0, 0) >= 0;
#else
    return false;
#endif
  }
  if (feature == "rvv") {
#if defined(__riscv)
    if (const char* cpu = getenv("QEMU_CPU")) return strstr(cpu, "v=true") != nullptr;
    std::string isa = CpuinfoField("isa");
    const size_t start = isa.find("rv64");
    if (start == std::string::npos) return false;
    isa = isa.substr(start + 4, isa.find('_', start) - start - 4);  // the single letters
    return isa.find('v') != std::string::npos;
#else
    return false;
#endif
  }
  return false;
}
