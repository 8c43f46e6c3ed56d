// Reading a program picture back in the tests: attributes, colour counts and text cells.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

#include "display/codepage.h"
#include "display/font.h"
#include "display/surface.h"

namespace bombdrop {

inline int At(const Surface& s, int x, int y) {
  return s.pixels[static_cast<std::size_t>(y) * kScreenWidth + x];
}

// How many pixels of `colour` the rectangle (x0, y0)-(x1, y1), both corners included, holds.
inline int CountColour(const Surface& s, int colour, int x0, int y0, int x1, int y1) {
  int count = 0;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) count += At(s, x, y) == colour;
  }
  return count;
}

// Whether the cells from (row, column) on show `text` (code page 866) in `colour` on background;
// pixels of the colour `drawn_over` (lines drawn across the text afterwards) are not compared.
inline ::testing::AssertionResult TextAt(const Surface& s, int row, int column,
                                         std::string_view text, int colour, int drawn_over = -1) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int glyph = static_cast<unsigned char>(text[i]);
    const int left = (column - 1 + static_cast<int>(i)) * 8;
    const int top = (row - 1) * kGlyphHeight;
    for (int y = 0; y < kGlyphHeight; ++y) {
      const int bits = kFontGlyphs[glyph * kGlyphHeight + y];
      for (int x = 0; x < 8; ++x) {
        const int expected = (bits & (0x80 >> x)) ? colour : 0;
        const int actual = At(s, left + x, top + y);
        if (actual != expected && actual != drawn_over) {
          return ::testing::AssertionFailure()
                 << "'" << Cp866ToUtf8(text) << "' differs at column " << column + i << ", pixel ("
                 << left + x << ", " << top + y << "): " << actual;
        }
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace bombdrop
