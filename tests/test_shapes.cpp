// The world window, lines and boxes, pixels, ellipses and arcs, flood fills and sprites.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "display/shapes.h"
#include "display/surface.h"
#include "midpoint_walk.h"
#include "platform/headless/headless.h"

namespace bombdrop {
namespace {

using Pixels = decltype(Surface::pixels);
using PixelSet = std::set<std::pair<int, int>>;

const float kDegToRad = std::bit_cast<float>(std::uint32_t{0x3C8EFA35});
float Degrees(float degrees) {
  return degrees * kDegToRad;
}

class ShapesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartDisplay(backend);
    SetGraphicsMode(9);
  }
  static int StopStatus(const std::function<void()>& fault) {
    try {
      fault();
    } catch (const ProgramEnd& end) {
      return end.status;
    }
    return -1;
  }
  // Every pixel that is not 0.
  static PixelSet SetPixels() {
    PixelSet set;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        if (PixelAt(x, y) != 0) set.emplace(x, y);
    return set;
  }
  static Pixels Screen() { return Display().surface.pixels; }
  static void Blank() { Display().surface.pixels.fill(0); }
  HeadlessBackend backend;
};

// --- World window ------------------------------------------------------------------------------

TEST_F(ShapesTest, WindowMapsWorldPointsToTheirPixels) {
  SetWorldWindow(0, 0, 640, -350);
  struct Case {
    float x, y;
    int column, row;
  };
  // The extended-precision mapping with fx rounded to a double: an ideal half falls just below
  // it, so world 320 is column 319, not 320.
  const Case cases[] = {{0, 0, 0, 0},          {640, -350, 639, 349}, {480, -175, 479, 174},
                        {320, -175, 319, 174}, {181, -327, 181, 326}, {9, -25, 9, 25}};
  for (const Case& c : cases) {
    SetPixel(c.x, c.y, 7);
    EXPECT_EQ(Display().last_x, c.column) << c.x;
    EXPECT_EQ(Display().last_y, c.row) << c.y;
    EXPECT_EQ(PixelAt(c.column, c.row), 7);
    EXPECT_FLOAT_EQ(Display().world_last_x, c.x);
    EXPECT_FLOAT_EQ(Display().world_last_y, c.y);
  }
  EXPECT_EQ(ReadPixel(641, -100), -1);  // column 640
}

TEST_F(ShapesTest, WindowSortsItsCornersAndConvertsTheLastPoint) {
  SetWorldWindow(640, -350, 0, 0);
  const WorldWindow& w = Display().window;
  EXPECT_EQ(w.xmin, 0);
  EXPECT_EQ(w.xmax, 640);
  EXPECT_EQ(w.ymin, -350);
  EXPECT_EQ(w.ymax, 0);
  EXPECT_EQ(w.fx, 639.0 / 640.0);
  EXPECT_EQ(w.fy, 349.0 / 350.0);

  ClearScreen();  // LastPoint (320, 175)
  SetWorldWindow(-50, 50, 50, -50);
  EXPECT_NEAR(Display().world_last_x, -50 + 320 / 6.39, 1e-4);
  EXPECT_NEAR(Display().world_last_y, 50 - 175 / 3.49, 1e-4);
}

TEST_F(ShapesTest, WindowWithEqualCornersStops) {
  EXPECT_EQ(StopStatus([] { SetWorldWindow(1, 0, 1, 5); }), kStopExitStatus);
  StartDisplay(backend);
  EXPECT_EQ(StopStatus([] { SetWorldWindow(0, 2, 5, 2); }), kStopExitStatus);
  StartDisplay(backend);
  EXPECT_EQ(StopStatus([] { SetWorldWindow(0, 0, std::nanf(""), 5); }), kStopExitStatus);
}

TEST_F(ShapesTest, WithoutWindowSinglesRoundToEven) {
  SetPixel(2.5f, 3.5f, 9);
  EXPECT_EQ(PixelAt(2, 4), 9);
  EXPECT_EQ(Display().last_x, 2);
  EXPECT_EQ(Display().last_y, 4);
}

// --- Lines and boxes ---------------------------------------------------------------------------

