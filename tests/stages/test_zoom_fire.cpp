// One form of the double-size copy (FIRE_KERNEL of this test's build) against
// the plain reference, with guard bytes around the picture's storage.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "aligned_block.h"
#include "fire_reference.h"
#include "fire_stages.h"
#include "x87_state.h"

namespace {

constexpr int kPicture = 480000;
constexpr int kGuard = 64;  // a multiple of 16, so the picture stays aligned

struct Zoom {
  AlignedBlock buffer{kBufferBytes};
  AlignedBlock storage{kGuard + kPicture + kGuard};
  uint8_t* pixels = storage.bytes + kGuard;
  SDL_Surface surface{};

  explicit Zoom(uint8_t fill) {
    memset(storage.bytes, fill, storage.size);
    surface.pixels = pixels;
    surface.w = 800;
    surface.h = 600;
    surface.pitch = 800;
  }
  void Run() { ZoomFire(buffer.bytes, &surface); }
};

// Random buffers: rows 216 to 599 as the reference draws them; rows 0 to 215,
// the guards and the fire buffer untouched. The form's storage and the
// reference's start from different fills, so a byte left unwritten shows.
TEST(ZoomFire, MatchesTheReferenceOnRandomBuffers) {
  std::mt19937 random(77);
  for (int trial = 0; trial < 10; ++trial) {
    Zoom zoom(0xa5);
    for (int i = 0; i < kBufferBytes; ++i) zoom.buffer.bytes[i] = uint8_t(random());
    const std::vector<uint8_t> before(zoom.buffer.bytes, zoom.buffer.bytes + kBufferBytes);
    std::vector<uint8_t> expected(kPicture, 0x5a);
    ReferenceZoom(before.data(), expected.data());
    zoom.Run();

    ASSERT_TRUE(std::equal(before.begin(), before.end(), zoom.buffer.bytes)) << "buffer changed";
    ASSERT_TRUE(std::equal(expected.begin() + 172800, expected.end(), zoom.pixels + 172800))
        << "trial " << trial;
    for (int i = 0; i < kGuard + 172800; ++i) ASSERT_EQ(zoom.storage.bytes[i], 0xa5) << i;
    for (int i = 0; i < kGuard; ++i) ASSERT_EQ(zoom.pixels[kPicture + i], 0xa5) << i;
  }
}

// The landmarks of the mapping, and heat 0 and 255 copied as they are.
TEST(ZoomFire, LandmarksAndExtremeHeat) {
  Zoom zoom(0x11);
  zoom.buffer.bytes[40000] = 255;    // row 100, column 0
  zoom.buffer.bytes[116799] = 254;   // row 291, column 399
  zoom.buffer.bytes[40001] = 0;
  memset(zoom.buffer.bytes, 200, 40000);              // rows 0 to 99 never show
  memset(zoom.buffer.bytes + 116800, 200, 3615);      // nor rows 292 on
  zoom.Run();
  for (int at : {172800, 172801, 173600, 173601}) EXPECT_EQ(zoom.pixels[at], 255) << at;
  for (int at : {479198, 479199, 479998, 479999}) EXPECT_EQ(zoom.pixels[at], 254) << at;
  for (int at : {172802, 172803, 173602, 173603}) EXPECT_EQ(zoom.pixels[at], 0) << at;
  for (int i = 172800; i < kPicture; ++i) ASSERT_NE(zoom.pixels[i], 200) << i;
  EXPECT_EQ(zoom.pixels[172799], 0x11);
  EXPECT_EQ(zoom.pixels[kPicture], 0x11);
}

#if FIRE_KERNEL == FIRE_KERNEL_MMX
TEST(ZoomFire, LeavesTheX87StackEmpty) {
  Zoom zoom(0);
  zoom.Run();
  EXPECT_EQ(X87TagWord(), 0xffff);
}
#endif

}  // namespace
