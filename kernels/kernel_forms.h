// The stage forms this processor family's build tree makes, each with its
// Fire and Zoom routines and what the processor must offer to run them.
#pragma once

#include <SDL.h>
#include <cstdint>
#include <vector>

struct KernelForm {
  const char* name;   // "sse2", as the builds' kernels are named
  const char* needs;  // as CpuOffers takes it: "-", "avx2", "avx512", "sve", "rvv"
  void (*spread)(uint8_t*);
  void (*zoom)(const uint8_t*, SDL_Surface*);
};

// Scalar first, then the packed forms by width.
const std::vector<KernelForm>& KernelForms();