TEST_F(ShapesTest, LineWalkFollowsTheThreeQuarterRule) {
  struct Case {
    int x0, y0, x1, y1;
    PixelSet pixels;
  };
  const Case cases[] = {
      {0, 0, 3, 1, {{0, 0}, {1, 1}, {2, 1}, {3, 1}}},  // x-major: floor(j/3 + 3/4)
      {3, 1, 0, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 1}}},  // drawn from the smaller x alike
      {0, 4, 4, 3, {{0, 4}, {1, 3}, {2, 3}, {3, 3}, {4, 3}}},
      {0, 0, 1, 4, {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}},  // y-major
      {5, 9, 5, 6, {{5, 6}, {5, 7}, {5, 8}, {5, 9}}},          // vertical
      {7, 7, 7, 7, {{7, 7}}},
  };
  for (const Case& c : cases) {
    Blank();
    DrawLine(c.x0, c.y0, c.x1, c.y1, 3);
    EXPECT_EQ(SetPixels(), c.pixels) << c.x0 << "," << c.y0 << "-" << c.x1 << "," << c.y1;
  }
}

TEST_F(ShapesTest, LineIsCutExactlyAtTheScreenEdges) {
  struct Case {
    float x0, y0, x1, y1;
    long cut_x0, cut_y0, cut_x1, cut_y1;
  };
  const Case cases[] = {
      {200, 175, 0, 350, 1, 349, 200, 175},
      {440, 175, 640, 0, 440, 175, 639, 1},
      {-100, 10, 700, 10, 0, 10, 639, 10},
  };
  for (const Case& c : cases) {
    Blank();
    DrawLine(c.x0, c.y0, c.x1, c.y1, 5);
    const Pixels clipped = Screen();
    Blank();
    DrawPixelLine(c.cut_x0, c.cut_y0, c.cut_x1, c.cut_y1, 5);
    EXPECT_EQ(clipped, Screen()) << c.x0 << "," << c.y0 << "-" << c.x1 << "," << c.y1;
  }
  Blank();
  DrawLine(-10, -10, -1, 400, 5);  // misses the screen
  EXPECT_TRUE(SetPixels().empty());
}

TEST_F(ShapesTest, FarOffAndMeaninglessPointsAreClipped) {
  DrawLine(320, 175, 1e9f, 175, 4);
  EXPECT_EQ(PixelAt(639, 175), 4);
  EXPECT_EQ(PixelAt(319, 175), 0);
  EXPECT_EQ(Display().last_x, 32767);

  Blank();
  DrawLine(-1e9f, -1e9f, 1e9f, 1e9f, 4);  // still cut exactly
  PixelSet diagonal;
  for (int k = 0; k < kScreenHeight; ++k) diagonal.emplace(k, k);
  EXPECT_EQ(SetPixels(), diagonal);

  // Ends at the limits of a single, infinite or not a number: whatever comes near the screen
  // is clipped, nothing else happens.
  Blank();
  const float big = std::numeric_limits<float>::max();
  const float inf = std::numeric_limits<float>::infinity();
  DrawLine(-big, -big, big, big, 4);
  DrawLine(big, 0, -big, 5, 4, LineMode::kFilledBox);
  SetWorldWindow(0, 0, 640, -350);
  DrawLine(big, -big, -big, big, 4);
  DrawArc(big, big, big, 4);
  DrawArc(0, 0, inf, 4);
  SetPixel(-big, big, 4);
  FloodFill(inf, 3, 4);
  EXPECT_EQ(ReadPixel(big, -big), -1);
  EXPECT_EQ(Display().last_x, 32767);  // the fill's point, saturated
  EXPECT_EQ(Display().last_y, -3);

  // A segment from the limit of a single down to a row above the screen stays above it: the
  // near end must not be lost beside the far one while the far end is brought in.
  Blank();
  DrawLine(639.5f, -big, 1, -12990, 1);
  DrawLine(1, -12990, 639.5f, -big, 1);
  EXPECT_EQ(SetPixels(), (PixelSet{}));

  Blank();
  DrawLine(10, 10, std::nanf(""), 20, 4);
  SetPixel(std::nanf(""), 3, 4);
  FloodFill(std::nanf(""), 3, 4);
  DrawArc(3, std::nanf(""), 5, 4);
  EXPECT_EQ(ReadPixel(std::nanf(""), 3), -1);
  EXPECT_EQ(SetPixels(), (PixelSet{}));
  DrawLine(10, -10, inf, -10, 4, LineMode::kBox);  // a box out to the right edge
  PixelSet row;
  for (int x = 10; x < kScreenWidth; ++x) row.emplace(x, 10);
  EXPECT_EQ(SetPixels(), row);
}

