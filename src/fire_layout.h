// Landmarks of the fire buffer and the offscreen picture, in bytes.
#pragma once

#include <cstdint>

constexpr int kRowBytes = 400;            // one row of the fire buffer
constexpr int kFireBufferBytes = 120415;  // 300 rows, then 415 bytes of slack
constexpr int kFireBufferAlignment = 16;  // the buffer starts on this boundary

constexpr int kFrames = 10000;

// The band of steady heat 70 laid every frame: rows 297 to 299.
constexpr int kBaseBandStart = 118800;
constexpr int kBaseBandBytes = 1200;
constexpr uint8_t kBaseBandHeat = 70;

// A source at position p writes its window from byte kWindowBase + p.
constexpr int kWindowBase = 118395;       // row 296, column p - 5
constexpr uint32_t kSourceStart = 5;

// The heat spread pass: rows 100 to 296 (one byte further on in the MMX form).
constexpr int kSpreadFirst = 40000;
constexpr int kSpreadBytes = 78800;

// The picture: buffer rows 100 to 291 doubled into surface rows 216 to 599.
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr int kPictureBytes = kScreenWidth * kScreenHeight;  // 480000
constexpr int kPitch = 800;
constexpr int kPictureAlignment = 64;     // the picture's storage starts on this boundary
constexpr int kZoomSourceFirst = 40000;
constexpr int kZoomRows = 192;
constexpr int kZoomFirstPixel = 172800;   // surface row 216
