// The list of builds names what each build checks for at start-up; a file of
// its own, so that an executable that links a stand-in CpuHasAvx2 does not
// pull in the real one with it (nor one that links a stand-in CpuHasAvx512 or
// CpuHasSve).
#include <cstring>

#include "cpu_features.h"

bool CpuOffers(const char* needs) {
  if (needs == nullptr || needs[0] == '\0' || strcmp(needs, "-") == 0) return true;
  if (strcmp(needs, "avx2") == 0) return CpuHasAvx2();
  if (strcmp(needs, "avx512") == 0) return CpuHasAvx512();
  if (strcmp(needs, "sve") == 0) return CpuHasSve();
  if (strcmp(needs, "rvv") == 0) return CpuHasRvv();
  return false;
}
