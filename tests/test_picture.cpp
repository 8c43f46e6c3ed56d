// The pen: picture strings drawn pixel by pixel, the pen state they carry from one string to the
// next, and the strings that stop the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/picture.h"
#include "display/shapes.h"
#include "display/surface.h"
#include "platform/headless/headless.h"

namespace bombdrop {
namespace {

struct Segment {
  long x0, y0, x1, y1;
  int colour;
};

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartDisplay(backend);
    SetGraphicsMode(9);
  }

  // Number of pixels in which the screen differs from a blank screen with just these segments
  // drawn by the line walk; the first difference goes to the failure message.
  static int PixelsOffFrom(const std::vector<Segment>& segments) {
    const Surface drawn = Display().surface;
    Display().surface.pixels.fill(0);
    for (const Segment& s : segments) DrawPixelLine(s.x0, s.y0, s.x1, s.y1, s.colour);
    const Surface expected = Display().surface;
    Display().surface = drawn;
    int off = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * kScreenWidth + x;
        if (drawn.pixels[i] == expected.pixels[i]) continue;
        if (off++ == 0) {
          ADD_FAILURE() << "first differing pixel (" << x << ", " << y << "): drawn "
                        << int{drawn.pixels[i]} << ", expected " << int{expected.pixels[i]};
        }
      }
    }
    return off;
  }

  static int StopStatus(std::string_view picture) {
    try {
      DrawPicture(picture);
    } catch (const ProgramEnd& end) {
      return end.status;
    }
    return -1;
  }

  HeadlessBackend backend;
};

struct PictureCase {
  const char* name;
  std::vector<std::string> strings;  // drawn one after the other
  std::vector<Segment> lines;        // every line those strings draw
  int end_x, end_y;
  int colour;
};

TEST_F(PictureTest, DrawsTheWorkedExamplesPixelForPixel) {
  const std::vector<PictureCase> cases = {
      {"no angle",
       {"c10 bm155,100 d5 br6 u5"},
       {{155, 100, 155, 105, 10}, {161, 105, 161, 100, 10}},
       161,
       100,
       10},
      {"capital letters",
       {"C10 BM155,100 D5 BR6 U5"},
       {{155, 100, 155, 105, 10}, {161, 105, 161, 100, 10}},
       161,
       100,
       10},
      {"angle carried to the next string",
       {"a0 c8 bm 75,110 bd30 d10 m+50,+30 m-5,+5 m-45,-20 d20", "m+10,+10 m-3,+3"},
       {{75, 140, 75, 150, 8},
        {75, 150, 125, 180, 8},
        {125, 180, 120, 185, 8},
        {120, 185, 75, 165, 8},
        {75, 165, 75, 185, 8},
        {75, 185, 85, 195, 8},
        {85, 195, 82, 198, 8}},
       82,
       198,
       8},
      {"quarter turn",
       {"a1 c8 bm 514,202 d80 r10 u3"},
       {{514, 202, 624, 202, 8}, {624, 202, 624, 195, 8}, {624, 195, 619, 195, 8}},
       619,
       195,
       8},
      {"three quarter turns", {"a3 c8 bm145,175 bd30 d10"}, {{104, 175, 90, 175, 8}}, 90, 175, 8},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearScreen();
    for (const std::string& s : c.strings) DrawPicture(s);
    EXPECT_EQ(PixelsOffFrom(c.lines), 0);
    EXPECT_EQ(Display().last_x, c.end_x);
    EXPECT_EQ(Display().last_y, c.end_y);
    EXPECT_EQ(Display().drawing_color, c.colour);
  }
}

TEST_F(PictureTest, TurnedMovesKeepTheirSubPixelRemainders) {
  DrawPicture("a1 c8 bm 514,202 d80 r10 u3");
  // 619 + 234/256 across, 195 + 50/256 down, in 1/256 pixel.
  EXPECT_EQ(Display().pen.fraction_x, 234);
  EXPECT_EQ(Display().pen.fraction_y, 50);

  // Four single steps up under A1 are 4 x 350.46/256 pixels to the left: 5.48 pixels from the
  // middle of pixel 100, so the pen lands on 95. Rounding each step to a pixel would give 96.
  ClearScreen();
  DrawPicture("a1 bm100,100 bu1 bu1");
  DrawPicture("bu bu1");
  EXPECT_EQ(Display().last_x, 95);
  EXPECT_EQ(Display().last_y, 100);
}

