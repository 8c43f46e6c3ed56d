// The pixel positions of the drawing operations, shared by their three files: shapes.cpp (the
// world window, lines and arcs), shapes_fill.cpp (flood fills) and shapes_sprite.cpp (sprites).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "display/surface.h"

namespace bombdrop::shapes_points {

constexpr int kRight = kScreenWidth - 1;    // column 639
constexpr int kBottom = kScreenHeight - 1;  // row 349

// A pixel position, whole numbers unless it is not a number at all; may lie far off the screen.
struct Point {
  long double x, y;
};

inline bool IsOnScreen(const Point& p) {
  return p.x >= 0 && p.x <= kRight && p.y >= 0 && p.y <= kBottom;  // false for NaN
}

[[noreturn]] inline void Refuse(const char* where) {
  StopProgram(StopReason::kIllegalFunctionCall, where);
}

// To the nearest whole number, ties to even: the processor's own rounding, which the program
// never changes. (Rounding that also keeps the status flags untouched saves and restores the
// whole floating-point state on every call; nothing here reads the flags.)
inline long double Nearest(long double v) {
  return std::rint(v);
}

// A whole number as an integer. Up to 2^53 the conversion goes through double: turning the
// extended type into an integer switches the processor's rounding mode there and back every time,
// which stalls it; a double converts without that.
inline std::int64_t WholeNumber(long double v) {
  if (std::fabs(v) <= 0x1p53L) return static_cast<std::int64_t>(static_cast<double>(v));
  return static_cast<std::int64_t>(v);
}
// A pixel position known to lie on the screen, or near it.
inline int PixelIndex(long double v) {
  return static_cast<int>(static_cast<double>(v));
}

// World coordinates through the window (difference and product in extended precision, then
// to the nearest pixel, ties to even); without a window the point is a pixel already.
inline Point ToPixel(float x, float y) {
  const WorldWindow& w = Display().window;
  if (!w.set) return {Nearest(x), Nearest(y)};
  const long double px = (static_cast<long double>(x) - w.xmin) * w.fx;
  const long double py = (static_cast<long double>(w.ymax) - y) * w.fy;
  return {Nearest(px), Nearest(py)};
}

inline std::int16_t PixelCoordinate16(long double v) {
  if (std::isnan(v)) return std::numeric_limits<std::int16_t>::min();  // nowhere on the screen
  return ToInt16(static_cast<double>(std::clamp(v, -32768.0L, 32767.0L)));
}

// The operation's point is where the next relative drawing starts.
inline void RecordLastPoint(float x, float y, const Point& pixel) {
  DisplayState& d = Display();
  d.last_x = PixelCoordinate16(pixel.x);
  d.last_y = PixelCoordinate16(pixel.y);
  if (d.window.set) {
    d.world_last_x = x;
    d.world_last_y = y;
  }
}

}  // namespace bombdrop::shapes_points
