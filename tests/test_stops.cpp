// Impossible arguments to the display services: each one ends in the orderly stop, with the
// message on standard error and on the screen and exit status 70; the arguments just inside
// each limit draw and go on.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "display/font.h"
#include "display/picture.h"
#include "display/shapes.h"
#include "display/surface.h"
#include "platform/headless/headless.h"

namespace bombdrop {
namespace {

// Ends before the address, whose value no test compares; the checks match this text as a prefix.
const std::string kMessage = "Illegal function call in module KELDRAN8 at address ";
const std::string kPrompt = "Hit any key to return to system";

// Given as bits so that the exact single is fixed. The angle cases turn on it: 360 times this
// value must still pass as a full turn, while 361 times it must stop.
const float kDegToRad = std::bit_cast<float>(std::uint32_t{0x3C8EFA35});

// A sprite buffer of `cells` four-byte cells, captured from nothing: width and height words
// only.
SpriteBuffer SpriteOf(int width, int height, std::size_t cells) {
  // `cells` must be at least 1, because the size words are copied into the first cell even when
  // nothing else is stored.
  SpriteBuffer b;
  b.cells.assign(cells, 0.0f);
  // Two 16-bit words, width first, fill exactly the four bytes of one float cell.
  const std::uint16_t words[2] = {static_cast<std::uint16_t>(width),
                                  static_cast<std::uint16_t>(height)};
  std::memcpy(b.cells.data(), words, sizeof words);
  return b;
}

// A 31 x 10 sprite needs 4 + 10 * 4 * 4 = 164 bytes, 41 cells.
SpriteBuffer Sprite31x10() {
  return SpriteOf(31, 10, 41);
}

// The text of one row of the text grid, read back from the glyphs in its cells; a cell that
// matches no glyph reads as '?'.
std::string RowText(int row) {
  // Rows and columns count from 1, so the cell at column 20 starts at pixel x = 19 * 8 = 152.
  std::string text;
  for (int column = 1; column <= 80; ++column) {
    char found = '?';
    // The codes run from 32 to 287 and the mask wraps the last 32 to 0 to 31, so a blank cell
    // reads as a space and not as an empty control glyph. A real question mark leaves `found`
    // unchanged and reads the same as no match.
    for (int code = 32; code < 256 + 32 && found == '?'; ++code) {
      const int glyph = code & 0xFF;  // the blank first: several glyphs are empty
      bool same = true;
      for (int r = 0; r < kGlyphHeight && same; ++r) {
        for (int c = 0; c < 8 && same; ++c) {
          const bool set = kFontGlyphs[glyph * kGlyphHeight + r] & (0x80 >> c);
          // Only zero against nonzero is compared, so text of any nonzero colour is readable as
          // long as its background is attribute 0.
          same = (PixelAt((column - 1) * 8 + c, (row - 1) * kGlyphHeight + r) != 0) == set;
        }
      }
      if (same) found = static_cast<char>(glyph);
    }
    text += found;
  }
  return text;
}

// One faulty call and its label. The label becomes part of a test name, so it must be unique and
// hold only letters, digits and underscores.
struct Stop {
  const char* name;
  std::function<void()> fault;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Stop;
// without it a failure would print the parameter's raw bytes.
void PrintTo(const Stop& stop, std::ostream* os) {
  *os << stop.name;
}

class StopTest : public ::testing::TestWithParam<Stop> {
 protected:
  // The background of 1 changes palette register 0 and not the pixels, which stay attribute 0 as
  // RowText needs.
  void SetUp() override {
    StartDisplay(backend);
    SetGraphicsMode(9);
    SetColor(14, 1);
  }
  HeadlessBackend backend;
};

TEST_P(StopTest, StopsWithTheMessageAndStatus70) {
  // Without a line end the cursor stays on row 3, so the newline that precedes the stop message
  // leads to row 4.
  SetTextCursor(3, 20);
  PrintText("before", LineEnd::kNone);
  // Stays -1 if the call returns normally, which then fails the status check.
  int status = -1;
  ::testing::internal::CaptureStderr();
  try {
    GetParam().fault();
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, kStopExitStatus);
  // The message must open the error output, while the prompt may stand anywhere after it.
  EXPECT_EQ(err.find(kMessage), 0u) << err;
  EXPECT_NE(err.find(kPrompt), std::string::npos) << err;
  // After a newline from the cursor: the message begins row 4, the prompt two rows below.
  EXPECT_EQ(RowText(4).substr(0, kMessage.size()), kMessage);
  EXPECT_EQ(RowText(6).substr(0, kPrompt.size()), kPrompt);
  // Column 20 is index 19. Finding the word still there shows that the stop neither cleared nor
  // scrolled the screen.
  EXPECT_EQ(RowText(3).substr(19, 6), "before");
}

// The fixture starts a display for each entry, so a window set inside one call cannot reach
// another. The edge cases miss by one pixel: a 31-wide sprite at x = 610 ends on column 640, and
// ten rows from 341 end on row 350.
const Stop kStops[] = {
    {"RowZero", [] { SetTextCursor(0, 1); }},
    {"Row26", [] { SetTextCursor(26, 1); }},
    {"ColumnZero", [] { SetTextCursor(1, 0); }},
    {"Column81", [] { SetTextCursor(25, 81); }},
    {"CharacterCodeMinus1", [] { CharFromCode(-1); }},
    {"CharacterCode256", [] { CharFromCode(256); }},
    {"FirstCharacterOfEmptyText", [] { FirstCharCode(""); }},
    {"WindowWithEqualX", [] { SetWorldWindow(5, -50, 5, 50); }},
    {"WindowWithEqualY", [] { SetWorldWindow(-50, 7, 50, 7); }},
    {"WindowOfOnePoint", [] { SetWorldWindow(0, 0, 0, 0); }},
    {"NegativeRadius", [] { DrawArc(320, 175, -1, 15); }},
    {"NegativeRadiusOfAnArc", [] { DrawArc(320, 175, -3, 15, 0, 1); }},
    {"NegativeRadiusUnderAWindow",
     [] {
       SetWorldWindow(-50, 50, 50, -50);
       DrawArc(0, 0, -0.5f, 15);
     }},
    {"StartAngleAbove2Pi", [] { DrawArc(320, 175, 20, 15, 6.3f, 1); }},
    {"EndAngleAbove2Pi", [] { DrawArc(320, 175, 20, 15, 0, 361 * kDegToRad); }},
    {"CaptureIntoABufferOneCellShort",
     [] {
       // Both corners are included: 100 to 130 is 31 columns and 100 to 109 is 10 rows. That needs
       // 41 cells and 40 are given.
       SpriteBuffer b;
       b.cells.assign(40, 0.0f);
       CaptureSprite(100, 100, 130, 109, b);
     }},
    {"CaptureFromAnElementTooFarIn",
     [] {
       // Starting at element 10 leaves 40 of the 50 cells, one too few; element 9 would leave the
       // 41 needed.
       SpriteBuffer b;
       b.cells.assign(50, 0.0f);
       CaptureSprite(100, 100, 130, 109, b, 10);
     }},
    {"CaptureUnderAWindowIntoAnEmptyBuffer",
     [] {
       SetWorldWindow(0, 0, 640, -350);
       SpriteBuffer b;
       CaptureSprite(100, -100, 101, -101, b);
     }},
    {"PutPastTheRightEdge", [] { PutSprite(610, 100, Sprite31x10()); }},
    {"PutPastTheBottom", [] { PutSprite(100, 341, Sprite31x10()); }},
    {"PutUnderAWindowPastTheTop",
     [] {
       SetWorldWindow(0, 0, 640, -350);
       PutSprite(100, -8, Sprite31x10());  // lower-left at pixel row 8, ten rows up to row -1
     }},
    {"PenNonCommandLetter", [] { DrawPicture("c10 bm100,100 x5"); }},
    {"PenFifthDigitWhereACommandBelongs", [] { DrawPicture("r1234 5"); }},
    {"PenSignWhereACommandBelongs", [] { DrawPicture("m10,20 -5"); }},
    {"PenCommaAfterACommand", [] { DrawPicture("u3,"); }},
    {"PenMoveWithoutComma", [] { DrawPicture("m10 20"); }},
    {"PenFillWithoutComma", [] { DrawPicture("bm100,100 p14 4"); }},
    {"PenAngleWithoutNumber", [] { DrawPicture("a"); }},
    {"PenAngleFollowedByALetter", [] { DrawPicture("a u5"); }},
    {"PenColourWithoutNumber", [] { DrawPicture("c"); }},
    {"PenColourFollowedByALetter", [] { DrawPicture("cr10"); }},
    {"PenAngle4", [] { DrawPicture("a4"); }},
    {"PenAngleMinus1", [] { DrawPicture("a-1"); }},
};

INSTANTIATE_TEST_SUITE_P(ImpossibleArguments, StopTest, ::testing::ValuesIn(kStops),
                         [](const auto& info) { return std::string(info.param.name); });

// The put is refused before it draws: nothing of the sprite reaches the screen.
TEST(StopBeforeDrawingTest, PutThatDoesNotFitLeavesTheScreenAlone) {
  HeadlessBackend backend;
  StartDisplay(backend);
  SetGraphicsMode(9);
  // The patch holds all the on-screen pixels that the put at 610 could touch: columns 610 to 639,
  // rows 100 to 109.
  for (int y = 100; y < 110; ++y)
    for (int x = 600; x < 640; ++x) PixelAt(x, y) = 4;
  SpriteBuffer b;
  b.cells.assign(41, 0.0f);
  // Taken from the clear corner, away from the patch, so the buffer is a valid sprite and only its
  // position is at fault.
  CaptureSprite(0, 0, 30, 9, b);  // black
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(PutSprite(610, 100, b), ProgramEnd);
  ::testing::internal::GetCapturedStderr();
  for (int y = 100; y < 110; ++y)
    for (int x = 600; x < 640; ++x) ASSERT_EQ(PixelAt(x, y), 4) << x << ", " << y;
}

// The last argument inside each limit: no stop.
TEST(StopLimitsTest, ArgumentsAtTheLimitsDoNotStop) {
  // These labels appear only in failure output, so they may be free text. The code 0xE0 must come
  // back as 224 and not as the negative value of a signed char.
  const std::pair<const char*, std::function<void()>> limits[] = {
      {"row 25, column 80", [] { SetTextCursor(25, 80); }},
      {"row 1, column 1", [] { SetTextCursor(1, 1); }},
      {"character codes 0 and 255",
       [] {
         // Built by count, since a literal would end at the zero and compare as empty.
         EXPECT_EQ(CharFromCode(0), std::string(1, '\0'));
         EXPECT_EQ(CharFromCode(255), "\xff");
       }},
      {"first character of a one-character text", [] { EXPECT_EQ(FirstCharCode("\xe0"), 0xE0); }},
      {"window one unit wide", [] { SetWorldWindow(0, 0, 1, 1); }},
      {"radius 0", [] { DrawArc(320, 175, 0, 15); }},
      {"arc to 360 degrees in singles", [] { DrawArc(320, 175, 20, 15, 0, 360 * kDegToRad); }},
      {"arc from 360 degrees", [] { DrawArc(320, 175, 20, 15, 360 * kDegToRad, 0); }},
      {"capture into a buffer just large enough",
       [] {
         SpriteBuffer b;
         b.cells.assign(41, 0.0f);
         CaptureSprite(100, 100, 130, 109, b);
       }},
      {"put with its right edge on column 639", [] { PutSprite(609, 100, Sprite31x10()); }},
      {"put with its bottom row on row 349", [] { PutSprite(0, 340, Sprite31x10()); }},
      {"put under a window with its top row on row 0",
       [] {
         // World y is the negated pixel row here, so -9 puts the bottom on row 9 and the top, nine
         // rows higher, on row 0.
         SetWorldWindow(0, 0, 640, -350);
         PutSprite(100, -9, Sprite31x10());
       }},
      {"pen angles 0 to 3 and colours", [] { DrawPicture("a0 a1 a2 a3 c0 c15 c99 A2 C 7"); }},
      {"pen commands without numbers", [] { DrawPicture("u d l r e f g h bu nd"); }},
      {"pen moves and fills with their commas", [] { DrawPicture("m 10 , 20 m+5,-5 p 1 , 2"); }},
  };
  for (const auto& [name, call] : limits) {
    // Started anew for each call; otherwise the one-unit window would still be set when the arcs
    // after it are drawn.
    HeadlessBackend backend;
    StartDisplay(backend);
    SetGraphicsMode(9);
    ::testing::internal::CaptureStderr();
    int status = -1;
    try {
      call();
    } catch (const ProgramEnd& end) {
      status = end.status;
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    // A stop is reported with its captured message, and the remaining entries still run.
    EXPECT_EQ(status, -1) << name << ": " << err;
  }
}

}  // namespace
}  // namespace bombdrop