TEST_F(ShapesTest, LineColourStyleAndState) {
  SetColor(5);
  DrawLine(1, 1, 6, 2);
  EXPECT_EQ(PixelAt(1, 1), 5);
  EXPECT_EQ(Display().drawing_color, 5);
  EXPECT_EQ(Display().last_x, 6);
  EXPECT_EQ(Display().last_y, 2);

  DrawLine(0, 10, 5, 10, 20);
  EXPECT_EQ(PixelAt(0, 10), 15);
  EXPECT_EQ(Display().drawing_color, 15);

  Blank();
  DrawLine(0, 20, 19, 20, 2, LineMode::kLine, 0x8001);  // from the top bit, then repeated
  EXPECT_EQ(SetPixels(), (PixelSet{{0, 20}, {15, 20}, {16, 20}}));
}

TEST_F(ShapesTest, BoxesOutlinedAndFilled) {
  DrawLine(20, 15, 10, 10, 12, LineMode::kBox);
  EXPECT_EQ(PixelAt(10, 10), 12);
  EXPECT_EQ(PixelAt(20, 15), 12);
  EXPECT_EQ(PixelAt(15, 10), 12);
  EXPECT_EQ(PixelAt(10, 13), 12);
  EXPECT_EQ(PixelAt(15, 12), 0);
  EXPECT_EQ(SetPixels().size(), 2u * 11 + 2u * 4);

  Blank();
  DrawLine(-5, 340, 3, 400, 4, LineMode::kFilledBox);
  EXPECT_EQ(SetPixels().size(), 4u * 10);  // columns 0..3, rows 340..349
  EXPECT_EQ(Display().last_x, 3);
  EXPECT_EQ(Display().last_y, 400);
}

// --- Pixels ------------------------------------------------------------------------------------

TEST_F(ShapesTest, ReadPixelChangesNoState) {
  PixelAt(5, 6) = 11;
  SetPixel(100, 100, 2);
  EXPECT_EQ(ReadPixel(5, 6), 11);
  EXPECT_EQ(ReadPixel(640, 6), -1);
  EXPECT_EQ(ReadPixel(5, -1), -1);
  EXPECT_EQ(Display().last_x, 100);
  EXPECT_EQ(Display().drawing_color, 2);
  SetPixel(-4, 700, 3);  // off the screen: nothing set, but the point is taken
  EXPECT_EQ(Display().last_x, -4);
  EXPECT_EQ(Display().last_y, 700);
}

// --- Ellipses and arcs -------------------------------------------------------------------------

