// The software picture scaler: the two steps that picture_scale.h lays out.
#include "platform/picture_scale.h"

#include <algorithm>
#include <cstring>

#include "platform/window_geometry.h"

namespace bombdrop {
namespace {

// a + (b - a) * w / 256, rounded, for each of the three colour bytes; alpha stays opaque.
inline std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  if (a == b || w == 0) return a;
  const std::uint32_t rb = ((a & 0xFF00FF) * (256 - w) + (b & 0xFF00FF) * w + 0x800080) >> 8;
  const std::uint32_t g = ((a & 0x00FF00) * (256 - w) + (b & 0x00FF00) * w + 0x008000) >> 8;
  return 0xFF000000u | (rb & 0xFF00FF) | (g & 0x00FF00);
}

}  // namespace

// The taps of `size` output pixels over `source` pixels enlarged `factor` times: the output
// pixel's centre in the enlarged picture, between the centres of two enlarged pixels, each of
// which is a copy of the source pixel it came from.
std::vector<PictureScaler::Tap> PictureScaler::Taps(int size, int source, int factor) {
  std::vector<Tap> taps(static_cast<std::size_t>(size));
  const std::int64_t enlarged = static_cast<std::int64_t>(source) * factor;
  for (int i = 0; i < size; ++i) {
    // Centre in enlarged pixels, in 1/256: (i + 1/2) * enlarged / size - 1/2.
    const std::int64_t centre =
        ((2 * i + 1) * enlarged * 256) / (2 * static_cast<std::int64_t>(size)) - 128;
    const std::int64_t clamped = std::clamp<std::int64_t>(centre, 0, (enlarged - 1) * 256);
    const std::int64_t left = clamped / 256;
    const std::int64_t right = std::min(left + 1, enlarged - 1);
    taps[i] = {static_cast<int>(left / factor), static_cast<int>(right / factor),
               static_cast<std::uint32_t>(clamped % 256)};
  }
  return taps;
}

void PictureScaler::Resize(int width, int height) {
  fresh_ = true;
  colours_ = {};
  if (width < 1 || height < 1) {
    width_ = height_ = 0;
    column_taps_.clear();
    row_taps_.clear();
    across_.clear();
    return;
  }
  width_ = width;
  height_ = height;
  const PixelSize factor = PreScale(width, height);
  column_taps_ = Taps(width, kScreenWidth, factor.width);
  row_taps_ = Taps(height, kScreenHeight, factor.height);
  across_.assign(static_cast<std::size_t>(kScreenHeight) * width, 0);
}

PictureRows PictureScaler::RowsToMix(const PictureRows& changed) {
  if (width_ == 0) return {};
  const bool all = fresh_;
  fresh_ = false;
  return all ? PictureRows().set() : changed;
}

PictureRows PictureScaler::MixRows(const Surface& surface, const PictureRows& changed) {
  const auto colours = PictureColours(surface);
  if (colours != colours_) fresh_ = true;  // every row looks different now
  const PictureRows rows = RowsToMix(changed);
  if (width_ == 0) return rows;
  colours_ = colours;
  for (int y = 0; y < kScreenHeight; ++y) {
    if (!rows[y]) continue;
    const std::uint8_t* attributes = surface.pixels.data() + y * kScreenWidth;
    std::uint32_t* into = across_.data() + static_cast<std::size_t>(y) * width_;
    for (int x = 0; x < width_; ++x) {
      const Tap& t = column_taps_[x];
      into[x] =
          Mix(colours[attributes[t.first] & 15], colours[attributes[t.second] & 15], t.weight);
    }
  }
  return rows;
}

std::vector<RowBand> PictureScaler::WriteRows(const PictureRows& rows, std::uint32_t* out,
                                              std::ptrdiff_t pitch) const {
  std::vector<RowBand> bands;
  for (int y = 0; y < height_; ++y) {
    const Tap& t = row_taps_[y];
    if (!rows[t.first] && !rows[t.second]) continue;
    auto* line = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(out) + y * pitch);
    const std::uint32_t* upper = across_.data() + static_cast<std::size_t>(t.first) * width_;
    const std::uint32_t* lower = across_.data() + static_cast<std::size_t>(t.second) * width_;
    if (t.weight == 0 || t.first == t.second) {
      std::memcpy(line, upper, static_cast<std::size_t>(width_) * 4);
    } else {
      for (int x = 0; x < width_; ++x) line[x] = Mix(upper[x], lower[x], t.weight);
    }
    if (!bands.empty() && bands.back().first + bands.back().count == y) {
      ++bands.back().count;
    } else {
      bands.push_back({y, 1});
    }
  }
  return bands;
}

}  // namespace bombdrop
