// The picture as the display holds it, with the words on it and what a reader of the screen is
// told of its drawings: what a back end shows, a snapshot writes and a test reads.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "display/screen_id.h"

namespace bombdrop {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 350;
constexpr int kTextRows = 25, kTextColumns = 80;

// A drawing that stands among the words in cells the text leaves blank, and what a reader says
// in their place: rows `row` to `last_row`, columns `from` to `to`, counted from 1 as the text
// cursor counts. With `after_row`, the words are said once the rows up to it are read.
struct DrawnCells {
  int row = 0, last_row = 0, from = 0, to = 0;
  int after_row = 0;
};
struct DrawnWords {
  DrawnCells cells;
  std::string_view words;  // UTF-8, of a text table (static)
};

// A drawn line that parts the words of rows `top` to `bottom` at `column`: what lies left of it
// is read before what lies right of it. Column 0: no such line.
struct DrawnDivide {
  int top = 0, bottom = 0, column = 0;
};

// The picture as the display holds it: one attribute 0..15 per pixel, row by row from the top,
// and the 16 palette registers, each an EGA colour number 0..63. Beside it, the words on it: the
// code page 866 character each cell of the 80x25 text grid last received from the program's
// printing (0 for a cell cleared since, a blank for a blank printed), row by row from the top.
// Drawing leaves the cells alone, and the cells no pixel: the grid is for readers of the screen
// who cannot see it (a screen reader, a worksheet, a test).
struct Surface {
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels{};
  std::array<std::uint8_t, 16> palette{};
  std::array<std::uint8_t, kTextRows * kTextColumns> text{};
  // How many times the screen has been cleared: a new count is a new screen, even one whose
  // words are those of the screen before it (the menu drawn again after a page).
  std::uint32_t clears = 0;
  ScreenId screen = ScreenId::kNone;
  // The drawings among the words since the last clear, for readers of the screen.
  static constexpr int kMostDrawnWords = 8;
  std::array<DrawnWords, kMostDrawnWords> drawn_words{};
  int drawn_word_count = 0;
  DrawnDivide divide;
  // The field the pupil types digits into while the program waits for them (row 0: none), so
  // that a reader of the screen can say each digit as its key is pressed.
  DrawnCells typing;
};

// 0xRRGGBB of an EGA colour number: bits 0..2 give 2/3 of blue, green, red (0xAA), bits 3..5
// add 1/3 (0x55).
std::uint32_t ColourNumberToRgb(int colour_number);

}  // namespace bombdrop
