#include "platform/picture_scale.h"

#include <algorithm>
#include <vector>

#include "platform/backend.h"
#include "platform/window_geometry.h"

namespace bombdrop {
namespace {

// Where one output pixel's centre falls between two source pixels: the nearer first, and the
// weight of the second in 1/256.
struct Tap {
  int first, second;
  std::uint32_t weight;
};

// The taps of `size` output pixels over `source` pixels enlarged `factor` times: the output
// pixel's centre in the enlarged picture, between the centres of two enlarged pixels, each of
// which is a copy of the source pixel it came from.
std::vector<Tap> Taps(int size, int source, int factor) {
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

// a + (b - a) * w / 256, rounded, for each of the three colour bytes; alpha stays opaque.
inline std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  if (a == b || w == 0) return a;
  const std::uint32_t rb = ((a & 0xFF00FF) * (256 - w) + (b & 0xFF00FF) * w + 0x800080) >> 8;
  const std::uint32_t g = ((a & 0x00FF00) * (256 - w) + (b & 0x00FF00) * w + 0x008000) >> 8;
  return 0xFF000000u | (rb & 0xFF00FF) | (g & 0x00FF00);
}

}  // namespace

void ScalePicture(const std::uint32_t* source, int width, int height, std::uint32_t* out,
                  std::ptrdiff_t pitch) {
  if (width < 1 || height < 1) return;
  const PixelSize factor = PreScale(width, height);
  const std::vector<Tap> columns = Taps(width, kScreenWidth, factor.width);
  const std::vector<Tap> rows = Taps(height, kScreenHeight, factor.height);
  // Rows of the source mixed across first; two such rows are kept, for the two rows each output
  // row lies between, and reused while consecutive output rows lie between the same two.
  std::vector<std::uint32_t> upper(static_cast<std::size_t>(width)), lower(upper.size());
  int upper_row = -1, lower_row = -1;
  const auto across = [&](int row, std::vector<std::uint32_t>& into) {
    const std::uint32_t* line = source + static_cast<std::size_t>(row) * kScreenWidth;
    for (int x = 0; x < width; ++x) {
      const Tap& t = columns[x];
      into[x] = Mix(line[t.first], line[t.second], t.weight);
    }
  };
  for (int y = 0; y < height; ++y) {
    const Tap& t = rows[y];
    if (t.first != upper_row) {
      if (t.first == lower_row) {
        std::swap(upper, lower);
        std::swap(upper_row, lower_row);
      } else {
        across(t.first, upper);
        upper_row = t.first;
      }
    }
    auto* line = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(out) + y * pitch);
    if (t.second == t.first || t.weight == 0) {
      std::copy(upper.begin(), upper.end(), line);
      continue;
    }
    if (t.second != lower_row) {
      across(t.second, lower);
      lower_row = t.second;
    }
    for (int x = 0; x < width; ++x) line[x] = Mix(upper[x], lower[x], t.weight);
  }
}

}  // namespace bombdrop