PixelSet BoundsOf(const PixelSet& set) {
  int left = kScreenWidth, right = -1, top = kScreenHeight, bottom = -1;
  for (const auto& [x, y] : set) {
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  return {{left, top}, {right, bottom}};
}

TEST_F(ShapesTest, CircleOfRadiusTenIsSqueezedToSevenRows) {
  DrawArc(320, 175, 10, 12);
  EXPECT_EQ(BoundsOf(SetPixels()), (PixelSet{{310, 168}, {330, 182}}));
  for (const auto& [x, y] : PixelSet{{310, 175}, {330, 175}, {320, 168}, {320, 182}})
    EXPECT_EQ(PixelAt(x, y), 12);
  EXPECT_EQ(Display().last_x, 320);
  EXPECT_EQ(Display().last_y, 175);
  EXPECT_EQ(Display().drawing_color, 12);

  Blank();
  SetWorldWindow(-50, 50, 50, -50);
  DrawArc(0, 0, 10, 12);  // rx = round(10 x 6.39) = 64, ry = 47
  const int cx = Display().last_x, cy = Display().last_y;
  EXPECT_EQ(BoundsOf(SetPixels()), (PixelSet{{cx - 64, cy - 47}, {cx + 64, cy + 47}}));
}

TEST_F(ShapesTest, ArcRangesRunCounterclockwise) {
  struct Case {
    float start, end;
    bool right, top, left, bottom;  // the four extreme points
  };
  const Case cases[] = {
      {0, Degrees(90), true, true, false, false},
      {Degrees(180), Degrees(360), true, false, true, true},  // 360° reaches angle 0
      {Degrees(270), 0, true, false, false, true},            // through angle 0
      {Degrees(60), Degrees(320), false, true, true, true},   // open to the right
      {Degrees(45), Degrees(135), false, true, false, false},
  };
  for (const Case& c : cases) {
    Blank();
    DrawArc(320, 175, 20, 14, c.start, c.end);
    EXPECT_EQ(PixelAt(340, 175) == 14, c.right) << c.start << ".." << c.end;
    EXPECT_EQ(PixelAt(320, 160) == 14, c.top) << c.start << ".." << c.end;  // ry 15
    EXPECT_EQ(PixelAt(300, 175) == 14, c.left) << c.start << ".." << c.end;
    EXPECT_EQ(PixelAt(320, 190) == 14, c.bottom) << c.start << ".." << c.end;
  }
  // The 180..360 arc lies wholly on and below the centre row; 0..90 in the upper right.
  Blank();
  DrawArc(320, 175, 20, 14, Degrees(180), Degrees(360));
  for (const auto& [x, y] : SetPixels()) EXPECT_GE(y, 175);
  Blank();
  DrawArc(320, 175, 20, 14, 0, Degrees(90));
  for (const auto& [x, y] : SetPixels()) {
    EXPECT_GE(x, 320);
    EXPECT_LE(y, 175);
  }
}

TEST_F(ShapesTest, ArcAnglesAreTakenOnTheRoundCircle) {
  // Offsets (a, b) = (14, 14) lie at 45° on the round circle and are drawn at screen offsets
  // (14, -s(14) = -10), an angle of only 35.5° on the screen. An arc up to 40° leaves them out.
  DrawArc(320, 175, 20, 14, 0, Degrees(40));
  EXPECT_EQ(PixelAt(334, 165), 0);
  DrawArc(320, 175, 20, 14, 0, Degrees(45));
  EXPECT_EQ(PixelAt(334, 165), 14);
}

TEST_F(ShapesTest, RadiusZeroDrawsTheCentre) {
  DrawArc(100, 50, 0, 9);
  DrawArc(200, 60, 0.4f, 9, Degrees(90), Degrees(180));
  EXPECT_EQ(SetPixels(), (PixelSet{{100, 50}, {200, 60}}));
}

TEST_F(ShapesTest, ImpossibleArcsStop) {
  const std::function<void()> faults[] = {
      [] { DrawArc(100, 100, -1, 9); },
      [] { DrawArc(100, 100, 5, 9, 0, 6.3f); },
      [] { DrawArc(100, 100, 5, 9, -0.1f, 1); },
      [] { DrawArc(100, 100, 5, 9, 1, std::nanf("")); },
  };
  for (const auto& fault : faults) {
    StartDisplay(backend);
    SetGraphicsMode(9);
    EXPECT_EQ(StopStatus(fault), kStopExitStatus);
  }
  StartDisplay(backend);
  SetGraphicsMode(9);
  EXPECT_EQ(StopStatus([] { DrawArc(100, 100, 5, 9, 6.2831855f, 6.2831855f); }), -1);
}

// The plain midpoint walk, for checking the leaps over invisible steps of large ellipses.
PixelSet ReferenceCurve(long cx, long cy, long r) {
  PixelSet set;
  WalkMidpointCircle(r, [&](std::int64_t u, std::int64_t v) {
    const std::int64_t x = cx + u, y = cy - SqueezedRows(v);
    if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight) set.emplace(x, y);
  });
  return set;
}

