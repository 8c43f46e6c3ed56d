// The picture's place and colours in a window, as window_geometry.h describes them.
#include "platform/window_geometry.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace bombdrop {

PixelSize DefaultWindowSize(int usable_width, int usable_height) {
  // 9/10 of the usable area leaves room for the window's frame and a little desktop around it.
  const int units = std::min(usable_width * 9 / 10 / 4, usable_height * 9 / 10 / 3);
  if (units < 1) return {640, 480};
  return {units * 4, units * 3};
}

PixelRect PictureRect(int output_width, int output_height) {
  if (output_width <= 0 || output_height <= 0) return {};
  PixelRect r;
  if (output_width * 3 <= output_height * 4) {  // narrower than 4:3: bars above and below
    r.width = output_width;
    r.height = std::max(1, (output_width * 3 + 2) / 4);
  } else {  // wider: bars left and right
    r.height = output_height;
    r.width = std::max(1, (output_height * 4 + 1) / 3);
  }
  r.x = (output_width - r.width) / 2;
  r.y = (output_height - r.height) / 2;
  return r;
}

PixelSize PreScale(int width, int height, int max_texture_width, int max_texture_height) {
  const auto factor = [](int size, int source, int max_size) {
    int f = std::max(1, (size + source - 1) / source);
    if (max_size > 0) f = std::max(1, std::min(f, max_size / source));
    return f;
  };
  return {factor(width, kScreenWidth, max_texture_width),
          factor(height, kScreenHeight, max_texture_height)};
}

std::array<std::uint32_t, 16> PictureColours(const Surface& surface) {
  std::array<std::uint32_t, 16> colours;
  for (int i = 0; i < 16; ++i)
    colours[i] = 0xFF000000u | ColourNumberToRgb(surface.palette[i] & 63);
  return colours;
}

void ConvertPicture(const Surface& surface, void* pixels, int pitch) {
  const std::array<std::uint32_t, 16> colours = PictureColours(surface);
  for (int y = 0; y < kScreenHeight; ++y) {
    std::uint32_t* row =
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
    const std::uint8_t* attributes = surface.pixels.data() + y * kScreenWidth;
    for (int x = 0; x < kScreenWidth; ++x) row[x] = colours[attributes[x] & 15];
  }
}

}  // namespace bombdrop
