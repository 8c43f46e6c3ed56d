// The browser back end: the picture on the page's canvas, keys from the page's keyboard and its
// on-screen key row, counted delays in real time. The page (web/) calls the functions below.
#pragma once

#include <string>
#include <string_view>

namespace bombdrop {

// The key text of a key as the page names it (the `key` of a keyboard event: "Enter",
// "ArrowUp", "F1", "н", " ", ...), or "" when it is no key of the program: keys it has no use
// for, and every key held with Ctrl, Meta or Alt, which belong to the browser (Alt+Enter is the
// page's full screen).
std::string KeyTextForPageKey(std::string_view key, bool ctrl, bool meta, bool alt);

}  // namespace bombdrop

extern "C" {
// A key of the on-screen row, named as KeyTextForPageKey names keys.
void bombdrop_press_key(const char* key);
// Where the picture goes in an area of `width` x `height` device pixels and how much it is
// enlarged first: x, y, width, height, horizontal and vertical factor.
const int* bombdrop_layout(int width, int height);
// The picture as it stands, for the canvas's next frame, or null when it has not changed since
// the last frame: 32-bit words, the address of 640x350 pixels (bytes R, G, B, A), the number of
// bands of rows changed since the last frame, and each band's first row and number of rows. Only
// the rows of the bands are new in the pixels.
const void* bombdrop_next_frame();
}