TEST_F(ShapesTest, LargeEllipsesKeepEveryPixelOfTheWalk) {
  struct Case {
    long cx, cy, r;
  };
  const Case cases[] = {
      {320 - 2900, 175, 3000},         // its right side crosses the screen
      {320, 175 + 2191, 3000},         // its top
      {320 - 2121, 175 + 1549, 3000},  // where the octants meet
      {320 + 2819, 175 - 749, 3000},   // at 200 degrees
      {300, 200, 2049},                // the screen inside the ellipse: nothing on it
      {-9000, 175, 9300},
  };
  for (const Case& c : cases) {
    Blank();
    DrawArc(static_cast<float>(c.cx), static_cast<float>(c.cy), static_cast<float>(c.r), 7);
    EXPECT_EQ(SetPixels(), ReferenceCurve(c.cx, c.cy, c.r)) << c.cx << "," << c.cy << " r" << c.r;
  }
  // A radius of 2^30 pixels: its top passes row 192 below the centre column.
  Blank();
  DrawArc(320, 784334848.0f + 192, 1073741824.0f, 7);
  EXPECT_EQ(PixelAt(320, 192), 7);
  EXPECT_EQ(PixelAt(320, 191), 0);
}

// --- Flood fill --------------------------------------------------------------------------------

TEST_F(ShapesTest, FillClosesOnTheBorderAndPaintsOtherColours) {
  DrawLine(100, 100, 200, 150, 12, LineMode::kBox);
  DrawLine(120, 110, 180, 140, 7);  // another colour inside is painted over
  FloodFill(150, 105, 4, 12);
  for (int y = 101; y <= 149; ++y)
    for (int x = 101; x <= 199; ++x) ASSERT_EQ(PixelAt(x, y), 4) << x << "," << y;
  EXPECT_EQ(PixelAt(100, 120), 12);  // the border stays
  EXPECT_EQ(PixelAt(99, 120), 0);
  EXPECT_EQ(PixelAt(150, 151), 0);
  EXPECT_EQ(Display().drawing_color, 4);
  EXPECT_EQ(Display().last_x, 150);
  EXPECT_EQ(Display().last_y, 105);

  FloodFill(150, 105, 2);  // border -1: its own paint colour, so the region's 4s are painted
  EXPECT_EQ(PixelAt(150, 120), 2);
  EXPECT_EQ(PixelAt(99, 120), 2);  // ... and the 12 border too is crossed

  // Any border below 0 counts as none given; one above 15 as attribute 15.
  Blank();
  DrawLine(100, 100, 200, 150, 15, LineMode::kBox);
  FloodFill(150, 105, 5, -7);
  EXPECT_EQ(PixelAt(99, 120), 5);
  Blank();
  DrawLine(100, 100, 200, 150, 15, LineMode::kBox);
  FloodFill(150, 105, 5, 99);
  EXPECT_EQ(PixelAt(150, 120), 5);
  EXPECT_EQ(PixelAt(100, 120), 15);
  EXPECT_EQ(PixelAt(99, 120), 0);
}

TEST_F(ShapesTest, FillStopsAtASpanAlreadyPainted) {
  DrawLine(100, 100, 200, 150, 12, LineMode::kBox);
  DrawLine(101, 120, 199, 121, 4, LineMode::kFilledBox);
  FloodFill(150, 110, 4, 12);
  EXPECT_EQ(PixelAt(150, 101), 4);
  EXPECT_EQ(PixelAt(150, 130), 0);  // below the band of paint colour nothing is reached

  const Pixels before = Screen();
  FloodFill(150, 110, 4, 12);  // all paint colour already: nothing changes, and it ends
  EXPECT_EQ(Screen(), before);
}

TEST_F(ShapesTest, FillFromTheBorderOrOffTheScreenPaintsNothing) {
  DrawLine(100, 100, 200, 150, 12, LineMode::kBox);
  const Pixels before = Screen();
  FloodFill(100, 120, 4, 12);
  FloodFill(-1, 120, 4, 12);
  FloodFill(120, 350, 4, 12);
  FillFromPixel(640, 0, 4, 12);
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(Display().drawing_color, 4);
  EXPECT_EQ(Display().last_y, 350);
}

