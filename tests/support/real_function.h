// For the preloaded shims: the function that a shim's own definition hides,
// the next one of that name in the search order (the C library's, SDL's).
#pragma once

#include <dlfcn.h>

template <typename F>
F Real(const char* symbol) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, symbol));
}
