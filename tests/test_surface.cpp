// The display surface: modes, palette, the text grid, numbers, keys, random numbers and stops.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "display/codepage.h"
#include "display/font.h"
#include "display/surface.h"
#include "platform/headless/headless.h"

namespace bombdrop {
namespace {

class SurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartDisplay(backend);
    SetGraphicsMode(9);
  }
  // The cell's pixels as a glyph: set where the attribute is not 0.
  static bool CellMatchesGlyph(int row, int column, unsigned char code, int attribute) {
    for (int r = 0; r < kGlyphHeight; ++r) {
      for (int c = 0; c < 8; ++c) {
        const bool set = kFontGlyphs[code * kGlyphHeight + r] & (0x80 >> c);
        const int pixel = PixelAt((column - 1) * 8 + c, (row - 1) * kGlyphHeight + r);
        if (pixel != (set ? attribute : 0)) return false;
      }
    }
    return true;
  }
  static int StopStatus(void (*fault)()) {
    try {
      fault();
    } catch (const ProgramEnd& end) {
      return end.status;
    }
    return -1;
  }
  HeadlessBackend backend;
};

TEST_F(SurfaceTest, SecondGraphicsModeChangesNothing) {
  SetColor(3, 9);
  PixelAt(10, 10) = 5;
  Display().last_x = 7;
  Display().window.set = true;
  SetGraphicsMode(9);
  EXPECT_EQ(PixelAt(10, 10), 5);
  EXPECT_EQ(Display().surface.palette[0], 9);
  EXPECT_EQ(Display().foreground, 3);
  EXPECT_EQ(Display().last_x, 7);
  EXPECT_TRUE(Display().window.set);
}

TEST_F(SurfaceTest, FirstGraphicsModeSetsTheDefaults) {
  const std::array<std::uint8_t, 16> defaults = {0,  1,  2,  3,  4,  5,  20, 7,
                                                 56, 57, 58, 59, 60, 61, 62, 63};
  EXPECT_EQ(Display().surface.palette, defaults);
  EXPECT_EQ(Display().foreground, 15);
  EXPECT_EQ(Display().drawing_color, 15);
  EXPECT_EQ(Display().last_x, 320);
  EXPECT_EQ(Display().last_y, 175);
  EXPECT_EQ(ColourNumberToRgb(20), 0xAA5500u);  // brown
  EXPECT_EQ(ColourNumberToRgb(9), 0x0000FFu);   // pure bright blue, the sky
  EXPECT_EQ(ColourNumberToRgb(57), 0x5555FFu);  // light blue
  EXPECT_EQ(ColourNumberToRgb(11), 0x00AAFFu);
}

TEST_F(SurfaceTest, BackgroundWritesRegisterZeroOnly) {
  PrintText("X");
  SetColor(4, 9);
  EXPECT_EQ(Display().surface.palette[0], 9);
  EXPECT_EQ(Display().surface.palette[4], 4);
  EXPECT_EQ(PixelAt(100, 100), 0);  // earlier attribute-0 pixels now show colour 9
  SetColor(2);
  EXPECT_EQ(Display().surface.palette[0], 9);
}

TEST_F(SurfaceTest, ClearScreenResetsPointPenAndDrawingColour) {
  SetColor(12);
  PixelAt(0, 0) = 3;
  Display().last_x = 1;
  Display().pen.has_angle = true;
  Display().window.set = true;
  SetTextCursor(5, 5);
  ClearScreen();
  EXPECT_EQ(PixelAt(0, 0), 0);
  EXPECT_EQ(Display().last_x, 320);
  EXPECT_FALSE(Display().pen.has_angle);
  EXPECT_EQ(Display().drawing_color, 12);
  EXPECT_TRUE(Display().window.set);
  EXPECT_EQ(Display().cursor_row, 1);
  EXPECT_EQ(Display().cursor_column, 1);
}

TEST_F(SurfaceTest, TextAtTheRightMarginWrapsToTheNextRow) {
  SetTextCursor(3, 79);
  PrintText("AB", LineEnd::kNone);
  EXPECT_TRUE(CellMatchesGlyph(3, 79, 'A', 15));
  EXPECT_TRUE(CellMatchesGlyph(3, 80, 'B', 15));
  EXPECT_EQ(Display().cursor_column, 81);
  PrintText("C", LineEnd::kNone);
  EXPECT_TRUE(CellMatchesGlyph(4, 1, 'C', 15));
}

TEST_F(SurfaceTest, AnItemThatDoesNotFitStartsOnTheNextRow) {
  SetTextCursor(5, 75);
  PrintText("0123456789", LineEnd::kNone);
  EXPECT_TRUE(CellMatchesGlyph(6, 1, '0', 15));
  EXPECT_TRUE(CellMatchesGlyph(6, 10, '9', 15));
  EXPECT_TRUE(CellMatchesGlyph(5, 75, ' ', 15));
  // From column 1 a long item is written as it comes, wrapping inside.
  SetTextCursor(7, 1);
  PrintText(std::string(85, 'x'), LineEnd::kNone);
  EXPECT_TRUE(CellMatchesGlyph(8, 5, 'x', 15));
  EXPECT_EQ(Display().cursor_column, 6);
}

