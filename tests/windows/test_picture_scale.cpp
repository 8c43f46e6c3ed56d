// The picture at window sizes in software: whole-number enlargement, then a linear reduction.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/backend.h"
#include "platform/picture_scale.h"
#include "platform/window_geometry.h"

namespace bombdrop {
namespace {

std::vector<std::uint32_t> Checkerboard() {
  std::vector<std::uint32_t> p(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
  std::mt19937 random(7);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      // Single pixels of two colours, and now and then a third: the hardest picture to keep sharp.
      const bool odd = (x + y) % 2 != 0;
      p[y * kScreenWidth + x] = random() % 17 == 0 ? 0xFF55FFFFu : odd ? 0xFFAA0000u : 0xFF0000AAu;
    }
  }
  return p;
}

std::vector<std::uint32_t> Scale(const std::vector<std::uint32_t>& source, int w, int h) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h, 0);
  ScalePicture(source.data(), w, h, out.data(), static_cast<std::ptrdiff_t>(w) * 4);
  return out;
}

// The two steps done plainly, in doubles: the enlarged picture made pixel by pixel, then each
// output pixel's centre read from it by linear interpolation between pixel centres.
std::uint32_t Reference(const std::vector<std::uint32_t>& source, int w, int h, int x, int y) {
  const PixelSize f = PreScale(w, h);
  const int ew = kScreenWidth * f.width, eh = kScreenHeight * f.height;
  const auto at = [&](int ex, int ey) {
    ex = std::clamp(ex, 0, ew - 1);
    ey = std::clamp(ey, 0, eh - 1);
    return source[(ey / f.height) * kScreenWidth + ex / f.width];
  };
  const double u = std::clamp((x + 0.5) * ew / w - 0.5, 0.0, ew - 1.0);
  const double v = std::clamp((y + 0.5) * eh / h - 0.5, 0.0, eh - 1.0);
  const int ex = static_cast<int>(u), ey = static_cast<int>(v);
  const double a = u - ex, b = v - ey;
  std::uint32_t pixel = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const auto c = [&](int dx, int dy) { return double((at(ex + dx, ey + dy) >> shift) & 255); };
    const double value =
        (c(0, 0) * (1 - a) + c(1, 0) * a) * (1 - b) + (c(0, 1) * (1 - a) + c(1, 1) * a) * b;
    pixel |= static_cast<std::uint32_t>(std::lround(value)) << shift;
  }
  return pixel;
}

TEST(PictureScale, WholeFactorsCopyEveryPixel) {
  const auto source = Checkerboard();
  for (const auto& [fx, fy] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 4}}) {
    const int w = kScreenWidth * fx, h = kScreenHeight * fy;
    const auto out = Scale(source, w, h);
    int differing = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x)
        differing += out[y * w + x] != source[(y / fy) * kScreenWidth + x / fx];
    }
    EXPECT_EQ(differing, 0) << w << "x" << h;
  }
}

TEST(PictureScale, OtherSizesAsTheTwoStepsGive) {
  const auto source = Checkerboard();
  // Window sizes at 4:3 (small, the default on common desktops, full screens) and a squeezed one.
  for (const auto& [w, h] :
       {std::pair{160, 120}, std::pair{320, 175}, std::pair{853, 640}, std::pair{1000, 750},
        std::pair{1365, 1024}, std::pair{1920, 1440}, std::pair{700, 351}}) {
    const auto out = Scale(source, w, h);
    int worst = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const std::uint32_t want = Reference(source, w, h, x, y), got = out[y * w + x];
        ASSERT_EQ(got >> 24, 0xFFu);
        for (int shift = 0; shift < 24; shift += 8)
          worst = std::max(worst, std::abs(int((got >> shift) & 255) - int((want >> shift) & 255)));
      }
    }
    // Weights in 1/256 against exact ones: a step or two of 255 at most.
    EXPECT_LE(worst, 2) << w << "x" << h;
  }
}

TEST(PictureScale, SharpAtAWindowSize) {
  // Each output pixel mixes at most the two nearest source pixels in each direction, and only
  // where it straddles their border: most of the picture stays in its own colours.
  const auto source = Checkerboard();
  const int w = 1000, h = 750;
  const auto out = Scale(source, w, h);
  int pure = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = out[y * w + x];
      pure += p == 0xFFAA0000u || p == 0xFF0000AAu || p == 0xFF55FFFFu;
    }
  }
  // 2x3 enlarged, then 0.78 and 0.71 of that: about half of the columns and rows straddle.
  EXPECT_GT(pure, w * h / 4);
}

TEST(PictureScale, NothingWrittenForAnEmptySize) {
  const auto source = Checkerboard();
  std::vector<std::uint32_t> out(16, 0x12345678u);
  ScalePicture(source.data(), 0, 4, out.data(), 16);
  ScalePicture(source.data(), 4, -1, out.data(), 16);
  for (const std::uint32_t p : out) EXPECT_EQ(p, 0x12345678u);
}

}  // namespace
}  // namespace bombdrop
