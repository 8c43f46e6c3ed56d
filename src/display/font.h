// The 8x14 glyphs of code page 866, embedded from the console font at build time.
#pragma once

#include <array>
#include <cstdint>

namespace bombdrop {

constexpr int kGlyphHeight = 14;
constexpr int kFontBytes = 256 * kGlyphHeight;

// Glyph g, row r (0 = top) is byte g * 14 + r; bit 7 is the leftmost pixel.
extern const std::array<std::uint8_t, kFontBytes> kFontGlyphs;

}  // namespace bombdrop
