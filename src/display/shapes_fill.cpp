// The flood fill of the drawing operations: the seed fill from a pixel to a border colour.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "display/shapes.h"
#include "display/shapes_points.h"
#include "display/surface.h"

namespace bombdrop {

using namespace shapes_points;

namespace {

// --- Flood fill ----------------------------------------------------------------------------------

constexpr std::size_t kPixels = std::size_t{kScreenWidth} * kScreenHeight;

// The fill's queue of seeds and its marks of the pixels waiting in it. A program paints a few
// hundred times, so they are made once, at the first fill. Every fill leaves all marks cleared:
// a pixel's mark goes when it leaves the queue, and a fill ends with the queue empty.
struct FillBuffers {
  std::unique_ptr<std::uint32_t[]> queue;  // every entry is written before it is read
  std::unique_ptr<bool[]> waiting;
};

FillBuffers& TheFillBuffers() {
  static FillBuffers buffers;
  if (!buffers.queue) {
    try {
      buffers.waiting = std::make_unique<bool[]>(kPixels);
      buffers.queue.reset(new std::uint32_t[kPixels]);
    } catch (const std::bad_alloc&) {
      buffers.waiting.reset();
      StopProgram(StopReason::kOutOfMemory, "FloodFill");
    }
  }
  return buffers;
}

// Whether all `count` pixels from `pixels` on are `attribute`; eight at a time.
bool AllOf(const std::uint8_t* pixels, std::size_t count, std::uint8_t attribute) {
  const std::uint64_t eight = 0x0101010101010101u * attribute;
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, pixels + i, sizeof word);
    if (word != eight) return false;
  }
  for (; i < count; ++i)
    if (pixels[i] != attribute) return false;
  return true;
}

// The first column from `from` to `last` whose pixel is the border, or last + 1.
int NextBorder(const std::uint8_t* pixels, int from, int last, std::uint8_t border) {
  if (from > last) return last + 1;
  const void* found = std::memchr(pixels + from, border, static_cast<std::size_t>(last - from + 1));
  return found ? static_cast<int>(static_cast<const std::uint8_t*>(found) - pixels) : last + 1;
}

}  // namespace

// --- Flood fill ----------------------------------------------------------------------------------

void FillFromPixel(long x, long y, int paint, int border) {
  if (!OnScreen(x, y)) return;
  const auto paint_attribute = static_cast<std::uint8_t>(ShapeColour(paint));
  const auto border_attribute =
      static_cast<std::uint8_t>(border < 0 ? paint_attribute : std::min(border, 15));
  if (PixelAt(static_cast<int>(x), static_cast<int>(y)) == border_attribute) return;

  // Seeds waiting to be spread, one per run of the row above or below a painted span. A pixel
  // waits at most once at a time, so the queue never holds more than the screen's pixels.
  FillBuffers& buffers = TheFillBuffers();
  std::uint32_t* const queue = buffers.queue.get();
  bool* const waiting = buffers.waiting.get();
  std::size_t head = 0, count = 0;
  const auto push = [&](int px, int py) {
    const auto at = static_cast<std::uint32_t>(py * kScreenWidth + px);
    if (waiting[at]) return;
    waiting[at] = true;
    queue[(head + count) % kPixels] = at;
    ++count;
  };
  push(static_cast<int>(x), static_cast<int>(y));

  while (count > 0) {
    const std::uint32_t at = queue[head];
    head = (head + 1) % kPixels;
    --count;
    waiting[at] = false;
    const int row = static_cast<int>(at / kScreenWidth), seed = static_cast<int>(at % kScreenWidth);
    if (PixelAt(seed, row) == border_attribute) continue;  // painted over since, as its own border

    std::uint8_t* const pixels = &PixelAt(0, row);
    int left = seed;
    while (left > 0 && pixels[left - 1] != border_attribute) --left;
    const int right = NextBorder(pixels, seed + 1, kRight, border_attribute) - 1;
    // Already the paint colour: its neighbours are someone else's.
    if (AllOf(pixels + left, static_cast<std::size_t>(right - left + 1), paint_attribute)) continue;
    std::memset(pixels + left, paint_attribute, static_cast<std::size_t>(right - left + 1));

    for (const int next : {row - 1, row + 1}) {
      if (next < 0 || next > kBottom) continue;
      const std::uint8_t* const next_pixels = &PixelAt(0, next);
      for (int i = left; i <= right;) {
        if (next_pixels[i] == border_attribute) {
          ++i;
          continue;
        }
        push(i, next);
        i = NextBorder(next_pixels, i + 1, right, border_attribute);
      }
    }
  }
}

void FloodFill(float x, float y, int paint, int border) {
  const int attribute = ShapeColour(paint);
  const Point p = ToPixel(x, y);
  if (IsOnScreen(p)) FillFromPixel(PixelIndex(p.x), PixelIndex(p.y), attribute, border);
  Display().drawing_color = attribute;
  RecordLastPoint(x, y, p);
}

}  // namespace bombdrop
