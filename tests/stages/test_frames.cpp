// Several hundred whole frames of seeding, Fire and Zoom through this build's
// form, against the same frames through the plain references. The scalar and
// SSE2 forms share one band, so both match the same pictures; the MMX form
// matches the reference of its own band.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "aligned_block.h"
#include "fire_reference.h"
#include "fire_stages.h"
#include "fire_state.h"

namespace {

constexpr int kFirst = FIRE_KERNEL == FIRE_KERNEL_MMX ? 40001 : 40000;

TEST(Frames, PicturesMatchTheReferenceFrameByFrame) {
  AlignedBlock buffer(kBufferBytes), pixels(480000);
  std::vector<uint8_t> modelBuffer(kBufferBytes, 0), modelPixels(480000, 0);
  SDL_Surface surface{};
  surface.pixels = pixels.bytes;
  uint32_t sources[70], modelSources[70];
  for (int i = 0; i < 70; ++i) sources[i] = modelSources[i] = 5;

  unsigned state = 1, modelState = 1;
  for (uint32_t frame = 0; frame < 300; ++frame) {
    frameCount = frame;
    srand(state);
    SeedFire(buffer.bytes, sources);
    state = unsigned(rand());
    SpreadFire(buffer.bytes);
    ZoomFire(buffer.bytes, &surface);

    srand(modelState);
    SeedFire(modelBuffer.data(), modelSources);
    modelState = unsigned(rand());
    ReferenceSpread(modelBuffer.data(), kFirst);
    ReferenceZoom(modelBuffer.data(), modelPixels.data());

    ASSERT_TRUE(std::equal(modelPixels.begin(), modelPixels.end(), pixels.bytes))
        << "picture differs in frame " << frame;
    ASSERT_TRUE(std::equal(modelBuffer.begin(), modelBuffer.end(), buffer.bytes))
        << "buffer differs in frame " << frame;
  }
  // The fire has risen well into the shown rows.
  int hot = 0;
  for (int i = 172800; i < 480000; ++i) hot += pixels.bytes[i] > 0;
  EXPECT_GT(hot, 10000);
}

}  // namespace
