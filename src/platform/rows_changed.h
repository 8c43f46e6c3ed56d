// The rows of the picture that differ from the picture shown last: a window shows only those, and
// a drop changes a few rows a frame.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstring>

#include "display/backend.h"

namespace bombdrop {

// A set of the picture's 350 rows: those that changed, those to draw.
using PictureRows = std::bitset<kScreenHeight>;

// The rows in which `surface` differs from `shown`, the picture last shown; every row when there
// is none yet (`shown_valid` false) or the palette changed.
inline PictureRows RowsChangedSince(const Surface& shown, bool shown_valid,
                                    const Surface& surface) {
  PictureRows rows;
  if (!shown_valid || surface.palette != shown.palette) return rows.set();
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::size_t at = std::size_t(y) * kScreenWidth;
    if (std::memcmp(surface.pixels.data() + at, shown.pixels.data() + at, kScreenWidth) != 0)
      rows.set(y);
  }
  return rows;
}

}  // namespace bombdrop