TEST_F(ShapesTest, FillCoversTheWholeScreenAroundAnEllipse) {
  DrawArc(320, 175, 50, 6);  // 50 pixels across to each side, 37 rows up and down
  FloodFill(0, 0, 3, 6);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const bool outside = x < 270 || x > 370 || y < 138 || y > 212;
      if (outside) {
        ASSERT_EQ(PixelAt(x, y), 3) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(PixelAt(320, 175), 0);  // the inside is closed off by the curve
  EXPECT_EQ(PixelAt(270, 175), 6);
}

// --- Sprites -----------------------------------------------------------------------------------

std::vector<unsigned char> BytesOf(const SpriteBuffer& buffer, std::size_t count) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.cells.data());
  return {bytes, bytes + count};
}

TEST_F(ShapesTest, SpriteSizeCountsWholeBytesPerPlaneRow) {
  EXPECT_EQ(SpriteBytes(31, 10), 164u);
  EXPECT_EQ(SpriteBytes(68, 20), 724u);
  EXPECT_EQ(SpriteBytes(102, 16), 836u);
  EXPECT_EQ(SpriteBytes(8, 1), 8u);
}

TEST_F(ShapesTest, CaptureLayoutHasPlanesWithTheLeftmostPixelOnTop) {
  PixelAt(0, 0) = 1;
  PixelAt(9, 0) = 2;
  PixelAt(10, 0) = 15;  // outside: the padding bits stay 0
  PixelAt(1, 1) = 15;
  PixelAt(8, 1) = 12;
  SpriteBuffer buffer{std::vector<float>(5, 1.0f)};
  CaptureSprite(9, 1, 0, 0, buffer);
  const std::vector<unsigned char> expected = {
      10,   0, 2,    0,                             // width, height
      0x80, 0, 0,    0x40, 0,    0,    0,    0,     // row 0, planes 0..3
      0x40, 0, 0x40, 0,    0x40, 0x80, 0x40, 0x80,  // row 1
  };
  EXPECT_EQ(BytesOf(buffer, 20), expected);
  EXPECT_EQ(Display().last_x, 0);
  EXPECT_EQ(Display().last_y, 0);
}

TEST_F(ShapesTest, CaptureUnderAWindowStoresTheBottomRowFirst) {
  SetWorldWindow(0, 0, 639, 349);  // one world unit per pixel, y up
  PixelAt(3, 1) = 1;               // world (3, 348)
  SpriteBuffer buffer{std::vector<float>(4)};
  CaptureSprite(0, 349, 7, 348, buffer);
  EXPECT_EQ(BytesOf(buffer, 12),
            (std::vector<unsigned char>{8, 0, 2, 0, 0x10, 0, 0, 0, 0, 0, 0, 0}));

  Blank();
  PutSprite(100, 200, buffer);  // lower-left pixel (100, 149): the stored row 0 lands there
  EXPECT_EQ(SetPixels(), (PixelSet{{103, 149}}));
  EXPECT_EQ(Display().last_x, 100);
  EXPECT_EQ(Display().last_y, 149);
}

TEST_F(ShapesTest, SpriteRoundTripUnderTheTitleWindow) {
  SetWorldWindow(0, 0, 640, -350);
  DrawLine(182, -310, 246, -327, 10);
  DrawArc(200, -315, 3, 10);
  SpriteBuffer tank{std::vector<float>(190)};
  CaptureSprite(181, -308, 248, -327, tank);
  EXPECT_EQ(BytesOf(tank, 4), (std::vector<unsigned char>{68, 0, 20, 0}));
  const Pixels scene = Screen();
  const int drawing_color = Display().drawing_color;
  PutSprite(181, -327, tank);  // where it was captured: nothing changes
  EXPECT_EQ(Screen(), scene);
  EXPECT_EQ(Display().drawing_color, drawing_color);

  Blank();
  for (int x = 0; x < kScreenWidth; ++x) PixelAt(x, 310) = 9;  // a put copies its 0s too
  PutSprite(300, -327, tank);                                  // pixel (300, 326)
  const int dx = 300 - 181;
  for (int y = 307; y <= 326; ++y)
    for (int x = 181; x <= 248; ++x) ASSERT_EQ(PixelAt(x + dx, y), scene[y * kScreenWidth + x]);
  EXPECT_EQ(PixelAt(299, 310), 9);
  EXPECT_EQ(PixelAt(368, 310), 9);
}

