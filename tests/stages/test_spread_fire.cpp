// One form of the heat spread pass (FIRE_KERNEL of this test's build) against
// the plain two-buffer reference.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "aligned_block.h"
#include "fire_reference.h"
#include "fire_stages.h"
#include "x87_state.h"

namespace {

// The MMX band lies one byte further on.
constexpr int kFirst = FIRE_KERNEL == FIRE_KERNEL_MMX ? 40001 : 40000;
constexpr int kLast = kFirst + 78799;

struct Pass {
  AlignedBlock buffer{kBufferBytes};
  std::vector<uint8_t> expected;

  // Runs the form and the reference from the same buffer.
  void Run() {
    expected.assign(buffer.bytes, buffer.bytes + kBufferBytes);
    ReferenceSpread(expected.data(), kFirst);
    SpreadFire(buffer.bytes);
  }
  std::vector<uint8_t> Result() const {
    return std::vector<uint8_t>(buffer.bytes, buffer.bytes + kBufferBytes);
  }
};

// Random buffers, the slack included: the whole buffer must equal the
// reference, so every byte outside the band is unchanged as well.
TEST(SpreadFire, MatchesTheReferenceOnRandomBuffers) {
  std::mt19937 random(1234);
  for (int trial = 0; trial < 40; ++trial) {
    Pass pass;
    // Narrow ranges too, so sums near the rounding steps come up often.
    const int top = trial % 4 == 0 ? 4 : 255;
    std::uniform_int_distribution<int> heat(0, top);
    for (int i = 0; i < kBufferBytes; ++i) pass.buffer.bytes[i] = uint8_t(heat(random));
    pass.Run();
    ASSERT_EQ(pass.Result(), pass.expected) << "trial " << trial;
  }
}

TEST(SpreadFire, ZerosStayZero) {
  Pass pass;
  pass.Run();
  EXPECT_EQ(pass.Result(), std::vector<uint8_t>(kBufferBytes, 0));
}

TEST(SpreadFire, FullHeatBecomes254InTheBandOnly) {
  Pass pass;
  memset(pass.buffer.bytes, 255, kBufferBytes);
  pass.Run();
  for (int i = 0; i < kBufferBytes; ++i)
    ASSERT_EQ(pass.buffer.bytes[i], i >= kFirst && i <= kLast ? 254 : 255) << "byte " << i;
}

// A single hot byte shows through exactly the band bytes that take it as an
// input: the diagonals over the row ends, the slack inputs, the band's ends.
TEST(SpreadFire, SingleInputsAtTheBoundaries) {
  struct Case {
    int hot;       // the byte set to 255 in a zero buffer
    int target;    // a byte that takes it as an input
    int value;     // what the target becomes, 0 when outside this band
  } cases[] = {
      {50000 + 1199, 50000, 30},       // column 0 takes +1199 from column 399 two rows down
      {50399 + 1201, 50399, 30},       // column 399 takes +1201 from column 0 four rows down
      {50000 + 800, 50000, 62},        // +800 has weight 2
      {50000 + 1200, 50000, 62},       // and so has +1200
      {120000, 118799, 30},            // the last byte of rows 100-296 reads the first slack byte
      {120001, 118800, FIRE_KERNEL == FIRE_KERNEL_MMX ? 30 : 0},  // only MMX reads further
      {40000 + 400, 40000, FIRE_KERNEL == FIRE_KERNEL_MMX ? 0 : 30},
  };
  for (const Case& c : cases) {
    Pass pass;
    pass.buffer.bytes[c.hot] = 255;
    pass.Run();
    EXPECT_EQ(pass.Result(), pass.expected) << "hot byte " << c.hot;
    EXPECT_EQ(pass.buffer.bytes[c.target], c.value) << "hot byte " << c.hot;
  }
}

// Beyond the slack bytes a form may read, nothing matters.
TEST(SpreadFire, ReadsNothingBeyondItsSlackInputs) {
  Pass pass;
  const int firstUnread = FIRE_KERNEL == FIRE_KERNEL_MMX ? 120002 : 120001;
  memset(pass.buffer.bytes + firstUnread, 255, kBufferBytes - firstUnread);
  pass.Run();
  for (int i = 0; i < firstUnread; ++i) ASSERT_EQ(pass.buffer.bytes[i], 0) << "byte " << i;
}

// Weighted sums around the rounding steps, through byte 60000's inputs.
TEST(SpreadFire, SumsRoundDownThenDecay) {
  struct Case {
    int self, down1, down2, left3, down3, right3;
    int value;
  } cases[] = {
      {15, 0, 0, 0, 0, 0, 0},  {16, 0, 0, 0, 0, 0, 1},   {0, 0, 8, 0, 0, 7, 1},
      {0, 1, 0, 0, 11, 1, 2},  {255, 255, 255, 255, 255, 255, 254},
  };
  for (const Case& c : cases) {
    Pass pass;
    uint8_t* b = pass.buffer.bytes + 60000;
    b[0] = uint8_t(c.self), b[400] = uint8_t(c.down1), b[800] = uint8_t(c.down2);
    b[1199] = uint8_t(c.left3), b[1200] = uint8_t(c.down3), b[1201] = uint8_t(c.right3);
    pass.Run();
    EXPECT_EQ(pass.buffer.bytes[60000], c.value);
  }
}

#if FIRE_KERNEL == FIRE_KERNEL_MMX
TEST(SpreadFire, LeavesTheX87StackEmpty) {
  // The check itself sees MMX state that was left behind.
  __asm__ volatile("pxor %%mm0, %%mm0" ::: "mm0");
  EXPECT_NE(X87TagWord(), 0xffff);
  __asm__ volatile("emms");
  ASSERT_EQ(X87TagWord(), 0xffff);

  Pass pass;
  pass.Run();
  EXPECT_EQ(X87TagWord(), 0xffff);
}
#endif

}  // namespace
