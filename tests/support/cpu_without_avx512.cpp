// A processor check that always answers no, linked into a test build of an
// AVX-512 executable in place of the real one, so that its refusal can be
// seen on any machine.
#include "cpu_features.h"

bool CpuHasAvx512() { return false; }
