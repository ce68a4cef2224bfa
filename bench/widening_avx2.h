// The AVX2 Fire of widened inputs, kept for the benchmark (see the file).
#pragma once

#include <cstdint>

void SpreadFireAvx2Widening(uint8_t* fireBuffer);
