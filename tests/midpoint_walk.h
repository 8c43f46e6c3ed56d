// The plain midpoint circle walk, as the tests check the drawn circles and arcs against it.
#pragma once

#include <cstdint>
#include <utility>

namespace bombdrop {

// Rows of a circle point `v` units above its centre: squeezed by 187/256, rounded away from the
// centre at halves.
inline std::int64_t SqueezedRows(std::int64_t v) {
  return v < 0 ? -((-v * 187 + 128) / 256) : (v * 187 + 128) / 256;
}

// Walks the midpoint circle of radius `r` from (r, 0) to the diagonal, calling `plot(u, v)` for
// the eight mirror images of each step (points on the axes and the diagonal more than once).
template <typename Plot>
void WalkMidpointCircle(std::int64_t r, Plot plot) {
  for (std::int64_t a = r, b = 0, d = 1 - r;;) {
    for (const auto& [u, v] :
         {std::pair{a, b}, {-a, b}, {a, -b}, {-a, -b}, {b, a}, {-b, a}, {b, -a}, {-b, -a}})
      plot(u, v);
    if (b >= a) break;
    if (d >= 0) {
      d += 2 * (b - a) + 5;
      --a;
    } else {
      d += 2 * b + 3;
    }
    ++b;
  }
}

}  // namespace bombdrop
