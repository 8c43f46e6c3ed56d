// The sprites of the drawing operations: screen rectangles captured into a buffer of singles and
// put back, in the four bit planes of the display.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "display/bit_spread.h"
#include "display/shapes.h"
#include "display/shapes_points.h"
#include "display/surface.h"

namespace bombdrop {

using namespace shapes_points;

namespace {

// --- Sprites -----------------------------------------------------------------------------------

std::size_t BytesFrom(const SpriteBuffer& buffer, std::size_t first_cell) {
  return first_cell < buffer.cells.size() ? (buffer.cells.size() - first_cell) * sizeof(float) : 0;
}

}  // namespace

// --- Sprites -----------------------------------------------------------------------------------

std::size_t SpriteBytes(int width, int height) {
  const auto w = static_cast<std::size_t>(std::max(width, 0));
  const auto h = static_cast<std::size_t>(std::max(height, 0));
  return 4 + h * 4 * ((w + 7) / 8);
}

void CaptureSprite(float x1, float y1, float x2, float y2, SpriteBuffer& buffer,
                   std::size_t first_cell) {
  const Point a = ToPixel(x1, y1), b = ToPixel(x2, y2);
  // Only pixels of the screen can be captured.
  if (!IsOnScreen(a) || !IsOnScreen(b)) Refuse("CaptureSprite");
  const int left = PixelIndex(std::min(a.x, b.x)), right = PixelIndex(std::max(a.x, b.x));
  const int top = PixelIndex(std::min(a.y, b.y)), bottom = PixelIndex(std::max(a.y, b.y));
  const int width = right - left + 1, height = bottom - top + 1;
  if (BytesFrom(buffer, first_cell) < SpriteBytes(width, height)) Refuse("CaptureSprite");

  auto* bytes = reinterpret_cast<unsigned char*>(buffer.cells.data() + first_cell);
  bytes[0] = static_cast<unsigned char>(width & 0xFF);
  bytes[1] = static_cast<unsigned char>(width >> 8);
  bytes[2] = static_cast<unsigned char>(height & 0xFF);
  bytes[3] = static_cast<unsigned char>(height >> 8);
  unsigned char* out = bytes + 4;
  const std::size_t plane_bytes = (static_cast<std::size_t>(width) + 7) / 8;
  const bool upward = Display().window.set;  // y up: the bottom row is stored first
  for (int r = 0; r < height; ++r) {
    const int y = upward ? bottom - r : top + r;
    for (int plane = 0; plane < 4; ++plane) {
      std::memset(out, 0, plane_bytes);
      for (int c = 0; c < width; ++c) {
        if ((PixelAt(left + c, y) >> plane) & 1)
          out[c / 8] |= static_cast<unsigned char>(0x80 >> (c % 8));
      }
      out += plane_bytes;
    }
  }
  RecordLastPoint(x2, y2, b);
}

namespace {
// A sprite's planes turned into one attribute per pixel, row by row as stored, each row padded to
// whole bytes of the planes.
struct ExpandedSprite {
  std::vector<unsigned char> source;  // the size words and the planes it was made from
  std::vector<std::uint8_t> pixels;
};

// The sprites put lately, known by their bytes: a drop puts the same two hundreds of times, and
// a buffer written in between is simply another sprite.
constexpr std::size_t kKeptSprites = 4;
std::array<ExpandedSprite, kKeptSprites> kept_sprites;
std::size_t next_kept_sprite = 0;

const ExpandedSprite& Expanded(const unsigned char* bytes, int width, int height) {
  const std::size_t size = SpriteBytes(width, height);
  for (const ExpandedSprite& sprite : kept_sprites) {
    if (sprite.source.size() == size && std::memcmp(sprite.source.data(), bytes, size) == 0)
      return sprite;
  }
  ExpandedSprite& sprite = kept_sprites[next_kept_sprite];
  next_kept_sprite = (next_kept_sprite + 1) % kKeptSprites;
  const std::size_t plane_bytes = (static_cast<std::size_t>(width) + 7) / 8;
  try {
    sprite.source.assign(bytes, bytes + size);
    sprite.pixels.resize(static_cast<std::size_t>(height) * plane_bytes * 8);
  } catch (const std::bad_alloc&) {
    sprite.source.clear();
    StopProgram(StopReason::kOutOfMemory, "PutSprite");
  }
  const unsigned char* row_bytes = bytes + 4;
  std::uint8_t* out = sprite.pixels.data();
  for (int r = 0; r < height; ++r, row_bytes += 4 * plane_bytes) {
    // Eight pixels at a time: each plane's byte spread over them, one bit per plane.
    for (std::size_t k = 0; k < plane_bytes; ++k, out += 8) {
      const std::uint64_t eight = kSpreadBits[row_bytes[k]] |
                                  kSpreadBits[row_bytes[plane_bytes + k]] << 1 |
                                  kSpreadBits[row_bytes[2 * plane_bytes + k]] << 2 |
                                  kSpreadBits[row_bytes[3 * plane_bytes + k]] << 3;
      std::memcpy(out, &eight, sizeof eight);
    }
  }
  return sprite;
}
}  // namespace

void PutSprite(float x, float y, const SpriteBuffer& buffer, std::size_t first_cell) {
  const Point p = ToPixel(x, y);
  // The size words must agree with what the buffer holds, or the put would read past its end.
  const std::size_t available = BytesFrom(buffer, first_cell);
  if (available < 4) Refuse("PutSprite");
  const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.cells.data() + first_cell);
  const int width = bytes[0] | bytes[1] << 8, height = bytes[2] | bytes[3] << 8;
  if (available < SpriteBytes(width, height)) Refuse("PutSprite");

  const bool upward = Display().window.set;  // y up: the first stored row is the bottom one
  if (width > 0 && height > 0) {
    const long double last_row = upward ? p.y - (height - 1) : p.y + (height - 1);
    if (!(p.x + (width - 1) <= kRight && last_row >= 0 && last_row <= kBottom)) Refuse("PutSprite");
    // The far corner is on the screen; pixels of a rectangle reaching off it to the left or
    // beyond its first row are left out.
    if (p.x + (width - 1) >= 0) {
      const int left = PixelIndex(p.x), first_row = PixelIndex(p.y);
      const int skipped = std::max(0, -left);  // columns left of the screen
      const ExpandedSprite& sprite = Expanded(bytes, width, height);
      const std::size_t row_pixels = (static_cast<std::size_t>(width) + 7) / 8 * 8;
      const std::uint8_t* row = sprite.pixels.data() + skipped;
      for (int r = 0; r < height; ++r, row += row_pixels) {
        const int y_row = upward ? first_row - r : first_row + r;
        if (y_row < 0 || y_row > kBottom) continue;
        std::memcpy(&PixelAt(left + skipped, y_row), row,
                    static_cast<std::size_t>(width - skipped));
      }
    }
  }
  RecordLastPoint(x, y, p);
}

}  // namespace bombdrop
