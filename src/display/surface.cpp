/*
 * Keeps the raster and the text grid in step: a printed character is painted as pixels and stored
 * as a code in its cell, and scrolling and clearing act on both, so the words on the screen can be
 * read back as text. Printing writes an item at the cursor, wrapping and scrolling as needed, and
 * then applies the line end. Everything works on one shared display state, which StartDisplay
 * resets, and the switch to graphics mode resets again. Colours, cursor positions and character
 * codes out of range end the program through StopProgram, which prints its message with these same
 * functions.
 */
#include "display/surface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "display/bit_spread.h"
#include "display/codepage.h"
#include "display/font.h"

namespace bombdrop {

DisplayState detail::the_display;
bool detail::stopping = false;

namespace {

using detail::NewLine;

constexpr int kGraphicsMode = 9;
constexpr int kTextWindowRows = 24;  // scrolling moves rows 1..24 only
constexpr std::array<std::uint8_t, 16> kDefaultPalette = {0,  1,  2,  3,  4,  5,  20, 7,
                                                          56, 57, 58, 59, 60, 61, 62, 63};

DisplayState& display_state = detail::the_display;
// Not owned, and null until StartDisplay; it lies outside the display state, so resetting that
// state leaves it in place.
Backend* backend = nullptr;

void ResetPen() {
  DisplayState& d = display_state;
  d.pen = PenState{};
  d.last_x = 320;
  d.last_y = 175;
}

void ScrollTextWindow() {
  auto& pixels = display_state.surface.pixels;
  constexpr std::size_t kRowBytes = kScreenWidth * kGlyphHeight;
  constexpr std::size_t kWindowBytes = kRowBytes * kTextWindowRows;
  // Rows 2 to 24 move up by one over themselves, hence memmove; row 25 stays as it is.
  std::memmove(pixels.data(), pixels.data() + kRowBytes, kWindowBytes - kRowBytes);
  std::memset(pixels.data() + kWindowBytes - kRowBytes, 0, kRowBytes);
  // The words move with their pixels.
  auto& text = display_state.surface.text;
  constexpr std::size_t kWindowCells = std::size_t{kTextColumns} * kTextWindowRows;
  std::memmove(text.data(), text.data() + kTextColumns, kWindowCells - kTextColumns);
  std::memset(text.data() + kWindowCells - kTextColumns, 0, kTextColumns);
}

// Codes that take no cell: WriteItem acts on 13 alone and drops the others.
bool IsControlCode(unsigned char code) {
  return code == 7 || (code >= 9 && code <= 13) || (code >= 28 && code <= 31);
}

// Needs the cursor column within 1 to 80. The whole cell is overwritten, as the glyph's zero bits
// become attribute 0.
void PaintGlyph(unsigned char code) {
  DisplayState& d = display_state;
  const int left = (d.cursor_column - 1) * 8;
  const int top = (d.cursor_row - 1) * kGlyphHeight;
  const auto attribute = static_cast<std::uint8_t>(d.foreground);
  for (int r = 0; r < kGlyphHeight; ++r) {
    // Ones where the glyph's row has its bits, times the attribute: no byte carries into the next.
    const std::uint64_t eight = kSpreadBits[kFontGlyphs[code * kGlyphHeight + r]] * attribute;
    std::memcpy(&PixelAt(left, top + r), &eight, sizeof eight);
  }
  d.surface.text[static_cast<std::size_t>(d.cursor_row - 1) * kTextColumns + d.cursor_column - 1] =
      code;
}

// Writes one item (a text, or a number with its trailing blank) at the cursor.
void WriteItem(std::string_view item) {
  DisplayState& d = display_state;
  const int columns_left = kTextColumns - d.cursor_column + 1;
  // An item too long for the rest of the line starts on a new one: at column 75 six columns are
  // left, so seven characters move down whole. From column 1 it would gain nothing, so a longer
  // item is split at the edge instead.
  if (d.cursor_column != 1 && static_cast<int>(item.size()) > columns_left) NewLine();
  for (const char ch : item) {
    const auto code = static_cast<unsigned char>(ch);
    // After column 80 the cursor rests at 81, and the line changes only when another character
    // comes; a text that just fills the line does not scroll by itself.
    if (d.cursor_column > kTextColumns) NewLine();
    if (IsControlCode(code)) {
      if (code == 13) NewLine();
      continue;
    }
    PaintGlyph(code);
    ++d.cursor_column;
  }
}

void EndItem(LineEnd end) {
  DisplayState& d = display_state;
  if (end == LineEnd::kNewline) {
    NewLine();
  } else if (end == LineEnd::kNextZone) {
    // Zones start at columns 15, 29, 43 and so on; the next one lies strictly beyond the cursor,
    // so column 10 gets 5 blanks and column 15 gets 14.
    int zone = 15;
    while (zone <= d.cursor_column) zone += 14;
    const int blanks = zone - d.cursor_column;
    const int columns_left = kTextColumns - d.cursor_column + 1;
    // A zone must have 14 columns free. Zone 71 would need 84 columns, so 57 is the last one
    // reached and a cursor at 57 or beyond goes to a new line.
    if (zone > 71 || columns_left < blanks + 14) {
      NewLine();
    } else {
      WriteItem(std::string(blanks, ' '));
    }
  }
}

// The sign place is a minus or a blank, and negative zero counts as unsigned. Whole values below
// 1e7 print all their digits; others get up to seven significant ones, so 2.5 gives " 2.5" and
// 10000000 gives " 1e+07".
std::string FormatNumber(float value) {
  char digits[48];
  const double v = std::fabs(static_cast<double>(value));
  if (std::isfinite(v) && v == std::floor(v) && v < 1e7) {
    std::snprintf(digits, sizeof digits, "%.0f", v);
  } else {
    std::snprintf(digits, sizeof digits, "%.7g", v);
  }
  return std::string(std::signbit(value) && value != 0 ? "-" : " ") + digits;
}

}  // namespace

void detail::NewLine() {
  DisplayState& d = display_state;
  d.cursor_column = 1;
  // From row 25 this scrolls too and leaves the cursor on row 24.
  if (d.cursor_row >= kTextWindowRows) {
    ScrollTextWindow();
    d.cursor_row = kTextWindowRows;
  } else {
    ++d.cursor_row;
  }
}

void StartDisplay(Backend& new_backend) {
  display_state = DisplayState{};
  backend = &new_backend;
  detail::stopping = false;
}

Backend& CurrentBackend() {
  return *backend;
}

void SetGraphicsMode(int mode) {
  if (mode != kGraphicsMode) StopProgram(StopReason::kIllegalFunctionCall, "SetGraphicsMode");
  DisplayState& d = display_state;
  if (d.graphics_mode) return;
  // The first switch clears the whole state, but the random seed must survive it; a repeated call
  // returns above and changes nothing.
  const std::uint32_t seed = d.seed;
  d = DisplayState{};
  d.seed = seed;
  d.surface.palette = kDefaultPalette;
  d.graphics_mode = true;
  ResetPen();
}

// The palette, foreground, world window and screen identity stay.
void ClearScreen() {
  DisplayState& d = display_state;
  d.surface.pixels.fill(0);
  d.surface.text.fill(0);
  ++d.surface.clears;
  d.surface.drawn_word_count = 0;
  d.surface.drawn_words = {};
  d.surface.divide = DrawnDivide{};
  d.surface.typing = DrawnCells{};
  d.cursor_row = 1;
  d.cursor_column = 1;
  ResetPen();
  d.drawing_color = d.foreground;
}

void SetColor(int foreground) {
  if (foreground < 0 || foreground > 15) StopProgram(StopReason::kIllegalFunctionCall, "SetColor");
  display_state.foreground = foreground;
}

void SetColor(int foreground, int background) {
  if (background < 0 || background > 63) StopProgram(StopReason::kIllegalFunctionCall, "SetColor");
  SetColor(foreground);
  // The background is palette entry 0, so pixels of attribute 0 already drawn change with it.
  display_state.surface.palette[0] = static_cast<std::uint8_t>(background);
}

void ShowingScreen(ScreenId screen) {
  display_state.surface.screen = screen;
  display_state.surface.typing = DrawnCells{};
}

void ReadDrawingAs(const DrawnCells& cells, std::string_view words) {
  Surface& s = display_state.surface;
  // A screen draws a handful of symbols; one more than the room is a fault of the program.
  if (s.drawn_word_count == Surface::kMostDrawnWords)
    StopProgram(StopReason::kIllegalFunctionCall, "ReadDrawingAs");
  s.drawn_words[static_cast<std::size_t>(s.drawn_word_count++)] = {cells, words};
}

void ReadDividedBy(const DrawnDivide& divide) {
  display_state.surface.divide = divide;
}

void ReadTypingAt(const DrawnCells& field) {
  display_state.surface.typing = field;
}

void SetTextCursor(int row, int column) {
  if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns)
    StopProgram(StopReason::kIllegalFunctionCall, "SetTextCursor");
  display_state.cursor_row = row;
  display_state.cursor_column = column;
}

