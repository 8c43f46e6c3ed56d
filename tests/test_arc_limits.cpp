// Arcs against the angle rule, point by point, for limits anywhere on the circle; sprites put again
// after their buffer changed.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "display/shapes.h"
#include "display/surface.h"
#include "midpoint_walk.h"
#include "platform/headless/headless.h"

namespace bombdrop {
namespace {

using Pixels = decltype(Surface::pixels);

const float kDegToRad = std::bit_cast<float>(std::uint32_t{0x3C8EFA35});
constexpr double kTwoPi = 6.283185307179586476925;

// The arc as the rule has it: the midpoint circle of radius r, each point (u, v) with its rows
// squeezed by 187/256, kept when atan2(v, u), taken from 0 to 2π, lies within [start, end]
// widened by 10^-6 rad, counterclockwise (through angle 0 when end < start).
Pixels ExpectedArc(int cx, int cy, std::int64_t r, float start, float end) {
  Pixels pixels{};
  const double from = double(start) - 1e-6, to = double(end) + 1e-6;
  const auto on_arc = [&](std::int64_t u, std::int64_t v) {
    double angle = std::atan2(double(v), double(u));
    if (angle < 0) angle += kTwoPi;
    if (end < start) return angle >= from || angle <= to;
    for (const double a : {angle, angle + kTwoPi, angle - kTwoPi})
      if (a >= from && a <= to) return true;
    return false;
  };
  WalkMidpointCircle(r, [&](std::int64_t u, std::int64_t v) {
    const std::int64_t x = cx + u, y = cy - SqueezedRows(v);
    if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight && on_arc(u, v))
      pixels[static_cast<std::size_t>(y * kScreenWidth + x)] = 14;
  });
  return pixels;
}

class ArcLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartDisplay(backend);
    SetGraphicsMode(9);
  }
  // The first pixel where the drawn arc differs from the rule, as text, or "".
  static std::string Difference(int cx, int cy, int r, float start, float end) {
    Display().surface.pixels.fill(0);
    DrawArc(float(cx), float(cy), float(r), 14, start, end);
    const Pixels expected = ExpectedArc(cx, cy, r, start, end);
    const Pixels& drawn = Display().surface.pixels;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      if (drawn[i] != expected[i]) {
        return "pixel (" + std::to_string(i % kScreenWidth) + ", " +
               std::to_string(i / kScreenWidth) + ") is " + std::to_string(drawn[i]) +
               ", the rule gives " + std::to_string(expected[i]);
      }
    }
    return "";
  }
  HeadlessBackend backend;
};

// Limits on every multiple of 15 degrees (the quarter lines among them, and 360), each pair in
// both orders, at radii where few or many points lie close to the limit lines.
TEST_F(ArcLimitsTest, EveryPointFollowsTheAngleRule) {
  for (const int r : {1, 2, 7, 60, 170}) {
    for (int from = 0; from <= 360; from += 15) {
      for (int to = 0; to <= 360; to += 15) {
        const float start = float(from) * kDegToRad, end = float(to) * kDegToRad;
        ASSERT_EQ(Difference(320, 175, r, start, end), "")
            << "radius " << r << ", " << from << " to " << to << " degrees";
      }
    }
  }
}

// Limits that are not whole degrees: just either side of a quarter line, an end one single below
// its start (a full turn less a hair), equal limits, and the largest limit there is.
TEST_F(ArcLimitsTest, LimitsCloseToEachOtherOrToAQuarterLine) {
  const float quarter = 90 * kDegToRad, full = 6.2831855f;
  const struct {
    float start, end;
  } cases[] = {
      {std::nextafter(quarter, 0.0f), std::nextafter(2 * quarter, 7.0f)},
      {std::nextafter(quarter, 7.0f), std::nextafter(2 * quarter, 0.0f)},
      {1.0f, std::nextafter(1.0f, 0.0f)},
      {0.0f, std::nextafter(0.0f, 1.0f)},
      {1.0f, 1.0f},
      {0.0f, 0.0f},
      {full, full},
      {full, 0.0f},
      {0.0f, full},
      {3.0f, 3.0000002f},
      {0.3f, 5.9f},
      {5.9f, 0.3f},
      // A fraction of a degree past or short of a quarter line.
      {0.0f, 90.3f * kDegToRad},
      {89.7f * kDegToRad, 180.0f * kDegToRad},
      {180.4f * kDegToRad, 269.6f * kDegToRad},
      {359.7f * kDegToRad, 0.3f * kDegToRad},
      // The start widened by the tolerance lands a hair above angle 0.
      {1.00000011e-06f, 6.0f},
  };
  for (const auto& c : cases) {
    for (const int r : {3, 40, 170}) {
      ASSERT_EQ(Difference(320, 175, r, c.start, c.end), "")
          << "radius " << r << ", " << c.start << " to " << c.end;
    }
  }
  // Partly off the screen: only what lies on it, the rest of the walk unchanged.
  ASSERT_EQ(Difference(10, 340, 100, 0.5f, 4.0f), "");
}

// A put shows the sprite as its buffer holds it now, also when the same buffer was put before,
// and after more sprites than a few have been put in between.
TEST_F(ArcLimitsTest, SpritePutAfterItsBufferChangedShowsTheNewPixels) {
  SpriteBuffer sprite{std::vector<float>((SpriteBytes(16, 2) + 3) / 4)};
  Display().surface.pixels.fill(0);
  PixelAt(0, 0) = 5;
  CaptureSprite(0, 0, 15, 1, sprite);
  PutSprite(100, 100, sprite);
  EXPECT_EQ(PixelAt(100, 100), 5);

  auto* bytes = reinterpret_cast<unsigned char*>(sprite.cells.data());
  bytes[4 + 2 * 2] |= 0x40;  // plane 2 of the first row: the second pixel gets attribute 4
  PutSprite(100, 100, sprite);
  EXPECT_EQ(PixelAt(101, 100), 4);

  std::vector<SpriteBuffer> others;
  for (int i = 1; i <= 6; ++i) {
    PixelAt(0, 0) = static_cast<std::uint8_t>(i);
    others.push_back(SpriteBuffer{std::vector<float>(sprite.cells.size())});
    CaptureSprite(0, 0, 15, 1, others.back());
    PutSprite(200, 10.0f * float(i), others.back());
    EXPECT_EQ(PixelAt(200, 10 * i), i);
  }
  bytes[4] &= 0x7F;  // plane 0 of the first pixel: 5 becomes 4
  PutSprite(100, 100, sprite);
  EXPECT_EQ(PixelAt(100, 100), 4);
  EXPECT_EQ(PixelAt(101, 100), 4);
  PutSprite(300, 10, others.front());
  EXPECT_EQ(PixelAt(300, 10), 1);
}

}  // namespace
}  // namespace bombdrop