TEST_F(SurfaceTest, GlyphsBlankTheirWholeCell) {
  for (int y = 0; y < 28; ++y)
    for (int x = 0; x < 16; ++x) PixelAt(x, y) = 4;
  SetColor(14);
  SetTextCursor(1, 1);
  PrintText("\x8f\x10", LineEnd::kNone);  // П and the right-pointing triangle
  EXPECT_TRUE(CellMatchesGlyph(1, 1, 0x8F, 14));
  EXPECT_TRUE(CellMatchesGlyph(1, 2, 0x10, 14));
  EXPECT_EQ(PixelAt(0, 14), 4);  // the row below is untouched
}

TEST_F(SurfaceTest, ControlCodesAreNotPainted) {
  SetTextCursor(2, 1);
  PrintText(
      "a\x07"
      "b\rc",
      LineEnd::kNone);
  EXPECT_TRUE(CellMatchesGlyph(2, 1, 'a', 15));
  EXPECT_TRUE(CellMatchesGlyph(2, 2, 'b', 15));
  EXPECT_TRUE(CellMatchesGlyph(3, 1, 'c', 15));
  PrintText("\x1b\x08", LineEnd::kNone);  // Esc and Backspace are glyphs
  EXPECT_TRUE(CellMatchesGlyph(3, 2, 0x1B, 15));
  EXPECT_TRUE(CellMatchesGlyph(3, 3, 0x08, 15));
}

TEST_F(SurfaceTest, NumbersHaveASignPlaceAndATrailingBlank) {
  struct Case {
    float value;
    const char* shown;
  };
  for (const Case& c : {Case{350, " 350 "}, Case{-7, "-7 "}, Case{0, " 0 "}, Case{500, " 500 "}}) {
    SetTextCursor(4, 10);
    PrintNumber(c.value);
    const std::string shown = c.shown;
    for (std::size_t i = 0; i < shown.size(); ++i)
      EXPECT_TRUE(CellMatchesGlyph(4, 10 + static_cast<int>(i), shown[i], 15)) << c.shown;
    EXPECT_EQ(Display().cursor_column, 10 + static_cast<int>(shown.size())) << c.shown;
  }
}

TEST_F(SurfaceTest, NextZoneMovesToTheNextZoneColumn) {
  SetTextCursor(22, 35);
  PrintText("или"_cp866, LineEnd::kNextZone);
  EXPECT_EQ(Display().cursor_row, 22);
  EXPECT_EQ(Display().cursor_column, 43);
  SetTextCursor(22, 43);
  PrintText("", LineEnd::kNextZone);  // strictly to the right
  EXPECT_EQ(Display().cursor_column, 57);
  SetTextCursor(22, 72);
  PrintText("", LineEnd::kNextZone);  // no zone left: a new line
  EXPECT_EQ(Display().cursor_row, 23);
  EXPECT_EQ(Display().cursor_column, 1);
}

TEST_F(SurfaceTest, NewLineOnTheLastRowScrollsTheTextWindow) {
  SetTextCursor(2, 1);
  PrintText("top");
  SetTextCursor(25, 1);
  PrintText("status", LineEnd::kNone);
  SetTextCursor(24, 1);
  PrintText("last");
  EXPECT_EQ(Display().cursor_row, 24);
  EXPECT_EQ(Display().cursor_column, 1);
  EXPECT_TRUE(CellMatchesGlyph(1, 1, 't', 15));   // row 2 moved up to row 1
  EXPECT_TRUE(CellMatchesGlyph(23, 1, 'l', 15));  // row 24 moved up to row 23
  EXPECT_TRUE(CellMatchesGlyph(24, 1, ' ', 15));  // row 24 is blank
  EXPECT_TRUE(CellMatchesGlyph(25, 1, 's', 15));  // row 25 does not scroll
}

TEST_F(SurfaceTest, RandomSequenceStartsFromTheFixedSeed) {
  const float expected[] = {0.7055475f, 0.5334240f, 0.5795186f, 0.2895625f,
                            0.3019480f, 0.7747401f, 0.0140176f, 0.7607236f};
  const int heights[] = {4, 3, 3, 2, 2, 4, 1, 4};
  for (int i = 0; i < 8; ++i) {
    const float value = NextRandom();
    if (i == 0) {
      EXPECT_EQ(Display().seed, 11837123u);
    }
    EXPECT_NEAR(value, expected[i], 1e-7) << i;
    EXPECT_EQ(static_cast<int>(std::floor(value * 5.0f + 1.0f)), heights[i]) << i;
  }
}

