/*
 * Expands a six-bit colour number into packed 0xRRGGBB, two bits per channel.
 */
#include "display/surface_data.h"

namespace bombdrop {

std::uint32_t ColourNumberToRgb(int colour_number) {
  const auto channel = [colour_number](int two_thirds_bit, int one_third_bit) -> std::uint32_t {
    return ((colour_number >> two_thirds_bit) & 1) * 0xAA +
           ((colour_number >> one_third_bit) & 1) * 0x55;
  };
  // 20 sets bits 4 and 2, giving 0xAA5500.
  return channel(2, 5) << 16 | channel(1, 4) << 8 | channel(0, 3);
}

}  // namespace bombdrop
