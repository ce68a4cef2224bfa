// The seeding against a model of its draw order: the same rand() sequence is
// replayed through both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "fire_reference.h"
#include "fire_stages.h"
#include "fire_state.h"

namespace {

constexpr int kSources = 70;  // this test's build of the seeding walks 70

void ResetSources(uint32_t* sourceX, uint32_t start) {
  for (int i = 0; i < kSources; ++i) sourceX[i] = start;
}

// Several hundred frames: the same buffer, the same positions and the same
// number of draws (the next draw agrees) as the model, frame by frame.
TEST(SeedFire, FollowsTheModelFrameByFrame) {
  std::vector<uint8_t> buffer(kBufferBytes, 0), model(kBufferBytes, 0);
  uint32_t sourceX[kSources];
  ResetSources(sourceX, 5);
  SeedModel seedModel(kSources);
  unsigned programState = 7, modelState = 7;
  for (uint32_t frame = 0; frame < 400; ++frame) {
    srand(programState);
    frameCount = frame;
    SeedFire(buffer.data(), sourceX);
    programState = unsigned(rand());
    srand(modelState);
    seedModel.Frame(model.data(), frame);
    modelState = unsigned(rand());

    ASSERT_EQ(programState, modelState) << "draw count differs in frame " << frame;
    ASSERT_EQ(buffer, model) << "frame " << frame;
    for (int i = 0; i < kSources; ++i) {
      ASSERT_EQ(long(sourceX[i]), seedModel.position[i]) << "source " << i << " frame " << frame;
      ASSERT_GE(sourceX[i], 5u);
      ASSERT_LE(sourceX[i], 409u);
    }
  }
}

// In frames 0 and 1 nobody moves, and the draws are the 30 window draws alone.
TEST(SeedFire, SourcesStandStillInTheFirstTwoFrames) {
  std::vector<uint8_t> buffer(kBufferBytes, 0);
  uint32_t sourceX[kSources];
  ResetSources(sourceX, 5);
  for (uint32_t frame = 0; frame < 2; ++frame) {
    srand(3);
    frameCount = frame;
    SeedFire(buffer.data(), sourceX);
    const int next = rand();
    srand(3);
    for (int i = 0; i < 30 * kSources; ++i) rand();
    EXPECT_EQ(next, rand());
    for (uint32_t x : sourceX) EXPECT_EQ(x, 5u);
  }
}

// Finds a seed whose first two draws give the wanted direction and step.
unsigned SeedFor(bool leftward, int step) {
  for (unsigned seed = 1;; ++seed) {
    srand(seed);
    const bool left = rand() % 100 <= 50;
    if (left == leftward && (rand() & 7) == step) return seed;
  }
}

TEST(SeedFire, BoundsAndReplacing) {
  struct Case {
    uint32_t start;
    bool leftward;
    int step;
    long expected;  // -1: re-placed by the third draw
  } cases[] = {
      {5, true, 0, -1},   {5, true, 6, -1},   {5, true, 7, -1},  // below 11, steps past 0
      {10, true, 0, -1},  {11, true, 0, 11},  {18, true, 7, 11},
      {389, false, 0, 389}, {389, false, 1, -1}, {382, false, 7, 389},
      {5, false, 7, 12},  {400, false, 0, -1},
  };
  std::vector<uint8_t> buffer(kBufferBytes, 0);
  for (const Case& c : cases) {
    uint32_t sourceX[kSources];
    ResetSources(sourceX, c.start);
    const unsigned seed = SeedFor(c.leftward, c.step);
    srand(seed);
    rand(), rand();
    const long replaced = rand() % 400 + 10;
    srand(seed);
    frameCount = 2;
    SeedFire(buffer.data(), sourceX);
    EXPECT_EQ(long(sourceX[0]), c.expected == -1 ? replaced : c.expected)
        << "from " << c.start << (c.leftward ? " left " : " right ") << c.step;
  }
}

// A source at 400 wraps: columns 395 to 399 of rows 296 to 298, then columns
// 0 to 4 of rows 297 to 299.
TEST(SeedFire, WindowRunsOnIntoTheNextRow) {
  std::vector<uint8_t> buffer(kBufferBytes, 0);
  uint32_t sourceX[kSources];
  ResetSources(sourceX, 400);
  srand(11);
  frameCount = 0;
  SeedFire(buffer.data(), sourceX);
  EXPECT_EQ(sourceX[0], 400u);  // no move, so a position above 389 stands

  // All windows overlap, so the last source's 30 draws are what remain.
  srand(11);
  for (int i = 0; i < 30 * (kSources - 1); ++i) rand();
  for (int column = 0; column < 10; ++column)
    for (int row = 0; row < 3; ++row)
      EXPECT_EQ(buffer[118795 + column + 400 * row], uint8_t(rand())) << column << "," << row;
  EXPECT_EQ(buffer[118794], 0);  // row 296, column 394
}

// Whatever the draws, writes land in the band (118800..119999) or in the
// windows' reach (118400..119613) and nowhere else.
TEST(SeedFire, WritesStayInsideTheBottomRows) {
  std::vector<uint8_t> buffer(kBufferBytes, 0xee);
  uint32_t sourceX[kSources];
  ResetSources(sourceX, 5);
  srand(99);
  for (uint32_t frame = 0; frame < 2000; ++frame) {
    frameCount = frame;
    SeedFire(buffer.data(), sourceX);
  }
  for (int i = 0; i < kBufferBytes; ++i) {
    if (i >= 118400 && i < 120000) continue;
    ASSERT_EQ(buffer[i], 0xee) << "byte " << i;
  }
  // The band beyond the windows' reach holds heat 70.
  for (int i = 119614; i < 120000; ++i) ASSERT_EQ(buffer[i], 70) << "byte " << i;
}

}  // namespace
