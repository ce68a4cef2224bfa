// A processor check that always answers no, linked into a test build of an
// SVE executable in place of the real one, so that its refusal can be seen on
// any machine, an ARM one with SVE included.
#include "cpu_features.h"

bool CpuHasSve() { return false; }
