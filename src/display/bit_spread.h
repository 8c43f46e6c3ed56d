// A byte of a bit plane or a glyph row spread over eight pixels in memory order, the top bit (the
// leftmost pixel) first: byte i of the result is 1 when bit 7 - i is set. Eight pixels are then
// written as one word.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace bombdrop {

inline constexpr auto kSpreadBits = [] {
  std::array<std::uint64_t, 256> spread{};
  for (unsigned b = 0; b < 256; ++b)
    for (int i = 0; i < 8; ++i)
      if (b & (0x80u >> i)) {
        const int shift = std::endian::native == std::endian::little ? 8 * i : 8 * (7 - i);
        spread[b] |= std::uint64_t{1} << shift;
      }
  return spread;
}();

}  // namespace bombdrop
