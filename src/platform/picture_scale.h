// The picture at any size in software, sharp: each pixel first enlarged by whole factors (as
// PreScale gives them), then the enlarged picture reduced smoothly, by linear interpolation
// between the centres of its pixels, to the size asked for. The same two steps a window's
// graphics card takes, for back ends that draw the picture themselves.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bombdrop {

// `source`: the 640x350 picture as opaque ARGB8888 pixels, row after row (as ConvertPicture
// writes it with a pitch of 640 * 4). `out`: `width` x `height` ARGB8888 pixels, rows `pitch`
// bytes apart. Nothing is written for a width or height below 1.
void ScalePicture(const std::uint32_t* source, int width, int height, std::uint32_t* out,
                  std::ptrdiff_t pitch);

}  // namespace bombdrop
