// The world window and the drawing operations on the raster: lines, boxes, pixels, ellipses and
// arcs. The flood fill is in shapes_fill.cpp, the sprites in shapes_sprite.cpp.
//
// A point is first turned into a pixel position (mapped through the window, or rounded), kept in
// extended precision so that points far off the screen, or not numbers at all, travel safely to
// the clipping of each operation. Only what lies on the screen is ever written or read.
#include "display/shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "display/shapes_points.h"
#include "display/surface.h"

namespace bombdrop {

using namespace shapes_points;

namespace {

using Wide = __int128;

// --- Lines -----------------------------------------------------------------------------------

// Ends as far as this from the screen are clipped exactly in 128-bit integers.
constexpr long double kExactReach = 0x1p60L;
// An infinite coordinate counts as this far: beyond any finite pixel position a point can map to.
constexpr long double kFarAway = 0x1p8000L;

// Brings the ends of a segment that reach beyond kExactReach in along the segment to within it.
// This step is in extended precision only, so a segment from that far off may come out a pixel
// to the side of its exact course.
// False when nothing of the segment comes near the screen, or an end is not a number.
bool BringWithinReach(Point& p0, Point& p1) {
  for (long double* c : {&p0.x, &p0.y, &p1.x, &p1.y}) {
    if (std::isnan(*c)) return false;
    if (std::isinf(*c)) *c = std::copysign(kFarAway, *c);
  }
  const auto near = [](long double v) { return std::fabs(v) <= kExactReach; };
  if (near(p0.x) && near(p0.y) && near(p1.x) && near(p1.y)) return true;

  const long double dx = p1.x - p0.x, dy = p1.y - p0.y;
  long double t0 = 0, t1 = 1;
  const auto limit = [&](long double p, long double q) {  // keep p * t <= q
    if (p == 0) return q >= 0;
    const long double t = q / p;
    if (p < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
    return true;
  };
  if (!limit(-dx, p0.x + kExactReach) || !limit(dx, kExactReach - p0.x) ||
      !limit(-dy, p0.y + kExactReach) || !limit(dy, kExactReach - p0.y))
    return false;
  const auto at = [&](long double t) {
    const auto whole = [](long double v) {
      return std::clamp(Nearest(v), -kExactReach, kExactReach);
    };
    // From the nearer end: the far end's coordinates may dwarf the near end's, and counting
    // from the far one would lose the near one in the rounding.
    if (t > 0.5L) return Point{whole(p1.x - (1 - t) * dx), whole(p1.y - (1 - t) * dy)};
    return Point{whole(p0.x + t * dx), whole(p0.y + t * dy)};
  };
  const Point start = at(t0), end = at(t1);
  p0 = start;
  p1 = end;
  return true;
}

// num / den (den > 0) to the nearest whole number, ties to even.
std::int64_t RoundedQuotient(Wide num, Wide den) {
  Wide q = num / den, r = num % den;
  if (r < 0) {
    --q;
    r += den;
  }
  if (2 * r > den || (2 * r == den && (q & 1) != 0)) ++q;
  return static_cast<std::int64_t>(q);
}

struct Fraction {
  Wide num, den;  // den > 0
};
bool Below(const Fraction& a, const Fraction& b) {
  return a.num * b.den < b.num * a.den;
}

// Cuts the segment exactly at the screen's edges; each cut end goes to the nearest pixel (ties
// to even). False when the segment misses the screen.
bool ClipToScreen(std::int64_t& x0, std::int64_t& y0, std::int64_t& x1, std::int64_t& y1) {
  const Wide dx = Wide{x1} - x0, dy = Wide{y1} - y0;
  Fraction low{0, 1}, high{1, 1};
  const auto limit = [&](Wide p, Wide q) {  // keep p * t <= q
    if (p == 0) return q >= 0;
    const Fraction t = p < 0 ? Fraction{-q, -p} : Fraction{q, p};
    if (p < 0) {
      if (Below(high, t)) return false;
      if (Below(low, t)) low = t;
    } else {
      if (Below(t, low)) return false;
      if (Below(t, high)) high = t;
    }
    return true;
  };
  if (!limit(-dx, x0) || !limit(dx, kRight - Wide{x0}) || !limit(-dy, y0) ||
      !limit(dy, kBottom - Wide{y0}))
    return false;
  const auto cut_x = [&](const Fraction& t) {
    return RoundedQuotient(x0 * t.den + t.num * dx, t.den);
  };
  const auto cut_y = [&](const Fraction& t) {
    return RoundedQuotient(y0 * t.den + t.num * dy, t.den);
  };
  std::int64_t nx0 = x0, ny0 = y0, nx1 = x1, ny1 = y1;
  if (low.num != 0) {
    nx0 = cut_x(low);
    ny0 = cut_y(low);
  }
  if (high.num != high.den) {
    nx1 = cut_x(high);
    ny1 = cut_y(high);
  }
  x0 = nx0;
  y0 = ny0;
  x1 = nx1;
  y1 = ny1;
  return true;
}

// The walk between two pixels on the screen, from the end with the smaller x. The minor axis
// moves at floor(j * minor / major + 3/4); the style's bits, from the top one, say which pixels
// in drawing order are set.
void WalkLine(int x0, int y0, int x1, int y1, std::uint8_t attribute, std::uint16_t style) {
  if (x1 < x0) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const int dx = x1 - x0, dy = std::abs(y1 - y0), step = y1 < y0 ? -1 : 1;
  std::uint16_t bit = 0x8000;
  const auto plot = [&](int x, int y) {
    if (style & bit) PixelAt(x, y) = attribute;
    bit = bit == 1 ? 0x8000 : static_cast<std::uint16_t>(bit >> 1);
  };
  if (dx == 0) {
    for (int j = 0; j <= dy; ++j) plot(x0, y0 + step * j);
  } else if (dy < dx) {
    for (int j = 0; j <= dx; ++j) plot(x0 + j, y0 + step * ((4 * j * dy + 3 * dx) / (4 * dx)));
  } else {
    for (int j = 0; j <= dy; ++j) plot(x0 + (4 * j * dx + 3 * dy) / (4 * dy), y0 + step * j);
  }
}

void DrawSegment(Point p0, Point p1, std::uint8_t attribute, std::uint16_t style) {
  if (!BringWithinReach(p0, p1)) return;
  std::int64_t x0 = WholeNumber(p0.x), y0 = WholeNumber(p0.y);
  std::int64_t x1 = WholeNumber(p1.x), y1 = WholeNumber(p1.y);
  if (!ClipToScreen(x0, y0, x1, y1)) return;
  WalkLine(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1),
           attribute, style);
}

void DrawBoxOutline(const Point& a, const Point& b, std::uint8_t attribute, std::uint16_t style) {
  DrawSegment({a.x, a.y}, {b.x, a.y}, attribute, style);
  DrawSegment({a.x, b.y}, {b.x, b.y}, attribute, style);
  DrawSegment({a.x, a.y}, {a.x, b.y}, attribute, style);
  DrawSegment({b.x, a.y}, {b.x, b.y}, attribute, style);
}

void FillBox(const Point& a, const Point& b, std::uint8_t attribute) {
  const long double left = std::max(std::min(a.x, b.x), 0.0L);
  const long double right = std::min(std::max(a.x, b.x), static_cast<long double>(kRight));
  const long double top = std::max(std::min(a.y, b.y), 0.0L);
  const long double bottom = std::min(std::max(a.y, b.y), static_cast<long double>(kBottom));
  if (!(left <= right && top <= bottom)) return;  // off the screen, or not a number
  for (int y = PixelIndex(top), y_end = PixelIndex(bottom); y <= y_end; ++y)
    for (int x = PixelIndex(left), x_end = PixelIndex(right); x <= x_end; ++x)
      PixelAt(x, y) = attribute;
}

// --- Ellipses and arcs -------------------------------------------------------------------------

// The single nearest 2π: a full turn of degrees times DegToRad comes to it.
constexpr float kFullTurn = 6.2831855f;
constexpr double kTwoPi = 6.283185307179586476925;
// A point this close to an end angle belongs to the arc.
constexpr double kAngleTolerance = 1e-6;
// Ellipses wider than this many pixels are not drawn: near the screen they are straight lines
// to the last bit, and their steps would not fit the arithmetic below.
constexpr std::int64_t kLargestRadius = std::int64_t{1} << 40;
// Up to this radius the walk runs step by step; beyond it, it leaps over the steps whose points
// all fall off the screen.
constexpr std::int64_t kStepwiseRadius = 2048;

// The arc's limits and the two lines through the centre at those angles. Deciding which side of
// the lines a point lies on takes a few multiplications; the angle itself is only worked out for
// the points close to a line, where the sides could tell otherwise than the angle.
//
// A quarter of the circle that no limit line crosses lies wholly on the arc or wholly off it.
// One that only the start line crosses holds the arc from that line to its end; one that only the
// end line crosses, from its beginning to that line.
enum class Quarter : std::uint8_t { kOn, kOff, kFromStart, kUpToEnd, kCrossed };

// A whole ellipse has no limits: every quarter is on it.
struct ArcRange {
  double start = 0, end = 0;
  // The limits widened by the tolerance, as unit vectors.
  double from_x = 1, from_y = 0, to_x = 1, to_y = 0;
  bool wide = false;      // more than half a turn from the one limit to the other
  bool by_angle = false;  // the limits overlap: a full turn or more, always decided by the angle
  // The closed quarters, counterclockwise from angle 0: u >= 0 and v >= 0 first.
  std::array<Quarter, 4> quarters{Quarter::kOn, Quarter::kOn, Quarter::kOn, Quarter::kOn};
};

bool OnArcByAngle(const ArcRange& arc, std::int64_t u, std::int64_t v);

// Limits this close to a quarter count as crossing it: far more than the rounding of the angles.
constexpr double kNearQuarter = 1e-9;

ArcRange PartialArc(float start, float end) {
  ArcRange arc;
  arc.start = start;
  arc.end = end;
  const double from = arc.start - kAngleTolerance, to = arc.end + kAngleTolerance;
  arc.from_x = std::cos(from);
  arc.from_y = std::sin(from);
  arc.to_x = std::cos(to);
  arc.to_y = std::sin(to);
  const double span = arc.end < arc.start ? to - from + kTwoPi : to - from;
  arc.wide = span > kTwoPi / 2;
  arc.by_angle = span >= kTwoPi;
  const auto crosses = [](double limit, int quarter) {
    double angle = std::fmod(limit, kTwoPi);
    if (angle < 0) angle += kTwoPi;
    const double low = quarter * kTwoPi / 4 - kNearQuarter;
    const double high = (quarter + 1) * kTwoPi / 4 + kNearQuarter;
    return (angle >= low && angle <= high) || (quarter == 0 && angle >= kTwoPi - kNearQuarter) ||
           (quarter == 3 && angle <= kNearQuarter);
  };
  // The middle of each quarter, which is as far from its edges as can be.
  constexpr int kMiddle[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  for (int q = 0; q < 4; ++q) {
    const bool start_crosses = crosses(from, q), end_crosses = crosses(to, q);
    if (arc.by_angle || (start_crosses && end_crosses))
      arc.quarters[q] = Quarter::kCrossed;
    else if (start_crosses)
      arc.quarters[q] = Quarter::kFromStart;
    else if (end_crosses)
      arc.quarters[q] = Quarter::kUpToEnd;
    else
      arc.quarters[q] =
          OnArcByAngle(arc, kMiddle[q][0], kMiddle[q][1]) ? Quarter::kOn : Quarter::kOff;
  }
  return arc;
}

// The rule itself: whether the point whose offsets on the round circle are (u, v), y up, has its
// angle within the arc's closed range, counterclockwise from start to end.
bool OnArcByAngle(const ArcRange& arc, std::int64_t u, std::int64_t v) {
  double angle = std::atan2(static_cast<double>(v), static_cast<double>(u));
  if (angle < 0) angle += kTwoPi;
  const double from = arc.start - kAngleTolerance, to = arc.end + kAngleTolerance;
  if (arc.end < arc.start) return angle >= from || angle <= to;  // through angle 0
  const auto within = [&](double a) { return a >= from && a <= to; };
  return within(angle) || within(angle + kTwoPi) || within(angle - kTwoPi);
}

// Points whose distance from a limit line is at most this share of |u| + |v| are decided by the
// angle: far more than the rounding of the sides and of the angle, far less than a pixel.
constexpr double kNearLine = 1e-9;

// For a point of a quarter that a limit line crosses, `where` telling which.
bool OnCrossedQuarter(const ArcRange& arc, Quarter where, std::int64_t u, std::int64_t v) {
  if (arc.by_angle) return OnArcByAngle(arc, u, v);
  const auto x = static_cast<double>(u), y = static_cast<double>(v);
  const double near = kNearLine * (std::fabs(x) + std::fabs(y));
  // Above zero: counterclockwise of the line, within half a turn.
  const double past_from = arc.from_x * y - arc.from_y * x;
  if (where == Quarter::kFromStart)
    return std::fabs(past_from) <= near ? OnArcByAngle(arc, u, v) : past_from > 0;
  const double past_to = arc.to_x * y - arc.to_y * x;
  if (where == Quarter::kUpToEnd)
    return std::fabs(past_to) <= near ? OnArcByAngle(arc, u, v) : past_to < 0;
  if (std::fabs(past_from) <= near || std::fabs(past_to) <= near) return OnArcByAngle(arc, u, v);
  // Up to half a turn: past the start and short of the end. Wider: not in the gap between them.
  return arc.wide ? past_from > 0 || past_to < 0 : past_from > 0 && past_to < 0;
}

// The display's aspect: k rows of the round circle become this many screen rows.
std::int64_t Squeeze(std::int64_t k) {
  return (k * 187 + 128) / 256;
}

struct Curve {
  std::int64_t cx, cy;
  std::uint8_t attribute;
  ArcRange arc;
};

// Sets the eight points (±a, ±b) and (±b, ±a) of the round circle, y up, that lie on the screen
// and the arc. a and b are never negative, so each of the eight keeps to one quarter.
void PlotEight(const Curve& c, std::int64_t a, std::int64_t b) {
  const std::int64_t rows_a = Squeeze(a), rows_b = Squeeze(b);
  const auto plot = [&c](int quarter, std::int64_t u, std::int64_t v, std::int64_t rows) {
    const Quarter where = c.arc.quarters[quarter];
    if (where == Quarter::kOff) return;
    const std::int64_t x = c.cx + u, y = c.cy - rows;
    if (x < 0 || x > kRight || y < 0 || y > kBottom) return;
    if (where != Quarter::kOn && !OnCrossedQuarter(c.arc, where, u, v)) return;
    PixelAt(static_cast<int>(x), static_cast<int>(y)) = c.attribute;
  };
  plot(0, a, b, rows_b);
  plot(1, -a, b, rows_b);
  plot(3, a, -b, -rows_b);
  plot(2, -a, -b, -rows_b);
  plot(0, b, a, rows_a);
  plot(1, -b, a, rows_a);
  plot(3, b, -a, -rows_a);
  plot(2, -b, -a, -rows_a);
}

// The integer midpoint circle of radius r: at step b the pair (a, b) and the decision d.
struct CircleWalk {
  std::int64_t r, a, b, d;
};

void NextStep(CircleWalk& w) {
  if (w.d >= 0) {
    w.d += 2 * (w.b - w.a) + 5;
    --w.a;
  } else {
    w.d += 2 * w.b + 3;
  }
  ++w.b;
}

// The a of step b, as long as the walk has never had to drop a by more than one per step (true
// while a stays 4 or more above b): the largest a with b² + a(a - 1) < r².
std::int64_t StepA(std::int64_t r, std::int64_t b) {
  const Wide h = Wide{r} * r - Wide{b} * b;
  auto a =
      static_cast<std::int64_t>(std::floor(std::sqrt(static_cast<long double>(h) + 0.25L) + 0.5L));
  while (a > 0 && Wide{a} * (a - 1) >= h) --a;
  while (Wide{a + 1} * a < h) ++a;
  return a;
}
bool SafeToLeap(std::int64_t r, std::int64_t b) {
  return StepA(r, b) - b >= 4;
}

// Moves the walk to step `target` without plotting. False when the walk ends before it.
bool SkipTo(CircleWalk& w, std::int64_t target) {
  if (target <= w.b) return true;
  // The last step up to target still safe to leap to (SafeToLeap holds from the start on).
  std::int64_t lo = w.b, hi = target;
  while (lo < hi) {
    const std::int64_t mid = lo + (hi - lo + 1) / 2;
    if (SafeToLeap(w.r, mid))
      lo = mid;
    else
      hi = mid - 1;
  }
  if (lo > w.b) {
    w.b = lo;
    w.a = StepA(w.r, lo);
    w.d = static_cast<std::int64_t>(Wide{lo + 1} * (lo + 1) + Wide{w.a} * (w.a - 1) -
                                    Wide{w.r} * w.r);
  }
  while (w.b < target) {
    if (w.b >= w.a) return false;
    NextStep(w);
  }
  return true;
}

// The steps b at which one of the eight points can fall on the screen, in order and merged.
std::vector<std::pair<std::int64_t, std::int64_t>> VisibleSteps(const Curve& c, std::int64_t r) {
  std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
  const auto add = [&](std::int64_t lo, std::int64_t hi) {
    lo = std::max<std::int64_t>(lo, 0);
    hi = std::min(hi, r);
    if (lo <= hi) ranges.emplace_back(lo, hi);
  };
  // Points (x ± a, y ∓ s(b)): their rows come from b. Generous by two steps each way.
  const auto rows = [&](std::int64_t lo, std::int64_t hi) {
    if (hi >= 0) add(std::max<std::int64_t>(lo, 0) * 256 / 187 - 2, hi * 256 / 187 + 2);
  };
  rows(c.cy - kBottom, c.cy);
  rows(-c.cy, kBottom - c.cy);
  // Points (x ± b, y ∓ s(a)): their columns come from b.
  add(c.cx - kRight, c.cx);
  add(-c.cx, kRight - c.cx);
  std::sort(ranges.begin(), ranges.end());
  std::vector<std::pair<std::int64_t, std::int64_t>> merged;
  for (const auto& range : ranges) {
    if (!merged.empty() && range.first <= merged.back().second + 1)
      merged.back().second = std::max(merged.back().second, range.second);
    else
      merged.push_back(range);
  }
  return merged;
}

void DrawCurve(const Curve& c, std::int64_t r) {
  CircleWalk w{r, r, 0, 1 - r};
  if (r <= kStepwiseRadius) {
    for (;;) {
      PlotEight(c, w.a, w.b);
      if (w.b >= w.a) return;
      NextStep(w);
    }
  }
  for (const auto& [lo, hi] : VisibleSteps(c, r)) {
    if (!SkipTo(w, lo)) return;
    while (w.b <= hi) {
      PlotEight(c, w.a, w.b);
      if (w.b >= w.a) return;
      NextStep(w);
    }
  }
}

void DrawEllipse(float cx, float cy, float radius, int colour, const ArcRange& arc) {
  if (!(radius >= 0)) Refuse("DrawArc");
  const WorldWindow& window = Display().window;
  const auto attribute = static_cast<std::uint8_t>(ShapeColour(colour));
  const Point centre = ToPixel(cx, cy);
  const long double rx = Nearest(window.set ? static_cast<long double>(radius) * window.fx
                                            : static_cast<long double>(radius));
  if (rx == 0) {
    if (IsOnScreen(centre)) PixelAt(PixelIndex(centre.x), PixelIndex(centre.y)) = attribute;
  } else if (rx <= kLargestRadius && std::fabs(centre.x) <= 2 * kLargestRadius &&
             std::fabs(centre.y) <= 2 * kLargestRadius) {
    // (A centre further off than twice the largest radius leaves the screen untouched.)
    const Curve curve{WholeNumber(centre.x), WholeNumber(centre.y), attribute, arc};
    DrawCurve(curve, WholeNumber(rx));
  }
  Display().drawing_color = attribute;
  RecordLastPoint(cx, cy, centre);
}

}  // namespace

// --- Colours and the window --------------------------------------------------------------------

int ShapeColour(int colour) {
  if (colour < 0) return Display().foreground;
  return std::min(colour, 15);
}

void SetWorldWindow(float x1, float y1, float x2, float y2) {
  // Equal corners leave no window; corners that are not finite numbers leave no usable one.
  if (!(x1 != x2 && y1 != y2) || !std::isfinite(x1) || !std::isfinite(x2) || !std::isfinite(y1) ||
      !std::isfinite(y2))
    Refuse("SetWorldWindow");
  DisplayState& d = Display();
  WorldWindow& w = d.window;
  w.set = true;
  w.xmin = std::min(x1, x2);
  w.xmax = std::max(x1, x2);
  w.ymin = std::min(y1, y2);
  w.ymax = std::max(y1, y2);
  w.fx = 639.0 / (w.xmax - w.xmin);
  w.fy = 349.0 / (w.ymax - w.ymin);
  d.world_last_x = static_cast<float>(w.xmin + d.last_x / static_cast<long double>(w.fx));
  d.world_last_y = static_cast<float>(w.ymax - d.last_y / static_cast<long double>(w.fy));
}

// --- Lines, pixels ------------------------------------------------------------------------------

void DrawPixelLine(long x0, long y0, long x1, long y1, int attribute, std::uint16_t style) {
  DrawSegment({static_cast<long double>(x0), static_cast<long double>(y0)},
              {static_cast<long double>(x1), static_cast<long double>(y1)},
              static_cast<std::uint8_t>(ShapeColour(attribute)), style);
}

void DrawLine(float x1, float y1, float x2, float y2, int colour, LineMode mode,
              std::uint16_t style) {
  const auto attribute = static_cast<std::uint8_t>(ShapeColour(colour));
  const Point a = ToPixel(x1, y1), b = ToPixel(x2, y2);
  switch (mode) {
    case LineMode::kLine:
      DrawSegment(a, b, attribute, style);
      break;
    case LineMode::kBox:
      DrawBoxOutline(a, b, attribute, style);
      break;
    case LineMode::kFilledBox:
      FillBox(a, b, attribute);
      break;
  }
  Display().drawing_color = attribute;
  RecordLastPoint(x2, y2, b);
}

void SetPixel(float x, float y, int colour) {
  const auto attribute = static_cast<std::uint8_t>(ShapeColour(colour));
  const Point p = ToPixel(x, y);
  if (IsOnScreen(p)) PixelAt(PixelIndex(p.x), PixelIndex(p.y)) = attribute;
  Display().drawing_color = attribute;
  RecordLastPoint(x, y, p);
}

int ReadPixel(float x, float y) {
  const Point p = ToPixel(x, y);
  if (!IsOnScreen(p)) return -1;
  return PixelAt(PixelIndex(p.x), PixelIndex(p.y));
}

// --- Ellipses and arcs -------------------------------------------------------------------------

void DrawArc(float cx, float cy, float radius, int colour) {
  DrawEllipse(cx, cy, radius, colour, ArcRange{});
}

void DrawArc(float cx, float cy, float radius, int colour, float start, float end) {
  const auto allowed = [](float angle) { return angle >= 0 && angle <= kFullTurn; };
  if (!allowed(start) || !allowed(end)) Refuse("DrawArc");
  DrawEllipse(cx, cy, radius, colour, PartialArc(start, end));
}

}  // namespace bombdrop