TEST_F(PictureTest, ReadsBlanksDefaultsAndSigns) {
  struct Case {
    const char* picture;  // drawn with the pen at (100, 100)
    int end_x, end_y;
  };
  const Case cases[] = {
      {"bm 535,38", 535, 38},
      {"bm\t5 3 5 , 3 8 bd 20", 535, 58},
      {"bu", 100, 99},
      {"BU bR", 101, 99},
      {"be2 bf3 bg4 bh5", 96, 100},
      {"br--5", 105, 100},
      {"br-+-5", 105, 100},
      {"br-5", 95, 100},
      {"bm+0,-4", 100, 96},
      {"bm +0,-4", 100, 96},
      {"bm-0,4", 100, 104},
      {"bm--5,3", 105, 103},
      {"bm0,-4", 0, -4},
      {"bm5,-4", 5, -4},
      {"bm 0 , +4", 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    ClearScreen();
    DrawPicture("bm100,100");
    DrawPicture(c.picture);
    EXPECT_EQ(Display().last_x, c.end_x);
    EXPECT_EQ(Display().last_y, c.end_y);
  }
}

TEST_F(PictureTest, DefaultAndNoUpdateMoves) {
  DrawPicture("c9 bm100,100 u");
  EXPECT_EQ(PixelsOffFrom({{100, 100, 100, 99, 9}}), 0);
  EXPECT_EQ(Display().last_y, 99);

  ClearScreen();
  DrawPicture("c9 bm100,100 nu6");
  EXPECT_EQ(PixelsOffFrom({{100, 100, 100, 94, 9}}), 0);
  EXPECT_EQ(Display().last_x, 100);
  EXPECT_EQ(Display().last_y, 100);

  // N under an angle leaves the sub-pixel remainders alone too.
  ClearScreen();
  DrawPicture("a1 bm100,100 nu1");
  EXPECT_EQ(Display().last_x, 100);
  EXPECT_EQ(Display().pen.fraction_x, 128);
}

TEST_F(PictureTest, PrefixesLastForOneMoveOfOneString) {
  // A prefix left at the end of a string does not reach into the next one.
  DrawPicture("c9 bm100,100 b");
  DrawPicture("r5");
  EXPECT_EQ(PixelsOffFrom({{100, 100, 105, 100, 9}}), 0);

  // Commands that do not move leave a pending prefix in force.
  ClearScreen();
  DrawPicture("c9 bm100,100 bc3 r5 bna2 r5 r5");
  EXPECT_EQ(PixelsOffFrom({{105, 100, 100, 100, 3}}), 0);
  EXPECT_EQ(Display().last_x, 100);
}

TEST_F(PictureTest, FillSetsTheColourOfTheLinesAfterIt) {
  DrawPicture("c4 bm100,100 r10 d10 l10 u10 bm105,105 p14,4 r5");
  EXPECT_EQ(PixelAt(101, 101), 14);
  EXPECT_EQ(PixelAt(109, 109), 14);
  EXPECT_EQ(PixelAt(100, 100), 4);
  EXPECT_EQ(PixelAt(99, 99), 0);
  EXPECT_EQ(PixelAt(110, 105), 14);  // the R line over the border
  EXPECT_EQ(PixelAt(110, 104), 4);
  EXPECT_EQ(Display().last_x, 110);
  EXPECT_EQ(Display().drawing_color, 14);
}

TEST_F(PictureTest, FillOffTheScreenOnlySetsTheColour) {
  DrawPicture("c4 bm700,100 p14,4");
  EXPECT_EQ(Display().drawing_color, 14);
  EXPECT_EQ(Display().last_x, 700);
  EXPECT_EQ(PixelsOffFrom({}), 0);
}

TEST_F(PictureTest, ClearScreenSendsThePenBackToTheCentre) {
  DrawPicture("a1 bm10,10 bu3");
  ClearScreen();
  DrawPicture("m+5,+3");  // not turned any more
  EXPECT_EQ(PixelsOffFrom({{320, 175, 325, 178, 15}}), 0);
  EXPECT_EQ(Display().last_x, 325);
  EXPECT_EQ(Display().last_y, 178);
}

TEST_F(PictureTest, ColourCarriesAcrossStringsAndShapes) {
  DrawPicture("c10 bm10,10 r5");
  DrawPicture("bm10,20 r5");
  EXPECT_EQ(PixelAt(12, 20), 10);

  // A circle in between sets the colour and leaves the pen at its centre.
  DrawArc(300, 100, 10, 12);
  DrawPicture("r5");
  EXPECT_EQ(PixelAt(303, 100), 12);
  EXPECT_EQ(Display().last_x, 305);
  EXPECT_EQ(Display().last_y, 100);
}

TEST_F(PictureTest, PenFarOffTheScreenComesBack) {
  // Past the 16-bit range the pen stays at the edge instead of reappearing on the left.
  DrawPicture("c14 bm600,100 br9999 br9999 br9999 br9999 r9999 r9999 r9999");
  EXPECT_EQ(Display().last_x, 32767);
  EXPECT_EQ(PixelsOffFrom({}), 0);
  DrawPicture("l9999 l9999 l9999 l9999");
  EXPECT_EQ(PixelsOffFrom({{2770, 100, -7229, 100, 14}}), 0);
  EXPECT_EQ(Display().last_x, -7229);

  ClearScreen();
  DrawPicture("a2 c14 bm100,100 br9999 br9999 br9999 br9999 bl9999 bl9999 bl9999 bl9999");
  EXPECT_EQ(Display().last_x, -32768 + 4 * 9999);
}

TEST_F(PictureTest, MalformedStringsStopTheProgram) {
  const char* const faults[] = {
      "x",             // not a command
      "bm100,100 b5",  // a digit where a command belongs
      "r5,",           // a comma after a complete command
      "u5\n",          // only blanks and tabs are passed over
      "m10 20",        // M without its comma
      "m10",           // M without its second number
      "m,5",           // M without its first number
      "p14 4",         // P without its comma
      "p14,",          // P without its border
      "a",             // A without a number
      "ab",            // A followed by a letter
      "c",             // C without a number
      "cu2",           // C followed by a letter
      "a4",            // more than three quarter turns
      "a-1",           // a turn the other way
      "c-1",           // no such colour
      "p-2,4",         // no such paint
      "u+",            // signs without digits
      "r12345",        // a fifth digit
  };
  for (const char* fault : faults) {
    SCOPED_TRACE(fault);
    SetUp();
    EXPECT_EQ(StopStatus(fault), kStopExitStatus);
  }
}

}  // namespace
}  // namespace bombdrop