// A sprite wider than the screen, put with its left part off it: the columns on the screen are
// the buffer's own, read pixel by pixel from the planes, whatever byte boundary the edge cuts.
TEST_F(ShapesTest, SpritePutAcrossTheLeftEdgeKeepsItsColumns) {
  constexpr int kWidth = 700, kHeight = 3;
  const std::size_t plane_bytes = (kWidth + 7) / 8;
  SpriteBuffer sprite{std::vector<float>((SpriteBytes(kWidth, kHeight) + 3) / 4)};
  auto* bytes = reinterpret_cast<unsigned char*>(sprite.cells.data());
  bytes[0] = kWidth & 0xff;
  bytes[1] = kWidth >> 8;
  bytes[2] = kHeight;
  for (std::size_t i = 4; i < SpriteBytes(kWidth, kHeight); ++i)
    bytes[i] = static_cast<unsigned char>(i * 37 + i / 7);
  const auto stored = [&](int column, int row) {
    const unsigned char* planes = bytes + 4 + 4 * plane_bytes * row;
    int attribute = 0;
    for (int plane = 0; plane < 4; ++plane)
      if (planes[plane * plane_bytes + column / 8] & (0x80 >> column % 8)) attribute |= 1 << plane;
    return attribute;
  };
  for (const int left : {-60, -61, -67, -68}) {
    Blank();
    PutSprite(static_cast<float>(left), 10, sprite);
    for (int row = 0; row < kHeight; ++row)
      for (int x = 0; x <= left + kWidth - 1; ++x)
        ASSERT_EQ(PixelAt(x, 10 + row), stored(x - left, row)) << left << ": " << x;
    for (int x = left + kWidth; x < kScreenWidth; ++x) ASSERT_EQ(PixelAt(x, 10), 0);
  }
}

TEST_F(ShapesTest, SpriteThatDoesNotFitStops) {
  SpriteBuffer buffer{std::vector<float>(41)};  // 164 bytes: 31 x 10 just fits
  CaptureSprite(0, 0, 30, 9, buffer);
  EXPECT_EQ(BytesOf(buffer, 4), (std::vector<unsigned char>{31, 0, 10, 0}));
  PutSprite(609, 340, buffer);  // right edge on column 639, bottom row 349

  const std::function<void()> faults[] = {
      [&] { PutSprite(610, 0, buffer); },  // right edge would be column 640
      [&] { PutSprite(0, 341, buffer); },  // bottom row 350
      [&] {
        SpriteBuffer small{std::vector<float>(40)};
        CaptureSprite(0, 0, 30, 9, small);
      },
      [&] { CaptureSprite(0, 0, 30, 9, buffer, 1); },  // 160 bytes from the second cell
      [&] { CaptureSprite(630, 0, 640, 9, buffer); },  // off the screen
      [&] { PutSprite(0, 0, SpriteBuffer{}); },
      [&] {  // size words larger than the buffer holds
        SpriteBuffer corrupt = buffer;
        reinterpret_cast<unsigned char*>(corrupt.cells.data())[2] = 11;
        PutSprite(0, 0, corrupt);
      },
  };
  for (const auto& fault : faults) {
    StartDisplay(backend);
    SetGraphicsMode(9);
    EXPECT_EQ(StopStatus(fault), kStopExitStatus);
  }

  StartDisplay(backend);
  SetGraphicsMode(9);
  SetWorldWindow(0, 0, 639, 349);
  // Under a window the rows go up from the point: from row 8 the tenth row would be row -1.
  EXPECT_EQ(StopStatus([&] { PutSprite(0, 341, buffer); }), kStopExitStatus);
  EXPECT_EQ(StopStatus([&] { PutSprite(0, 340, buffer); }), -1);
}

}  // namespace
}  // namespace bombdrop
