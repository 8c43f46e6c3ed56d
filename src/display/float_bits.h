// A single given by its bits: the program's tuned constants are the exact singles it was made
// with, not the nearest single to a decimal.
#pragma once

#include <cstdint>

namespace bombdrop {

constexpr float FloatFromBits(std::uint32_t bits) {
  // Every compiler the program is built with has the builtin, also where the standard library
  // does not offer std::bit_cast yet.
  return __builtin_bit_cast(float, bits);
}

}  // namespace bombdrop