// The entry of S turns its digits into a number, and positions round to pixels ties to even:
// the edges where a conversion would go wrong.
TEST_F(SurfaceTest, DigitTextsAndPixelRounding) {
  const std::pair<const char*, float> digits[] = {
      {"", 0},
      {"0", 0},
      {"050", 50},
      {"999", 999},
      {"12x3", 12},
      {"x12", 0},
      {"16777217", 16777216},
  };
  for (const auto& [text, value] : digits) EXPECT_EQ(TextValue(text), value) << text;
  const std::pair<double, int> roundings[] = {
      {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-0.5, 0}, {0.49999999, 0}, {1e9, 32767}, {-1e9, -32768},
  };
  for (const auto& [value, rounded] : roundings) EXPECT_EQ(ToInt16(value), rounded) << value;
}

TEST_F(SurfaceTest, ImpossibleArgumentsStopWithTheMessage) {
  const std::pair<const char*, void (*)()> faults[] = {
      {"row 0", [] { SetTextCursor(0, 1); }},
      {"row 26", [] { SetTextCursor(26, 1); }},
      {"column 81", [] { SetTextCursor(1, 81); }},
      {"character 256", [] { CharFromCode(256); }},
      {"character -1", [] { CharFromCode(-1); }},
      {"first of empty text", [] { FirstCharCode(""); }},
      {"negative blanks", [] { Blanks(-1); }},
      {"foreground 16", [] { SetColor(16); }},
      {"background 64", [] { SetColor(1, 64); }},
  };
  for (const auto& [name, fault] : faults) {
    StartDisplay(backend);
    SetGraphicsMode(9);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(StopStatus(fault), 70) << name;
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Illegal function call in module KELDRAN8 at address "), std::string::npos)
        << name << ": " << err;
    EXPECT_NE(err.find("Hit any key to return to system"), std::string::npos) << name;
  }
}

TEST_F(SurfaceTest, StopMessageIsDrawnAtTheCursorAfterANewLine) {
  SetColor(14);
  SetTextCursor(5, 10);
  PrintText("x", LineEnd::kNone);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(StopStatus([] { SetTextCursor(1, 99); }), 70);
  ::testing::internal::GetCapturedStderr();
  const std::string first = "Illegal function call in module KELDRAN8";
  for (std::size_t i = 0; i < first.size(); ++i)
    EXPECT_TRUE(CellMatchesGlyph(6, 1 + static_cast<int>(i), first[i], 14)) << i;
  const std::string prompt = "Hit any key to return to system";
  for (std::size_t i = 0; i < prompt.size(); ++i)
    EXPECT_TRUE(CellMatchesGlyph(8, 1 + static_cast<int>(i), prompt[i], 14)) << i;
}

TEST(FontTest, GlyphsComeFromTheConsoleFont) {
  // Glyphs are seven pixels wide with the eighth column blank, bit 7 leftmost. The digit 8 and
  // the letter Ж are mirror-symmetric within those seven; the triangle ◄ (17) is the mirror of
  // ► (16), which is wide at its left end. A font embedded in the wrong bit order, shifted by a
  // column, or taken from the wrong glyphs fails one of these (FontFile holds the bits
  // themselves against the font file).
  auto row = [](int glyph, int r) { return kFontGlyphs[glyph * kGlyphHeight + r]; };
  auto mirrored = [](std::uint8_t bits) {
    std::uint8_t reversed = 0;
    for (int b = 0; b < 8; ++b) reversed |= ((bits >> b) & 1) << (7 - b);
    return static_cast<std::uint8_t>(reversed << 1);
  };
  for (const int glyph : {int{'8'}, 0x86 /* Ж */}) {
    int ink = 0;
    for (int r = 0; r < kGlyphHeight; ++r) {
      EXPECT_EQ(row(glyph, r) & 1, 0) << glyph << " row " << r;
      EXPECT_EQ(mirrored(row(glyph, r)), row(glyph, r)) << glyph << " row " << r;
      ink += __builtin_popcount(row(glyph, r));
    }
    EXPECT_GT(ink, 20) << glyph;
    // Blank rows above and below, as the 8x14 font leaves them.
    EXPECT_EQ(row(glyph, 0) | row(glyph, kGlyphHeight - 1), 0) << glyph;
  }
  int left = 0, right = 0;
  for (int r = 0; r < kGlyphHeight; ++r) {
    EXPECT_EQ(row(17, r), mirrored(row(16, r))) << r;
    left += __builtin_popcount(row(16, r) & 0xF0);
    right += __builtin_popcount(row(16, r) & 0x0F);
  }
  EXPECT_GT(left, right);
  int blank = 0;
  for (int r = 0; r < kGlyphHeight; ++r) blank |= row(' ', r);
  EXPECT_EQ(blank, 0);
}

}  // namespace
}  // namespace bombdrop