void PrintText(std::string_view text, LineEnd end) {
  WriteItem(text);
  EndItem(end);
}

void PrintNumber(float value, LineEnd end) {
  WriteItem(FormatNumber(value) + " ");
  EndItem(end);
}

namespace {

// The language outlives a display's start, which resets the rest of its state.
bool screen_text_cyrillic = true;

}  // namespace

void ReadScreenTextAsCyrillic(bool cyrillic) {
  screen_text_cyrillic = cyrillic;
}

std::string ScreenText(const Surface& surface) {
  std::string lines;
  for (int row = 0; row < kTextRows; ++row) {
    std::string line(reinterpret_cast<const char*>(surface.text.data()) + row * kTextColumns,
                     kTextColumns);
    for (char& c : line) {
      if (c == '\0') c = ' ';
    }
    // On a blank line the search gives npos, and npos + 1 wraps to 0, which erases the whole line.
    line.erase(line.find_last_not_of(' ') + 1);
    lines += screen_text_cyrillic ? CyrillicCp866ToUtf8(line) : Cp866ToUtf8(line);
    lines += '\n';
  }
  return lines;
}

std::string CharFromCode(int code) {
  if (code < 0 || code > 255) StopProgram(StopReason::kIllegalFunctionCall, "CharFromCode");
  return std::string(1, static_cast<char>(code));
}

int FirstCharCode(std::string_view text) {
  if (text.empty()) StopProgram(StopReason::kIllegalFunctionCall, "FirstCharCode");
  // Through unsigned char, so codes above 127 do not come out negative.
  return static_cast<unsigned char>(text[0]);
}

std::string Blanks(int count) {
  if (count < 0) StopProgram(StopReason::kIllegalFunctionCall, "Blanks");
  return std::string(static_cast<std::size_t>(count), ' ');
}

// Reading stops at the first character that is not a digit: "12a" gives 12 and "-5" gives 0.
float TextValue(std::string_view digits) {
  double value = 0;
  for (const char ch : digits) {
    if (ch < '0' || ch > '9') break;
    value = value * 10 + (ch - '0');
  }
  return static_cast<float>(value);
}

std::int16_t ToInt16(double value) {
  if (std::isnan(value)) return 0;
  // Clamped before rounding, so the cast stays in range; 2.5 gives 2 and 3.5 gives 4.
  const double rounded = std::nearbyint(std::clamp(value, -32768.0, 32767.0));
  return static_cast<std::int16_t>(rounded);
}

int TableIndex(float index) {
  return std::clamp<int>(ToInt16(index), 0, 5);
}

}  // namespace bombdrop
