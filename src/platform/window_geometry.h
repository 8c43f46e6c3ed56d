// The picture's place and size in a window, and its colours as a window shows them: what every
// back end that shows the picture in a window of its own size shares.
#pragma once

#include <array>
#include <cstdint>

#include "display/backend.h"

namespace bombdrop {

struct PixelSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct PixelRect {
  int x = 0, y = 0;
  int width = 0, height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The window's first size: the largest 4:3 size that leaves a margin around it on the usable
// part of the desktop; 640x480 when the desktop tells nothing usable.
PixelSize DefaultWindowSize(int usable_width, int usable_height);

// Where the picture goes in an output area: the largest 4:3 rectangle, centred, with black bars
// on the two other sides.
PixelRect PictureRect(int output_width, int output_height);

// The whole-number factors by which the 640x350 picture is first enlarged pixel by pixel, so that
// the smooth last step to a picture of `width` x `height` only shrinks a little and every pixel
// stays sharp. At least 1 each; a maximum texture size above 0 limits the enlarged picture.
PixelSize PreScale(int width, int height, int max_texture_width = 0, int max_texture_height = 0);

// The 16 colours the palette registers give, as opaque ARGB8888 pixels.
std::array<std::uint32_t, 16> PictureColours(const Surface& surface);

// The picture as the window's texture holds it: each attribute through its palette register
// into an opaque ARGB8888 pixel, rows `pitch` bytes apart.
void ConvertPicture(const Surface& surface, void* pixels, int pitch);

}  // namespace bombdrop
