// Reads the x87 tag word: 0xffff when every register of the x87 stack (which
// the MMX registers share) is empty again, as after EMMS.
#pragma once

#include <cstdint>

inline uint16_t X87TagWord() {
  struct {
    uint16_t control, pad0, status, pad1, tag, pad2;
    uint32_t rest[4];
  } env;
  __asm__ volatile("fnstenv %0\n\tfldenv %0" : "=m"(env) : : "memory");
  return env.tag;
}
