// The SVE stage tests run once per vector length the emulator is given: the
// form must have run at that length, or a fault of the last, partial vector
// could hide behind a length that divides the work.
#include <gtest/gtest.h>
#include <sys/prctl.h>

#include "asked_sve_length.h"

#ifndef PR_SVE_GET_VL
#define PR_SVE_GET_VL 51
#endif
#ifndef PR_SVE_VL_LEN_MASK
#define PR_SVE_VL_LEN_MASK 0xffff
#endif

namespace {

TEST(VectorLength, IsTheOneAskedFor) {
  const int asked = AskedSveBytes();
  const int length = prctl(PR_SVE_GET_VL);
  ASSERT_GE(length, 0) << "the kernel reports no SVE vector length";
  if (asked == 0) GTEST_SKIP() << "running at " << (length & PR_SVE_VL_LEN_MASK) << " bytes";
  EXPECT_EQ(length & PR_SVE_VL_LEN_MASK, asked);
}

}  // namespace
