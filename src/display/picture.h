// Picture strings: the pen-drawing command language in which every fixed picture is written.
#pragma once

#include <string_view>

namespace bombdrop {

// Interprets the commands of `picture` from first to last character, in pixel coordinates.
// The pen position, angle and colour carry over from one string to the next.
void DrawPicture(std::string_view picture);

}  // namespace bombdrop
