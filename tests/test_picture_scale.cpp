// The picture at window sizes in software: whole-number enlargement, then a linear reduction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "display/backend.h"
#include "platform/picture_scale.h"
#include "platform/window_geometry.h"

namespace bombdrop {
namespace {

// Single pixels of two colours, and now and then a third: the hardest picture to keep sharp.
// The three colours come through three palette registers.
Surface CheckerboardSurface() {
  Surface surface;
  surface.palette = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  std::mt19937 random(7);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const bool odd = (x + y) % 2 != 0;
      surface.pixels[y * kScreenWidth + x] = random() % 17 == 0 ? 11 : odd ? 4 : 1;
    }
  }
  return surface;
}

// The picture as opaque ARGB8888 pixels, 640 a row.
std::vector<std::uint32_t> Argb(const Surface& surface) {
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
  ConvertPicture(surface, argb.data(), kScreenWidth * 4);
  return argb;
}

// The whole picture scaled at once.
std::vector<std::uint32_t> Scale(const Surface& surface, int w, int h) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h, 0);
  PictureScaler scaler;
  scaler.Resize(w, h);
  scaler.WriteRows(scaler.MixRows(surface, PictureRows().set()), out.data(),
                   static_cast<std::ptrdiff_t>(w) * 4);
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
  const Surface surface = CheckerboardSurface();
  const auto source = Argb(surface);
  for (const auto& [fx, fy] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 4}}) {
    const int w = kScreenWidth * fx, h = kScreenHeight * fy;
    const auto out = Scale(surface, w, h);
    int differing = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x)
        differing += out[y * w + x] != source[(y / fy) * kScreenWidth + x / fx];
    }
    EXPECT_EQ(differing, 0) << w << "x" << h;
  }
}

TEST(PictureScale, OtherSizesAsTheTwoStepsGive) {
  const Surface surface = CheckerboardSurface();
  const auto source = Argb(surface);
  // Window sizes at 4:3 (small, the default on common desktops, full screens) and a squeezed one.
  for (const auto& [w, h] :
       {std::pair{160, 120}, std::pair{320, 175}, std::pair{853, 640}, std::pair{1000, 750},
        std::pair{1365, 1024}, std::pair{1920, 1440}, std::pair{700, 351}}) {
    const auto out = Scale(surface, w, h);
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
  const int w = 1000, h = 750;
  const auto out = Scale(CheckerboardSurface(), w, h);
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

// A picture changed in a few rows, mixed and written again only there, is what scaling it whole
// gives; the rows written are those over the changed rows, in bands, and a palette register
// that changes mixes every row again.
TEST(PictureScale, ChangedRowsGiveTheWholePicture) {
  const Surface before = CheckerboardSurface();
  Surface after = before;
  PictureRows changed;
  for (const int y : {0, 1, 40, 41, 42, 200, 348, 349}) {
    changed.set(y);
    for (int x = 100; x < 300; ++x) after.pixels[y * kScreenWidth + x] ^= 5;
  }
  Surface repainted = after;
  repainted.palette[4] = 62;
  for (const auto& [w, h] :
       {std::pair{1000, 750}, std::pair{641, 480}, std::pair{333, 250}, std::pair{1280, 700}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    PictureScaler scaler;
    scaler.Resize(w, h);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h, 0);
    EXPECT_TRUE(scaler.MixRows(before, changed).all());  // laid out anew: every row
    scaler.WriteRows(PictureRows().set(), out.data(), w * 4);

    const PictureRows mixed = scaler.MixRows(after, changed);
    EXPECT_EQ(mixed, changed);
    // Written over the whole picture before, and once more into an empty buffer: the bands
    // hold every row written and no other.
    std::vector<std::uint32_t> alone(out.size(), 0);
    scaler.WriteRows(mixed, out.data(), w * 4);
    const std::vector<RowBand> bands = scaler.WriteRows(mixed, alone.data(), w * 4);
    EXPECT_TRUE(out == Scale(after, w, h));
    std::vector<bool> in_band(static_cast<std::size_t>(h), false);
    int end = -1;
    for (const RowBand& band : bands) {
      EXPECT_GT(band.first, end);  // apart from each other, top to bottom
      end = band.first + band.count;
      for (int y = band.first; y < end; ++y) in_band[y] = true;
    }
    EXPECT_GE(bands.size(), 3u);
    EXPECT_LT(end, h + 1);
    for (int y = 0; y < h; ++y) {
      const auto row = alone.begin() + static_cast<std::ptrdiff_t>(y) * w;
      const bool written = std::all_of(row, row + w, [](std::uint32_t p) { return p >> 24; });
      const bool untouched = std::all_of(row, row + w, [](std::uint32_t p) { return p == 0; });
      EXPECT_TRUE(in_band[y] ? written : untouched) << "row " << y;
    }

    EXPECT_TRUE(scaler.MixRows(repainted, changed).all());
    scaler.WriteRows(PictureRows().set(), out.data(), w * 4);
    EXPECT_TRUE(out == Scale(repainted, w, h));
  }
}

TEST(PictureScale, NothingWrittenForAnEmptySize) {
  const Surface surface = CheckerboardSurface();
  std::vector<std::uint32_t> out(16, 0x12345678u);
  for (const auto& [w, h] : {std::pair{0, 4}, std::pair{4, -1}}) {
    PictureScaler scaler;
    scaler.Resize(w, h);
    scaler.WriteRows(scaler.MixRows(surface, PictureRows().set()), out.data(), 16);
  }
  for (const std::uint32_t p : out) EXPECT_EQ(p, 0x12345678u);
}

}  // namespace
}  // namespace bombdrop
