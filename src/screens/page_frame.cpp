// The ornamental frame of the menu and the text pages: chains of interlaced yellow lenses down
// both sides, a band of yellow arcs across the top with two light blue diamonds and two white
// lenses, and in each white lens a small yellow aeroplane, the two facing each other.
//
// The caller has cleared the screen and set the window (-50, 50) to (50, -50).
#include <iterator>
#include <string_view>

#include "display/picture.h"
#include "display/shapes.h"
#include "screens/screens.h"

namespace bombdrop {

namespace {

constexpr int kYellow = 14;

struct FrameArc {
  float x, y;
  float radius;
  float from, to;  // degrees
};

struct FramePoint {
  float x, y;
  int paint;
};

// Each chain is a column of lenses 12.5 units apart; at each height two arcs cross.
constexpr float kChainHeights[] = {30, 17.5f, 5, -7.5f, -20, -32.5f};
constexpr float kChainRadius = 25;

struct ChainArcs {
  float first_x;   // its right-hand side, from 330 to 30 degrees
  float second_x;  // its left-hand side, from 150 to 210 degrees
};
constexpr ChainArcs kLeftChain = {-70, -25};
constexpr ChainArcs kRightChain = {25, 70};

// The small cells where the lenses cross (12), and the ends of each chain (13).
constexpr FramePoint kChainFills[] = {
    {-47.5f, 18.5f, 12}, {-47.5f, 6, 12},      {-47.5f, -6.5f, 12}, {-47.5f, -19, 12},
    {47.5f, 18.5f, 12},  {47.5f, 6, 12},       {47.5f, -6.5f, 12},  {47.5f, -19, 12},
    {-47.5f, 33, 13},    {-47.5f, -35.5f, 13}, {47.5f, 33, 13},     {47.5f, -35.5f, 13},
};

// Lower arcs of circles above the window and upper arcs of circles below the band. The outer
// four stop where the upper and lower circles cross, so each white lens ends in a point.
constexpr FrameArc kBandArcs[] = {
    {12.5f, 57, 15, 215, 325}, {-12.5f, 57, 15, 215, 325}, {37, 57, 15, 215, 305},
    {-37, 57, 15, 235, 325},   {12.5f, 24, 15, 35, 145},   {-12.5f, 24, 15, 35, 145},
    {37, 24, 15, 55, 145},     {-37, 24, 15, 35, 125},
};

// Two light blue diamonds, then two white lenses.
constexpr FramePoint kBandFills[] = {
    {25, 40, 9},
    {-25, 40, 9},
    {40, 40, 15},
    {-40, 40, 15},
};

// The right aeroplane has its nose towards the middle; its second string ends with a blank.
constexpr std::string_view kRightPlaneBody =
    "c4 bm 535,38 r17 bm+9,0 r14 m+5,-10 l5 m-5,+5 l10 m+5,-5 l5 m-5,+5 r5 l5";
constexpr std::string_view kRightPlaneWing =
    "l10 m-10,+2 d3 bm+20,-2 m+10,+6 l5 m-10,-6 bm+2,+0 p14,4 bm+5,-4 p14,4 ";
// The left one is its mirror image.
constexpr std::string_view kLeftPlaneBody =
    "c4 bm 105,38 l17 bm-9,0 l14 m-5,-10 r5 m+5,+5 r10 m-5,-5 r5 m+5,+5 l5 r5";
constexpr std::string_view kLeftPlaneWing =
    "r10 m+10,+2 d3 bm-20,-2 m-10,+6 r5 m+10,-6 bm-2,+0 p14,4 bm-5,-4 p14,4";

void DrawChain(const ChainArcs& chain, float deg_to_rad) {
  for (const float y : kChainHeights) {
    DrawArc(chain.first_x, y, kChainRadius, kYellow, 330 * deg_to_rad, 30 * deg_to_rad);
    DrawArc(chain.second_x, y, kChainRadius, kYellow, 150 * deg_to_rad, 210 * deg_to_rad);
  }
}

void FillAll(const FramePoint* first, const FramePoint* last) {
  for (const FramePoint* p = first; p != last; ++p) FloodFill(p->x, p->y, p->paint, kYellow);
}

}  // namespace

void DrawPageFrame(float deg_to_rad) {
  DrawChain(kLeftChain, deg_to_rad);
  DrawChain(kRightChain, deg_to_rad);
  FillAll(std::begin(kChainFills), std::end(kChainFills));

  for (const FrameArc& arc : kBandArcs) {
    DrawArc(arc.x, arc.y, arc.radius, kYellow, arc.from * deg_to_rad, arc.to * deg_to_rad);
  }
  FillAll(std::begin(kBandFills), std::end(kBandFills));

  DrawPicture(kRightPlaneBody);
  DrawPicture(kRightPlaneWing);
  DrawPicture(kLeftPlaneBody);
  DrawPicture(kLeftPlaneWing);
}

}  // namespace bombdrop
